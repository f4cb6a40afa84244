/*
 * Registers factories for the stylize editor and the save screen in the screen table, and adds two
 * screenshot scenes that push them. The editor scene builds an edit session from sample pictures
 * in the scene's data folder, pushes the editor and later selects an item. The save scene pushes a
 * save screen for the name "0". Each scene sets its own settleMs.
 */
#include "app/editor/EditorScreens.h"

#include <cstdio>

#include "app/editor/SaveViewController.h"
#include "app/editor/StylizeViewController.h"
#include "app/shell/AppContext.h"
#include "app/shell/Navigation.h"
#include "app/shell/ScreenshotScenes.h"
#include "engine/flow/Pictures.h"

namespace nvapp::editor {

namespace {

// Frames for the screenshot scenes: the scene's sample photos cut to 240 x 240.
std::vector<nv::Image> sceneFrames(const QString& folder) {
    // sources is filled by the loader and not used afterwards.
    std::vector<std::string> sources;
    auto pictures = nv::flow::loadPicturesFrom({folder.toStdString()}, 24, sources);
    // A failed load or cut yields no frames, which editorScene reports as missing sample data.
    if (!pictures) return {};
    auto frames = nv::flow::cutToFrames(*pictures, {240, 240});
    return frames ? *frames : std::vector<nv::Image>{};
}

bool editorScene(SceneStage& stage) {
    auto session = std::make_shared<flow::EditSession>();
    session->setFrames(sceneFrames(stage.dataFolder));
    // With no frames the editor is not pushed, and the message names the data folder passed to the
    // scene.
    if (session->frames.empty()) {
        std::fprintf(stderr, "the scene needs sample pictures: --scene-data %s has none\n", qPrintable(stage.dataFolder));
        return false;
    }
    auto editor = std::make_unique<StylizeViewController>(stage.context, session);
    StylizeViewController* shown = editor.get();
    stage.navigation.pushViewController(std::move(editor));
    // The selection is scheduled 100 ms after the push, with the editor as receiver.
    stage.context.platform.scheduler->callAfter(shown, 100, [shown] { shown->selectedItem(5); });
    stage.settleMs = 1200;
    return true;
}

bool saveScene(SceneStage& stage) {
    stage.navigation.pushViewController(std::make_unique<SaveViewController>(stage.context, QStringLiteral("0")));
    stage.settleMs = 200;
    return true;
}

}  // namespace

void registerEditorScreens(AppContext& context) {
    context.screens.stylizeEditor.provide([](AppContext& c, flow::EditSessionPtr session) -> std::unique_ptr<Screen> {
        // A null session gives no screen, so an editor is never made without a session.
        if (!session) return nullptr;
        return std::make_unique<StylizeViewController>(c, std::move(session));
    });
    context.screens.saveScreen.provide(
        [](AppContext& c, QString name) { return std::make_unique<SaveViewController>(c, std::move(name)); });
}

void registerEditorScenes(ScreenshotScenes& scenes) {
    scenes.add(QStringLiteral("editor"), editorScene);
    scenes.add(QStringLiteral("save"), saveScene);
}

}  // namespace nvapp::editor
