#pragma once
// The application's process-wide services: the platform plus the usage counters, the state
// manager and the table of screens. The running application installs one; the shared
// accessors (`shareClickCount`, `sharedStateManager`) reach it. Tests make their own.

#include <QString>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/flow/EditSession.h"
#include "app/platform/Platform.h"
#include "app/shell/ClickCount.h"
#include "app/shell/DataCount.h"
#include "app/shell/NVSetStateManager.h"
#include "app/magic/StateManager.h"

namespace nvapp {

class Screen;
class NavigationController;
struct AppContext;

// Names of the screens the home screen opens.
namespace screens {
inline constexpr const char* kBurstCapture = "CameraPicVC";
inline constexpr const char* kMagicCapture = "MagicGifVC";
inline constexpr const char* kLibrary = "GifManagerVC";
inline constexpr const char* kTutorial = "TutorialVC";
inline constexpr const char* kSettings = "SettingVC";
inline constexpr const char* kRecommendedApps = "RecommendAppsVC";
inline constexpr const char* kSaveScreen = "SaveViewController";
inline constexpr const char* kStylizeEditor = "StylizeViewController";
inline constexpr const char* kShareComposer = "ShareViewController";
}  // namespace screens

// Screens register a factory under their name; a name without one opens a panel saying the
// screen is not available yet.
class ScreenRegistry {
public:
    using Factory = std::function<std::unique_ptr<Screen>(AppContext&)>;
    void registerScreen(const QString& name, Factory factory) { factories_[name] = std::move(factory); }
    bool has(const QString& name) const { return factories_.count(name) != 0 || withArgument_.count(name) != 0; }
    std::unique_ptr<Screen> make(const QString& name, const QString& title, AppContext& context) const;

    // Screens that need what the opener hands them (an edit session, a GIF's name) register a
    // factory taking it as a std::any; the factory answers null for an argument it cannot use.
    using FactoryWithArgument = std::function<std::unique_ptr<Screen>(AppContext&, const std::any&)>;
    void registerScreenWithArgument(const QString& name, FactoryWithArgument factory) {
        withArgument_[name] = std::move(factory);
    }
    // The screen made with `argument` (a plain factory ignores it); the placeholder when there
    // is neither factory or the factory refuses the argument.
    std::unique_ptr<Screen> make(const QString& name, const QString& title, AppContext& context,
                                 const std::any& argument) const;

private:
    std::map<QString, Factory> factories_;
    std::map<QString, FactoryWithArgument> withArgument_;
};

struct AppContext {
    explicit AppContext(Platform& p) : platform(p), clicks(p), data(p), state(p, clicks), magicState(*p.settings, p.info.hardwareModel) {
        magicState.loadState();
    }

    Platform& platform;
    ClickCount clicks;
    DataCount data;
    NVSetStateManager state;
    magic::StateManager magicState;
    ScreenRegistry screens;

    // Run by the home screen each time it has appeared (the notice checks hook in here).
    std::vector<std::function<void(Screen& home)>> homeDidAppear;

    // The installed context; when none is installed, an inert one (settings in memory, a
    // temporary home, no network) so shared accessors never fail.
    static AppContext* current();
    static void install(AppContext* context);
};

// Registers the screens this build provides (see ScreenTable.cpp).
void registerAppScreens(AppContext& context);

}  // namespace nvapp
