#pragma once
// The RenRen client: browser login with an access token traded for a session key, nickname,
// album list and photo upload through the signed "restserver.do" calls.
//
// Stored: "renren_uid", "renren_screenname", "renren_expiresDate", "renren_albumid",
// "renren_albumname" in the settings; the session key under "renren_sessionKey" in the
// credential store.

#include "app/share/NVShareBaseClient.h"

namespace nvapp {

class NVShareClientRenRen final : public NVShareBaseClient {
public:
    explicit NVShareClientRenRen(ShareContext& context);

    QString sessionKey;
    QDateTime expiresDate;

    QString albumId() const override;
    void setAlbumId(const QString& id) override;
    QString albumName() const override;
    void setAlbumName(const QString& name) override;
    bool enableGetAlbums() const override { return true; }
    QUrl oauthURLRequest(const QString& redirectUri = {}, const QString& state = {}) override;
    bool isAuthorized() const override;
    void loadCredentials() override;
    void loginBySSO() override;
    void loginWithAccessToken(const QString& token) override;
    void getCurrentUserInfo() override;
    void saveAuthentication() override;
    void cleanAuthentication() override;
    int calculateTextNumber(const QString& text) const override { return static_cast<int>(text.size()); }
    void shareWithStatus(const QString& text, const QByteArray& imageData) override;
    void getAlbums() override;

    static void setDefaultTopic(SettingsStore& settings, const std::optional<QString>& topic, int clientType);

    // The text "sig" is the MD5 of: every parameter as key "=" value, keys in ascending order,
    // no separators, then the application secret.
    static QString signedText(const QMap<QString, QString>& params, const QString& secret);
    static QString signature(const QMap<QString, QString>& params, const QString& secret);

protected:
    DraftKeys draftKeys() const override;

private:
    void requestSessionKey();
    // The common parameters of a REST call plus `extra`, signed.
    QList<QPair<QString, QString>> restParameters(const QString& method, QMap<QString, QString> extra) const;
    QUrl restUrl() const;
    // Handles a rejected-token code (202, 450, 20200); true when it was one.
    bool rejectToken(qint64 code);
};

}  // namespace nvapp
