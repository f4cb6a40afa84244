// The screenshot scenes of this build: one line per screen area.

#include "app/shell/ScreenshotScenes.h"

namespace nvapp {

namespace capture {
void registerCaptureScenes(ScreenshotScenes& scenes);
}

void registerScreenshotScenes(ScreenshotScenes& scenes) {
    // Capture: "camera", "selection", "picker".
    capture::registerCaptureScenes(scenes);
}

}  // namespace nvapp
