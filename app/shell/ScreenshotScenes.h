#pragma once
// Named screenshot scenes: a screen put on the navigation stack with prepared data, rendered
// by `nuvatgif-app --screenshot FILE --screenshot-screen NAME`. Each screen area adds its scenes
// in a function of its own, listed in ScreenshotScenes.cpp.

#include <QString>
#include <functional>
#include <vector>

namespace nvapp {

struct AppContext;
class NavigationController;

struct ScreenshotScene {
    QString name;
    // Shows the scene over the home screen.
    std::function<void(AppContext&, NavigationController&)> show;
};

std::vector<ScreenshotScene> screenshotScenes();
// The scene of that name, or null.
const ScreenshotScene* findScreenshotScene(const std::vector<ScreenshotScene>& scenes, const QString& name);

// The areas' scenes.
void addMagicScenes(std::vector<ScreenshotScene>& scenes);

}  // namespace nvapp
