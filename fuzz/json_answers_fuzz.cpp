// Fuzz target for the answers of the network services: every reader of a server's reply gets
// the fuzzed bytes as the body. The reply handlers of the share clients run as they do in the
// application: a client starts its request, the double below answers it (status from the input),
// and whatever request the handler starts next is answered too, up to a bound.
//
// Input: byte 0 picks the reader, byte 1 the HTTP status (or a transport failure), the rest is
// the answer body; a zero byte splits it into successive answers (requests after the last part
// get the last part again).
//
//   0  the upload server's answer (the link of a GIF)       3  the version document
//   1  the advert feed                                       4  the activity document
//   2  the notice document (notices, update, topics)        5+ one share-client operation
#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QPointer>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "app/library/WeiXinShare.h"
#include "app/notices/AdBanner.h"
#include "app/notices/NVPushAndUpdateController.h"
#include "app/platform/HttpClient.h"
#include "app/platform/NVConnection.h"
#include "app/platform/Platform.h"
#include "app/platform/SettingsStore.h"
#include "app/share/NVShareBaseClient.h"
#include "app/share/SecretStore.h"
#include "app/share/ShareConfig.h"
#include "app/shell/AppContext.h"

namespace {

using namespace nvapp;

// Keeps every request until the harness answers it, as a real client answers later.
class DeferredHttpClient final : public HttpClient {
public:
    using HttpClient::send;
    int send(const QObject* owner, const HttpRequest&, HttpCallback done) override {
        pending_.push_back({nextId_, owner != nullptr, owner, std::move(done)});
        return nextId_++;
    }
    void cancel(int id) override {
        std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
    }
    // Answers the waiting requests one at a time, each with the next of `answers`.
    void answerAll(const QList<QByteArray>& answers, int status, int maxAnswers) {
        int given = 0;
        while (!pending_.empty() && given < maxAnswers) {
            Pending next = std::move(pending_.front());
            pending_.pop_front();
            HttpResponse r;
            r.status = status;
            r.body = answers.value(std::min<qsizetype>(given, answers.size() - 1));
            if (status == 0) r.error = QStringLiteral("connection refused");
            ++given;
            // A request whose owner has gone is never answered, as with the real client.
            if (!next.owned || next.owner) next.done(r);
        }
        pending_.clear();
    }

private:
    struct Pending {
        int id;
        bool owned;
        QPointer<const QObject> owner;
        HttpCallback done;
    };
    std::deque<Pending> pending_;
    int nextId_ = 1;
};

class MemorySecretStore final : public SecretStore {
public:
    QString read(const QString& key) override { return values_.value(key); }
    bool write(const QString& key, const QString& value) override {
        if (value.isEmpty()) values_.remove(key);
        else values_.insert(key, value);
        return true;
    }
    void remove(const QString& key) override { values_.remove(key); }

private:
    QHash<QString, QString> values_;
};

constexpr int kStatuses[] = {200, 200, 200, 400, 401, 403, 500, 0};

// Every host points at one address; the double answers, so nothing leaves the process.
void configure(SettingsStore& s, SecretStore& secrets) {
    using namespace shareconfig;
    const QString host = QStringLiteral("http://127.0.0.1:9/");
    for (const char* key : {kSinaApiHost, kRenRenGraphHost, kRenRenApiHost, kTencentApiHost, kClientAddressHost,
                            config::kUploadHost, notices::kNoticeHost})
        s.setString(key, host);
    s.setString(kSinaAppKey, "key");
    s.setString(kSinaRedirectUrl, "https://example.org/cb");
    s.setString(kSinaOfficialUid, "1");
    s.setString(kRenRenAppId, "id");
    s.setString(kRenRenApiKey, "key");
    s.setString(kRenRenRedirectUrl, "https://example.org/cb");
    s.setString(kTencentAppId, "1");
    s.setString(kTencentRedirectUrl, "https://example.org/cb");
    secrets.write(kSinaAppSecret, "secret");
    secrets.write(kRenRenSecret, "secret");
}

constexpr int kClientOperations = 8;

void startClientOperation(NVShareBaseClient& client, int operation) {
    client.userId = QStringLiteral("42");
    client.accessToken = QStringLiteral("token");
    switch (operation) {
    case 0: client.requestAccessTokenWith(QStringLiteral("code")); break;
    case 1: client.getCurrentUserInfo(); break;
    case 2: client.shareWithStatus(QStringLiteral("text #topic#"), QByteArray("GIF89a", 6)); break;
    case 3: client.getAlbums(); break;
    case 4: client.getAtSearchSuggestionWithKeyword(QStringLiteral("a")); break;
    case 5: client.checkFollowedNuvat(); break;
    case 6: client.followingNuvat(); break;
    default: client.loginWithAccessToken(QStringLiteral("token")); break;
    }
}

void runShareClient(Platform& platform, DeferredHttpClient& http, int selector, const QList<QByteArray>& answers,
                    int status) {
    MemorySecretStore secrets;
    configure(*platform.settings, secrets);
    ShareContext context(platform, secrets);
    auto client = NVShareBaseClient::clientFromType((selector / kClientOperations) % 4, context);
    if (!client) return;
    startClientOperation(*client, selector % kClientOperations);
    http.answerAll(answers, status, 16);
}

void runNotices(Platform& platform, DeferredHttpClient& http, bool versionOnly, const QList<QByteArray>& answers,
                int status) {
    MemorySecretStore secrets;
    configure(*platform.settings, secrets);
    AppContext context(platform);
    NVPushAndUpdateController controller(context);
    controller.presentAlert = [](const NVCustomAlert&, std::function<void(int)>) {};
    controller.checkPeriod = 0;
    versionOnly ? controller.checkVersionUpdate() : controller.checkAllIfNeed();
    http.answerAll(answers, status, 4);
    controller.isExistSavedInfoNeedToShowThenShow();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Translations and the settings' text conversions expect an application object.
    static int argc = 1;
    static char name[] = "json_answers_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    const int selector = data[0];
    const int status = kStatuses[data[1] % std::size(kStatuses)];
    const QByteArray body(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    const QList<QByteArray> answers = body.split('\0');

    Platform platform;
    DeferredHttpClient http;
    platform.http = &http;
    switch (selector) {
    case 0: (void)WeiXinShare::linkFromUploadAnswer(body); break;
    case 1: (void)FeedAdSource::parseFeed(body); break;
    case 2: runNotices(platform, http, false, answers, status); break;
    case 3: runNotices(platform, http, true, answers, status); break;
    case 4: {
        NVConnection connection(http);
        QObject::connect(&connection, &NVConnection::didReceiveVersionInfo, &connection,
                         [](const QJsonDocument& info) { (void)info.object().value("subject").toString(); });
        connection.get(QStringLiteral("http://127.0.0.1:9/activity.json"));
        http.answerAll(answers, status, 1);
        break;
    }
    default: runShareClient(platform, http, selector - 5, answers, status); break;
    }
    return 0;
}
