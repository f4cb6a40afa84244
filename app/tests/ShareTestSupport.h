/*
 * Assembles the share-client test bench. ShareBench owns a TestPlatform, the three fake network
 * APIs, a file credential store under the platform's temporary home, and the ShareContext built
 * from the platform and that store. Members are initialised in declaration order, so `tp` exists
 * before the store's path is taken from its home, and the store exists before the context is built
 * from it. The constructor body then writes each fake's base URL and the registered credentials
 * into the settings. make() builds a client through the base class's factory and attaches the
 * ShareRecorder, which turns every answer signal into one line of `events` for tests to poll with
 * waitEvents.
 */
#pragma once
// The share-client test bench: a platform of doubles, the three fake network APIs, a credential
// file in the temporary home, and a recorder that notes every answer of a client as one line.

#include <QObject>
#include <QStringList>
#include <memory>

#include "app/share/NVShareBaseClient.h"
#include "app/share/SecretStore.h"
#include "app/share/ShareConfig.h"
#include "app/tests/ShareFakeServers.h"
#include "app/tests/TestPlatform.h"

namespace nvtest {

// Listens to every kind of answer of the clients attached to it, with its own QObject as
// receiver, noting each answer as one line.
struct ShareRecorder {
    using Client = nvapp::NVShareBaseClient;

    // Each connection is handed to listen() under its answer group. Every lambda captures `this`
    // and uses `receiver` as its context object, so Qt cuts the connections when `receiver` is
    // destroyed.
    void attach(Client& c) {
        using A = Client::Answers;
        QObject* r = &receiver;
        c.listen(A::Login, r,
                 {QObject::connect(&c, &Client::loginSuccessWithClient, r, [this] { events << "loginSuccess"; }),
                  QObject::connect(&c, &Client::loginFailedWithClient, r,
                                   [this](Client*, const std::optional<nvapp::ShareError>& e) {
                                       // A failure without an error value is noted with a dash, as
                                       // "loginFailed:-"; otherwise the error's domain follows the
                                       // colon.
                                       events << "loginFailed:" + (e ? e->domain : QStringLiteral("-"));
                                   }),
                  QObject::connect(&c, &Client::loginCanceledWithClient, r, [this] { events << "loginCanceled"; }),
                  QObject::connect(&c, &Client::applicationDidFailedOpenSSOClient, r,
                                   [this] { events << "ssoUnavailable"; })});
        c.listen(A::UserInfo, r,
                 {QObject::connect(&c, &Client::getUserInfoSuccessWithClient, r,
                                   [this](Client*, const QVariantMap& info) {
                                       // The payload is stored before the line is appended, so a
                                       // test that waits for the "userInfo" line finds the map
                                       // already filled; a later answer overwrites it.
                                       userInfo = info;
                                       events << "userInfo";
                                   }),
                  QObject::connect(&c, &Client::getUserInfoFailWithClient, r,
                                   [this](Client*, const nvapp::ShareError& e) {
                                       events << "userInfoFailed:" + e.domain;
                                       // Only user-info failures keep their code. Every other
                                       // failure keeps only its message, inside the event line.
                                       lastErrorCode = e.code;
                                   })});
        c.listen(A::Account, r,
                 {QObject::connect(&c, &Client::authenticationFailureWithClient, r,
                                   [this](Client*, const QString& m) { events << "authFailure:" + m; }),
                  QObject::connect(&c, &Client::locationManagerDidUpdateToLocation, r, [this] { events << "location"; }),
                  QObject::connect(&c, &Client::locationManagerDidFailWithError, r,
                                   [this](Client*, const QString& m) { events << "locationFailed:" + m; })});
        c.listen(A::Upload, r,
                 {QObject::connect(&c, &Client::shareSuccessWithClient, r,
                                   [this](Client*, const QString& m) { events << "shareSuccess:" + m; }),
                  QObject::connect(&c, &Client::shareFailedWithClient, r,
                                   [this](Client*, const QString& m) { events << "shareFailed:" + m; })});
        c.listen(A::Albums, r,
                 {QObject::connect(&c, &Client::getAlbumsSucceed, r,
                                   [this](Client*, const QList<nvapp::ShareAlbum>& list) {
                                       // Stored before the line, for the same reason as
                                       // `userInfo`.
                                       albums = list;
                                       events << "albums";
                                   }),
                  QObject::connect(&c, &Client::getAlbumsFailed, r,
                                   [this](Client*, const QString& m) { events << "albumsFailed:" + m; })});
        c.listen(A::Followers, r,
                 {QObject::connect(&c, &Client::getFollowersSuccessWithClient, r,
                                   [this](Client*, const QStringList& list) {
                                       followers = list;
                                       events << "followers";
                                   }),
                  QObject::connect(&c, &Client::getFollowersFailedWithClient, r,
                                   [this](Client*, const QString& m) { events << "followersFailed:" + m; })});
        // Progress only updates `lastProgress` and adds no line, so it never counts toward
        // waitEvents.
        c.listen(A::Progress, r,
                 {QObject::connect(&c, &Client::progressChanged, r, [this](double p) { lastProgress = p; })});
    }
    // Waits until `n` messages have arrived.
    bool waitEvents(int n, int timeoutMs = 5000) {
        // Counts every line since the recorder was created, not only new ones. A test that has
        // already seen three lines waits for four, not one. The lambda captures by reference, so
        // each poll sees the growing list.
        return waitFor([&] { return events.size() >= n; }, timeoutMs);
    }

