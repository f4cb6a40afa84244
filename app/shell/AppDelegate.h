#pragma once
// The application delegate: the start-up sequence, activation and background hooks, callback
// URLs from the social apps and the WeChat response. It owns the navigation stack rooted at the
// home screen and hands it to a window host.

#include <QString>
#include <Qt>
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
    // it is armed and the network is there.
    void onResp(WeChatResponse kind, int errorCode);

    NavigationController& navigationController() { return *navigation_; }

    // Hooks filled by the areas that own them.
    std::function<void()> loadMagicState;   // StateManager loadState
    std::function<void()> saveMagicState;   // StateManager saveState
    std::function<bool(const QUrl&)> sinaHandleOpenURL;
    std::function<bool(const QUrl&)> tencentHandleOpenURL;

    // Follows the application's state: active -> applicationDidBecomeActive, inactive or
    // hidden -> applicationDidEnterBackground (once per activation), quitting ->
    // applicationWillTerminate. Call after didFinishLaunching; an application that is already
    // active counts as activated now.
    void attach(QGuiApplication& app);
    void applicationStateChanged(Qt::ApplicationState state);

    static QString channelForPartnerCode(const QString& code);
    static constexpr int kCommentPromptDelayMs = 180 * 1000;
    static constexpr const char* kInstallTrackedKey = "UMAppTrackSystemHasActivated";

private:
    bool routeUrl(const QUrl& url, const char* sinaKeySetting);
    void sendInstallTracking();
    AppContext& context_;
    WindowHost& window_;
    std::unique_ptr<NavigationController> navigation_;
    bool active_ = false;
};

}  // namespace nvapp
