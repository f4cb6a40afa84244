#pragma once
// The application delegate: the start-up sequence, activation and background hooks, callback
// URLs from the social apps and the WeChat response. It owns the navigation stack rooted at the
// home screen and hands it to a window host.

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QGuiApplication;

namespace nvapp {

struct AppContext;
class NavigationController;

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Makes the navigation controller the window's content and shows the window.
    virtual void showRoot(NavigationController& navigation) = 0;
    // Whether the window is on screen: shown and not minimised.
    virtual bool isOnScreen() const { return true; }
    // Told the new value each time the window is shown, restored, minimised, hidden or closed.
    std::function<void(bool onScreen)> onScreenChanged;
};

class AppDelegate {
public:
    AppDelegate(AppContext& context, WindowHost& window);
    ~AppDelegate();

    // application:didFinishLaunchingWithOptions:
    void didFinishLaunching();
    // applicationDidBecomeActive: posts "AppBecomeActive", then the daily report cycle.
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillTerminate();

    // Callback URLs by scheme; unknown schemes are accepted and ignored.
    bool openURL(const QUrl& url);        // application:openURL:sourceApplication:annotation:
    bool handleOpenURL(const QUrl& url);  // application:handleOpenURL:

    enum class WeChatResponse { SendMessage, Other };
    // onResp: a successful send from the save screen arms the rating prompt and shows it when
    // it is armed and the network is there. Any other response leaves the prompt alone, even
    // one armed earlier by the launch timer.
    void onResp(WeChatResponse kind, int errorCode);

    NavigationController& navigationController() { return *navigation_; }

    // Hooks filled by the areas that own them.
    std::function<void()> loadMagicState;   // StateManager loadState
    std::function<void()> saveMagicState;   // StateManager saveState
    std::function<bool(const QUrl&)> sinaHandleOpenURL;
    std::function<bool(const QUrl&)> tencentHandleOpenURL;

    // Follows the window: shown or restored -> applicationDidBecomeActive, minimised, hidden or
    // closed -> applicationDidEnterBackground (once each way), quitting ->
    // applicationWillTerminate. Focus moving to another window is neither. Call after
    // didFinishLaunching; a window already on screen counts as activated now.
    void attach(QGuiApplication& app);
    void windowOnScreenChanged(bool onScreen);

    static QString channelForPartnerCode(const QString& code);
    static constexpr int kCommentPromptDelayMs = 180 * 1000;
    static constexpr const char* kInstallTrackedKey = "UMAppTrackSystemHasActivated";

private:
    bool routeUrl(const QUrl& url, const char* sinaKeySetting);
    void sendInstallTracking();
    AppContext& context_;
    WindowHost& window_;
    std::unique_ptr<NavigationController> navigation_;
    QMetaObject::Connection quitConnection_;
    bool active_ = false;
};

}  // namespace nvapp
