// The screens of this build, by the names the home screen opens (AppContext.h, screens::).
// A screen area adds one line here when its controller is ready, for example:
//   context.screens.registerScreen(screens::kSettings,
//                                  [](AppContext& c) { return std::make_unique<SettingVC>(c); });
// Names without a factory open the "not available yet" panel.

#include "app/shell/AppContext.h"
#include "app/shell/ScreenshotScenes.h"

// settings area
#include "app/settings/SettingsScreens.h"

namespace nvapp {

void registerAppScreens(AppContext& context) {
    // settings area: settings, help, recommended apps, the home screen's notices and banner
    registerSettingsScreens(context);
}

void registerScreenshotScenes(ScreenshotScenes& scenes) {
    // settings area
    addSettingsScreenshotScenes(scenes);
}

}  // namespace nvapp
