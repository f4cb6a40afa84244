/*
 * Holds the account screen's state for the QZone, Sina and RenRen accounts and builds its widgets.
 * The constructor makes one client per network and fills rows_ from each client's authorisation
 * and user name. refreshRows, logout and setHud change only rows_ and hudText_, then call
 * refreshView_, which loadView sets to copy them into the widgets, so the state works before any
 * view exists. A login first listens for the client's login answers and, on success, for its
 * user-info answers; the nickname shows once that answer arrives. When the client reports it could
 * not open its SSO app, a browser login screen goes to presentLogin.
 */
#include "app/share/SettingAccount.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "app/share/SecretStore.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Ui.h"

namespace nvapp {

namespace {

// Named apart from QObject::tr, which a screen inherits and whose context would differ.
QString localized(const char* text) { return QCoreApplication::translate("SettingAccount", text); }

// The order in which rows are built and refreshed; each enum value is also the index into
// clients_, rows_ and the widget array.
constexpr SettingAccount::Account kAccounts[] = {SettingAccount::Account::QZone, SettingAccount::Account::Sina,
                                                 SettingAccount::Account::RenRen};

struct RowNames {
    const char* login;
    const char* logout;
    const char* label;
};

// The action names of each row's buttons and the field name of its nickname label.
RowNames rowNames(SettingAccount::Account a) {
    // Each Account has a case; the empty names after the switch are reached only by a value
    // outside the enum.
    switch (a) {
    case SettingAccount::Account::QZone: return {"loginQZone:", "logoutQZone:", "qzoneNameLabel"};
    case SettingAccount::Account::Sina: return {"loginSinaWeibo:", "logoutSinaWeibo:", "sinaNameLabel"};
    case SettingAccount::Account::RenRen: return {"loginRenn:", "logoutRenn:", "rennNameLabel"};
    }
    return {"", "", ""};
}

}  // namespace

SettingAccount::SettingAccount(ShareContext& context) : context_(context) {
    // Each client is stored at its enum value's index, which client() and rows_ also use.
    clients_[static_cast<int>(Account::QZone)] = NVShareBaseClient::clientFromType(kShareQZone, context);
    clients_[static_cast<int>(Account::Sina)] = NVShareBaseClient::clientFromType(kShareSina, context);
    clients_[static_cast<int>(Account::RenRen)] = NVShareBaseClient::clientFromType(kShareRenRen, context);
    // By default the browser login is presented modally over this screen's navigation controller,
    // and it is dropped when the screen has none.
    presentLogin = [this](std::unique_ptr<ShareLoginViewController> screen) {
        if (NavigationController* nav = navigationController()) nav->presentModalViewController(std::move(screen));
    };
    // Rows start from whatever credentials the clients hold now, which may still be empty while
    // the secret store loads.
    refreshRows();
    // The accounts stored in a credential store that loads in the background show once it has.
    if (!context.secrets.isLoaded()) {
        // Once the store has loaded, every client reloads its credentials and the rows refresh;
        // whenLoaded skips this if the screen is gone by then.
        context.secrets.whenLoaded(this, [this] {
            for (const auto& c : clients_) c->loadCredentials();
            refreshRows();
        });
    }
}

SettingAccount::~SettingAccount() = default;

void SettingAccount::refreshRows() {
    for (Account a : kAccounts) {
        NVShareBaseClient* c = client(a);
        Row& r = rows_[static_cast<int>(a)];
        // A row counts as bound only with both authorisation and a user name, so an authorised
        // client whose nickname fetch failed still shows the login button.
        const bool bound = c->isAuthorized() && !c->userName.isEmpty();
        r.nickname = bound ? c->userName : QStringLiteral("...");
        r.loginVisible = !bound;
        r.logoutVisible = bound;
    }
    // refreshView_ stays empty until loadView has built the widgets.
    if (refreshView_) refreshView_();
}

void SettingAccount::setHud(const QString& text, int hideAfterMs) {
    // A pending hide is cancelled first, so an older timer cannot clear a newer text.
    if (hudCall_) context_.platform.scheduler->cancel(hudCall_);
    hudCall_ = 0;
    hudText_ = text;
    if (hideAfterMs > 0)
        hudCall_ = context_.platform.scheduler->callAfter(this, hideAfterMs, [this] {
            hudCall_ = 0;
            setHud(QString());
        });
    if (refreshView_) refreshView_();
}

void SettingAccount::login(Account account) {
    // Returns without any message when the network check fails.
    if (!context_.platform.network().isNetworkCanUse(true)) return;
    NVShareBaseClient* c = client(account);
    using C = NVShareBaseClient;
    using S = SettingAccount;
    // The four slots cover every way the login can answer: success, failure, cancel, or the SSO
    // client failing to open.
    c->listen(C::Answers::Login, this,
              {connect(c, &C::loginSuccessWithClient, this, &S::loginSuccessWithClient),
               connect(c, &C::loginFailedWithClient, this, &S::loginFailedWithClient),
               connect(c, &C::loginCanceledWithClient, this, &S::loginCanceledWithClient),
               connect(c, &C::applicationDidFailedOpenSSOClient, this, &S::applicationDidFailedOpenSSOClient)});
    c->loginBySSO();
}

void SettingAccount::logout(Account account) {
    // The row shows as logged out at once, before the client's authentication is cleared.
    Row& r = rows_[static_cast<int>(account)];
    r.loginVisible = true;
    r.logoutVisible = false;
    r.nickname = QStringLiteral("...");
    client(account)->cleanAuthentication();
    if (refreshView_) refreshView_();
}

void SettingAccount::applicationDidFailedOpenSSOClient(NVShareBaseClient* c) {
    // The client's authentication is cleared before the browser login starts; when that screen
    // finishes, the rows are read from the client whatever the result.
    c->cleanAuthentication();
    auto login = std::make_unique<ShareLoginViewController>(context_.platform, c);
    connect(login.get(), &ShareLoginViewController::loginFinished, this, [this] { refreshRows(); });
    if (presentLogin) presentLogin(std::move(login));
}

void SettingAccount::loginSuccessWithClient(NVShareBaseClient* c, const QVariantMap&) {
    c->setAuthorizedMethod(1);
    // Shown with no time limit; the user-info answer ends it, cleared on success or replaced by
    // the error for 2000 ms on failure.
    setHud(localized("正在获取昵称中..."));
    using C = NVShareBaseClient;
    using S = SettingAccount;
    c->listen(C::Answers::UserInfo, this,
              {connect(c, &C::getUserInfoSuccessWithClient, this, &S::getUserInfoSuccessWithClient),
               connect(c, &C::getUserInfoFailWithClient, this, &S::getUserInfoFailWithClient)});
    c->getCurrentUserInfo();
}

void SettingAccount::loginFailedWithClient(NVShareBaseClient* c, const std::optional<ShareError>& error) {
    c->cleanAuthentication();
    if (context_.platform.alerts)
        context_.platform.alerts->showAlert(localized("提示"), error ? error->domain : QString(), {localized("确定")});
    refreshRows();
}

void SettingAccount::loginCanceledWithClient(NVShareBaseClient* c) {
    c->cleanAuthentication();
    refreshRows();
}

void SettingAccount::getUserInfoSuccessWithClient(NVShareBaseClient* c, const QVariantMap&) {
    setHud(QString());
    // Sina leaves SSO here whether or not the user info arrived.
    if (c->type() == kShareSina) c->logOutSSO();
    refreshRows();
}

void SettingAccount::getUserInfoFailWithClient(NVShareBaseClient* c, const ShareError& error) {
    if (c->type() == kShareSina) c->logOutSSO();
    setHud(error.domain, 2000);
    refreshRows();
}

// Builds the widgets in points; row state lives in rows_ and refreshView_, so the view can be
// rebuilt without losing it.
QWidget* SettingAccount::loadView() {
    auto* view = new QWidget;
    view->setFixedSize(nvui::px(nvui::kScreenWidth), nvui::px(nvui::screenHeight()));
    view->setAutoFillBackground(true);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, QColor(0xee, 0xee, 0xee));
    view->setPalette(pal);
    view->setAccessibleName(localized("帐号管理"));
    view->setAccessibleDescription(QStringLiteral("SettingAccount"));

