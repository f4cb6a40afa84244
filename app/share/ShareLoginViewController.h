#pragma once
// The browser login of a share client. The authorisation page opens in the user's own browser
// (the password never passes through this program); a loopback listener receives the page's
// redirect, whose address is read by the login rules (ShareLoginRules.h): a code or a token logs
// the client in, then the nickname is fetched. The screen shows where the login stands and a
// cancel button. Whoever opened it hears the outcome through the loginFinished signal.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "app/share/LoopbackRedirectListener.h"
#include "app/share/NVShareBaseClient.h"
#include "app/shell/Navigation.h"

class QLabel;

namespace nvapp {

class ShareLoginViewController final : public Screen {
    Q_OBJECT

public:
    enum class State { Idle, WaitingForBrowser, LoggingIn, FetchingUserInfo, Succeeded, Failed, Closed };

    // The client is not owned; should it go first, the screen has nothing more to do.
    ShareLoginViewController(Platform& platform, NVShareBaseClient* client);
    ~ShareLoginViewController() override;

    QString screenName() const override { return QStringLiteral("ShareLoginViewController"); }
    NVShareBaseClient* shareClient() const { return client_; }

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

    // The client's answers.
    void loginSuccessWithClient(NVShareBaseClient*, const QVariantMap&);
    void loginFailedWithClient(NVShareBaseClient*, const std::optional<ShareError>& error);
    void getUserInfoSuccessWithClient(NVShareBaseClient*, const QVariantMap&);
    void getUserInfoFailWithClient(NVShareBaseClient*, const ShareError& error);

    void viewDidAppear() override;

Q_SIGNALS:
    // After the nickname arrived (true), and when the screen closes (whether it succeeded).
    void loginFinished(nvapp::ShareLoginViewController* screen, bool success);

protected:
    QWidget* loadView() override;

private:
    void setState(State state, const QString& text);
    void showFailure(const QString& message, const QString& offlineMessage);
    void close();
    void listenForLogin();

    Platform& platform_;
    QPointer<NVShareBaseClient> client_;
    LoopbackRedirectListener listener_;
    QString stateToken_;
    QString redirectUri_;
    State state_ = State::Idle;
    QString stateText_;
    bool success_ = false;
    bool started_ = false;
    QPointer<QLabel> stateLabel_;
    std::function<void()> refreshView_;
};

}  // namespace nvapp
