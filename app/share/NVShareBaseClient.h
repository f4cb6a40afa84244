#pragma once
// The share client of one social network account type: it owns the network's credentials,
// logs the user in, fetches the nickname, posts a GIF with a text and reports to its
// delegates. NVShareBaseClient holds what every network shares (text counting, drafts, default
// topics, location, the one request in flight, query building); NVShareClientSina,
// NVShareClientRenRen and NVShareToTencentClient add the networks.
//
// Delegates are optional per message (every method has an empty default) and are not owned: a
// screen that makes itself a delegate clears the pointer before it goes away.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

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

class NVShareLoginDelegate {
public:
    virtual ~NVShareLoginDelegate() = default;
    virtual void loginSuccessWithClient(NVShareBaseClient*, const QVariantMap& /*userInfo*/) {}
    virtual void loginFailedWithClient(NVShareBaseClient*, const std::optional<ShareError>&) {}
    virtual void loginCanceledWithClient(NVShareBaseClient*) {}
    // The network's own app cannot be used: a browser login is needed.
    virtual void applicationDidFailedOpenSSOClient(NVShareBaseClient*) {}
};

class NVShareUserInfoDelegate {
public:
    virtual ~NVShareUserInfoDelegate() = default;
    virtual void getUserInfoSuccessWithClient(NVShareBaseClient*, const QVariantMap&) {}
    virtual void getUserInfoFailWithClient(NVShareBaseClient*, const ShareError&) {}
};

class NVShareClientDelegate {
public:
    virtual ~NVShareClientDelegate() = default;
    // The stored token was rejected and has been cleared.
    virtual void authenticationFailureWithClient(NVShareBaseClient*, const QString&) {}
    virtual void locationManagerDidUpdateToLocation(NVShareBaseClient*, const ShareLocation&) {}
    virtual void locationManagerDidFailWithError(NVShareBaseClient*, const QString&) {}
};

class NVShareUploadDelegate {
public:
    virtual ~NVShareUploadDelegate() = default;
    virtual void shareSuccessWithClient(NVShareBaseClient*, const QString&) {}
    virtual void shareFailedWithClient(NVShareBaseClient*, const QString&) {}
};

class NVShareAlbumsDelegate {
public:
    virtual ~NVShareAlbumsDelegate() = default;
    virtual void getAlbumsSucceed(NVShareBaseClient*, const QList<ShareAlbum>&) {}
    virtual void getAlbumsFailed(NVShareBaseClient*, const QString&) {}
};

class NVShareFollowersDelegate {
public:
    virtual ~NVShareFollowersDelegate() = default;
    virtual void getFollowersSuccessWithClient(NVShareBaseClient*, const QStringList&) {}
    virtual void getFollowersFailedWithClient(NVShareBaseClient*, const QString&) {}
};

class NVShareFollowingDelegate {
public:
    virtual ~NVShareFollowingDelegate() = default;
    virtual void followingSuccess() {}
    virtual void followingFailed(const QString&) {}
};

class NVShareProgressDelegate {
public:
    virtual ~NVShareProgressDelegate() = default;
    // 0 to 1.
    virtual void setProgress(double) {}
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

class NVShareBaseClient {
public:
    explicit NVShareBaseClient(ShareContext& context);
    virtual ~NVShareBaseClient();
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

    NVShareLoginDelegate* loginDelegate = nullptr;
    NVShareUserInfoDelegate* userInfoDelgate = nullptr;
    NVShareClientDelegate* delegate = nullptr;
    NVShareUploadDelegate* upLoadImageDelegate = nullptr;
    NVShareAlbumsDelegate* albumsDelegate = nullptr;
    NVShareFollowersDelegate* followersDelegate = nullptr;
    NVShareFollowingDelegate* followingDelegate = nullptr;
    NVShareProgressDelegate* progressDelegate = nullptr;
    // Clears every delegate pointer that equals `object` (a screen going away).
    void forgetDelegate(const void* object);

    virtual bool isAuthorized() const;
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
    // The account's friend list to followersDelegate (networks without one: nothing).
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

    // Drops the progress delegate and the request in flight, whose callback never runs.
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

protected:
    struct DraftKeys {
        QString draft, cursor, topic;
    };
    virtual DraftKeys draftKeys() const { return {}; }

    // Starts `request` as the client's one request, cancelling the previous one. The handler
    // runs once on the main thread unless the request is cancelled.
    void startRequest(HttpRequest request, std::function<void(const HttpResponse&)> handler,
                      bool reportUpload = false, bool reportDownload = false);
    // Runs fn later on the main loop; cancelled with the client.
    void callLater(int delayMs, std::function<void()> fn);

    QUrl serviceUrl(const char* hostKey, const QString& pathAndQuery) const {
        return context_.platform.serviceUrl(hostKey, pathAndQuery);
    }
    SettingsStore& settings() const { return *context_.platform.settings; }
    SecretStore& secrets() const { return context_.secrets; }
    QDateTime now() const { return context_.platform.clock->now(); }
    QString setting(const char* key) const;

    // Delivery helpers: a message goes out only when the delegate is set.
    void reportLoginSuccess();
    void reportLoginFailed(const std::optional<ShareError>& error);
    void reportUserInfo(const QVariantMap& info);
    void reportUserInfoFailed(const QString& message);
    void reportShareSuccess(const QString& message);
    void reportShareFailed(const QString& message);
    void reportAuthenticationFailure(const QString& message);
    void reportAlbums();
    void reportAlbumsFailed(const QString& message);

    ShareContext& context_;

private:
    void dropRequestInFlight();
    int type_ = -1;
    int authorizedMethod_ = 0;
    QString albumId_;
    QString albumName_;
    int requestId_ = 0;
    int locating_ = 0;
    std::vector<int> laterCalls_;
    std::shared_ptr<bool> alive_;
};

// Percent-encodes a query value for the networks' APIs (see queryStringFromDictionary).
QString shareQueryValue(const QString& value);

// Stores (or, with nothing, removes) the pushed default topic of a client type.
void setShareDefaultTopic(SettingsStore& settings, const std::optional<QString>& topic, int clientType);

}  // namespace nvapp
