#include "app/shell/AppContext.h"

#include "app/shell/PlaceholderScreen.h"

namespace nvapp {

namespace {
AppContext* g_current = nullptr;
}

AppContext* AppContext::current() { return g_current; }
void AppContext::install(AppContext* context) { g_current = context; }

std::unique_ptr<Screen> ScreenRegistry::make(const QString& name, const QString& title, AppContext& context) const {
    auto it = factories_.find(name);
    if (it != factories_.end()) {
        if (auto screen = it->second(context)) return screen;
    }
    return std::make_unique<PlaceholderScreen>(name, title);
}

}  // namespace nvapp
