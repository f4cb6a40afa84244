#pragma once
// The share client of one social network account type: it owns the network's credentials,
// logs the user in, fetches the nickname, posts a GIF with a text and reports to its
// listeners by Qt signals. NVShareBaseClient holds what every network shares (text counting,
// drafts, default topics, location, the one request in flight, query building);
// NVShareClientSina, NVShareClientRenRen and NVShareToTencentClient add the networks.
//
// Each kind of answer (login, user info, account events, upload, albums, followers, progress)
// has one listener at a time, as a delegate would: the screen that asks makes itself the
// listener with listen(), which replaces the previous listener's connections of that kind. The
// connections are Qt's with the screen as receiver, so a screen that has gone is never called.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "app/platform/HttpClient.h"
#include "app/platform/Platform.h"

namespace nvapp {

class NVShareBaseClient;
class SecretStore;

// Client types; the same numbers are used by the composer, the share buttons and the
// default-topic push.
enum ShareClientType : int { kShareTencentWeibo = 0, kShareQZone = 1, kShareSina = 2, kShareRenRen = 3 };

// A failure whose domain is the message shown to the user.
struct ShareError {
    QString domain;
    int code = 0;
    QVariantMap userInfo;
};

struct ShareLocation {
    float latitude = 0;
    float longitude = 0;
    bool isNone() const { return latitude == 0 && longitude == 0; }
};

struct ShareAlbum {
    QString albumid;
    QString albumname;
    bool operator==(const ShareAlbum&) const = default;
};

// A text range kept with a draft; written as "{location, length}".
struct TextRange {
    qint64 location = 0;
    qint64 length = 0;
    bool operator==(const TextRange&) const = default;
    QString toString() const;
    // The first two integers of the text; {0, 0} when there are none.
    static TextRange fromString(const QString& text);
};

// What the clients run on: the platform, the credential store, and the Sina error messages
// (error-code string to Chinese message, from the "SinaError" resource).
struct ShareContext {
    ShareContext(Platform& p, SecretStore& s) : platform(p), secrets(s) {}
    Platform& platform;
    SecretStore& secrets;
    QVariantMap sinaErrors;

    // A registered credential: the credential store first (so a secret can stay out of the
    // settings file), then the setting of the same key.
    QString credential(const char* key) const;
};

// Loads the "SinaError" property list of the bundle resources; empty when it is missing.
QVariantMap loadSinaErrorTable();

// The built-in default topic of every network.
inline constexpr const char* kBuiltInDefaultTopic = "  #NuvatGIF iPhone版#";

class NVShareBaseClient : public QObject {
    Q_OBJECT

public:
    explicit NVShareBaseClient(ShareContext& context);
    ~NVShareBaseClient() override;
    NVShareBaseClient(const NVShareBaseClient&) = delete;
    NVShareBaseClient& operator=(const NVShareBaseClient&) = delete;

    // The client of a type (0 to 3) with its type set; nothing for any other type.
    static std::unique_ptr<NVShareBaseClient> clientFromType(int type, ShareContext& context);

    int type() const { return type_; }
    virtual void setType(int type) { type_ = type; }
    QString userId;
    QString userName;
    QString accessToken;
    virtual int authorizedMethod() const { return authorizedMethod_; }
    virtual void setAuthorizedMethod(int method) { authorizedMethod_ = method; }
    QString platformName;
    QString logoImage;
    QString appID;
    virtual QString albumId() const { return albumId_; }
    virtual void setAlbumId(const QString& id) { albumId_ = id; }
    virtual QString albumName() const { return albumName_; }
    virtual void setAlbumName(const QString& name) { albumName_ = name; }
    QList<ShareAlbum> albumsList;
    ShareLocation location;
    bool statusValid = false;
    QString resultInfo;
    virtual bool enableGetAlbums() const { return false; }
    bool needToSaveAuthentication() const { return false; }
    // The network's authorisation page, redirecting to `redirectUri` (the registered redirect
    // URL when empty) and carrying `state` when given. Empty in the base, or when a host or a
    // credential is not configured.
    virtual QUrl oauthURLRequest(const QString& redirectUri = {}, const QString& state = {});

    // The kinds of answers, each with one listener at a time. Account carries the rejected-token
    // and location messages.
    enum class Answers { Login, UserInfo, Account, Upload, Albums, Followers, Progress };
    // Makes `receiver` the one listener of `kind`: the connections (made by the caller with
    // `receiver` as their receiver) replace those of the previous listener of that kind.
    void listen(Answers kind, const QObject* receiver, std::initializer_list<QMetaObject::Connection> connections);
    // Drops the listener of `kind` (only when it is `receiver`, if one is given).
    void stopListening(Answers kind, const QObject* receiver = nullptr);
    // Drops every kind `receiver` listens to (a screen that has closed).
    void stopListening(const QObject* receiver);
    bool isListening(Answers kind, const QObject* receiver) const;

    virtual bool isAuthorized() const;
    // Reads the stored account (user, token, nickname) again from the settings and the
    // credential store: the clients read it when made, and again once a credential store that
    // loads in the background has its values.
    virtual void loadCredentials() {}
    virtual bool isOauthInfoExist() const { return false; }
    virtual void loginBySSO() {}
    virtual void logOutSSO() {}
    virtual void loginWithAccessToken(const QString&) {}
    virtual void requestAccessTokenWith(const QString&) {}
    virtual void getCurrentUserInfo() {}
    virtual void saveAuthentication() {}
    virtual void cleanAuthentication();
    virtual int calculateTextNumber(const QString& text) const;
    virtual void shareWithStatus(const QString& text, const QByteArray& imageData);
    virtual void getAlbums() {}
    virtual void getAtSearchSuggestionWithKeyword(const QString&) {}
    // The account's friend list, answered by getFollowersSuccessWithClient (networks without
    // one: nothing).
    virtual void getFollowers() {}
    virtual bool needCheckFollowerNuvat() { return false; }
    virtual void checkFollowedNuvat() {}
    virtual bool needsRemindToFollowingNVGIF() const { return false; }
    virtual void followingNuvat() {}
    virtual void setNoRemind() {}
    // The expiry of the token (Tencent); nothing elsewhere.
    virtual void setExpirationDate(const QDateTime&) {}

