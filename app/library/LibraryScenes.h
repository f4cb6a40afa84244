#pragma once
// Screenshot scenes of the library: "library-grid", "library-edit", "library-detail", over nine
// demonstration GIFs drawn by our own code.

#include "app/shell/ScreenshotScenes.h"

namespace nvapp {

void registerLibraryScenes(ScreenshotScenes& scenes);

}  // namespace nvapp
