#include "app/shell/AppContext.h"

#include <QTemporaryDir>

#include "app/shell/PlaceholderScreen.h"

namespace nvapp {

namespace {

AppContext* g_current = nullptr;

// The stand-in context for code that runs without an installed application (tests of single
// screens): nothing leaves the process and files go to a temporary home removed at exit.
struct InertContext {
    InertContext() {
        platform.home = nv::AppHome(home.path().toStdString(), (home.path() + "/album").toStdString());
        platform.home.ensureLayout();
        platform.info = SystemInfo::current();
    }
    QTemporaryDir home;
    Platform platform;  // its inert stand-ins
    AppContext context{platform};
};

}  // namespace

AppContext* AppContext::current() {
    if (g_current) return g_current;
    static InertContext inert;
    return &inert.context;
}
void AppContext::install(AppContext* context) { g_current = context; }

std::unique_ptr<Screen> makeUnavailableScreen(const char* name, const QString& title) {
    return std::make_unique<PlaceholderScreen>(QString::fromLatin1(name), title);
}

}  // namespace nvapp
