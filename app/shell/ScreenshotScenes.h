#pragma once
// Named screenshot scenes: each prepares data in the app home and opens a screen on the
// navigation stack, so `nuvatgif-app --scene NAME --screenshot FILE` can render it offscreen.
// Every screen area adds its scenes in a block of its own in ScreenshotScenes.cpp.

#include <QString>
#include <functional>
#include <map>

namespace nvapp {

struct AppContext;
class NavigationController;

using ScreenshotScene = std::function<void(AppContext&, NavigationController&)>;
using ScreenshotSceneTable = std::map<QString, ScreenshotScene>;

ScreenshotSceneTable appScreenshotScenes();

}  // namespace nvapp
