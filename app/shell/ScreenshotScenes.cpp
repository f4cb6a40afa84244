#include "app/shell/ScreenshotScenes.h"

// library scenes
#include "app/library/LibraryScenes.h"

namespace nvapp {

ScreenshotSceneTable appScreenshotScenes() {
    ScreenshotSceneTable table;
    // library scenes
    addLibraryScenes(table);
    return table;
}

}  // namespace nvapp
