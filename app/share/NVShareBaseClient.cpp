/*
 * Implements the behaviour shared by every share client: the factory by type, credential lookup,
 * one-listener-per-kind bookkeeping, text counting, drafts and default topics kept in settings, a
 * location fix read from a setting, the single HTTP request in flight and query building.
 * Subclasses supply draftKeys() and the network calls. They finish through the report helpers,
 * which store resultInfo and emit the matching signal. Requests, location and delayed calls all
 * use this client as their context, and the destructor cancels the first two.
 */
#include "app/share/NVShareBaseClient.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cmath>

#include "app/platform/PlistVariant.h"
#include "app/share/NVShareClientRenRen.h"
#include "app/share/NVShareClientSina.h"
#include "app/share/NVShareToTencentClient.h"
#include "app/share/SecretStore.h"
#include "app/share/ShareConfig.h"
#include "engine/core/Resources.h"

namespace nvapp {

QString TextRange::toString() const { return QStringLiteral("{%1, %2}").arg(location).arg(length); }

TextRange TextRange::fromString(const QString& text) {
    // The first two integers anywhere in the text are read. "{3, 5}" gives {3, 5}, "{7}" gives {7,
    // 0} and text without digits gives {0, 0}.
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    TextRange r;
    auto it = number.globalMatch(text);
    if (it.hasNext()) r.location = it.next().captured().toLongLong();
    if (it.hasNext()) r.length = it.next().captured().toLongLong();
    return r;
}

QString ShareContext::credential(const char* key) const {
    const QString name = QString::fromLatin1(key);
    QString value = secrets.read(name);
    // The setting is consulted only when the platform has a settings store. The final value is
    // trimmed either way.
    if (value.isEmpty() && platform.settings) value = platform.settings->stringValue(name);
    return value.trimmed();
}

QVariantMap loadSinaErrorTable() {
    const auto path = nv::resourcePath("SinaError.plist");
    // A missing resource or a property list that fails to load both give an empty table.
    if (path.empty()) return {};
    return loadPlistDictionary(QString::fromStdString(path.string())).value_or(QVariantMap());
}

QString shareQueryValue(const QString& value) {
    // Only the unreserved characters stay as they are; everything else, including
    // !*'();:@&=+$,/?%#[] and spaces, is escaped.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

NVShareBaseClient::NVShareBaseClient(ShareContext& context) : context_(context) {}

// Cancelling here keeps a late reply or location fix from reaching a client that is being
// destroyed.
NVShareBaseClient::~NVShareBaseClient() {
    cancelShareRequest();
    stopUpdatingLocation();
}

std::unique_ptr<NVShareBaseClient> NVShareBaseClient::clientFromType(int type, ShareContext& context) {
    std::unique_ptr<NVShareBaseClient> client;
    switch (type) {
    case kShareTencentWeibo:
    // Both Tencent types share one class and differ only by the type set below.
    case kShareQZone: client = std::make_unique<NVShareToTencentClient>(context); break;
    case kShareSina: client = std::make_unique<NVShareClientSina>(context); break;
    case kShareRenRen: client = std::make_unique<NVShareClientRenRen>(context); break;
    default: return nullptr;
    }
    // Set after construction, so an overriding setType in the subclass is the one that runs.
    client->setType(type);
    return client;
}

QUrl NVShareBaseClient::oauthURLRequest(const QString&, const QString&) { return {}; }

void NVShareBaseClient::listen(Answers kind, const QObject* receiver,
                               std::initializer_list<QMetaObject::Connection> connections) {
    // The previous listener's connections are disconnected first, so each kind never has more than
    // one listener.
    stopListening(kind);
    // Indexed by the enum value; listeners_ holds seven entries, one per Answers value.
    Listener& l = listeners_[static_cast<std::size_t>(kind)];
    l.receiver = receiver;
    l.connections.assign(connections.begin(), connections.end());
}

void NVShareBaseClient::stopListening(Answers kind, const QObject* receiver) {
    Listener& l = listeners_[static_cast<std::size_t>(kind)];
    // With a receiver given, a different current listener is left alone; nullptr drops whoever
    // listens.
    if (receiver && l.receiver != receiver) return;
    // Connections of a receiver that has been destroyed are already gone; disconnecting them
    // again does nothing.
    for (const QMetaObject::Connection& c : l.connections) QObject::disconnect(c);
    l.connections.clear();
    l.receiver = nullptr;
}

void NVShareBaseClient::stopListening(const QObject* receiver) {
    if (!receiver) return;
    for (std::size_t k = 0; k < listeners_.size(); ++k) stopListening(static_cast<Answers>(k), receiver);
}

bool NVShareBaseClient::isListening(Answers kind, const QObject* receiver) const {
    const Listener& l = listeners_[static_cast<std::size_t>(kind)];
    // receiver is a QPointer that becomes null when its object is destroyed, so a destroyed screen
    // never matches. A null argument gives false.
    return receiver && l.receiver == receiver;
}

bool NVShareBaseClient::isAuthorized() const { return !userId.isEmpty() && !accessToken.isEmpty(); }

void NVShareBaseClient::cleanAuthentication() {
    userId.clear();
    accessToken.clear();
}

int NVShareBaseClient::weiboTextCount(const QString& text) {
    double sum = 0;
    // "ab中" counts 0.5 + 0.5 + 1 = 2, and "abc" counts 1.5, rounded up to 2. Each half of a
    // surrogate pair is above 126, so an emoji counts 2.
    for (QChar c : text) sum += c.unicode() > 126 ? 1.0 : 0.5;
    return static_cast<int>(std::ceil(sum));
}

bool NVShareBaseClient::isBlankText(const QString& text) {
    // \A and \z anchor the whole string, so the empty string counts as blank too.
    static const QRegularExpression blank(QStringLiteral("\\A[\\n\\s]*\\z"));
    return blank.match(text).hasMatch();
}

int NVShareBaseClient::calculateTextNumber(const QString& text) const { return weiboTextCount(text); }

namespace {

// Trims the characters of the white-space set (spaces and tabs, not line breaks) from both ends.
QString trimSpaces(const QString& text) {
    // Separator_Space covers ordinary and no-break spaces but not line breaks, so "\n" alone
    // survives trimming.
    auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

}  // namespace

void NVShareBaseClient::shareWithStatus(const QString& text, const QByteArray&) {
    // Valid needs a non-zero count from the possibly overridden counter, plus something besides
    // spaces and tabs. A text of only "\n" passes.
    statusValid = calculateTextNumber(text) != 0 && !trimSpaces(text).isEmpty();
}

QString NVShareBaseClient::setting(const char* key) const {
    return settings().stringValue(QString::fromLatin1(key)).trimmed();
}

// ---- drafts and default topics ----

QString NVShareBaseClient::defaultTopic() const {
    const DraftKeys keys = draftKeys();
    if (keys.topic.isEmpty()) return {};
    // A stored topic wins even when it is empty; the built-in topic is used only when the key is
    // absent.
    if (settings().contains(keys.topic)) return settings().stringValue(keys.topic);
    return QString::fromUtf8(kBuiltInDefaultTopic);
}

QString NVShareBaseClient::lastDraft() const {
    const DraftKeys keys = draftKeys();
    if (keys.draft.isEmpty()) return {};
    const QString draft = settings().stringValue(keys.draft);
    // A draft that is missing or only white space falls back to the default topic.
    if (draft.trimmed().isEmpty()) return defaultTopic();
    return draft;
}

TextRange NVShareBaseClient::lastCursor() const {
    const DraftKeys keys = draftKeys();
    if (keys.cursor.isEmpty()) return {};
    return TextRange::fromString(settings().stringValue(keys.cursor));
}

void NVShareBaseClient::saveDraft(const QString& text, const TextRange& cursor) {
    const DraftKeys keys = draftKeys();
    // Text equal to the default topic is not stored, and the stored draft and cursor stay as they
    // were.
    if (keys.draft.isEmpty() || text == defaultTopic()) return;
    settings().setString(keys.cursor, cursor.toString());
    settings().setString(keys.draft, text);
}

void NVShareBaseClient::removeDraftAndCursor() {
    const DraftKeys keys = draftKeys();
    if (keys.draft.isEmpty()) return;
    settings().remove(keys.draft);
    settings().remove(keys.cursor);
}

void setShareDefaultTopic(SettingsStore& settings, const std::optional<QString>& topic, int clientType) {
    switch (clientType) {
    case kShareSina: NVShareClientSina::setDefaultTopic(settings, topic, clientType); break;
    case kShareRenRen: NVShareClientRenRen::setDefaultTopic(settings, topic, clientType); break;
    // Tencent Weibo, QZone and every unknown type go to the Tencent client's setter.
    default: NVShareToTencentClient::setDefaultTopic(settings, topic, clientType); break;
    }
}

// ---- location ----

void NVShareBaseClient::startUpdatingLocation() {
    // Restarting cancels a pending fix, so only one is ever scheduled.
    stopUpdatingLocation();
    // The fix arrives on a later turn of the main loop, as a location manager's would.
    locating_ = context_.platform.scheduler->callAfter(this, 0, [this] {
        // Cleared first, so isUpdatingLocation() is already false in the signal handlers.
        locating_ = 0;
        // The setting must be "lat,lon": "39.9, 116.4" gives 39.9 and 116.4. Anything else, or a
        // coordinate out of range, takes the failure path.
        const QStringList parts = setting(shareconfig::kLocation).split(u',');
        bool latOk = false, lonOk = false;
        const float lat = parts.size() == 2 ? parts[0].trimmed().toFloat(&latOk) : 0;
        const float lon = parts.size() == 2 ? parts[1].trimmed().toFloat(&lonOk) : 0;
        if (latOk && lonOk && std::abs(lat) <= 90 && std::abs(lon) <= 180) {
            location = ShareLocation{lat, lon};
            Q_EMIT locationManagerDidUpdateToLocation(this, location);
            return;
        }
        const QString message = QCoreApplication::translate("NVShareBaseClient", "获取地理位置失败,请确认定位功能已打开");
        // The alert needs an alert service, but the failure signal is emitted in every case.
        if (context_.platform.alerts)
            context_.platform.alerts->showAlert(QString(), message,
                                                {QCoreApplication::translate("NVShareBaseClient", "确定")});
        Q_EMIT locationManagerDidFailWithError(this, message);
    });
}

void NVShareBaseClient::stopUpdatingLocation() {
    if (locating_ == 0) return;
    context_.platform.scheduler->cancel(locating_);
    locating_ = 0;
}

// ---- requests ----

void NVShareBaseClient::startRequest(HttpRequest request, std::function<void(const HttpResponse&)> handler,
                                     bool reportUpload, bool reportDownload) {
    // The previous request is dropped; the progress listener stays for this one.
    dropRequestInFlight();
    auto progress = [this](qint64 done, qint64 total) {
        // A total of 0 or less means the size is unknown; nothing is emitted, which avoids
        // dividing by zero.
        if (total > 0) Q_EMIT progressChanged(double(done) / double(total));
    };
    if (reportUpload) request.uploadProgress = progress;
    if (reportDownload) request.downloadProgress = progress;
    // The request belongs to the client: a reply that arrives after the client has gone is
    // dropped by the HTTP client, and one that is no longer the request in flight here.
    auto id = std::make_shared<int>(0);
    *id = context_.platform.http->send(this, request, [this, id, handler = std::move(handler)](const HttpResponse& r) {
        // A reply for a request that was replaced or cancelled is ignored. requestId_ is cleared
        // before the handler runs, so the handler may start another request.
        if (requestId_ != *id) return;
        requestId_ = 0;
        handler(r);
    });
    requestId_ = *id;
}

void NVShareBaseClient::cancelShareRequest() {
    stopListening(Answers::Progress);
    dropRequestInFlight();
}

void NVShareBaseClient::dropRequestInFlight() {
    if (requestId_ == 0) return;
    const int id = requestId_;
    // Cleared before cancelling, so any callback that cancellation triggers fails the check at the
    // reply.
    requestId_ = 0;
    context_.platform.http->cancel(id);
}

void NVShareBaseClient::callLater(int delayMs, std::function<void()> fn) {
    // The call's id is not kept; only the client's destruction drops it.
    context_.platform.scheduler->callAfter(this, delayMs, std::move(fn));
}

QString NVShareBaseClient::queryStringFromDictionary(const QList<QPair<QString, QVariant>>& params) {
    QStringList pairs;
    for (const auto& [key, value] : params) {
        // Values that are not strings, such as ints, are left out, so numbers must be passed as
        // strings. Keys are never encoded.
        if (value.typeId() != QMetaType::QString) continue;
        pairs << key + u'=' + shareQueryValue(value.toString());
    }
    return pairs.join(u'&');
}

QString NVShareBaseClient::URLStringWithBase(const QString& base, const QList<QPair<QString, QVariant>>& params) {
    return base + (base.contains(u'?') ? u'&' : u'?') + queryStringFromDictionary(params);
}

// ---- delivery ----

void NVShareBaseClient::reportLoginSuccess() { Q_EMIT loginSuccessWithClient(this, {}); }

void NVShareBaseClient::reportLoginFailed(const std::optional<ShareError>& error) {
    // Without an error, resultInfo keeps its previous value.
    if (error) resultInfo = error->domain;
    Q_EMIT loginFailedWithClient(this, error);
}

void NVShareBaseClient::reportUserInfo(const QVariantMap& info) { Q_EMIT getUserInfoSuccessWithClient(this, info); }

void NVShareBaseClient::reportUserInfoFailed(const QString& message) {
    resultInfo = message;
    Q_EMIT getUserInfoFailWithClient(this, ShareError{message, -1, {}});
}

void NVShareBaseClient::reportShareSuccess(const QString& message) {
    resultInfo = message;
    Q_EMIT shareSuccessWithClient(this, message);
}

void NVShareBaseClient::reportShareFailed(const QString& message) {
    resultInfo = message;
    Q_EMIT shareFailedWithClient(this, message);
}

void NVShareBaseClient::reportAuthenticationFailure(const QString& message) {
    resultInfo = message;
    Q_EMIT authenticationFailureWithClient(this, message);
}

// Emits the current albumsList, so the subclass must fill it before calling this.
void NVShareBaseClient::reportAlbums() { Q_EMIT getAlbumsSucceed(this, albumsList); }

void NVShareBaseClient::reportAlbumsFailed(const QString& message) {
    resultInfo = message;
    Q_EMIT getAlbumsFailed(this, message);
}

void NVShareBaseClient::reportFollowers(const QStringList& names) { Q_EMIT getFollowersSuccessWithClient(this, names); }

void NVShareBaseClient::reportFollowersFailed(const QString& message) {
    resultInfo = message;
    Q_EMIT getFollowersFailedWithClient(this, message);
}

}  // namespace nvapp
