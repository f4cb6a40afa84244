/*
 * Registers the factory that builds the magic capture screen, and has the magic state saved
 * through the platform's notifications.
 */
#include "app/magic/MagicScreens.h"

#include "app/magic/MagicGifVC.h"
#include "app/shell/AppContext.h"

namespace nvapp::magic {

void registerMagicScreens(AppContext& context) {
    context.screens.magicCapture.provide([](AppContext& c) { return std::make_unique<MagicGifVC>(c); });
    context.magicState.saveOnLeaving(*context.platform.notifications);
}

}  // namespace nvapp::magic
