#pragma once
// The library screens in the screen table, and the way into the library on one GIF.

#include <QString>

namespace nvapp {

struct AppContext;
class NavigationController;

// Registers the grid under screens::kLibrary.
void registerLibraryScreens(AppContext& context);

// Pushes the grid with the back title "返回" (not the home screen's back button) and, when the
// GIF `name` is still in the library, the detail of that GIF on top of it with the back title
// "相册". The user lands on the GIF with the grid beneath it.
void openLibraryOnGif(AppContext& context, NavigationController& navigation, const QString& name);

}  // namespace nvapp
