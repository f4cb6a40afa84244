/*
 * Runs a browser login for one client. start opens the client's authorisation page in the external
 * browser, with a redirect address served by a local listener, and each address that listener
 * receives goes through handleRedirect. The state moves from WaitingForBrowser through LoggingIn
 * and FetchingUserInfo to Succeeded or Failed, and close sets Closed, after which redirects are
 * ignored and close and actionCancel do nothing. Each step listens for the client's answers, and
 * refreshView_ mirrors state_ and stateText_ onto the label and spinner once the view exists.
 */
#include "app/share/ShareLoginViewController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "app/share/ShareLoginRules.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Ui.h"

namespace nvapp {

namespace {

// Named apart from QObject::tr, which a screen inherits and whose context would differ.
QString localized(const char* text) { return QCoreApplication::translate("ShareLoginViewController", text); }

// A random value the authorisation page must hand back, so that only the answer to our own
// request is taken.
QString newStateToken() {
    // 16 bytes from the system generator, giving 32 hex characters.
    QByteArray bytes(16, Qt::Uninitialized);
    for (char& b : bytes) b = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toHex());
}

}  // namespace

// The token is made once per screen, so each screen's request carries its own.
ShareLoginViewController::ShareLoginViewController(Platform& platform, NVShareBaseClient* client)
    : platform_(platform),
      client_(client),
      listener_([this](const QString& url) { handleRedirect(url); }),
      stateToken_(newStateToken()) {
    listener_.doneText = localized("授权结果已交给NuvatGIF，请回到NuvatGIF继续。");
}

// The listener's callback captures this, so it is closed before the screen goes.
ShareLoginViewController::~ShareLoginViewController() { listener_.close(); }

void ShareLoginViewController::listenForLogin() {
    using C = NVShareBaseClient;
    using S = ShareLoginViewController;
    client_->listen(C::Answers::Login, this,
                    {connect(client_, &C::loginSuccessWithClient, this, &S::loginSuccessWithClient),
                     connect(client_, &C::loginFailedWithClient, this, &S::loginFailedWithClient)});
}

QString ShareLoginViewController::title() const {
    switch (client_ ? client_->type() : -1) {
    case kShareTencentWeibo:
    case kShareQZone: return localized("QQ授权");
    case kShareSina: return localized("登录新浪微博");
    case kShareRenRen: return localized("登录人人网");
    default: return {};
    }
}

void ShareLoginViewController::setState(State state, const QString& text) {
    state_ = state;
    stateText_ = text;
    if (refreshView_) refreshView_();
}

bool ShareLoginViewController::start() {
    // Runs once; later calls only report whether the first one did not fail.
    if (started_) return state_ != State::Failed;
    started_ = true;
    QUrl page;
    // The redirect address is known only after the listener is up, and the page is built from it
    // and the token.
    if (client_ && listener_.listen()) {
        redirectUri_ = listener_.redirectUri();
        page = client_->oauthURLRequest(redirectUri_, stateToken_);
    }
    // No client, no listener, an empty page, no opener, or a refused open all end in Failed; the
    // alert appears only when the network is unusable.
    if (page.isEmpty() || !platform_.urlOpener || !platform_.urlOpener->openUrl(page)) {
        listener_.close();
        setState(State::Failed, localized("无法打开授权页面，请检查网络和帐号设置"));
        if (!platform_.network().isNetworkCanUse() && platform_.alerts)
            platform_.alerts->showAlert(localized("提示"), localized("网页加载失败，请重试"), {localized("确定")});
        return false;
    }
    setState(State::WaitingForBrowser, localized("请在浏览器中完成授权"));
    return true;
}

bool ShareLoginViewController::handleRedirect(const QString& url) {
    // Ignored addresses return true, so the browser may still follow them.
    if (!client_ || state_ == State::Closed) return true;
    // Only the answer to this screen's own request counts.
    if (redirectState(url) != stateToken_) return true;
    const LoginRedirectDecision d = inspectLoginRedirect(client_->type(), url);
    using A = LoginRedirectDecision::Action;
    switch (d.action) {
    case A::None: break;
    case A::Denied:
        // A refusal drops the request and closes without emitting loginFinished.
        client_->cancelShareRequest();
        client_->stopListening(NVShareBaseClient::Answers::Login);
        close();
        break;
    case A::Cancel: actionCancel(); break;
    case A::RequestAccessToken:
        setState(State::LoggingIn, localized("正在登录"));
        listenForLogin();
        client_->requestAccessTokenWith(d.value);
        break;
    case A::LoginWithToken:
        setState(State::LoggingIn, localized("正在登录"));
        listenForLogin();
        client_->loginWithAccessToken(d.value);
        // Set after the login call, from the current time: expires_in 3600 gives now plus one
        // hour.
        if (d.expiresIn) client_->setExpirationDate(platform_.clock->now().addSecs(*d.expiresIn));
        break;
    }
    return d.allowNavigation;
}

void ShareLoginViewController::loginSuccessWithClient(NVShareBaseClient*, const QVariantMap&) {
    // A successful login leads straight to fetching the user's info.
    setState(State::FetchingUserInfo, localized("正在获取用户信息"));
    using C = NVShareBaseClient;
    using S = ShareLoginViewController;
    client_->listen(C::Answers::UserInfo, this,
                    {connect(client_, &C::getUserInfoSuccessWithClient, this, &S::getUserInfoSuccessWithClient),
                     connect(client_, &C::getUserInfoFailWithClient, this, &S::getUserInfoFailWithClient)});
    client_->getCurrentUserInfo();
}

