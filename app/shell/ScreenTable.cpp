// The screens of this build, by the names the home screen opens (AppContext.h, screens::).
// A screen area adds one line here when its controller is ready, for example:
//   context.screens.registerScreen(screens::kSettings,
//                                  [](AppContext& c) { return std::make_unique<SettingVC>(c); });
// Names without a factory open the "not available yet" panel.

#include "app/composer/ShareViewController.h"
#include "app/shell/AppContext.h"

namespace nvapp {

void registerAppScreens(AppContext& context) {
    // Share composer: the opener sets the GIF and the client type before the view loads
    // (setShareFile, setClientType), or calls makeShareViewController(context, type, gifPath).
    context.screens.registerScreen(screens::kShareComposer,
                                   [](AppContext& c) { return std::make_unique<ShareViewController>(c); });
}

}  // namespace nvapp
