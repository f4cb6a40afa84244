#pragma once
// The share-client test bench: a platform of doubles, the three fake network APIs, a credential
// file in the temporary home, and a recorder that notes every delegate message as one line.

#include <QStringList>
#include <memory>

#include "app/share/NVShareBaseClient.h"
#include "app/share/SecretStore.h"
#include "app/share/ShareConfig.h"
#include "app/tests/ShareFakeServers.h"
#include "app/tests/TestPlatform.h"

namespace nvtest {

struct ShareRecorder : nvapp::NVShareLoginDelegate,
                       nvapp::NVShareUserInfoDelegate,
                       nvapp::NVShareClientDelegate,
                       nvapp::NVShareUploadDelegate,
                       nvapp::NVShareAlbumsDelegate,
                       nvapp::NVShareFollowersDelegate,
                       nvapp::NVShareProgressDelegate {
    using Client = nvapp::NVShareBaseClient;
    void loginSuccessWithClient(Client*, const QVariantMap&) override { events << "loginSuccess"; }
    void loginFailedWithClient(Client*, const std::optional<nvapp::ShareError>& e) override {
        events << "loginFailed:" + (e ? e->domain : QStringLiteral("-"));
    }
    void loginCanceledWithClient(Client*) override { events << "loginCanceled"; }
    void applicationDidFailedOpenSSOClient(Client*) override { events << "ssoUnavailable"; }
    void getUserInfoSuccessWithClient(Client*, const QVariantMap& info) override {
        userInfo = info;
        events << "userInfo";
    }
    void getUserInfoFailWithClient(Client*, const nvapp::ShareError& e) override {
        events << "userInfoFailed:" + e.domain;
        lastErrorCode = e.code;
    }
    void authenticationFailureWithClient(Client*, const QString& m) override { events << "authFailure:" + m; }
    void locationManagerDidUpdateToLocation(Client*, const nvapp::ShareLocation&) override { events << "location"; }
    void locationManagerDidFailWithError(Client*, const QString& m) override { events << "locationFailed:" + m; }
    void shareSuccessWithClient(Client*, const QString& m) override { events << "shareSuccess:" + m; }
    void shareFailedWithClient(Client*, const QString& m) override { events << "shareFailed:" + m; }
    void getAlbumsSucceed(Client*, const QList<nvapp::ShareAlbum>& list) override {
        albums = list;
        events << "albums";
    }
    void getAlbumsFailed(Client*, const QString& m) override { events << "albumsFailed:" + m; }
    void getFollowersSuccessWithClient(Client*, const QStringList& list) override {
        followers = list;
        events << "followers";
    }
    void getFollowersFailedWithClient(Client*, const QString& m) override { events << "followersFailed:" + m; }
    void setProgress(double p) override { lastProgress = p; }

    void attach(Client& c) {
        c.loginDelegate = this;
        c.userInfoDelgate = this;
        c.delegate = this;
        c.upLoadImageDelegate = this;
        c.albumsDelegate = this;
        c.followersDelegate = this;
        c.progressDelegate = this;
    }
    // Waits until `n` messages have arrived.
    bool waitEvents(int n, int timeoutMs = 5000) {
        return waitFor([&] { return events.size() >= n; }, timeoutMs);
    }

    QStringList events;
    QVariantMap userInfo;
    QList<nvapp::ShareAlbum> albums;
    QStringList followers;
    int lastErrorCode = 0;
    double lastProgress = -1;
};

struct ShareBench {
    ShareBench()
        : secrets(nvapp::FileSecretStore::defaultPath(tp.p.home)), context(tp.p, secrets) {
        pointAt(tp.settings);
        context.sinaErrors = {{"20019", QStringLiteral("提交相同的信息")}, {"21315", QStringLiteral("Token已经过期")}};
    }

    // Points the hosts at the fakes and fills in the registered credentials.
    void pointAt(nvapp::SettingsStore& s) {
        using namespace nvapp::shareconfig;
        s.setString(kSinaApiHost, sina.baseUrl());
        s.setString(kSinaAppKey, "sina-app-key");
        s.setString(kSinaRedirectUrl, "https://example.org/sina/callback");
        s.setString(kSinaOfficialUid, "1000001");
        s.setString(kRenRenGraphHost, renren.baseUrl());
        s.setString(kRenRenApiHost, renren.baseUrl());
        s.setString(kRenRenAppId, "renren-app-id");
        s.setString(kRenRenApiKey, "renren-api-key");
        s.setString(kRenRenRedirectUrl, "https://example.org/renren/callback");
        s.setString(kTencentApiHost, tencent.baseUrl());
        s.setString(kTencentAppId, "100001");
        s.setString(kTencentRedirectUrl, "https://example.org/qq/callback");
        s.setString(kClientAddressHost, tencent.baseUrl());
        // The application secrets stay in the credential store.
        secrets.write(kSinaAppSecret, kSinaSecret);
        secrets.write(kRenRenSecret, kRenRenSecretValue);
    }

    std::unique_ptr<nvapp::NVShareBaseClient> make(int type) {
        auto c = nvapp::NVShareBaseClient::clientFromType(type, context);
        rec.attach(*c);
        return c;
    }

    static constexpr const char* kSinaSecret = "SINA-APP-SECRET-31c9";
    static constexpr const char* kRenRenSecretValue = "RENREN-APP-SECRET-4be0";

    TestPlatform tp;
    FakeSinaApi sina;
    FakeRenRenApi renren;
    FakeTencentApi tencent;
    nvapp::FileSecretStore secrets;
    nvapp::ShareContext context;
    ShareRecorder rec;
};

}  // namespace nvtest
