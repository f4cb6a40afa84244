#pragma once
// Registers the effect editor and the save screen in the screen table.

namespace nvapp {
struct AppContext;
namespace editor {
void registerEditorScreens(AppContext& context);
}  // namespace editor
}  // namespace nvapp
