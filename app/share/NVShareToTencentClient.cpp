/*
 * Runs the QQ-account client for QZone and Tencent Weibo, chosen by the base type through setType.
 * Login takes a token from the browser, looks up its OpenID, then fetches the nickname, and only
 * then saves everything. User info and album requests build their query from accessToken, appID
 * and openid through userInfoQuery, so they need the login to have set those first. Requests run
 * asynchronously through startRequest, and their callbacks report through the base report methods.
 * When an answer's code rejects the token, cleanAuthentication wipes the stored login before the
 * failure is reported.
 */
#include "app/share/NVShareToTencentClient.h"

#include <QCoreApplication>

#include "app/share/SecretStore.h"
#include "app/share/ShareConfig.h"
#include "app/share/ShareJson.h"

namespace nvapp {

namespace {

// Token and OpenID go through secrets() and the rest through settings(); shareSecretKeys in
// SecretStore.cpp preloads "tencent_accessToken" and "tencent_openid" by the same literal names,
// so renaming either key means changing it there too.
const QString kNameKey = QStringLiteral("tencent_username");
const QString kTokenKey = QStringLiteral("tencent_accessToken");
const QString kOpenIdKey = QStringLiteral("tencent_openid");
const QString kExpiryKey = QStringLiteral("tencent_accessToken_expirationDate");
const QString kAlbumIdKey = QStringLiteral("qzone_albumid");
const QString kAlbumNameKey = QStringLiteral("qzone_albumname");
// The album the network creates for pictures from applications; its listed name ends with a space.
const QString kPictureAlbum = QStringLiteral("贴图相册");

// Named apart from QObject::tr, which a client inherits and whose context would differ.
QString localized(const char* text) { return QCoreApplication::translate("NVShareToTencentClient", text); }

// Also used when an answer is not a JSON object, not only on real timeouts.
QString timeoutMessage() { return localized("抱歉，腾讯服务器连接超时，请重试"); }

// One row of the result table. The first row in table order whose ret matches and whose errcode
// equals the given one or is -1 wins.
struct ResultMessage {
    qint64 ret;
    qint64 errcode;  // -1: any
    const char* text;
};

// Tencent Weibo results by "ret" and "errcode".
const ResultMessage kResultMessages[] = {
    {1, 1, QT_TRANSLATE_NOOP("NVShareToTencentClient", "IP地址出错")},
    {1, 2, QT_TRANSLATE_NOOP("NVShareToTencentClient", "微博内容超出长度限制或为空，建议缩减要发表内容。")},
    {1, 3, QT_TRANSLATE_NOOP("NVShareToTencentClient", "经度值错误，请仔细检查后重新填写。")},
    {1, 4, QT_TRANSLATE_NOOP("NVShareToTencentClient", "纬度值错误，请仔细检查后重新填写。")},
    {1, 9, QT_TRANSLATE_NOOP("NVShareToTencentClient", "图片大小超出限制或为0，请确认图片是否正确。")},
    {1, 10, QT_TRANSLATE_NOOP("NVShareToTencentClient", "图片格式错误，目前仅支持gif、jpeg、jpg、png、bmp及ico格式。")},
    {2, -1, QT_TRANSLATE_NOOP("NVShareToTencentClient", "发表太快，被频率限制，请控制发表频率。")},
    {4, 3, QT_TRANSLATE_NOOP("NVShareToTencentClient", "格式错误、用户无效（非微博用户）等，请确定用户是否是微博用户。")},
    {4, 4, QT_TRANSLATE_NOOP("NVShareToTencentClient", "表示有过多脏话，请认真检查content内容。")},
    {4, 5, QT_TRANSLATE_NOOP("NVShareToTencentClient", "禁止访问，如城市，uin黑名单限制等。")},
    {4, 9, QT_TRANSLATE_NOOP("NVShareToTencentClient", "内容包含垃圾信息：广告，恶意链接、黑名单号码等，请认真检查。")},
    {4, 10, QT_TRANSLATE_NOOP("NVShareToTencentClient", "发表太快，被频率限制，请控制发表频率。")},
    {4, 12, QT_TRANSLATE_NOOP("NVShareToTencentClient", "源消息审核中。")},
    {4, 13, QT_TRANSLATE_NOOP("NVShareToTencentClient", "重复发表，请不要连续发表重复内容。")},
    {4, 14, QT_TRANSLATE_NOOP("NVShareToTencentClient", "未实名认证，用户未进行实名认证，请先进行实名认证。")},
    {4, 16, QT_TRANSLATE_NOOP("NVShareToTencentClient", "服务器内部错误导致发表失败，请联系企业QQ（800013811）反馈问题。")},
    {4, 1472, QT_TRANSLATE_NOOP("NVShareToTencentClient", "服务器内部错误导致发表失败，请联系企业QQ（800013811）反馈问题。")},
    {4, 22, QT_TRANSLATE_NOOP("NVShareToTencentClient", "表示好友人数已达到最大值")},
    {4, 23, QT_TRANSLATE_NOOP("NVShareToTencentClient", "表示收听对象的听众达到上限。")},
    {4, 49, QT_TRANSLATE_NOOP("NVShareToTencentClient", "添加好友个数为0。")},
    {4, 65, QT_TRANSLATE_NOOP("NVShareToTencentClient", "收听列表中，有人在登录用户的黑名单中。")},
    {4, 66, QT_TRANSLATE_NOOP("NVShareToTencentClient", "收听列表中，有人没有开通腾讯微博")},
    {4, 67, QT_TRANSLATE_NOOP("NVShareToTencentClient", "重复发表带图微博，图片及内容均相同，请不要连续发表重复图片和内容。")},
    {4, 70, QT_TRANSLATE_NOOP("NVShareToTencentClient", "上传图片失败。")},
    {4, 1001, QT_TRANSLATE_NOOP("NVShareToTencentClient", "公共uin黑名单限制。")},
    {4, 1002, QT_TRANSLATE_NOOP("NVShareToTencentClient", "公共IP黑名单限制。")},
    {4, 1003, QT_TRANSLATE_NOOP("NVShareToTencentClient", "微博黑名单限制。")},
    {4, 1004, QT_TRANSLATE_NOOP("NVShareToTencentClient", "单uin访问微博过快。")},
    {5, -1, QT_TRANSLATE_NOOP("NVShareToTencentClient", "分享失败。")},
    {6, -1, QT_TRANSLATE_NOOP("NVShareToTencentClient", "您还没有开通腾讯微博")},
    {7, -1, QT_TRANSLATE_NOOP("NVShareToTencentClient", "您未进行实名认证，请先进行实名认证。")},
    {100031, -1, QT_TRANSLATE_NOOP("NVShareToTencentClient", "NuvatGIF没有此操作的权限。")},
};

}  // namespace

// setType is called with the type the base already holds so that platformName and logoImage are
// filled by this override from the start.
NVShareToTencentClient::NVShareToTencentClient(ShareContext& context) : NVShareBaseClient(context) {
    loadCredentials();
    setType(type());
}

// Reads back what saveAuthentication wrote. With a keyring store, a token not yet cached is
// answered from the file while the keyring read is still running.
void NVShareToTencentClient::loadCredentials() {
    appID = context_.credential(shareconfig::kTencentAppId);
    userName = settings().stringValue(kNameKey);
    accessToken = secrets().read(kTokenKey);
    openid = secrets().read(kOpenIdKey);
    expirationDate = settings().dateValue(kExpiryKey);
}

// Any type other than Weibo or QZone gets the generic QQ account label and the Tencent logo.
void NVShareToTencentClient::setType(int type) {
    NVShareBaseClient::setType(type);
    switch (type) {
    case kShareTencentWeibo:
        platformName = localized("腾讯微博");
        logoImage = QStringLiteral("logo_share_tencent.png");
        break;
    case kShareQZone:
        platformName = localized("QQ空间");
        logoImage = QStringLiteral("logo_share_qzone.png");
        break;
    default:
        platformName = localized("QQ帐号");
        logoImage = QStringLiteral("logo_share_tencent.png");
        break;
    }
}

// Types other than the two networks return empty keys. The QZone topic key is spelt
// "Qzone_default_topic", and setDefaultTopic must use the same strings.
NVShareBaseClient::DraftKeys NVShareToTencentClient::draftKeys() const {
    if (type() == kShareTencentWeibo)
        return {QStringLiteral("qq_draft"), QStringLiteral("qq_draft_cursor"), QStringLiteral("qq_default_topic")};
    if (type() == kShareQZone)
        return {QStringLiteral("qzone_draft"), QStringLiteral("qzone_draft_cursor"), QStringLiteral("Qzone_default_topic")};
    return {};
}

// Writes the same topic keys that draftKeys returns. A nullopt topic removes the key, and any
// other client type is ignored.
void NVShareToTencentClient::setDefaultTopic(SettingsStore& settings, const std::optional<QString>& topic,
                                             int clientType) {
    QString key;
    if (clientType == kShareQZone) key = QStringLiteral("Qzone_default_topic");
    else if (clientType == kShareTencentWeibo) key = QStringLiteral("qq_default_topic");
    else return;
    if (topic) settings.setString(key, *topic);
    else settings.remove(key);
}

// An empty album id makes postToQZone leave out the albumid part. An unset album name reads as the
// localised picture-album name.
QString NVShareToTencentClient::albumId() const { return settings().stringValue(kAlbumIdKey); }
void NVShareToTencentClient::setAlbumId(const QString& id) { settings().setString(kAlbumIdKey, id); }
QString NVShareToTencentClient::albumName() const { return settings().stringValue(kAlbumNameKey, localized("贴图相册")); }
void NVShareToTencentClient::setAlbumName(const QString& name) { settings().setString(kAlbumNameKey, name); }

// The nickname is required, so this stays false after loginWithAccessToken until
// getCurrentUserInfo has stored one.
bool NVShareToTencentClient::isAuthorized() const {
    return !accessToken.isEmpty() && !openid.isEmpty() && !userName.isEmpty();
}

// Unlike isAuthorized, this asks for a valid expiry instead of a nickname, and that expiry only
// arrives through setExpirationDate.
bool NVShareToTencentClient::isOauthInfoExist() const {
    return !accessToken.isEmpty() && !openid.isEmpty() && expirationDate.isValid();
}

void NVShareToTencentClient::loginBySSO() {
    // There is no QQ app on the desktop: the browser login takes over.
    Q_EMIT applicationDidFailedOpenSSOClient(this);
}

// QZone counts UTF-16 code units, so "你好ab" counts 4; Weibo text goes to the base's
// weiboTextCount.
int NVShareToTencentClient::calculateTextNumber(const QString& text) const {
    return type() == kShareQZone ? static_cast<int>(text.size()) : weiboTextCount(text);
}

// Linear scan over the 18 listed codes. Callers pass the answer's "ret" value, and postToWeibo
// also treats ret 3 as a rejected token.
bool NVShareToTencentClient::isAccessTokenInvalid(qint64 code) {
    static const qint64 codes[] = {41001, 41003, 41004, 41005, 100013, 100014, 100015, 100016, 100030,
                                   9016,  9017,  9018,  9094,  -20,    -21,    -22,    -23,    -24};
    for (qint64 c : codes)
        if (c == code) return true;
    return false;
}

// Example: ret 4 with errcode 13 matches its own row, ret 2 with any errcode matches the wildcard
// row, and ret 4 with errcode 99 returns empty so the caller falls back to the server's msg. The
// text is translated in the same context the QT_TRANSLATE_NOOP marks use.
QString NVShareToTencentClient::resultErrorInfoWith(qint64 ret, qint64 errcode) {
    for (const auto& m : kResultMessages)
        if (m.ret == ret && (m.errcode == -1 || m.errcode == errcode))
            return QCoreApplication::translate("NVShareToTencentClient", m.text);
    return {};
}

// "&amp;" is replaced last so that "&amp;lt;" ends as "&lt;" instead of being decoded twice into
// "<".
QString NVShareToTencentClient::asciiDecode(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&#37;"), QStringLiteral("%"));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// A given redirectUri overrides the configured one. An empty app id or redirect yields an empty
// URL. response_type=token makes the browser return the token itself, which then goes to
// loginWithAccessToken.
QUrl NVShareToTencentClient::oauthURLRequest(const QString& redirectUri, const QString& state) {
    const QString redirect = redirectUri.isEmpty() ? context_.credential(shareconfig::kTencentRedirectUrl) : redirectUri;
    if (appID.isEmpty() || redirect.isEmpty()) return {};
    QString query = QStringLiteral("oauth2.0/authorize?response_type=token&client_id=%1"
                                   "&scope=get_simple_userinfo,add_album,list_album,upload_pic,add_pic_t,add_t"
                                   "&redirect_uri=%2")
                        .arg(shareQueryValue(appID), shareQueryValue(redirect));
    if (!state.isEmpty()) query += QStringLiteral("&state=") + shareQueryValue(state);
    return serviceUrl(shareconfig::kTencentApiHost, query);
}

// Takes the text after the last ':' and returns what lies between its first pair of double quotes.
// Example: `{"client_id":"A","openid":"B"}` gives `"B"}`, which splits to "", "B", "}" and returns
// "B". This only works when the OpenID is the last field.
QString NVShareToTencentClient::openIdFromAnswer(const QString& answer) {
    const QStringList parts = answer.split(u':');
    if (parts.size() < 2) return {};
    const QStringList quoted = parts.last().split(u'"');
    if (quoted.size() < 2) return {};
    return quoted[1];
}

// openid and accessToken are replaced only after a readable OpenID arrives, so a failed lookup
// leaves the previous login in memory. Nothing is persisted here; saving waits for the nickname.
void NVShareToTencentClient::loginWithAccessToken(const QString& token) {
    if (token.isEmpty()) {
        reportLoginFailed(std::nullopt);
        return;
    }
    const QUrl url = serviceUrl(shareconfig::kTencentApiHost,
                                QStringLiteral("oauth2.0/me?access_token=") + shareQueryValue(token));
    if (url.isEmpty()) {
        reportLoginFailed(std::nullopt);
        return;
    }
    // The lookup runs without blocking the window; its answer completes the login.
    startRequest(HttpRequest::get(url), [this, token](const HttpResponse& r) {
        // A transport error, a non-200 status or an unreadable body all yield an empty id.
        const QString id = r.transportOk() && r.status == 200 ? openIdFromAnswer(QString::fromUtf8(r.body)) : QString();
        if (id.isEmpty()) {
            reportLoginFailed(std::nullopt);
            return;
        }
        openid = id;
        accessToken = token;
        reportLoginSuccess();
    });
}

// Each value is escaped by shareQueryValue. Example: path "user/get_simple_userinfo" gives
// "user/get_simple_userinfo?access_token=…&oauth_consumer_key=…&openid=…&format=json".
QString NVShareToTencentClient::userInfoQuery(const QString& path) const {
    return QStringLiteral("%1?access_token=%2&oauth_consumer_key=%3&openid=%4&format=json")
        .arg(path, shareQueryValue(accessToken), shareQueryValue(appID), shareQueryValue(openid));
}

void NVShareToTencentClient::getCurrentUserInfo() {
    const QUrl url = serviceUrl(shareconfig::kTencentApiHost, userInfoQuery(QStringLiteral("user/get_simple_userinfo")));
    if (url.isEmpty()) {
        reportUserInfoFailed(localized("获取用户信息名请求失败"));
        return;
    }
    startRequest(HttpRequest::get(url), [this](const HttpResponse& r) {
        // Status is tested before transport, so the second message only appears for a 200 answer
        // that still reports a transport error.
        if (r.status != 200) return reportUserInfoFailed(localized("获取用户信息名请求失败"));
        if (!r.transportOk()) return reportUserInfoFailed(localized("获取用户信息名请求出错"));
        const QJsonDocument doc = sharejson::parse(r.body);
        if (!doc.isObject()) return reportUserInfoFailed(localized("服务器返回数据错误"));
        QVariantMap info = doc.object().toVariantMap();
        if (!info.contains(QStringLiteral("nickname"))) return reportUserInfoFailed(localized("获取用户信息失败"));
        userName = info.value(QStringLiteral("nickname")).toString();
        // The login is saved before listeners hear of it, and the info map then gains the
        // nickname, token and OpenID under the keys the caller reads.
        saveAuthentication();
        info.insert(QStringLiteral("qq_screenname"), userName);
        info.insert(QStringLiteral("accessToken"), accessToken);
        info.insert(QStringLiteral("id"), openid);
        reportUserInfo(info);
    });
}

// An invalid expiry removes the stored date, so a stale date cannot survive a new login that has
// none.
void NVShareToTencentClient::saveAuthentication() {
    settings().setString(kNameKey, userName);
    secrets().write(kTokenKey, accessToken);
    secrets().write(kOpenIdKey, openid);
    if (expirationDate.isValid()) settings().setDate(kExpiryKey, expirationDate);
    else settings().remove(kExpiryKey);
}

// The album choice and the cached album list go too, so a later login starts without the previous
// account's albums.
void NVShareToTencentClient::cleanAuthentication() {
    NVShareBaseClient::cleanAuthentication();
    openid.clear();
    userName.clear();
    expirationDate = QDateTime();
    albumsList.clear();
    settings().remove(kNameKey);
    secrets().remove(kTokenKey);
    secrets().remove(kOpenIdKey);
    settings().remove(kExpiryKey);
    settings().remove(kAlbumNameKey);
    settings().remove(kAlbumIdKey);
}

// Never asks for a follow check. For Tencent Weibo it also records that no reminder is wanted for
// the current nickname.
bool NVShareToTencentClient::needCheckFollowerNuvat() {
    if (type() == kShareTencentWeibo) setNoRemind();
    return false;
}

void NVShareToTencentClient::setNoRemind() {
    if (type() != kShareTencentWeibo) return;
    // The flag is per nickname: user "abc" gets key "qqweibo_follow_remind_abc".
    settings().setBool(QStringLiteral("qqweibo_follow_remind_%1").arg(userName), true);
}

// ---- posts ----

void NVShareToTencentClient::shareWithStatus(const QString& text, const QByteArray& imageData) {
    if (type() == kShareQZone) {
        NVShareBaseClient::shareWithStatus(text, imageData);
        postToQZone(text, imageData);
        return;
    }
    if (type() != kShareTencentWeibo) {
        NVShareBaseClient::shareWithStatus(text, imageData);
        return;
    }
    // Blank text is sent as empty, both to the base and to the post.
    const QString status = isBlankText(text) ? QString() : text;
    NVShareBaseClient::shareWithStatus(status, imageData);
    // The network wants the poster's address; the maker's service tells it. Without an answer
    // the loopback address stands in.
    const QUrl lookup = serviceUrl(shareconfig::kClientAddressHost, QStringLiteral("1/getIP.php"));
    if (lookup.isEmpty()) {
        postToWeibo(status, imageData, QString());
        return;
    }
    // The answer body is used verbatim as the address. A failed or non-200 lookup passes an empty
    // string, which becomes 127.0.0.1.
    startRequest(HttpRequest::get(lookup), [this, status, imageData](const HttpResponse& r) {
        postToWeibo(status, imageData, r.transportOk() && r.status == 200 ? QString::fromUtf8(r.body) : QString());
    });
}

// Uploads one picture to QZone as a multipart form. When statusValid is false the description
// falls back to the localised default text. The timeout is 300000 ms, five minutes.
void NVShareToTencentClient::postToQZone(const QString& text, const QByteArray& imageData) {
    const QUrl url = serviceUrl(shareconfig::kTencentApiHost, QStringLiteral("photo/upload_pic"));
    if (url.isEmpty()) {
        reportShareFailed(localized("分享失败"));
        return;
    }
    QList<MultipartPart> parts = {
        {"oauth_consumer_key", appID.toUtf8(), {}, {}},
        {"access_token", accessToken.toUtf8(), {}, {}},
        {"openid", openid.toUtf8(), {}, {}},
        {"photodesc", (statusValid ? text : localized("分享图片")).toUtf8(), {}, {}},
    };
    if (!albumId().isEmpty()) parts << MultipartPart{"albumid", albumId().toUtf8(), {}, {}};
    parts << MultipartPart{"picture", imageData, QStringLiteral("myphoto.jpg"), "image/jpeg"};
    HttpRequest request = HttpRequest::multipartPost(url, parts);
    request.timeoutMs = 300000;
    startRequest(request, [this](const HttpResponse& r) {
        if (!r.transportOk()) return reportShareFailed(localized("分享失败"));
        const QJsonDocument doc = sharejson::parse(r.body);
        if (!doc.isObject()) return reportShareFailed(timeoutMessage());
        const QJsonObject o = doc.object();
        const auto ret = sharejson::codeInt(o, QStringLiteral("ret"));
        // Success needs ret 0 and a "msg" field. 3801 has its own message, a rejected token clears
        // the login, and anything else shows the server's msg.
        if (ret && *ret == 0 && o.contains(QStringLiteral("msg"))) return reportShareSuccess(localized("分享成功"));
        if (ret && *ret == 3801) return reportShareFailed(localized("指定的相册不存在"));
        if (ret && isAccessTokenInvalid(*ret)) {
            cleanAuthentication();
            return reportAuthenticationFailure(localized("授权失效或已取消"));
        }
        reportShareFailed(sharejson::text(o.value(QStringLiteral("msg"))));
    }, true);
}

// The endpoint follows the image: t/add_pic_t with a "pic" part, or t/add_t without one.
// Coordinates are printed with "%f", so 0 becomes "0.000000".
void NVShareToTencentClient::postToWeibo(const QString& text, const QByteArray& imageData, const QString& clientIp) {
    const bool withPicture = !imageData.isEmpty();
    const QUrl url = serviceUrl(shareconfig::kTencentApiHost, withPicture ? QStringLiteral("t/add_pic_t")
                                                                          : QStringLiteral("t/add_t"));
    if (url.isEmpty()) {
        reportShareFailed(localized("分享失败"));
        return;
    }
    QList<MultipartPart> parts = {
        {"oauth_consumer_key", appID.toUtf8(), {}, {}},
        {"access_token", accessToken.toUtf8(), {}, {}},
        {"openid", openid.toUtf8(), {}, {}},
        {"format", "json", {}, {}},
        {"content", (statusValid ? text : localized("分享图片")).toUtf8(), {}, {}},
        {"clientip", (clientIp.isEmpty() ? QStringLiteral("127.0.0.1") : clientIp).toUtf8(), {}, {}},
        {"longitude", QString::asprintf("%f", double(location.longitude)).toUtf8(), {}, {}},
        {"latitude", QString::asprintf("%f", double(location.latitude)).toUtf8(), {}, {}},
    };
    if (withPicture) parts << MultipartPart{"pic", imageData, QStringLiteral("myphoto.gif"), "image/gif"};
    parts << MultipartPart{"compatibleflag", "0x2|0x4|0x8|0x20", {}, {}};
    HttpRequest request = HttpRequest::multipartPost(url, parts);
    request.timeoutMs = 300000;
    startRequest(request, [this](const HttpResponse& r) {
        if (!r.transportOk()) return reportShareFailed(localized("分享失败"));
        const QJsonDocument doc = sharejson::parse(r.body);
        if (!doc.isObject()) return reportShareFailed(timeoutMessage());
        const QJsonObject o = doc.object();
        // A missing ret becomes -1, which matches no token code and no table row, so the failure
        // falls through to the server's msg.
        const qint64 ret = sharejson::codeInt(o, QStringLiteral("ret")).value_or(-1);
        if (ret == 0 && o.contains(QStringLiteral("msg"))) return reportShareSuccess(localized("分享成功"));
        if (ret == 3 || isAccessTokenInvalid(ret)) {
            cleanAuthentication();
            return reportAuthenticationFailure(localized("授权失效或已取消"));
        }
        // A missing errcode becomes -1 and matches only wildcard rows. ret 4 has no wildcard row,
        // so without an errcode it also ends at msg.
        QString message = resultErrorInfoWith(ret, sharejson::codeInt(o, QStringLiteral("errcode")).value_or(-1));
        if (message.isEmpty()) message = sharejson::text(o.value(QStringLiteral("msg")));
        reportShareFailed(message);
    }, true);
}

// ---- QZone albums ----

void NVShareToTencentClient::getAlbums() {
    // A cached list is reported at once. Otherwise a fresh request starts with kAlbumRetryLimit
    // retries, so at most 4 requests are made.
    if (!albumsList.isEmpty()) {
        reportAlbums();
        return;
    }
    requestAlbums(kAlbumRetryLimit);
}

void NVShareToTencentClient::requestAlbums(int retriesLeft) {
    const QUrl url = serviceUrl(shareconfig::kTencentApiHost, userInfoQuery(QStringLiteral("photo/list_album")));
    if (url.isEmpty()) {
        reportAlbumsFailed(timeoutMessage());
        return;
    }
    HttpRequest request = HttpRequest::get(url);
    // Album listing waits at most 60000 ms.
    request.timeoutMs = 60000;
    startRequest(request, [this, retriesLeft](const HttpResponse& r) {
        const QJsonDocument doc = r.transportOk() ? sharejson::parse(r.body) : QJsonDocument();
        if (!doc.isObject()) return reportAlbumsFailed(timeoutMessage());
        const QJsonObject o = doc.object();
        const auto ret = sharejson::codeInt(o, QStringLiteral("ret"));
        // An answer without ret or msg reports a rejected token as an album failure after clearing
        // the login. The ret != 0 branch below reports it as an authentication failure instead.
        if (!ret || !o.contains(QStringLiteral("msg"))) {
            if (ret && isAccessTokenInvalid(*ret)) {
                cleanAuthentication();
                return reportAlbumsFailed(localized("授权失效，请重新登录"));
            }
            return reportAlbumsFailed(timeoutMessage());
        }
        // With the limit of 3, retriesLeft goes 3, 2, 1, 0, so a fourth 10004 ends the listing as
        // a failure.
        if (*ret == 10004) {
            // Asked to ask again; a server that keeps saying so ends as a failure.
            if (retriesLeft > 0) return requestAlbums(retriesLeft - 1);
            return reportAlbumsFailed(timeoutMessage());
        }
        if (*ret != 0) {
            if (isAccessTokenInvalid(*ret)) {
                cleanAuthentication();
                return reportAuthenticationFailure(localized("授权失效，请重新登录"));
            }
            // Example: ret 3801 with msg "x" is reported as "3801 x".
            return reportAlbumsFailed(QStringLiteral("%1 %2").arg(*ret).arg(sharejson::text(o.value(QStringLiteral("msg")))));
        }
        albumsList.clear();
        const QJsonValue albums = o.value(QStringLiteral("album"));
        // Only an explicit JSON null lands here. A missing "album" key reads as undefined,
        // iterates as an empty array and ends with the spaced entry below.
        if (albums.isNull()) {
            albumsList.append({QString(), localized("贴图相册")});
            return reportAlbums();
        }
        bool hasPictureAlbum = false;
        for (const QJsonValue& v : albums.toArray()) {
            const QJsonObject a = v.toObject();
            // Names are entity-decoded before the comparison, so an encoded name still matches the
            // picture album, whose listed name ends with a space.
            const QString name = asciiDecode(sharejson::text(a.value(QStringLiteral("name"))));
            hasPictureAlbum = hasPictureAlbum || name == kPictureAlbum + u' ';
            albumsList.append({sharejson::text(a.value(QStringLiteral("albumid"))), name});
        }
        // The added entry has an empty id, so choosing it makes postToQZone send no albumid.
        if (!hasPictureAlbum) albumsList.append({QString(), kPictureAlbum + u' '});
        reportAlbums();
    }, false, true);
}

}  // namespace nvapp