    // One line per answer in arrival order, shaped as a name or as name:detail.
    QStringList events;
    QVariantMap userInfo;
    QList<nvapp::ShareAlbum> albums;
    QStringList followers;
    int lastErrorCode = 0;
    // Stays -1 until a progress signal arrives, so "no progress yet" is distinct from 0.
    double lastProgress = -1;
    // Declared last, so it is destroyed first, cutting every connection before the fields the
    // lambdas write are destroyed.
    QObject receiver;
};

struct ShareBench {
    // Both initialisers depend on `tp`, which is declared earlier. Moving `tp` below `secrets` or
    // `context` would have them read an unbuilt platform.
    ShareBench()
        : secrets(nvapp::FileSecretStore::defaultPath(tp.p.home)), context(tp.p, secrets) {
        pointAt(tp.settings);
        // Seeds the context's error-text table with two codes for one network's client.
        context.sinaErrors = {{"20019", QStringLiteral("提交相同的信息")}, {"21315", QStringLiteral("Token已经过期")}};
    }

    // Points the hosts at the fakes and fills in the registered credentials.
    void pointAt(nvapp::SettingsStore& s) {
        using namespace nvapp::shareconfig;
        // Every host setting takes a fake's live base URL, so the clients under test reach only
        // the loopback servers.
        s.setString(kSinaApiHost, sina.baseUrl());
        s.setString(kSinaAppKey, "sina-app-key");
        s.setString(kSinaRedirectUrl, "https://example.org/sina/callback");
        s.setString(kSinaOfficialUid, "1000001");
        // Both hosts of this network go to the same fake. Its routeOf keys calls on /restserver.do
        // by their "method" field and all other paths by path.
        s.setString(kRenRenGraphHost, renren.baseUrl());
        s.setString(kRenRenApiHost, renren.baseUrl());
        s.setString(kRenRenAppId, "renren-app-id");
        s.setString(kRenRenApiKey, "renren-api-key");
        s.setString(kRenRenRedirectUrl, "https://example.org/renren/callback");
        s.setString(kTencentApiHost, tencent.baseUrl());
        s.setString(kTencentAppId, "100001");
        s.setString(kTencentRedirectUrl, "https://example.org/qq/callback");
        // The client-address host also goes to the third fake, which answers /1/getIP.php with a
        // fixed body.
        s.setString(kClientAddressHost, tencent.baseUrl());
        // The application secrets stay in the credential store.
        secrets.write(kSinaAppSecret, kSinaSecret);
        secrets.write(kRenRenSecret, kRenRenSecretValue);
    }

    // The recorder is attached before the client is returned, so no answer to the test's first
    // call is missed. The caller owns the client.
    std::unique_ptr<nvapp::NVShareBaseClient> make(int type) {
        auto c = nvapp::NVShareBaseClient::clientFromType(type, context);
        rec.attach(*c);
        return c;
    }

    static constexpr const char* kSinaSecret = "SINA-APP-SECRET-31c9";
    static constexpr const char* kRenRenSecretValue = "RENREN-APP-SECRET-4be0";

    // Declaration order is also construction order: platform, fakes, store, context, recorder.
    TestPlatform tp;
    FakeSinaApi sina;
    FakeRenRenApi renren;
    FakeTencentApi tencent;
    nvapp::FileSecretStore secrets;
    nvapp::ShareContext context;
    ShareRecorder rec;
};

}  // namespace nvtest
