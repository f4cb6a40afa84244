// The screens of this build, by the names the home screen opens (AppContext.h, screens::).
// A screen area adds one line here when its controller is ready, for example:
//   context.screens.registerScreen(screens::kSettings,
//                                  [](AppContext& c) { return std::make_unique<SettingVC>(c); });
// Names without a factory open the "not available yet" panel.

#include "app/shell/AppContext.h"

// magic GIF
#include "app/magic/MagicGifVC.h"

namespace nvapp {

void registerAppScreens(AppContext& context) {
    // magic GIF
    context.screens.registerScreen(screens::kMagicCapture,
                                   [](AppContext& c) { return std::make_unique<magic::MagicGifVC>(c); });
}

}  // namespace nvapp
