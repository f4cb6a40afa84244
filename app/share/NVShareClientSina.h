#pragma once
// The Sina Weibo client: browser login with an authorisation code, nickname, GIF post, mention
// suggestions, the friend list and the reminder to follow the maker's Weibo account.
//
// Stored: "OAUTH_WEIBO_USER_ID", "sina_screenname", "OAUTH_WEIBO_METHOD" in the settings; the
// access token under "OAUTH_WEIBO_KEY" in the credential store.

#include <QJsonDocument>

#include "app/share/NVShareBaseClient.h"

namespace nvapp {

class NVShareClientSina final : public NVShareBaseClient {
public:
    explicit NVShareClientSina(ShareContext& context);

    int authorizedMethod() const override;
    void setAuthorizedMethod(int method) override;
    QUrl oauthURLRequest(const QString& redirectUri = {}, const QString& state = {}) override;
    bool isAuthorized() const override;
    void loadCredentials() override;
    bool isOauthInfoExist() const override { return !accessToken.isEmpty(); }
    void loginBySSO() override;
    void logOutSSO() override {}
    void requestAccessTokenWith(const QString& code) override;
    void getCurrentUserInfo() override;
    void saveAuthentication() override;
    void cleanAuthentication() override;
    void shareWithStatus(const QString& text, const QByteArray& imageData) override;
    void getAtSearchSuggestionWithKeyword(const QString& keyword) override;
    // The users this account follows ("2/friendships/friends.json", at most 200), by nickname.
    void getFollowers() override;
    bool needCheckFollowerNuvat() override;
    void checkFollowedNuvat() override;
    bool needsRemindToFollowingNVGIF() const override;
    void followingNuvat() override;
    void setNoRemind() override;

    static void setDefaultTopic(SettingsStore& settings, const std::optional<QString>& topic, int clientType);
    // The codes that mean the network rejected the token.
    static bool isAccessTokenInvalid(const QString& code);
    // The Chinese message of a Sina error code; empty when the table has none.
    QString sinaErrorCN(const QString& code) const;
    // "%@.%@" of the bundle version and the partner code.
    QString followVersionStamp() const;
    QString followRemindKey() const;

    // The marker that ends a list of mention suggestions.
    static constexpr const char* kSuggestionListMarker = "nvpz_at_search_list";

protected:
    DraftKeys draftKeys() const override;

private:
    void readPostAnswer(const HttpResponse& r);
    // A user-list answer that holds no list: a rejected token ends the login, anything else fails.
    void failUserList(const QJsonDocument& doc);
    QString loginRedirect_;
};

}  // namespace nvapp
