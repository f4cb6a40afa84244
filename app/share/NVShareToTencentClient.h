#pragma once
// The client of the two Tencent networks reached through one QQ account: QZone (type 1, the
// GIF goes into a photo album) and Tencent Weibo (type 0, a microblog with a picture). Browser
// login with an access token whose OpenID is looked up, nickname, posts, QZone albums, and the
// networks' result codes as Chinese messages.
//
// Stored: "tencent_username", "tencent_accessToken_expirationDate", "qzone_albumid",
// "qzone_albumname" in the settings; the token and the OpenID under "tencent_accessToken" and
// "tencent_openid" in the credential store.

#include "app/share/NVShareBaseClient.h"

namespace nvapp {

class NVShareToTencentClient final : public NVShareBaseClient {
public:
    explicit NVShareToTencentClient(ShareContext& context);

    QString openid;
    QDateTime expirationDate;
    void setExpirationDate(const QDateTime& date) override { expirationDate = date; }

    void setType(int type) override;
    QString albumId() const override;
    void setAlbumId(const QString& id) override;
    QString albumName() const override;
    void setAlbumName(const QString& name) override;
    bool enableGetAlbums() const override { return type() == kShareQZone; }
    QUrl oauthURLRequest(const QString& redirectUri = {}, const QString& state = {}) override;
    bool isAuthorized() const override;
    void loadCredentials() override;
    bool isOauthInfoExist() const override;
    void loginBySSO() override;
    void logOutSSO() override {}
    void loginWithAccessToken(const QString& token) override;
    void getCurrentUserInfo() override;
    void saveAuthentication() override;
    void cleanAuthentication() override;
    int calculateTextNumber(const QString& text) const override;
    void shareWithStatus(const QString& text, const QByteArray& imageData) override;
    void getAlbums() override;
    bool needCheckFollowerNuvat() override;
    void setNoRemind() override;

    static void setDefaultTopic(SettingsStore& settings, const std::optional<QString>& topic, int clientType);
    static bool isAccessTokenInvalid(qint64 code);
    // The Tencent Weibo message of a result pair; empty for a pair the table does not list.
    static QString resultErrorInfoWith(qint64 ret, qint64 errcode);
    static QString asciiDecode(const QString& text);
    // The OpenID in the answer of the OpenID lookup; empty when it cannot be read.
    static QString openIdFromAnswer(const QString& answer);

    // How often a list answered with "ret" 10004 is asked for again before giving up.
    static constexpr int kAlbumRetryLimit = 3;

protected:
    DraftKeys draftKeys() const override;

private:
    void postToQZone(const QString& text, const QByteArray& imageData);
    void postToWeibo(const QString& text, const QByteArray& imageData, const QString& clientIp);
    void requestAlbums(int retriesLeft);
    QString userInfoQuery(const QString& path) const;
};

}  // namespace nvapp