    auto* bar = new NVNavBar(localized("帐号管理"), [this] {
        if (NavigationController* nav = navigationController()) nav->popViewController();
    }, view);
    bar->setGeometry(nvui::ptRect(0, 0, nvui::kScreenWidth, 44));
    bar->setAccessibleName(localized("帐号管理"));
    bar->setAccessibleDescription(QStringLiteral("navigationBar"));
    bar->backButton()->setAccessibleName(localized("返回"));
    bar->backButton()->setAccessibleDescription(QStringLiteral("goBack:"));

    struct RowWidgets {
        QPointer<QLabel> name;
        QPointer<QPushButton> login;
        QPointer<QPushButton> logout;
    };
    // Shared so the refreshView_ closure keeps the array; the QPointers let a refresh skip widgets
    // already destroyed.
    auto widgets = std::make_shared<std::array<RowWidgets, 3>>();
    const QString sectionTitles[] = {localized("QQ帐号"), localized("其他帐号")};
    // Rows start below the 44-point bar: the QZone header at 60, its row at 86; y then gains 60 to
    // 146 for the Sina header and 172 for its row; RenRen has no header and sits at 216.
    double y = 60;
    for (Account a : kAccounts) {
        const int i = static_cast<int>(a);
        // Two sections: the QQ account, then the other networks.
        if (a == Account::QZone || a == Account::Sina) {
            auto* section = new QLabel(sectionTitles[a == Account::QZone ? 0 : 1], view);
            section->setGeometry(nvui::ptRect(20, y, 280, 24));
            section->setFont(nvui::font(13, true));
            section->setAccessibleName(section->text());
            section->setAccessibleDescription(QStringLiteral("sectionHeader"));
            y += 26;
        }
        NVShareBaseClient* c = client(a);
        const RowNames names = rowNames(a);
        auto* platform = new QLabel(c->platformName, view);
        platform->setGeometry(nvui::ptRect(20, y, 90, 44));
        platform->setFont(nvui::font(15, true));
        platform->setAccessibleName(c->platformName);
        platform->setAccessibleDescription(QStringLiteral("platformName"));

        auto* name = new QLabel(view);
        name->setGeometry(nvui::ptRect(110, y, 120, 44));
        name->setFont(nvui::font(14));
        name->setAccessibleDescription(QString::fromLatin1(names.label));

        auto* loginButton = new QPushButton(localized("登录"), view);
        loginButton->setGeometry(nvui::ptRect(234, y + 7, 66, 30));
        loginButton->setAccessibleName(localized("登录%1").arg(c->platformName));
        loginButton->setAccessibleDescription(QString::fromLatin1(names.login));
        QObject::connect(loginButton, &QPushButton::clicked, loginButton, [this, a] { login(a); });

        auto* logoutButton = new QPushButton(localized("注销"), view);
        // Same place as the login button; refreshView_ shows only one of the two.
        logoutButton->setGeometry(nvui::ptRect(234, y + 7, 66, 30));
        logoutButton->setAccessibleName(localized("注销%1").arg(c->platformName));
        logoutButton->setAccessibleDescription(QString::fromLatin1(names.logout));
        // Connected with the button as context, so the connection ends when the button is
        // destroyed.
        QObject::connect(logoutButton, &QPushButton::clicked, logoutButton, [this, a] { logout(a); });

        (*widgets)[i] = {name, loginButton, logoutButton};
        y += 44 + (a == Account::QZone ? 16 : 0);
    }

