#pragma once
// The application's process-wide services: the platform plus the usage counters, the state
// manager and the table of screens. The running application installs one; the shared
// accessors (`shareClickCount`, `sharedStateManager`) reach it. Tests make their own.

#include <QString>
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

// Names of the screens other areas open (their screenName()).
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
inline constexpr const char* kAccountSettings = "SettingAccount";
inline constexpr const char* kEffectGifSettings = "SettingMore";
inline constexpr const char* kMagicGifSettings = "SettingPicSize";
inline constexpr const char* kAbout = "SettingAbout";
inline constexpr const char* kFeedback = "SuggestionsMessageViewController";
}  // namespace screens

// Makes the placeholder screen shown for an opener no area has provided.
std::unique_ptr<Screen> makeUnavailableScreen(const char* name, const QString& title);

// How one screen is opened: the area that owns the screen provides its factory, and every opener
// passes exactly what the screen needs (`Args`), so a wrong argument does not compile. An opener
// whose area is not part of the build, or whose factory declines, opens the "not available yet"
// panel titled as the entry that opened it.
template <typename... Args>
class ScreenOpener {
public:
    using Factory = std::function<std::unique_ptr<Screen>(AppContext&, Args...)>;
    explicit ScreenOpener(const char* name) : name_(name) {}
    void provide(Factory factory) { factory_ = std::move(factory); }
    bool isProvided() const { return static_cast<bool>(factory_); }
    const char* name() const { return name_; }
    std::unique_ptr<Screen> make(AppContext& context, const QString& title, Args... args) const {
        if (factory_)
            if (auto screen = factory_(context, std::move(args)...)) return screen;
        return makeUnavailableScreen(name_, title);
    }

private:
    const char* name_;
    Factory factory_;
};

// Every screen one area opens in another, one typed opener each.
struct ScreenOpeners {
    ScreenOpener<> burstCapture{screens::kBurstCapture};
    ScreenOpener<> magicCapture{screens::kMagicCapture};
    ScreenOpener<> library{screens::kLibrary};
    ScreenOpener<> tutorial{screens::kTutorial};
    ScreenOpener<> settings{screens::kSettings};
    ScreenOpener<> recommendedApps{screens::kRecommendedApps};
    ScreenOpener<> shareComposer{screens::kShareComposer};
    // The effect editor over the frames, choices and name of one effect GIF.
    ScreenOpener<flow::EditSessionPtr> stylizeEditor{screens::kStylizeEditor};
    // The save screen of the library GIF with this name.
    ScreenOpener<QString> saveScreen{screens::kSaveScreen};
    // The settings list's pages.
    ScreenOpener<> accountSettings{screens::kAccountSettings};
    ScreenOpener<> effectGifSettings{screens::kEffectGifSettings};
    ScreenOpener<> magicGifSettings{screens::kMagicGifSettings};
    ScreenOpener<> about{screens::kAbout};
    ScreenOpener<> feedback{screens::kFeedback};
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
    ScreenOpeners screens;

    // Run by the home screen each time it has appeared (the notice checks hook in here).
    std::vector<std::function<void(Screen& home)>> homeDidAppear;

    // The installed context; when none is installed, an inert one (settings in memory, a
    // temporary home, no network) so shared accessors never fail.
    static AppContext* current();
    static void install(AppContext* context);
};

// Provides the openers of the screens this build has (see ScreenTable.cpp).
void registerAppScreens(AppContext& context);

}  // namespace nvapp
