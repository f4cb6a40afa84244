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

QString tr(const char* text) { return QCoreApplication::translate("ShareLoginViewController", text); }

// A random value the authorisation page must hand back, so that only the answer to our own
// request is taken.
QString newStateToken() {
    QByteArray bytes(16, Qt::Uninitialized);
    for (char& b : bytes) b = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toHex());
}

}  // namespace

ShareLoginViewController::ShareLoginViewController(Platform& platform, NVShareBaseClient* client,
                                                   ShareLoginViewControllerDelegate* d)
    : delegate(d),
      platform_(platform),
      client_(client),
      listener_([this](const QString& url) { handleRedirect(url); }),
      stateToken_(newStateToken()) {
    listener_.doneText = tr("授权结果已交给NuvatGIF，请回到NuvatGIF继续。");
}

ShareLoginViewController::~ShareLoginViewController() {
    if (closeCall_) platform_.scheduler->cancel(closeCall_);
    listener_.close();
    if (client_) {
        client_->forgetDelegate(static_cast<NVShareLoginDelegate*>(this));
        client_->forgetDelegate(static_cast<NVShareUserInfoDelegate*>(this));
    }
}

QString ShareLoginViewController::title() const {
    switch (client_ ? client_->type() : -1) {
    case kShareTencentWeibo:
    case kShareQZone: return tr("QQ授权");
    case kShareSina: return tr("登录新浪微博");
    case kShareRenRen: return tr("登录人人网");
    default: return {};
    }
}

void ShareLoginViewController::setState(State state, const QString& text) {
    state_ = state;
    stateText_ = text;
    if (refreshView_) refreshView_();
}

bool ShareLoginViewController::start() {
    if (started_) return state_ != State::Failed;
    started_ = true;
    QUrl page;
    if (client_ && listener_.listen()) {
        redirectUri_ = listener_.redirectUri();
        page = client_->oauthURLRequest(redirectUri_, stateToken_);
    }
    if (page.isEmpty() || !platform_.urlOpener || !platform_.urlOpener->openUrl(page)) {
        listener_.close();
        setState(State::Failed, tr("无法打开授权页面，请检查网络和帐号设置"));
        if (!platform_.network().isNetworkCanUse() && platform_.alerts)
            platform_.alerts->showAlert(tr("提示"), tr("网页加载失败，请重试"), {tr("确定")});
        return false;
    }
    setState(State::WaitingForBrowser, tr("请在浏览器中完成授权"));
    return true;
}

bool ShareLoginViewController::handleRedirect(const QString& url) {
    if (!client_ || state_ == State::Closed) return true;
    // Only the answer to this screen's own request counts.
    if (redirectState(url) != stateToken_) return true;
    const LoginRedirectDecision d = inspectLoginRedirect(client_->type(), url);
    using A = LoginRedirectDecision::Action;
    switch (d.action) {
    case A::None: break;
    case A::Denied:
        client_->cancelShareRequest();
        client_->loginDelegate = nullptr;
        close();
        break;
    case A::Cancel: actionCancel(); break;
    case A::RequestAccessToken:
        setState(State::LoggingIn, tr("正在登录"));
        client_->loginDelegate = this;
        client_->requestAccessTokenWith(d.value);
        break;
    case A::LoginWithToken:
        setState(State::LoggingIn, tr("正在登录"));
        client_->loginDelegate = this;
        client_->loginWithAccessToken(d.value);
        if (d.expiresIn) client_->setExpirationDate(platform_.clock->now().addSecs(*d.expiresIn));
        break;
    }
    return d.allowNavigation;
}

void ShareLoginViewController::loginSuccessWithClient(NVShareBaseClient*, const QVariantMap&) {
    setState(State::FetchingUserInfo, tr("正在获取用户信息"));
    client_->userInfoDelgate = this;
    client_->getCurrentUserInfo();
}

void ShareLoginViewController::getUserInfoSuccessWithClient(NVShareBaseClient*, const QVariantMap&) {
    success_ = true;
    setState(State::Succeeded, tr("登录成功"));
    listener_.close();
    if (delegate) delegate->loginFinished(this, true);
    closeCall_ = platform_.scheduler->callAfter(800, [this] {
        closeCall_ = 0;
        actionCancel();
    });
}

void ShareLoginViewController::showFailure(const QString& message, const QString& offlineMessage) {
    success_ = false;
    setState(State::Failed, offlineMessage);
    if (!platform_.alerts) return;
    if (platform_.network().isNetworkCanUse())
        platform_.alerts->showAlert(message.isEmpty() ? offlineMessage : message, QString(), {tr("确定")});
    else
        platform_.alerts->showAlert(tr("提示"), offlineMessage, {tr("确定")});
}

void ShareLoginViewController::loginFailedWithClient(NVShareBaseClient*, const std::optional<ShareError>& error) {
    showFailure(error ? error->domain : QString(), tr("登录失败,请重试"));
}

void ShareLoginViewController::getUserInfoFailWithClient(NVShareBaseClient*, const ShareError& error) {
    showFailure(error.domain, tr("获取用户信息失败，请重新登录"));
}

void ShareLoginViewController::actionCancel() {
    if (state_ == State::Closed) return;
    if (client_) client_->loginDelegate = nullptr;
    if (delegate) delegate->loginFinished(this, success_);
    close();
}

void ShareLoginViewController::close() {
    if (state_ == State::Closed) return;
    listener_.close();
    if (client_) client_->forgetDelegate(static_cast<NVShareUserInfoDelegate*>(this));
    setState(State::Closed, stateText_);
    NavigationController* nav = navigationController();
    if (!nav) return;
    if (nav->topViewController() == this && nav->modalDepth() > 0)
        nav->dismissModalViewController();
    else if (nav->stackDepth() > 1)
        nav->popViewController();
}

void ShareLoginViewController::viewDidAppear() {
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
    spinner->setAccessibleName(tr("正在等待授权"));
    spinner->setAccessibleDescription(QStringLiteral("activityIndicator"));

    auto* stateLabel = new QLabel(view);
    stateLabel->setGeometry(nvui::ptRect(20, 195, 280, 60));
    stateLabel->setAlignment(Qt::AlignCenter);
    stateLabel->setWordWrap(true);
    stateLabel->setFont(nvui::font(14));
    stateLabel->setAccessibleDescription(QStringLiteral("stateLabel"));
    stateLabel_ = stateLabel;

    auto* cancel = new QPushButton(tr("取消"), view);
    cancel->setGeometry(nvui::ptRect(110, 280, 100, 40));
    cancel->setAccessibleName(tr("取消"));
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
        const bool busy = state_ == State::WaitingForBrowser || state_ == State::LoggingIn ||
                          state_ == State::FetchingUserInfo;
        if (busy) spin->startAnimating();
        else spin->stopAnimating();
    };
    refreshView_();
    return view;
}

}  // namespace nvapp
