// Screenshot scenes of the magic screens, over a burst read from $NUVATGIF_SCENE_BURST (a folder
// of 240 x 320 pictures) or, without it, painted stripes; the landscape painting scene turns the
// landscape photos of --scene-data into a burst shot on its side.

#include <QDir>
#include <QPainter>
#include <cstdio>

#include "app/magic/DrawView.h"
#include "app/magic/MagicFrames.h"
#include "app/magic/MagicGifPreviewVC.h"
#include "app/magic/MagicGifVC.h"
#include "app/magic/MagicStylizeVC.h"
#include "app/magic/PaintVC.h"
#include "app/platform/CameraSource.h"
#include "app/shell/AppContext.h"
#include "app/shell/Navigation.h"
#include "app/shell/ScreenshotScenes.h"

namespace nvapp {

namespace {

// Reads the folder's jpg and png files in name order, then pads with painted frames up to six, so
// the burst always has at least six frames; if there are more than six files, all are kept.
std::vector<QImage> sceneBurst() {
    std::vector<QImage> frames;
    const QDir dir(qEnvironmentVariable("NUVATGIF_SCENE_BURST"));
    if (dir.exists())
        for (const QString& name : dir.entryList({"*.jpg", "*.png"}, QDir::Files, QDir::Name))
            frames.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
    for (int i = static_cast<int>(frames.size()); i < 6; ++i) {
        QImage f(240, 320, QImage::Format_RGB32);
        QPainter p(&f);
        p.fillRect(f.rect(), QColor(80, 120, 160));
        // The grey band moves down 3 pixels per frame (y = 200, 203, ..., 215 when no files were
        // read), so the loop shows motion.
        p.fillRect(QRect(0, 200 + i * 3, 240, 120), QColor(90, 90, 90));
        frames.push_back(f);
    }
    return frames;
}

// A burst shot in landscape: the scene's photos (wider than tall) as the camera turns them.
std::vector<QImage> landscapeBurst(const QString& folder) {
    std::vector<QImage> frames;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({"*.jpg", "*.png"}, QDir::Files, QDir::Name)) {
        const QImage picture(dir.filePath(name));
        // Keeps only pictures that orientationOfPicture reads as 4, converted as back-camera
        // frames, up to six.
        if (magic::orientationOfPicture(picture) == 4) frames.push_back(magic::magicFrameFromPicture(picture, false));
        if (frames.size() == 6) break;
    }
    return frames;
}

void showCapture(AppContext& context, NavigationController& nav) {
    // Static so that the context's camera pointer stays valid after this function returns.
    static ManualCameraSource camera;
    context.platform.camera = &camera;
    auto screen = std::make_unique<magic::MagicGifVC>(context);
    magic::MagicGifVC* vc = screen.get();
    nav.pushViewController(std::move(screen));
    // One picture fills the viewfinder; no burst has started, so it is not captured.
    camera.deliver(sceneBurst().front(), 0);
    (void)vc;
}

void showPreview(AppContext& context, NavigationController& nav) {
    nav.pushViewController(std::make_unique<magic::MagicGifPreviewVC>(context, sceneBurst()));
}

void showPaint(AppContext& context, NavigationController& nav) {
    const auto burst = sceneBurst();
    // The still index and the still frame both refer to the middle frame: index 3 for the
    // six-frame default.
    context.magicState.maskCount = static_cast<int>(burst.size()) / 2;
    auto screen = std::make_unique<magic::PaintVC>(context, burst, burst[burst.size() / 2]);
    magic::PaintVC* paint = screen.get();
    nav.pushViewController(std::move(screen));
    paint->drawView()->setPenSize(18);
    paint->drawView()->drawAtBeganPoint({50, 120});
    // Draws a zigzag with y = 120 + (x % 40) - 20, so x = 60, 70, 80 gives y = 120, 130, 100.
    for (int x = 60; x <= 190; x += 10) paint->drawView()->drawAtMovedPoint({double(x), 120 + (x % 40) - 20.0});
    paint->drawView()->drawAtEndPoint({190, 130});
}

// The editor with an effect chosen from its strip once the strip is filled.
bool showPaintLandscape(SceneStage& stage) {
    const auto burst = landscapeBurst(stage.dataFolder);
    // With fewer than two landscape pictures, the scene fails with a message instead of pushing
    // the painting screen.
    if (burst.size() < 2) {
        std::fprintf(stderr, "the scene needs landscape pictures: --scene-data %s has too few\n",
                     qPrintable(stage.dataFolder));
        return false;
    }
    // Set before PaintVC is built, as caputreStart does when a burst starts.
    stage.context.magicState.picOrientation = 4;
    stage.context.magicState.maskCount = static_cast<int>(burst.size()) / 2;
    auto screen = std::make_unique<magic::PaintVC>(stage.context, burst, burst[burst.size() / 2]);
    magic::PaintVC* paint = screen.get();
    stage.navigation.pushViewController(std::move(screen));
    paint->drawView()->setPenSize(18);
    paint->drawView()->drawAtBeganPoint({120, 60});
    // The same zigzag turned on its side: x swings around 120 while y runs down the frame.
    for (int y = 70; y <= 260; y += 10) paint->drawView()->drawAtMovedPoint({120 + (y % 40) - 20.0, double(y)});
    paint->drawView()->drawAtEndPoint({130, 260});
    return true;
}

void showEditor(AppContext& context, NavigationController& nav) {
    auto screen = std::make_unique<magic::MagicStylizeVC>(context, sceneBurst());
    magic::MagicStylizeVC* editor = screen.get();
    nav.pushViewController(std::move(screen));
    // Chooses item 3 100 ms after the push.
    context.platform.scheduler->callAfter(editor, 100, [editor] { editor->selectedItem(3); });
}

}  // namespace

void registerMagicScenes(ScreenshotScenes& scenes) {
    scenes.addOpening(QStringLiteral("magic-capture"), showCapture, 0);
    scenes.addOpening(QStringLiteral("magic-preview"), showPreview, 0);
    scenes.addOpening(QStringLiteral("magic-paint"), showPaint, 0);
    // Registered with add rather than addOpening, taking the stage, because this scene can fail.
    scenes.add(QStringLiteral("magic-paint-landscape"), showPaintLandscape);
    scenes.addOpening(QStringLiteral("magic-editor"), showEditor, 1200);
}

}  // namespace nvapp