    auto* hud = new QLabel(view);
    hud->setGeometry(nvui::ptRect(40, 330, 240, 44));
    hud->setAlignment(Qt::AlignCenter);
    hud->setWordWrap(true);
    hud->setStyleSheet(QStringLiteral("background: rgba(0,0,0,170); color: white; border-radius: 8px;"));
    hud->setAccessibleDescription(QStringLiteral("progressHud"));
    QPointer<QLabel> hudLabel(hud);

    // Reads rows_ and hudText_ at call time, so every later refreshRows, logout or setHud reaches
    // the widgets.
    refreshView_ = [this, widgets, hudLabel] {
        for (Account a : kAccounts) {
            const RowWidgets& w = (*widgets)[static_cast<int>(a)];
            const Row& r = rows_[static_cast<int>(a)];
            if (w.name) {
                w.name->setText(r.nickname);
                w.name->setAccessibleName(r.nickname);
            }
            if (w.login) w.login->setVisible(r.loginVisible);
            if (w.logout) w.logout->setVisible(r.logoutVisible);
        }
        if (hudLabel) {
            hudLabel->setText(hudText_);
            hudLabel->setAccessibleName(hudText_);
            // The HUD is hidden whenever its text is empty.
            hudLabel->setVisible(!hudText_.isEmpty());
        }
    };
    refreshView_();
    return view;
}

}  // namespace nvapp
