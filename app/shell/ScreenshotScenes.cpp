/*
 * Gathers this build's screenshot scenes, here only through addMagicScenes, and looks one up by
 * name, returning a pointer into the given vector or null.
 */
#include "app/shell/ScreenshotScenes.h"

namespace nvapp {

std::vector<ScreenshotScene> screenshotScenes() {
    std::vector<ScreenshotScene> scenes;
    // magic GIF
    addMagicScenes(scenes);
    return scenes;
}

const ScreenshotScene* findScreenshotScene(const std::vector<ScreenshotScene>& scenes, const QString& name) {
    for (const ScreenshotScene& s : scenes)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace nvapp
