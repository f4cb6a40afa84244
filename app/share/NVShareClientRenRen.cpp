/*
 * Implements the RenRen share client on top of NVShareBaseClient. It builds the browser
 * authorization URL, trades the returned access token for a session key at renren_api/session_key,
 * then makes signed form or multipart posts to restserver.do for user info, album listing and
 * photo upload. Login state lives in userId, sessionKey, userName and expiresDate: loadCredentials
 * reads it from settings and the secret store, and saveAuthentication writes it back once the
 * nickname has arrived. Every REST call gets its common fields and MD5 signature from
 * restParameters. Reply handlers turn RenRen error codes into localized reports and clear the
 * login when rejectToken recognizes a rejected token.
 */
#include "app/share/NVShareClientRenRen.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include "app/share/SecretStore.h"
#include "app/share/ShareConfig.h"
#include "app/share/ShareJson.h"

namespace nvapp {

namespace {

// Plain settings keys; kSessionKey is the exception and is only ever used with the secret store.
const QString kUidKey = QStringLiteral("renren_uid");
const QString kSessionKey = QStringLiteral("renren_sessionKey");
const QString kNameKey = QStringLiteral("renren_screenname");
const QString kExpiresKey = QStringLiteral("renren_expiresDate");
const QString kAlbumIdKey = QStringLiteral("renren_albumid");
const QString kAlbumNameKey = QStringLiteral("renren_albumname");

// Named apart from QObject::tr, which a client inherits and whose context would differ.
QString localized(const char* text) { return QCoreApplication::translate("NVShareClientRenRen", text); }

// Shared fallback text used whenever a reply is missing, unparsable or carries no recognized
// error, not only on real timeouts.
QString timeoutMessage() { return localized("抱歉，人人网服务器连接超时，请重试"); }

}  // namespace

NVShareClientRenRen::NVShareClientRenRen(ShareContext& context) : NVShareBaseClient(context) {
    // Loaded before anything else, so isAuthorized reflects the stored login right after
    // construction.
    loadCredentials();
    platformName = localized("人人网");
    logoImage = QStringLiteral("logo_share_renren");
}

void NVShareClientRenRen::loadCredentials() {
    userId = settings().stringValue(kUidKey);
    sessionKey = secrets().read(kSessionKey);
    userName = settings().stringValue(kNameKey);
    // isAuthorized requires this to be a valid date that has not yet passed.
    expiresDate = settings().dateValue(kExpiresKey);
}

NVShareBaseClient::DraftKeys NVShareClientRenRen::draftKeys() const {
    return {QStringLiteral("renren_draft"), QStringLiteral("renren_draft_cursor"),
            QStringLiteral("renren_default_topic")};
}

// The client type argument is ignored: RenRen has a single default topic key, the same one
// draftKeys returns, and an empty optional removes it.
void NVShareClientRenRen::setDefaultTopic(SettingsStore& settings, const std::optional<QString>& topic, int) {
    if (topic) settings.setString(QStringLiteral("renren_default_topic"), *topic);
    else settings.remove(QStringLiteral("renren_default_topic"));
}

QString NVShareClientRenRen::albumId() const { return settings().stringValue(kAlbumIdKey); }
void NVShareClientRenRen::setAlbumId(const QString& id) { settings().setString(kAlbumIdKey, id); }
// Falls back to the localized default name when no album was chosen; getAlbums offers its
// placeholder album under the same literal.
QString NVShareClientRenRen::albumName() const { return settings().stringValue(kAlbumNameKey, localized("应用相册")); }
void NVShareClientRenRen::setAlbumName(const QString& name) { settings().setString(kAlbumNameKey, name); }

bool NVShareClientRenRen::isAuthorized() const {
    // All four fields must be set and the session unexpired; now() exactly equal to expiresDate
    // still counts as authorized.
    return !userName.isEmpty() && !sessionKey.isEmpty() && !userId.isEmpty() && expiresDate.isValid() &&
           now() <= expiresDate;
}

// Reported at once and synchronously; there is no native login path for this platform.
void NVShareClientRenRen::loginBySSO() {
    // RenRen has no app to log in with.
    Q_EMIT applicationDidFailedOpenSSOClient(this);
}

QUrl NVShareClientRenRen::oauthURLRequest(const QString& redirectUri, const QString& state) {
    const QString appId = context_.credential(shareconfig::kRenRenAppId);
    // An explicit redirectUri overrides the configured one; an empty returned URL means the app id
    // or redirect is not configured.
    const QString redirect = redirectUri.isEmpty() ? context_.credential(shareconfig::kRenRenRedirectUrl) : redirectUri;
    if (appId.isEmpty() || redirect.isEmpty()) return {};
    // response_type=token asks for an implicit-grant access token, which loginWithAccessToken
    // receives. The scope covers the upload and album calls made by shareWithStatus and getAlbums.
    QList<QPair<QString, QVariant>> params = {{"client_id", appId},
                                              {"response_type", QStringLiteral("token")},
                                              {"redirect_uri", redirect},
                                              {"display", QStringLiteral("touch")},
                                              {"scope", QStringLiteral("photo_upload,read_user_album")}};
    if (!state.isEmpty()) params.append({"state", state});
    return serviceUrl(shareconfig::kRenRenGraphHost, URLStringWithBase(QStringLiteral("oauth/authorize"), params));
}

void NVShareClientRenRen::loginWithAccessToken(const QString& token) {
    // An empty token is ignored without any failure report.
    if (token.isEmpty()) return;
    accessToken = token;
    // accessToken must be set before the deferred call, because requestSessionKey reads it 100 ms
    // later rather than inside the caller's stack.
    callLater(100, [this] { requestSessionKey(); });
}

void NVShareClientRenRen::requestSessionKey() {
    const QUrl url = serviceUrl(shareconfig::kRenRenGraphHost, QStringLiteral("renren_api/session_key"));
    // A missing service URL is reported like a timeout, with code 0.
    if (url.isEmpty()) {
        reportLoginFailed(ShareError{timeoutMessage(), 0, {}});
        return;
    }
    startRequest(HttpRequest::formPost(url, {{"oauth_token", accessToken}}), [this](const HttpResponse& r) {
        // A transport failure and a non-object body both collapse to an empty object, so the
        // single empty-key check below covers every failure path.
        const QJsonObject o = r.transportOk() ? sharejson::parse(r.body).object() : QJsonObject();
        const QJsonObject token = o.value(QStringLiteral("renren_token")).toObject();
        const QString key = token.value(QStringLiteral("session_key")).toString();
        if (key.isEmpty()) {
            reportLoginFailed(ShareError{timeoutMessage(), 0, {}});
            return;
        }
        // The user id comes from the top-level user object, not from renren_token.
        userId = sharejson::text(o.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")));
        sessionKey = key;
        // expires_in counts seconds from now; for example, 2592000 sets the expiry 30 days ahead.
        // A missing value gives 0, so expiresDate equals now and isAuthorized accepts it only
        // until the clock moves on.
        expiresDate = now().addSecs(sharejson::codeInt(token, QStringLiteral("expires_in")).value_or(0));
        // Nothing is saved yet: userName is still empty, so the client stays unauthorized until
        // getCurrentUserInfo fetches the name and calls saveAuthentication.
        reportLoginSuccess();
    });
}

QString NVShareClientRenRen::signedText(const QMap<QString, QString>& params, const QString& secret) {
    QString text;
    // QMap iterates keys in ascending order, which yields the sorted concatenation. Any existing
    // sig entry is skipped, so an already signed map can be signed again. Example: {a:1, b:2} with
    // secret S gives "a=1b=2S".
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (it.key() != QLatin1String("sig")) text += it.key() + u'=' + it.value();
    return text + secret;
}

QString NVShareClientRenRen::signature(const QMap<QString, QString>& params, const QString& secret) {
    // toHex gives 32 lowercase hex characters from the 16-byte digest.
    return QString::fromLatin1(
        QCryptographicHash::hash(signedText(params, secret).toUtf8(), QCryptographicHash::Md5).toHex());
}

QList<QPair<QString, QString>> NVShareClientRenRen::restParameters(const QString& method,
                                                                    QMap<QString, QString> params) const {
    // QMap::insert replaces, so these common fields overwrite any same-named entry the caller put
    // in extra; the caller's own map is untouched because it is taken by value.
    params.insert(QStringLiteral("api_key"), context_.credential(shareconfig::kRenRenApiKey));
    params.insert(QStringLiteral("format"), QStringLiteral("json"));
    params.insert(QStringLiteral("method"), method);
    params.insert(QStringLiteral("session_key"), sessionKey);
    params.insert(QStringLiteral("v"), QStringLiteral("1.0"));
    // The signature covers every field inserted so far. sig is appended to the list, not the map,
    // so it is never part of its own input.
    const QString sig = signature(params, context_.credential(shareconfig::kRenRenSecret));
    QList<QPair<QString, QString>> list;
    // The list keeps the map's ascending key order, with sig last.
    for (auto it = params.cbegin(); it != params.cend(); ++it) list.append({it.key(), it.value()});
    list.append({QStringLiteral("sig"), sig});
    return list;
}

QUrl NVShareClientRenRen::restUrl() const { return serviceUrl(shareconfig::kRenRenApiHost, QStringLiteral("restserver.do")); }

bool NVShareClientRenRen::rejectToken(qint64 code) {
    // Codes 202, 450 and 20200 mean the session is no longer accepted. The stored login is cleared
    // before reporting, so listeners already see an unauthorized client.
    if (code != 202 && code != 450 && code != 20200) return false;
    cleanAuthentication();
    reportAuthenticationFailure(localized("授权失效，请重新登录"));
    return true;
}

void NVShareClientRenRen::getCurrentUserInfo() {
    const QUrl url = restUrl();
    if (url.isEmpty()) {
        reportUserInfoFailed(timeoutMessage());
        return;
    }
    // Asks for the stored userId; the session key is added by restParameters.
    const auto fields = restParameters(QStringLiteral("users.getInfo"), {{QStringLiteral("uid"), userId}});
    startRequest(HttpRequest::formPost(url, fields), [this](const HttpResponse& r) {
        if (!r.transportOk()) return reportUserInfoFailed(timeoutMessage());
        const QJsonDocument doc = sharejson::parse(r.body);
        // A successful users.getInfo reply is a JSON array, and an object is read as an error.
        if (doc.isArray()) {
            const QJsonObject first = doc.array().first().toObject();
            // Only a first entry that contains sex is accepted as the user record.
            if (doc.array().isEmpty() || !first.contains(QStringLiteral("sex")))
                return reportUserInfoFailed(timeoutMessage());
            userName = sharejson::text(first.value(QStringLiteral("name")));
            // A fresh login is first persisted here, because the nickname that isAuthorized needs
            // arrives only now.
            saveAuthentication();
            reportUserInfo(first.toVariantMap());
            return;
        }
        const QJsonObject o = doc.object();
        // Only error 2003 gets its own message, built from the server's error_msg; every other
        // object reply falls to the timeout text.
        if (sharejson::codeString(o, QStringLiteral("error_code")) == QStringLiteral("2003"))
            return reportUserInfoFailed(
                localized("%1,请登录人人进行解冻处理").arg(sharejson::text(o.value(QStringLiteral("error_msg")))));
        reportUserInfoFailed(timeoutMessage());
    });
}

void NVShareClientRenRen::saveAuthentication() {
    settings().setString(kNameKey, userName);
    settings().setString(kUidKey, userId);
    // Only the session key goes to the secret store; the other fields are plain settings.
    secrets().write(kSessionKey, sessionKey);
    settings().setDate(kExpiresKey, expiresDate);
}

void NVShareClientRenRen::cleanAuthentication() {
    NVShareBaseClient::cleanAuthentication();
    // The user id stays stored; without nickname and session key the client is not authorized.
    sessionKey.clear();
    userName.clear();
    expiresDate = QDateTime();
    // Cached albums and the chosen album are dropped, so getAlbums refetches and albumName returns
    // to its default for the next login.
    albumsList.clear();
    secrets().remove(kSessionKey);
    settings().remove(kExpiresKey);
    settings().remove(kNameKey);
    settings().remove(kAlbumIdKey);
    settings().remove(kAlbumNameKey);
}

void NVShareClientRenRen::shareWithStatus(const QString& text, const QByteArray& imageData) {
    // statusValid, read after the base call, chooses between the user's text and a localized
    // default caption.
    NVShareBaseClient::shareWithStatus(text, imageData);
    const QUrl url = restUrl();
    if (url.isEmpty()) {
        reportShareFailed(timeoutMessage());
        return;
    }
    QMap<QString, QString> extra{{QStringLiteral("caption"), statusValid ? text : localized("分享图片")}};
    // aid is sent only when an album was chosen; otherwise the upload carries no album id.
    if (!albumId().isEmpty()) extra.insert(QStringLiteral("aid"), albumId());
    QList<MultipartPart> parts;
    // Each signed field becomes a plain text part; the signature covers these fields but not the
    // image.
    for (const auto& [key, value] : restParameters(QStringLiteral("photos.upload"), extra))
        parts << MultipartPart{key, value.toUtf8(), {}, {}};
    // The image always goes as the "upload" part, with a fixed file name and the image/gif type.
    parts << MultipartPart{"upload", imageData, QStringLiteral("myphoto.gif"), "image/gif"};
    HttpRequest request = HttpRequest::multipartPost(url, parts);
    // 300000 ms is a five-minute limit for large uploads.
    request.timeoutMs = 300000;
    startRequest(request, [this](const HttpResponse& r) {
        const QJsonDocument doc = sharejson::parse(r.body);
        const QJsonObject o = doc.object();
        // An error status carries the reason in "error_description", whether or not the
        // connection closed before the whole answer came.
        if (!r.transportOk() || r.status >= 400) {
            // A non-JSON error body falls back to the timeout text; only two exact English
            // descriptions get specific messages.
            if (!doc.isObject()) return reportShareFailed(timeoutMessage());
            const QString description = o.value(QStringLiteral("error_description")).toString();
            if (description == QLatin1String("Invalid username or password.")) return reportShareFailed(localized("帐号或密码错误"));
            if (description == QLatin1String("This account is canceled.")) return reportShareFailed(localized("帐号已被删除"));
            return reportShareFailed(localized("发生未知错误！"));
        }
        // Success is recognized solely by a pid in the reply object.
        if (doc.isObject() && o.contains(QStringLiteral("pid"))) return reportShareSuccess(localized("分享成功"));
        const auto code = sharejson::codeInt(o, QStringLiteral("error_code"));
        // A reply with neither pid nor error_code is reported as a timeout.
        if (!code) return reportShareFailed(timeoutMessage());
        // Token-rejection codes are checked before the upload-specific codes 300 and 10504.
        if (rejectToken(*code)) return;
        if (*code == 300) return reportShareFailed(localized("发送失败，请尝试修改图片尺寸或者发布文字，再试试"));
        if (*code == 10504) return reportShareFailed(localized("指定的相册不存在!"));
        reportShareFailed(localized("发生未知错误！"));
    }, true);
}

void NVShareClientRenRen::getAlbums() {
    // A cached list is reported without a request; only cleanAuthentication empties it between
    // fetches.
    if (!albumsList.isEmpty()) {
        reportAlbums();
        return;
    }
    const QUrl url = restUrl();
    if (url.isEmpty()) {
        reportAlbumsFailed(timeoutMessage());
        return;
    }
    const auto fields = restParameters(QStringLiteral("photos.getAlbums"),
                                       {{QStringLiteral("count"), QStringLiteral("999")}, {QStringLiteral("uid"), userId}});
    startRequest(HttpRequest::formPost(url, fields), [this](const HttpResponse& r) {
        const QJsonDocument doc = r.transportOk() ? sharejson::parse(r.body) : QJsonDocument();
        if (doc.isArray()) {
            QJsonArray albums = doc.array();
            for (qsizetype i = 0; i < albums.size(); ++i) {
                const QJsonObject a = albums[i].toObject();
                // Only the first visible album whose name equals this fixed literal is removed;
                // the break stops after one removal.
                if (a.contains(QStringLiteral("visible")) && a.value(QStringLiteral("name")).toString() == QStringLiteral("头像相册")) {
                    albums.removeAt(i);
                    break;
                }
            }
            albumsList.clear();
            for (const QJsonValue& v : albums) {
                const QJsonObject a = v.toObject();
                // Entries without visible are never offered.
                if (!a.contains(QStringLiteral("visible"))) continue;
                albumsList.append({sharejson::text(a.value(QStringLiteral("aid"))),
                                   sharejson::text(a.value(QStringLiteral("name")))});
            }
            // If nothing is left, a single placeholder with id "0" and the default album name is
            // offered, the same name albumName falls back to.
            if (albumsList.isEmpty()) albumsList.append({QStringLiteral("0"), localized("应用相册")});
            reportAlbums();
            return;
        }
        // A transport failure produced an empty document, so no code is found and the timeout text
        // is reported.
        const auto code = sharejson::codeInt(doc.object(), QStringLiteral("error_code"));
        if (!code) return reportAlbumsFailed(timeoutMessage());
        if (rejectToken(*code)) return;
        if (*code == 300) return reportAlbumsFailed(localized("人人网暂不支持上传"));
        reportAlbumsFailed(localized("发生未知错误！"));
    }, false, true);
}

}  // namespace nvapp
