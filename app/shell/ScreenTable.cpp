// The screens of this build, by the names the home screen opens (AppContext.h, screens::).
// A screen area adds one line here when its controller is ready, for example:
//   context.screens.registerScreen(screens::kSettings,
//                                  [](AppContext& c) { return std::make_unique<SettingVC>(c); });
// Names without a factory open the "not available yet" panel.

#include "app/shell/AppContext.h"

// library screens
#include "app/library/LibraryScreens.h"

namespace nvapp {

void registerAppScreens(AppContext& context) {
    // library screens
    registerLibraryScreens(context);
}

}  // namespace nvapp
