/*
 * Implements the Sina Weibo share client: a browser login by authorization code, exchanged at
 * oauth2/access_token for a token and uid, followed by user lookup, picture posting,
 * @-suggestions, the friend list and an optional reminder to follow an official account. The
 * constructor reads userId, accessToken and userName, and saveAuthentication persists them,
 * keeping the token in the secret store. OAUTH_WEIBO_METHOD records how the login was made; when
 * it is 2, the follow reminder is off. Error codes become messages through the context's
 * sinaErrors table. Codes accepted by isAccessTokenInvalid clear the login and report an
 * authentication failure instead of a plain error.
 */
#include "app/share/NVShareClientSina.h"

#include <QCoreApplication>
#include <QUrlQuery>

#include "app/share/SecretStore.h"
#include "app/share/ShareConfig.h"
#include "app/share/ShareJson.h"

namespace nvapp {

namespace {

const QString kUserIdKey = QStringLiteral("OAUTH_WEIBO_USER_ID");
// Only the token key is used with the secret store; the others are plain settings.
const QString kTokenKey = QStringLiteral("OAUTH_WEIBO_KEY");
const QString kNameKey = QStringLiteral("sina_screenname");
const QString kMethodKey = QStringLiteral("OAUTH_WEIBO_METHOD");
// Holds the version stamp recorded with the last follow-state check or dismissal.
const QString kFollowVersionKey = QStringLiteral("sina_follow_software_version");

// Named apart from QObject::tr, which a client inherits and whose context would differ.
QString localized(const char* text) { return QCoreApplication::translate("NVShareClientSina", text); }

// Two fallbacks: this one is used when a reply arrives but carries no usable error.
QString timeoutMessage() { return localized("抱歉，新浪服务器连接超时，请重试"); }
// Used mostly when the transport itself failed, and when a service URL cannot be built.
QString serverErrorMessage() { return localized("服务器错误或超时，请重试"); }

// A body of "key=value&key=value" pairs, values percent-decoded.
QMap<QString, QString> readPairs(const QByteArray& body) {
    QMap<QString, QString> pairs;
    // Pairs without '=' are dropped, a later duplicate key replaces an earlier one, and only
    // values are percent-decoded. Example: "error_code=21325&x" gives {error_code: "21325"}.
    for (const QByteArray& pair : body.split('&')) {
        const int eq = pair.indexOf('=');
        if (eq < 0) continue;
        pairs.insert(QString::fromUtf8(pair.left(eq)), QUrl::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return pairs;
}

}  // namespace

NVShareClientSina::NVShareClientSina(ShareContext& context) : NVShareBaseClient(context) {
    // Loaded first, so isAuthorized reflects the stored login right after construction.
    loadCredentials();
    platformName = localized("新浪微博");
    logoImage = QStringLiteral("logo_share_sinaweibo");
}

void NVShareClientSina::loadCredentials() {
    userId = settings().stringValue(kUserIdKey);
    accessToken = secrets().read(kTokenKey);
    // No expiry is stored for this platform.
    userName = settings().stringValue(kNameKey);
}

// Defaults to 0 when nothing is stored; requestAccessTokenWith sets 2 after a browser code login.
int NVShareClientSina::authorizedMethod() const { return static_cast<int>(settings().intValue(kMethodKey, 0)); }

void NVShareClientSina::setAuthorizedMethod(int method) { settings().setInt(kMethodKey, method); }

NVShareBaseClient::DraftKeys NVShareClientSina::draftKeys() const {
    return {QStringLiteral("sina_draft"), QStringLiteral("sina_draft_cursor"), QStringLiteral("sina_default_topic")};
}

// The client type argument is ignored; there is one default topic key, the same one draftKeys
// returns.
void NVShareClientSina::setDefaultTopic(SettingsStore& settings, const std::optional<QString>& topic, int) {
    if (topic) settings.setString(QStringLiteral("sina_default_topic"), *topic);
    else settings.remove(QStringLiteral("sina_default_topic"));
}

bool NVShareClientSina::isAccessTokenInvalid(const QString& code) {
    // Codes are compared as strings; any code outside this fixed list is treated as an ordinary
    // error.
    static const QStringList codes = {"21301", "21314", "21315", "21316", "21317",
                                      "21319", "21325", "21327", "21332", "21501"};
    return codes.contains(code);
}

QString NVShareClientSina::sinaErrorCN(const QString& code) const {
    const QVariant v = context_.sinaErrors.value(code);
    // Gives an empty string for an unknown code or a non-string table entry, so callers can chain
    // their own fallbacks.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

bool NVShareClientSina::isAuthorized() const {
    // Checks presence only, with no expiry, so a revoked token shows up only when a call returns a
    // token error code.
    return !userId.isEmpty() && !accessToken.isEmpty() && !userName.isEmpty();
}

void NVShareClientSina::loginBySSO() {
    // There is no Sina Weibo app on the desktop: the browser login takes over.
    Q_EMIT applicationDidFailedOpenSSOClient(this);
}

QUrl NVShareClientSina::oauthURLRequest(const QString& redirectUri, const QString& state) {
    const QString appKey = context_.credential(shareconfig::kSinaAppKey);
    // Remembered because the token exchange must send the same redirect_uri as the authorization
    // request.
    loginRedirect_ = redirectUri.isEmpty() ? context_.credential(shareconfig::kSinaRedirectUrl) : redirectUri;
    if (appKey.isEmpty() || loginRedirect_.isEmpty()) return {};
    // response_type=code requests an authorization code, which is later passed to
    // requestAccessTokenWith. The query is assembled by hand, so each value is escaped with
    // shareQueryValue.
    QString query = QStringLiteral("oauth2/authorize?client_id=%1&redirect_uri=%2&response_type=code"
                                   "&scope=friendships_groups_read&display=mobile")
                        .arg(shareQueryValue(appKey), shareQueryValue(loginRedirect_));
    if (!state.isEmpty()) query += QStringLiteral("&state=") + shareQueryValue(state);
    return serviceUrl(shareconfig::kSinaApiHost, query);
}

void NVShareClientSina::requestAccessTokenWith(const QString& code) {
    // Falls back to the configured redirect when no authorization URL was built in this run.
    const QString redirect =
        loginRedirect_.isEmpty() ? context_.credential(shareconfig::kSinaRedirectUrl) : loginRedirect_;
    const QUrl url = serviceUrl(
        shareconfig::kSinaApiHost,
        URLStringWithBase(QStringLiteral("oauth2/access_token"),
                          {{"client_id", context_.credential(shareconfig::kSinaAppKey)},
                           {"client_secret", context_.credential(shareconfig::kSinaAppSecret)},
                           {"grant_type", QStringLiteral("authorization_code")},
                           {"redirect_uri", redirect},
                           {"code", code}}));
    if (url.isEmpty()) {
        reportLoginFailed(ShareError{localized("服务器错误或超时！"), 0, {}});
        return;
    }
    // All parameters travel in the URL query; this request only sets the method and the form
    // content type, with no body of its own.
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.contentType = "application/x-www-form-urlencoded";
    startRequest(request, [this](const HttpResponse& r) {
        if (!r.transportOk()) {
            // After a transport failure the body is read as key=value pairs, not JSON. The table
            // message wins, then the server's error_CN, then a generic text.
            const auto pairs = readPairs(r.body);
            QString message = sinaErrorCN(pairs.value(QStringLiteral("error_code")));
            if (message.isEmpty()) message = pairs.value(QStringLiteral("error_CN"));
            if (message.isEmpty()) message = localized("服务器错误或超时！");
            reportLoginFailed(ShareError{message, 0, {}});
            return;
        }
        const QJsonObject o = sharejson::parse(r.body).object();
        // Success needs a non-empty object with neither error_code nor error.
        if (!o.isEmpty() && !o.contains(QStringLiteral("error_code")) && !o.contains(QStringLiteral("error"))) {
            userId = sharejson::text(o.value(QStringLiteral("uid")));
            accessToken = o.value(QStringLiteral("access_token")).toString();
            // Method 2 marks a browser-code login and turns off the follow checks. Nothing is
            // saved yet: getCurrentUserInfo persists the login once screen_name arrives.
            setAuthorizedMethod(2);
            reportLoginSuccess();
            return;
        }
        QString message = sinaErrorCN(sharejson::codeString(o, QStringLiteral("error_code")).value_or(QString()));
        if (message.isEmpty()) message = o.value(QStringLiteral("error_description")).toString();
        if (message.isEmpty()) message = localized("服务器错误或超时！");
        reportLoginFailed(ShareError{message, 0, {}});
    });
}

void NVShareClientSina::getCurrentUserInfo() {
    // Without a token and uid, or when the URL is empty, it returns silently with no failure
    // report.
    if (accessToken.isEmpty() || userId.isEmpty()) return;
    const QUrl url = serviceUrl(shareconfig::kSinaApiHost,
                                URLStringWithBase(QStringLiteral("2/users/show.json"),
                                                  {{"access_token", accessToken}, {"uid", userId}}));
    if (url.isEmpty()) return;
    startRequest(HttpRequest::get(url), [this](const HttpResponse& r) {
        const QJsonObject o = sharejson::parse(r.body).object();
        const QString code = sharejson::codeString(o, QStringLiteral("error_code")).value_or(QString());
        if (r.transportOk() && o.contains(QStringLiteral("screen_name"))) {
            userName = o.value(QStringLiteral("screen_name")).toString();
            // Saves only when none of the three values is stored, so this never overwrites a
            // stored login, and any partial leftover prevents saving.
            const bool nothingStored = !settings().contains(kUserIdKey) && secrets().read(kTokenKey).isEmpty() &&
                                       !settings().contains(kNameKey);
            if (nothingStored) saveAuthentication();
            reportUserInfo(o.toVariantMap());
            // The follow check runs after the user info has been reported.
            if (needCheckFollowerNuvat()) checkFollowedNuvat();
            return;
        }
        QString message;
        // After a transport failure the table message is preferred over the server-error text; a
        // received reply consults the table only when it carries error, and otherwise uses the
        // timeout text.
        if (!r.transportOk()) {
            message = sinaErrorCN(code);
            if (message.isEmpty()) message = serverErrorMessage();
        } else {
            if (o.contains(QStringLiteral("error"))) message = sinaErrorCN(code);
            if (message.isEmpty()) message = timeoutMessage();
        }
        // Every failure path, network errors included, clears the login before reporting.
        cleanAuthentication();
        reportUserInfoFailed(message);
    });
}

void NVShareClientSina::saveAuthentication() {
    settings().setString(kUserIdKey, userId);
    secrets().write(kTokenKey, accessToken);
    settings().setString(kNameKey, userName);
}

void NVShareClientSina::cleanAuthentication() {
    NVShareBaseClient::cleanAuthentication();
    userName.clear();
    settings().remove(kUserIdKey);
    settings().remove(kNameKey);
    // Forgetting the method lets the follow checks apply again to the next login.
    settings().remove(kMethodKey);
    secrets().remove(kTokenKey);
}

void NVShareClientSina::shareWithStatus(const QString& text, const QByteArray& imageData) {
    // Blank text is replaced with an empty string before the base call, and the status part below
    // uses the same value.
    const QString status = isBlankText(text) ? QString() : text;
    NVShareBaseClient::shareWithStatus(status, imageData);
    QList<MultipartPart> parts;
    // The location is sent once: it is reset after being added, so the next share carries none
    // unless one is set again.
    if (!location.isNone()) {
        // %f prints six decimals; for example, 39.9 becomes "39.900000".
        parts << MultipartPart{"lat", QString::asprintf("%f", double(location.latitude)).toUtf8(), {}, {}}
              << MultipartPart{"long", QString::asprintf("%f", double(location.longitude)).toUtf8(), {}, {}};
        location = ShareLocation{};
    }
    parts << MultipartPart{"status", (statusValid ? status : localized("分享图片")).toUtf8(), {}, {}}
          << MultipartPart{"access_token", accessToken.toUtf8(), {}, {}}
          << MultipartPart{"pic", imageData, QStringLiteral("myphoto.gif"), "image/gif"};
    const QUrl url = serviceUrl(shareconfig::kSinaApiHost, QStringLiteral("2/statuses/upload.json"));
    if (url.isEmpty()) {
        reportShareFailed(serverErrorMessage());
        return;
    }
    HttpRequest request = HttpRequest::multipartPost(url, parts);
    // 300000 ms gives uploads a five-minute limit.
    request.timeoutMs = 300000;
    startRequest(request, [this](const HttpResponse& r) { readPostAnswer(r); }, true);
}

void NVShareClientSina::readPostAnswer(const HttpResponse& r) {
    const bool failed = !r.transportOk();
    // The fallback depends on whether the transport failed: the server-error text if so, the
    // timeout text if not.
    const QString fallback = failed ? serverErrorMessage() : timeoutMessage();
    const QJsonDocument doc = sharejson::parse(r.body);
    // A non-object body fails with the fallback even on HTTP 200.
    if (!doc.isObject()) {
        reportShareFailed(fallback);
        return;
    }
    const auto code = sharejson::codeString(doc.object(), QStringLiteral("error_code"));
    // Success needs a working transport, a status of exactly 200 and no error_code field.
    if (!failed && r.status == 200 && !code) {
        reportShareSuccess(localized("分享成功"));
        return;
    }
    // Without a usable code nothing can be looked up, so the fallback is reported.
    if (!code || code->isEmpty()) {
        reportShareFailed(fallback);
        return;
    }
    QString message = sinaErrorCN(*code);
    // Token codes clear the login and report an authentication failure, with the raw code in the
    // message when the table has no text.
    if (isAccessTokenInvalid(*code)) {
        if (message.isEmpty()) message = localized("授权失效或已取消，error_code = %1").arg(*code);
        cleanAuthentication();
        reportAuthenticationFailure(message);
        return;
    }
    // Other unknown codes show the raw code; for example, 20019 appears inside the error(...)
    // text.
    if (message.isEmpty()) message = localized("分享失败，error(%1)").arg(*code);
    reportShareFailed(message);
}

void NVShareClientSina::getAtSearchSuggestionWithKeyword(const QString& keyword) {
    // Without a token it returns silently, unlike getFollowers, which reports a failure.
    if (accessToken.isEmpty()) return;
    const QUrl url = serviceUrl(shareconfig::kSinaApiHost,
                                URLStringWithBase(QStringLiteral("2/search/suggestions/at_users.json"),
                                                  {{"count", QStringLiteral("200")},
                                                   {"type", QStringLiteral("0")},
                                                   {"access_token", accessToken},
                                                   {"q", keyword}}));
    if (url.isEmpty()) return;
    HttpRequest request = HttpRequest::get(url);
    request.timeoutMs = 300000;
    startRequest(request, [this](const HttpResponse& r) {
        if (!r.transportOk()) return reportFollowersFailed(timeoutMessage());
        const QJsonDocument doc = sharejson::parse(r.body);
        if (doc.isArray()) {
            const QJsonArray users = doc.array();
            // An empty array reports nothing at all, neither names nor failure.
            if (users.isEmpty()) return;
            QStringList names;
            for (const QJsonValue& u : users) {
                const QJsonObject o = u.toObject();
                // Entries without nickname are skipped.
                if (o.contains(QStringLiteral("nickname"))) names << sharejson::text(o.value(QStringLiteral("nickname")));
            }
            // The marker is always appended after the names; getFollowers adds no such entry.
            names << QString::fromLatin1(kSuggestionListMarker);
            reportFollowers(names);
            return;
        }
        failUserList(doc);
    });
}

void NVShareClientSina::failUserList(const QJsonDocument& doc) {
    const QJsonObject o = doc.object();
    // Only an object containing error is inspected. Token codes clear the login, other errors give
    // the timeout text, and any other reply reports a bad-format message.
    if (doc.isObject() && o.contains(QStringLiteral("error"))) {
        const QString code = sharejson::codeString(o, QStringLiteral("error_code")).value_or(QString());
        if (isAccessTokenInvalid(code)) {
            QString message = sinaErrorCN(code);
            if (message.isEmpty()) message = localized("授权失效或已取消，error_code = %1").arg(code);
            cleanAuthentication();
            reportAuthenticationFailure(message);
            return;
        }
        return reportFollowersFailed(timeoutMessage());
    }
    reportFollowersFailed(localized("服务器返回错误数据格式。"));
}

void NVShareClientSina::getFollowers() {
    // Without a token the URL stays empty, which takes the failure report below.
    const QUrl url = accessToken.isEmpty()
                         ? QUrl()
                         : serviceUrl(shareconfig::kSinaApiHost,
                                      URLStringWithBase(QStringLiteral("2/friendships/friends.json"),
                                                        {{"uid", userId},
                                                         {"count", QStringLiteral("200")},
                                                         {"access_token", accessToken}}));
    if (url.isEmpty()) return reportFollowersFailed(timeoutMessage());
    HttpRequest request = HttpRequest::get(url);
    request.timeoutMs = 300000;
    startRequest(request, [this](const HttpResponse& r) {
        if (!r.transportOk()) return reportFollowersFailed(timeoutMessage());
        const QJsonDocument doc = sharejson::parse(r.body);
        const QJsonValue users = doc.object().value(QStringLiteral("users"));
        if (!users.isArray()) return failUserList(doc);
        QStringList names;
        for (const QJsonValue& u : users.toArray()) {
            const QString name = sharejson::text(u.toObject().value(QStringLiteral("screen_name")));
            // Entries with an empty screen_name are skipped.
            if (!name.isEmpty()) names << name;
        }
        reportFollowers(names);
    });
}

// ---- the follow reminder ----

QString NVShareClientSina::followVersionStamp() const {
    // Combines the bundle version and partner code; for example, "2.3" and "X" give "2.3.X", and a
    // change in either makes the follow check due again.
    return QStringLiteral("%1.%2").arg(context_.platform.info.bundleVersion, QString::fromLatin1(kPartnerCode));
}

// The key is per account, so each user keeps their own follow state; it depends on userId being
// set.
QString NVShareClientSina::followRemindKey() const { return QStringLiteral("sina_follow_remind_%1").arg(userId); }

bool NVShareClientSina::needCheckFollowerNuvat() {
    // Browser-code logins never check. Otherwise a check is due when no state is stored for this
    // user or the stored stamp differs from the current one.
    if (authorizedMethod() == 2) return false;
    return !settings().contains(followRemindKey()) ||
           settings().stringValue(kFollowVersionKey) != followVersionStamp();
}

void NVShareClientSina::checkFollowedNuvat() {
    const QString official = context_.credential(shareconfig::kSinaOfficialUid);
    if (official.isEmpty() || accessToken.isEmpty()) return;
    const QUrl url = serviceUrl(shareconfig::kSinaApiHost,
                                URLStringWithBase(QStringLiteral("2/friendships/show.json"),
                                                  {{"access_token", accessToken},
                                                   {"source_id", userId},
                                                   {"target_id", official}}));
    if (url.isEmpty()) return;
    startRequest(HttpRequest::get(url), [this](const HttpResponse& r) {
        if (!r.transportOk()) return;
        const QJsonValue source = sharejson::parse(r.body).object().value(QStringLiteral("source"));
        if (!source.isObject()) return;
        const QJsonValue following = source.toObject().value(QStringLiteral("following"));
        // following may arrive as a bool or a number; any non-zero number counts as following.
        settings().setBool(followRemindKey(), following.isBool() ? following.toBool() : following.toInt() != 0);
        // The stamp is written with the state, so the next needCheckFollowerNuvat finds nothing
        // due until the version changes.
        settings().setString(kFollowVersionKey, followVersionStamp());
    });
}

bool NVShareClientSina::needsRemindToFollowingNVGIF() const {
    // No reminder for browser-code logins or before any check has stored a state for this user.
    if (authorizedMethod() == 2 || !settings().contains(followRemindKey())) return false;
    // A stored false (not following) always reminds; true reminds only after the version stamp
    // changes.
    if (!settings().boolValue(followRemindKey())) return true;
    return settings().stringValue(kFollowVersionKey) != followVersionStamp();
}

void NVShareClientSina::setNoRemind() {
    // Stores true, as if the user followed, which silences reminders until the version stamp
    // changes.
    settings().setBool(followRemindKey(), true);
    settings().setString(kFollowVersionKey, followVersionStamp());
}

void NVShareClientSina::followingNuvat() {
    const QString official = context_.credential(shareconfig::kSinaOfficialUid);
    const QUrl url = serviceUrl(shareconfig::kSinaApiHost, QStringLiteral("2/friendships/create.json"));
    // Fire-and-forget: the token is not checked, the reply is ignored and no result is reported.
    if (official.isEmpty() || url.isEmpty()) return;
    startRequest(HttpRequest::multipartPost(url, {MultipartPart{"access_token", accessToken.toUtf8(), {}, {}},
                                                  MultipartPart{"uid", official.toUtf8(), {}, {}}}),
                 [](const HttpResponse&) {});
}

}  // namespace nvapp
