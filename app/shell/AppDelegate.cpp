/*
 * Runs the application's lifecycle over one AppContext and one WindowHost. didFinishLaunching
 * counts the launch, shows the navigation stack, sends the first-install and tracking reports,
 * starts analytics and WeChat and arms a delayed rating prompt, then lets the home screen appear.
 * attach() ties the window's on-screen changes and the quit signal to the activation, background
 * and terminate hooks, which drive the usage record's daily cycle and saves. Callback URLs are
 * routed by scheme to the WeChat, Sina or Tencent handlers.
 */
#include "app/shell/AppDelegate.h"

#include <QGuiApplication>

#include "app/shell/AppContext.h"
#include "app/shell/NVPZGifMakerVC.h"
#include "app/shell/Navigation.h"

namespace nvapp {

AppDelegate::AppDelegate(AppContext& context, WindowHost& window)
    : context_(context),
      window_(window),
      // The home screen appears once the start-up steps have run and the window is shown.
      navigation_(std::make_unique<NavigationController>(std::make_unique<NVPZGifMakerVC>(context), nullptr, false)) {}

AppDelegate::~AppDelegate() {
    // Both the window callback and the quit connection capture this, so they are cut here before
    // the delegate goes and neither can fire afterwards.
    window_.onScreenChanged = nullptr;
    QObject::disconnect(quitConnection_);
}

QString AppDelegate::channelForPartnerCode(const QString& code) {
    // Linear lookup in a fixed table from partner code to channel name; a code not in the table
    // gives an empty string.
    static const std::pair<const char*, const char*> table[] = {
        {"0006", "91"}, {"0007", "外部测试版"}, {"0008", "同步"}, {"0009", "PP助手"}, {"0360", "360"}, {"8888", "App Store"}};
    for (const auto& [c, name] : table)
        if (code == QLatin1String(c)) return QString::fromUtf8(name);
    return {};
}

void AppDelegate::didFinishLaunching() {
    Platform& p = context_.platform;
    context_.state.increaseCurrentVersionLaunchTime();
    window_.showRoot(*navigation_);
    // Checked before attach() brings the first activation, whose daily cycle writes data.plist and
    // would make this launch look like a later one.
    if (context_.data.isFirstTimeInstall()) context_.data.sendMessageToServer(1);
    if (p.analytics)
        p.analytics->start(p.settings->stringValue(QString::fromLatin1(config::kAnalyticsKey)), 1,
                           channelForPartnerCode(QString::fromLatin1(kPartnerCode)));
    sendInstallTracking();
    if (p.wechat) p.wechat->registerApp(p.settings->stringValue(QString::fromLatin1(config::kWeChatAppId)));
    if (loadMagicState) loadMagicState();
    // The prompt's timer belongs to the navigation stack, which goes with this delegate.
    if (p.scheduler)
        p.scheduler->callAfter(navigation_.get(), kCommentPromptDelayMs,
                               [this] { context_.state.setShowCommentPromptState(true); });
    navigation_->appear();
}

void AppDelegate::sendInstallTracking() {
    Platform& p = context_.platform;
    const QString key = QString::fromLatin1(kInstallTrackedKey);
    // The flag makes this a one-time ping. It is set only when a request is actually handed to the
    // HTTP client, and before the send, so a failed request is not repeated on later launches.
    if (p.settings->boolValue(key, false)) return;
    const QString trackingKey = p.settings->stringValue(QString::fromLatin1(config::kTrackingKey)).trimmed();
    QUrl url = p.serviceUrl(config::kTrackingHost, QStringLiteral("ping/%1/?devicename=%2&mac=%3")
                                                       .arg(queryValue(trackingKey), queryValue(p.info.deviceName),
                                                            queryValue(p.info.macAddress)));
    // Without a tracking service nothing is sent, and the ping stays due for when one is set.
    if (url.isEmpty() || trackingKey.isEmpty() || !p.http) return;
    p.settings->setBool(key, true);
    p.http->send(HttpRequest::get(url), {});
}

void AppDelegate::applicationDidBecomeActive() {
    // Set first, so windowOnScreenChanged sees the new state and does not run this hook a second
    // time.
    active_ = true;
    if (context_.platform.notifications) context_.platform.notifications->post(QString::fromLatin1(kAppBecomeActive));
    context_.data.runDailyCycle();
}

void AppDelegate::applicationDidEnterBackground() {
    active_ = false;
    context_.data.saveDataCount();
    if (saveMagicState) saveMagicState();
    if (context_.platform.notifications)
        context_.platform.notifications->post(QString::fromLatin1(kAppDidEnterBackground));
}

void AppDelegate::applicationWillTerminate() {
    context_.data.saveDataCount();
    if (saveMagicState) saveMagicState();
    if (context_.platform.notifications) context_.platform.notifications->post(QString::fromLatin1(kAppWillTerminate));
}

bool AppDelegate::routeUrl(const QUrl& url, const char* sinaKeySetting) {
    const SettingsStore& s = *context_.platform.settings;
    const QString scheme = url.scheme().toLower();
    // Every comparison uses the lower-cased scheme; a URL without a scheme is accepted, like any
    // unmatched one at the end.
    if (scheme.isEmpty()) return true;
    const QString wechatId = s.stringValue(QString::fromLatin1(config::kWeChatAppId)).trimmed().toLower();
    if (!wechatId.isEmpty() && scheme == wechatId)
        return context_.platform.wechat ? context_.platform.wechat->handleOpenURL(url) : true;
    const QString sinaKey = s.stringValue(QString::fromLatin1(sinaKeySetting)).trimmed().toLower();
    // The Sina key comes from the setting the caller names, so openURL and handleOpenURL match
    // different schemes.
    if (!sinaKey.isEmpty() && scheme == QStringLiteral("sinaweibosso.") + sinaKey)
        return sinaHandleOpenURL ? sinaHandleOpenURL(url) : true;
    const QString tencentId = s.stringValue(QString::fromLatin1(config::kTencentAppId)).trimmed();
    bool idOk = false;
    const qulonglong idNumber = tencentId.toULongLong(&idOk);
    if (!tencentId.isEmpty()) {
        // The QQ form is the id in lower-case hex padded to eight digits: an id of "100" gives
        // "qq00000064". An id that does not parse as a number can only match the "tencent" form.
        const QString qqScheme = idOk ? QStringLiteral("qq%1").arg(idNumber, 8, 16, QLatin1Char('0')).toLower() : QString();
        if (scheme == QStringLiteral("tencent") + tencentId.toLower() || (!qqScheme.isEmpty() && scheme == qqScheme))
            return tencentHandleOpenURL ? tencentHandleOpenURL(url) : true;
    }
    return true;
}

bool AppDelegate::openURL(const QUrl& url) { return routeUrl(url, config::kSinaAppKey); }
bool AppDelegate::handleOpenURL(const QUrl& url) { return routeUrl(url, config::kSinaSsoAppKey); }

void AppDelegate::onResp(WeChatResponse kind, int errorCode) {
    // Only a successful send counts, and the save screen must be on top, so a send started from
    // any other screen leaves the prompt alone.
    if (kind != WeChatResponse::SendMessage || errorCode != 0) return;
    Screen* top = navigation_->topViewController();
    if (!top || top->screenName() != QLatin1String(screens::kSaveScreen)) return;
    context_.state.setShowCommentPromptState(true);
    if (context_.state.isNeedToShowCommentprompt() && context_.platform.network().isNetworkCanUse(false))
        context_.state.showCommentPrompt();
}

void AppDelegate::windowOnScreenChanged(bool onScreen) {
    // Only a change of state runs a hook; a repeated value, such as a second off-screen notice, is
    // ignored.
    if (onScreen && !active_)
        applicationDidBecomeActive();
    else if (!onScreen && active_)
        applicationDidEnterBackground();
}

void AppDelegate::attach(QGuiApplication& app) {
    window_.onScreenChanged = [this](bool onScreen) { windowOnScreenChanged(onScreen); };
    quitConnection_ = QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [this] { applicationWillTerminate(); });
    // With the window off screen, active_ stays false and nothing runs until it appears.
    windowOnScreenChanged(window_.isOnScreen());
}

}  // namespace nvapp