    // Drafts and default topics (empty keys in the base: nothing is stored).
    QString lastDraft() const;
    TextRange lastCursor() const;
    void saveDraft(const QString& text, const TextRange& cursor);
    void removeDraftAndCursor();
    QString defaultTopic() const;

    // Location through the stand-in setting "nvgif_location".
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return locating_ != 0; }

    // Drops the progress listener and the request in flight, whose callback never runs.
    void cancelShareRequest();
    bool hasRequestInFlight() const { return requestId_ != 0; }

    // "key=value" pairs joined by "&", values percent-encoded as UTF-8 (every character a URL
    // does not allow and each of !*'();:@&=+$,/?%#[]); values that are not strings are skipped.
    static QString queryStringFromDictionary(const QList<QPair<QString, QVariant>>& params);
    static QString URLStringWithBase(const QString& base, const QList<QPair<QString, QVariant>>& params);
    // The base counting rule: a UTF-16 unit above 126 counts 1, any other 0.5, rounded up.
    static int weiboTextCount(const QString& text);
    // True when the text is only white space and line breaks (it becomes the empty text).
    static bool isBlankText(const QString& text);

Q_SIGNALS:
    void loginSuccessWithClient(nvapp::NVShareBaseClient* client, const QVariantMap& userInfo);
    void loginFailedWithClient(nvapp::NVShareBaseClient* client, const std::optional<nvapp::ShareError>& error);
    void loginCanceledWithClient(nvapp::NVShareBaseClient* client);
    // The network's own app cannot be used: a browser login is needed.
    void applicationDidFailedOpenSSOClient(nvapp::NVShareBaseClient* client);
    void getUserInfoSuccessWithClient(nvapp::NVShareBaseClient* client, const QVariantMap& info);
    void getUserInfoFailWithClient(nvapp::NVShareBaseClient* client, const nvapp::ShareError& error);
    // The stored token was rejected and has been cleared.
    void authenticationFailureWithClient(nvapp::NVShareBaseClient* client, const QString& message);
    void locationManagerDidUpdateToLocation(nvapp::NVShareBaseClient* client, const nvapp::ShareLocation& location);
    void locationManagerDidFailWithError(nvapp::NVShareBaseClient* client, const QString& message);
    void shareSuccessWithClient(nvapp::NVShareBaseClient* client, const QString& message);
    void shareFailedWithClient(nvapp::NVShareBaseClient* client, const QString& message);
    void getAlbumsSucceed(nvapp::NVShareBaseClient* client, const QList<nvapp::ShareAlbum>& albums);
    void getAlbumsFailed(nvapp::NVShareBaseClient* client, const QString& message);
    void getFollowersSuccessWithClient(nvapp::NVShareBaseClient* client, const QStringList& names);
    void getFollowersFailedWithClient(nvapp::NVShareBaseClient* client, const QString& message);
    // Upload or download progress of the request in flight, 0 to 1.
    void progressChanged(double progress);

protected:
    struct DraftKeys {
        QString draft, cursor, topic;
    };
    virtual DraftKeys draftKeys() const { return {}; }

    // Starts `request` as the client's one request, cancelling the previous one. The handler
    // runs once on the main thread unless the request is cancelled.
    void startRequest(HttpRequest request, std::function<void(const HttpResponse&)> handler,
                      bool reportUpload = false, bool reportDownload = false);
    // Runs fn later on the main loop; dropped with the client.
    void callLater(int delayMs, std::function<void()> fn);

    QUrl serviceUrl(const char* hostKey, const QString& pathAndQuery) const {
        return context_.platform.serviceUrl(hostKey, pathAndQuery);
    }
    SettingsStore& settings() const { return *context_.platform.settings; }
    SecretStore& secrets() const { return context_.secrets; }
    QDateTime now() const { return context_.platform.clock->now(); }
    QString setting(const char* key) const;

    // Delivery helpers: each keeps resultInfo and emits the answer.
    void reportLoginSuccess();
    void reportLoginFailed(const std::optional<ShareError>& error);
    void reportUserInfo(const QVariantMap& info);
    void reportUserInfoFailed(const QString& message);
    void reportShareSuccess(const QString& message);
    void reportShareFailed(const QString& message);
    void reportAuthenticationFailure(const QString& message);
    void reportAlbums();
    void reportAlbumsFailed(const QString& message);
    void reportFollowers(const QStringList& names);
    void reportFollowersFailed(const QString& message);

    ShareContext& context_;

private:
    void dropRequestInFlight();
    int type_ = -1;
    int authorizedMethod_ = 0;
    QString albumId_;
    QString albumName_;
    int requestId_ = 0;
    int locating_ = 0;
    struct Listener {
        QPointer<const QObject> receiver;
        std::vector<QMetaObject::Connection> connections;
    };
    std::array<Listener, 7> listeners_;
};

// Percent-encodes a query value for the networks' APIs (see queryStringFromDictionary).
QString shareQueryValue(const QString& value);

// Stores (or, with nothing, removes) the pushed default topic of a client type.
void setShareDefaultTopic(SettingsStore& settings, const std::optional<QString>& topic, int clientType);

}  // namespace nvapp