void ShareLoginViewController::getUserInfoSuccessWithClient(NVShareBaseClient*, const QVariantMap&) {
    success_ = true;
    setState(State::Succeeded, localized("登录成功"));
    listener_.close();
    Q_EMIT loginFinished(this, true);
    // After 800 ms actionCancel closes the screen; callAfter is tied to this screen.
    platform_.scheduler->callAfter(this, 800, [this] { actionCancel(); });
}

void ShareLoginViewController::showFailure(const QString& message, const QString& offlineMessage) {
    success_ = false;
    // The state label always shows offlineMessage; when online, the alert's title is the error
    // text, or offlineMessage when that is empty.
    setState(State::Failed, offlineMessage);
    if (!platform_.alerts) return;
    if (platform_.network().isNetworkCanUse())
        platform_.alerts->showAlert(message.isEmpty() ? offlineMessage : message, QString(), {localized("确定")});
    else
        platform_.alerts->showAlert(localized("提示"), offlineMessage, {localized("确定")});
}

void ShareLoginViewController::loginFailedWithClient(NVShareBaseClient*, const std::optional<ShareError>& error) {
    showFailure(error ? error->domain : QString(), localized("登录失败,请重试"));
}

void ShareLoginViewController::getUserInfoFailWithClient(NVShareBaseClient*, const ShareError& error) {
    showFailure(error.domain, localized("获取用户信息失败，请重新登录"));
}

void ShareLoginViewController::actionCancel() {
    // Closed screens return at once, so repeated cancels do nothing.
    if (state_ == State::Closed) return;
    if (client_) client_->stopListening(NVShareBaseClient::Answers::Login);
    Q_EMIT loginFinished(this, success_);
    close();
}

void ShareLoginViewController::close() {
    if (state_ == State::Closed) return;
    listener_.close();
    // Only the user-info listening for this screen is stopped here; login listening is stopped by
    // actionCancel or the refusal case.
    if (client_) client_->stopListening(NVShareBaseClient::Answers::UserInfo, this);
    setState(State::Closed, stateText_);
    NavigationController* nav = navigationController();
    if (!nav) return;
    // A modal on top is dismissed; otherwise the screen is popped only when something remains
    // below it.
    if (nav->topViewController() == this && nav->modalDepth() > 0)
        nav->dismissModalViewController();
    else if (nav->stackDepth() > 1)
        nav->popViewController();
}

void ShareLoginViewController::viewDidAppear() {
    // Opening the browser waits until the screen is shown, unless start was called already.
    if (!started_) start();
}

QWidget* ShareLoginViewController::loadView() {
    auto* view = new QWidget;
    view->setFixedSize(nvui::px(nvui::kScreenWidth), nvui::px(nvui::screenHeight()));
    view->setAutoFillBackground(true);
    view->setAccessibleName(title());
    view->setAccessibleDescription(QStringLiteral("ShareLoginViewController"));

    auto* titleLabel = new QLabel(title(), view);
    titleLabel->setGeometry(nvui::ptRect(0, 0, nvui::kScreenWidth, 44));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFont(nvui::font(17, true));
    titleLabel->setAccessibleName(title());
    titleLabel->setAccessibleDescription(QStringLiteral("titleLabel"));

    auto* spinner = new NVActivityIndicator(view);
    spinner->setGeometry(nvui::ptRect(145, 150, 30, 30));
    spinner->setAccessibleName(localized("正在等待授权"));
    spinner->setAccessibleDescription(QStringLiteral("activityIndicator"));

    auto* stateLabel = new QLabel(view);
    stateLabel->setGeometry(nvui::ptRect(20, 195, 280, 60));
    stateLabel->setAlignment(Qt::AlignCenter);
    stateLabel->setWordWrap(true);
    stateLabel->setFont(nvui::font(14));
    stateLabel->setAccessibleDescription(QStringLiteral("stateLabel"));
    stateLabel_ = stateLabel;

    auto* cancel = new QPushButton(localized("取消"), view);
    cancel->setGeometry(nvui::ptRect(110, 280, 100, 40));
    cancel->setAccessibleName(localized("取消"));
    cancel->setAccessibleDescription(QStringLiteral("actionCancel:"));
    QObject::connect(cancel, &QPushButton::clicked, cancel, [this] { actionCancel(); });

    QPointer<NVActivityIndicator> spin(spinner);
    QPointer<QLabel> label(stateLabel);
    refreshView_ = [this, spin, label] {
        if (label) {
            label->setText(stateText_);
            label->setAccessibleName(stateText_.isEmpty() ? title() : stateText_);
        }
        if (!spin) return;
        // The spinner turns only while waiting for the browser, the login or the user info.
        const bool busy = state_ == State::WaitingForBrowser || state_ == State::LoggingIn ||
                          state_ == State::FetchingUserInfo;
        if (busy) spin->startAnimating();
        else spin->stopAnimating();
    };
    refreshView_();
    return view;
}

}  // namespace nvapp
