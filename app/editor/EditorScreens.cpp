#include "app/editor/EditorScreens.h"

#include "app/editor/SaveViewController.h"
#include "app/editor/StylizeViewController.h"
#include "app/shell/AppContext.h"
#include "engine/flow/Pictures.h"

namespace nvapp::editor {

namespace {

// Frames for the screenshot scenes: the photos of $NUVATGIF_SCENE_PHOTOS cut to 240 x 240.
std::vector<nv::Image> sceneFrames() {
    const QString folder = qEnvironmentVariable("NUVATGIF_SCENE_PHOTOS");
    std::vector<std::string> sources;
    auto pictures = nv::flow::loadPicturesFrom({folder.toStdString()}, 24, sources);
    if (!pictures) return {};
    auto frames = nv::flow::cutToFrames(*pictures, {240, 240});
    return frames ? *frames : std::vector<nv::Image>{};
}

void addScreenshotScenes(AppContext& context) {
    context.screenshotScenes[QStringLiteral("editor")] = [&context](NavigationController& nav) {
        auto session = std::make_shared<flow::EditSession>();
        session->setFrames(sceneFrames());
        auto editor = std::make_unique<StylizeViewController>(context, session);
        StylizeViewController* shown = editor.get();
        nav.pushViewController(std::move(editor));
        context.platform.scheduler->callAfter(100, [shown] { shown->selectedItem(5); });
        return 1200;
    };
    context.screenshotScenes[QStringLiteral("save")] = [&context](NavigationController& nav) {
        nav.pushViewController(std::make_unique<SaveViewController>(context, QStringLiteral("0")));
        return 200;
    };
}

}  // namespace

void registerEditorScreens(AppContext& context) {
    context.screens.registerScreenWithArgument(
        QString::fromLatin1(screens::kStylizeEditor), [](AppContext& c, const std::any& a) -> std::unique_ptr<Screen> {
            const auto* session = std::any_cast<flow::EditSessionPtr>(&a);
            if (!session || !*session) return nullptr;
            return std::make_unique<StylizeViewController>(c, *session);
        });
    context.screens.registerScreenWithArgument(
        QString::fromLatin1(screens::kSaveScreen), [](AppContext& c, const std::any& a) -> std::unique_ptr<Screen> {
            const auto* name = std::any_cast<QString>(&a);
            if (!name) return nullptr;
            return std::make_unique<SaveViewController>(c, *name);
        });
    addScreenshotScenes(context);
}

}  // namespace nvapp::editor
