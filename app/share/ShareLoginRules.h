#pragma once
// What the login screen does with an address the network's authorisation page sends the
// browser to: a token or an authorisation code to log in with, a refusal to close on, or
// nothing.

#include <QString>
#include <optional>

namespace nvapp {

struct LoginRedirectDecision {
    enum class Action {
        None,                // not an answer of the login
        Denied,              // RenRen: the user refused; drop the request and close
        Cancel,              // Sina: the user refused; close as the cancel button does
        LoginWithToken,      // loginWithAccessToken: with `value`
        RequestAccessToken,  // requestAccessTokenWith: with `value` (an authorisation code)
    };
    Action action = Action::None;
    bool allowNavigation = true;
    QString value;
    std::optional<qint64> expiresIn;  // seconds, from the fragment's "expires_in" (Tencent)
};

// The value of `key` among the "&"-separated "key=value" pairs of the URL's fragment,
// percent-decoded; nothing when the key is absent.
std::optional<QString> fragmentValue(const QString& url, const QString& key);

LoginRedirectDecision inspectLoginRedirect(int clientType, const QString& url);

// The "state" the address carries, in its query or its fragment; empty when none.
QString redirectState(const QString& url);

}  // namespace nvapp
