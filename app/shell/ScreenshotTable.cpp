// The screenshot scenes of this build: one line per screen area.

#include "app/shell/ScreenshotScenes.h"

namespace nvapp {

namespace capture {
void registerCaptureScenes(ScreenshotScenes& scenes);
}
namespace editor {
void registerEditorScenes(ScreenshotScenes& scenes);
}
void registerLibraryScenes(ScreenshotScenes& scenes);
void addSettingsScreenshotScenes(ScreenshotScenes& scenes);
void registerMagicScenes(ScreenshotScenes& scenes);
void registerComposerScenes(ScreenshotScenes& scenes);

void registerScreenshotScenes(ScreenshotScenes& scenes) {
    // Capture: "camera", "selection", "picker".
    capture::registerCaptureScenes(scenes);
    // Effect editor and save screen: "editor", "save".
    editor::registerEditorScenes(scenes);
    // Library: "library-grid", "library-edit", "library-detail".
    registerLibraryScenes(scenes);
    // Settings area: "settings", "settings-more", "settings-picsize", "settings-about", "help", "notice", ...
    addSettingsScreenshotScenes(scenes);
    // Magic GIF: "magic-capture", "magic-preview", "magic-paint", "magic-paint-landscape", "magic-editor".
    registerMagicScenes(scenes);
    // Share composer: "composer-tencent", "composer-qzone", "composer-sina", "composer-renren",
    // "composer-emoticons", "mention-picker", "album-picker".
    registerComposerScenes(scenes);
}

}  // namespace nvapp
