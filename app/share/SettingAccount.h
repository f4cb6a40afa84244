#pragma once
// The account screen: the QZone, Sina Weibo and RenRen accounts, each with its nickname and a
// login or a logout button. A login goes through the network's app when there is one, else
// through the browser login screen; the nickname is fetched once the login succeeds.

#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "app/share/NVShareBaseClient.h"
#include "app/share/ShareLoginViewController.h"
#include "app/shell/Navigation.h"

namespace nvapp {

class SettingAccount final : public Screen {
public:
    enum class Account { QZone = 0, Sina = 1, RenRen = 2 };
    struct Row {
        QString nickname;  // "..." when no account is bound
        bool loginVisible = true;
        bool logoutVisible = false;
    };

    explicit SettingAccount(ShareContext& context);
    ~SettingAccount() override;
    QString screenName() const override { return QStringLiteral("SettingAccount"); }

    NVShareBaseClient* client(Account account) const { return clients_[static_cast<int>(account)].get(); }
    Row row(Account account) const { return rows_[static_cast<int>(account)]; }
    // The progress text shown over the screen; empty when nothing is shown.
    QString hudText() const { return hudText_; }

    void loginSinaWeibo() { login(Account::Sina); }
    void loginQZone() { login(Account::QZone); }
    void loginRenn() { login(Account::RenRen); }
    void logoutSinaWeibo() { logout(Account::Sina); }
    void logoutQZone() { logout(Account::QZone); }
    void logoutRenn() { logout(Account::RenRen); }
    void login(Account account);
    void logout(Account account);

    // Shows the browser login; by default presented over this screen. Tests replace it.
    std::function<void(std::unique_ptr<ShareLoginViewController>)> presentLogin;

    void viewWillAppear() override { refreshRows(); }

    // The clients' answers (this screen listens while it logs an account in).
    void loginSuccessWithClient(NVShareBaseClient* client, const QVariantMap&);
    void loginFailedWithClient(NVShareBaseClient* client, const std::optional<ShareError>& error);
    void loginCanceledWithClient(NVShareBaseClient* client);
    void applicationDidFailedOpenSSOClient(NVShareBaseClient* client);
    void getUserInfoSuccessWithClient(NVShareBaseClient* client, const QVariantMap&);
    void getUserInfoFailWithClient(NVShareBaseClient* client, const ShareError& error);

protected:
    QWidget* loadView() override;

private:
    void refreshRows();
    void setHud(const QString& text, int hideAfterMs = 0);

    ShareContext& context_;
    std::array<std::unique_ptr<NVShareBaseClient>, 3> clients_;
    std::array<Row, 3> rows_;
    QString hudText_;
    int hudCall_ = 0;
    std::function<void()> refreshView_;
};

}  // namespace nvapp
