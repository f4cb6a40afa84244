#include "app/editor/EditorScreens.h"

#include "app/editor/SaveViewController.h"
#include "app/editor/StylizeViewController.h"
#include "app/shell/AppContext.h"

namespace nvapp::editor {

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
}

}  // namespace nvapp::editor
