#pragma once
// Screenshot scenes of the share composer and its pickers: "composer-tencent", "composer-qzone",
// "composer-sina", "composer-renren", "composer-emoticons", "mention-picker", "album-picker".
// Each composer shares a GIF the engine makes from the sample photos (--scene-data), its account
// signed in for the scene only (nothing is stored and nothing is sent).

#include "app/shell/ScreenshotScenes.h"

namespace nvapp {

void registerComposerScenes(ScreenshotScenes& scenes);

}  // namespace nvapp
