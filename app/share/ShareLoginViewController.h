#pragma once
// The browser login of a share client. The authorisation page opens in the user's own browser
// (the password never passes through this program); a loopback listener receives the page's
// redirect, whose address is read by the login rules (ShareLoginRules.h): a code or a token logs
// the client in, then the nickname is fetched. The screen shows where the login stands and a
// cancel button.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "app/share/LoopbackRedirectListener.h"
#include "app/share/NVShareBaseClient.h"
#include "app/shell/Navigation.h"

class QLabel;

namespace nvapp {

class ShareLoginViewController;

class ShareLoginViewControllerDelegate {
public:
    virtual ~ShareLoginViewControllerDelegate() = default;
    virtual void loginFinished(ShareLoginViewController*, bool /*loginSuccessed*/) {}
};

class ShareLoginViewController final : public Screen, public NVShareLoginDelegate, public NVShareUserInfoDelegate {
public:
    enum class State { Idle, WaitingForBrowser, LoggingIn, FetchingUserInfo, Succeeded, Failed, Closed };

    // The client is not owned and must outlive the screen.
    ShareLoginViewController(Platform& platform, NVShareBaseClient* client,
                             ShareLoginViewControllerDelegate* delegate = nullptr);
    ~ShareLoginViewController() override;

    QString screenName() const override { return QStringLiteral("ShareLoginViewController"); }
    NVShareBaseClient* shareClient() const { return client_; }
    ShareLoginViewControllerDelegate* delegate = nullptr;

    QString title() const;
    State state() const { return state_; }
    QString stateText() const { return stateText_; }
    bool success() const { return success_; }
    // The loopback address the authorisation page redirects to (set by start()).
    QString redirectUri() const { return redirectUri_; }

    // Listens for the redirect and opens the authorisation page in the browser (once; the view
    // does it when it first appears). False when the page cannot be opened.
    bool start();
    // Applies the login rules to an address the browser was sent to; the answer says whether
    // the browser may go on (no effect here, as the page is not ours to stop).
    bool handleRedirect(const QString& url);
    void actionCancel();

    // NVShareLoginDelegate, NVShareUserInfoDelegate
    void loginSuccessWithClient(NVShareBaseClient*, const QVariantMap&) override;
    void loginFailedWithClient(NVShareBaseClient*, const std::optional<ShareError>& error) override;
    void getUserInfoSuccessWithClient(NVShareBaseClient*, const QVariantMap&) override;
    void getUserInfoFailWithClient(NVShareBaseClient*, const ShareError& error) override;

    void viewDidAppear() override;

protected:
    QWidget* loadView() override;

private:
    void setState(State state, const QString& text);
    void showFailure(const QString& message, const QString& offlineMessage);
    void close();

    Platform& platform_;
    NVShareBaseClient* client_;
    LoopbackRedirectListener listener_;
    QString stateToken_;
    QString redirectUri_;
    State state_ = State::Idle;
    QString stateText_;
    bool success_ = false;
    bool started_ = false;
    int closeCall_ = 0;
    QPointer<QLabel> stateLabel_;
    std::function<void()> refreshView_;
};

}  // namespace nvapp
