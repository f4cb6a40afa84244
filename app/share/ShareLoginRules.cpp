/*
 * Reads login redirect addresses with plain string searches. pairValue and fragmentValue find
 * percent-decoded values among "&"-separated pairs, while valueAfter returns the raw text after a
 * marker found anywhere in the address. inspectLoginRedirect picks, per client type, which
 * readings to apply and fills a decision; redirectState lets the caller match its state token
 * first.
 */
#include "app/share/ShareLoginRules.h"

#include <QStringList>
#include <QUrl>

#include "app/share/NVShareBaseClient.h"

namespace nvapp {

namespace {

// Percent-decoding only; a "+" stays a "+".
QString decode(const QString& v) { return QUrl::fromPercentEncoding(v.toUtf8()); }

// The first pair whose key matches wins, and a key without "=" gives an empty value, not nothing:
// in "a=1&b&a=2", "a" gives "1" and "b" gives "".
std::optional<QString> pairValue(const QString& pairs, const QString& key) {
    for (const QString& pair : pairs.split(u'&')) {
        const qsizetype eq = pair.indexOf(u'=');
        const QString k = eq < 0 ? pair : pair.left(eq);
        if (k == key) return decode(eq < 0 ? QString() : pair.mid(eq + 1));
    }
    return std::nullopt;
}

// The text after `marker` up to the next "&" (or "#") or the end; nothing without the marker.
std::optional<QString> valueAfter(const QString& url, const QString& marker) {
    // The first occurrence anywhere counts, query or fragment; in "cb?code=ab%20c&s=1" the marker
    // "?code=" gives the undecoded "ab%20c".
    const qsizetype at = url.indexOf(marker);
    if (at < 0) return std::nullopt;
    const qsizetype start = at + marker.size();
    qsizetype end = url.size();
    for (QChar stop : {u'&', u'#'}) {
        const qsizetype i = url.indexOf(stop, start);
        if (i >= 0 && i < end) end = i;
    }
    return url.mid(start, end - start);
}

}  // namespace

std::optional<QString> fragmentValue(const QString& url, const QString& key) {
    const qsizetype hash = url.indexOf(u'#');
    if (hash < 0) return std::nullopt;
    return pairValue(url.mid(hash + 1), key);
}

QString redirectState(const QString& url) {
    // The fragment is searched first; otherwise the query runs from "?" to the next "#", so
    // "cb?state=s1#x=1" gives "s1".
    if (auto s = fragmentValue(url, QStringLiteral("state"))) return *s;
    const qsizetype q = url.indexOf(u'?');
    if (q < 0) return {};
    const qsizetype hash = url.indexOf(u'#', q);
    return pairValue(url.mid(q + 1, hash < 0 ? -1 : hash - q - 1), QStringLiteral("state")).value_or(QString());
}

LoginRedirectDecision inspectLoginRedirect(int clientType, const QString& url) {
    LoginRedirectDecision d;
    using A = LoginRedirectDecision::Action;
    switch (clientType) {
    case kShareRenRen: {
        // Compared with the raw, undecoded text, which keeps its "+" signs.
        if (valueAfter(url, QStringLiteral("error_description=")) == QStringLiteral("The+end-user+denied+logon.")) {
            d.action = A::Denied;
            return d;
        }
        const QString token = fragmentValue(url, QStringLiteral("access_token")).value_or(QString());
        if (!token.isEmpty()) {
            d.action = A::LoginWithToken;
            d.value = token;
        }
        // Navigation is allowed for every RenRen address, with or without a token.
        return d;  // allowed either way
    }
    case kShareSina: {
        const QString code = decode(valueAfter(url, QStringLiteral("?code=")).value_or(QString()));
        if (!code.isEmpty()) {
            d.action = A::RequestAccessToken;
            d.value = code;
            d.allowNavigation = false;
        } else if (valueAfter(url, QStringLiteral("error_code=")) == QStringLiteral("21330")) {
            d.action = A::Cancel;
            d.allowNavigation = false;
        }
        return d;
    }
    case kShareTencentWeibo:
    case kShareQZone: {
        const QString token = fragmentValue(url, QStringLiteral("access_token")).value_or(QString());
        if (!token.isEmpty()) {
            d.action = A::LoginWithToken;
            d.value = token;
            d.allowNavigation = false;
            bool ok = false;
            // A missing or non-numeric expires_in gives 0, so the expiry becomes the current time;
            // without a token expiresIn stays unset.
            const qint64 seconds = fragmentValue(url, QStringLiteral("expires_in")).value_or(QString()).toLongLong(&ok);
            d.expiresIn = ok ? seconds : 0;
        }
        return d;
    }
    default: return d;
    }
}

}  // namespace nvapp
