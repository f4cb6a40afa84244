// Screenshot scenes of the capture screens, over the sample pictures of --scene-data.

#include <QCoreApplication>
#include <cstdio>

#include "app/capture/CameraPicVC.h"
#include "app/capture/CaptureSettings.h"
#include "app/capture/CapturedPicSetVC.h"
#include "app/capture/FrameCut.h"
#include "app/platform/CameraSource.h"
#include "app/platform/PhotoPicker.h"
#include "app/shell/AppContext.h"
#include "app/shell/ScreenshotScenes.h"
#include "app/widgets/Ui.h"

namespace nvapp::capture {

namespace {

// Builds three named screenshot scenes and registers them. Each scene reads the sample pictures of
// the stage's data folder and fails, with a message on stderr, when there are none. The camera
// scene swaps a manual camera source into the context and feeds it the middle sample picture just
// before the grab. The selection scene cuts every sample into a frame and clears some tiles before
// the grab. The picker scene has the stage grab an offscreen photo picker instead. Objects a scene
// needs after it returns are held in the stage's keepAlive list.
QStringList samplePictures(const SceneStage& stage) {
    const QStringList pictures = FileCameraSource::picturesIn(stage.dataFolder);
    if (pictures.isEmpty())
        std::fprintf(stderr, "the scene needs sample pictures: --scene-data %s has none\n", qPrintable(stage.dataFolder));
    return pictures;
}

bool cameraScene(SceneStage& stage) {
    const QStringList pictures = samplePictures(stage);
    if (pictures.isEmpty()) return false;
    auto camera = std::make_shared<ManualCameraSource>();
    // The stage owns the source through keepAlive, while the context gets only a raw pointer, so
    // the source lives as long as the stage.
    stage.keepAlive.push_back(camera);
    stage.context.platform.camera = camera.get();
    stage.navigation.pushViewController(std::make_unique<CameraPicVC>(stage.context));
    // The middle sample: with 5 pictures this is index 2. It is never out of range, because the
    // list was checked to be non-empty.
    const QImage picture(pictures.value(pictures.size() / 2));
    // Delivered in beforeGrab, after the screen has been pushed, rather than at set-up time.
    stage.beforeGrab = [camera, picture] { camera->deliver(picture, 0); };
    return true;
}

bool selectionScene(SceneStage& stage) {
    const QStringList pictures = samplePictures(stage);
    if (pictures.isEmpty()) return false;
    std::vector<nv::Image> frames;
    for (const QString& p : pictures) frames.push_back(cutPictureFile(p));
    auto screen = std::make_unique<CapturedPicSetVC>(stage.context, std::move(frames));
    CapturedPicSetVC* vc = screen.get();
    stage.navigation.pushViewController(std::move(screen));
    stage.beforeGrab = [vc] {
        const auto tiles = vc->tiles();
        // Single-taps tiles 2, 5, 8 and so on. With toggleMode 0 and every tile selected at first,
        // each of these is cleared, so 7 pictures leave 5 selected.
        for (std::size_t i = 2; i < tiles.size(); i += 3) tiles[i]->tap(1);
    };
    return true;
}

bool pickerScene(SceneStage& stage) {
    if (samplePictures(stage).isEmpty()) return false;
    auto dialog = std::make_shared<PhotoPickerDialog>(stage.dataFolder, kMaxAlbumPhotos);
    stage.keepAlive.push_back(dialog);
    for (int row : {3, 0, 5}) dialog->toggle(row);
    dialog->resize(nvui::px(360), nvui::px(330));
    // The dialog can be shown and laid out for the grab without a window appearing on screen.
    dialog->setAttribute(Qt::WA_DontShowOnScreen);
    dialog->show();
    stage.grabInstead = dialog.get();
    return true;
}

}  // namespace

void registerCaptureScenes(ScreenshotScenes& scenes) {
    scenes.add(QStringLiteral("camera"), cameraScene);
    scenes.add(QStringLiteral("selection"), selectionScene);
    scenes.add(QStringLiteral("picker"), pickerScene);
}

}  // namespace nvapp::capture
