#pragma once
// The magic GIF area's part of the application: the magic camera under the name the home screen
// opens, and the magic state saved whenever the application goes to the background or quits.

namespace nvapp {
struct AppContext;
}

namespace nvapp::magic {

void registerMagicScreens(AppContext& context);

}  // namespace nvapp::magic
