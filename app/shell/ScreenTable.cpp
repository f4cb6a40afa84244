// The screens of this build: each area provides the typed openers of its screens
// (AppContext.h, ScreenOpeners); an opener nobody provides opens the "not available yet" panel.

#include "app/capture/CameraPicVC.h"
#include "app/composer/ShareViewController.h"
#include "app/shell/AppContext.h"

// settings area
#include "app/settings/SettingsScreens.h"

// Effect editor and save screen.
#include "app/editor/EditorScreens.h"

// library screens
#include "app/library/LibraryScreens.h"
// magic GIF
#include "app/magic/MagicScreens.h"

namespace nvapp {

void registerAppScreens(AppContext& context) {
    // Capture: the burst camera (frame selection and the album follow from it).
    context.screens.burstCapture.provide([](AppContext& c) { return std::make_unique<CameraPicVC>(c); });

    // Effect editor and save screen.
    editor::registerEditorScreens(context);

    // library screens
    registerLibraryScreens(context);

    // Settings area: settings, help, recommended apps, the home screen's notices and banner.
    registerSettingsScreens(context);
    // Share composer: the opener sets the GIF and the client type before the view loads
    // (setShareFile, setClientType), or calls makeShareViewController(context, type, gifPath).
    context.screens.shareComposer.provide([](AppContext& c) { return std::make_unique<ShareViewController>(c); });
    // magic GIF: the camera, and the magic state saved on going to the background or quitting
    magic::registerMagicScreens(context);
}

}  // namespace nvapp
