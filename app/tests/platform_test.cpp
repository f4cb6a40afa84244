// Platform stand-ins: the settings store on disk, queues and delayed calls, notifications,
// the network check, and HTTP and JSON fetches against a loopback server.

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

#include "app/platform/NVConnection.h"
#include "app/platform/Platform.h"
#include "app/platform/PlistVariant.h"
#include "app/tests/LoopbackHttpServer.h"

using namespace nvapp;
using nvtest::CannedResponse;
using nvtest::LoopbackHttpServer;
using nvtest::ReceivedRequest;
using nvtest::waitFor;

namespace {

// A second store on the same path, made after the first is destroyed, must read back every type
// the first wrote.
TEST(PlistSettingsStoreTest, EveryTypeSurvivesARestartAndEachWriteIsOnDisk) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/prefs.plist";
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000);
    {
        PlistSettingsStore s(path);
        s.setBool("b", true);
        // The file exists right after the first write, so writes are not deferred to destruction.
        EXPECT_TRUE(QFile::exists(path));  // synchronised at once
        s.setInt("i", -42);
        s.setValue("d", 2.5);
        s.setString("s", "中文 & <xml>");
        s.setDate("t", when);
        // Integers are compared as qlonglong (3LL), which is how they come back from the file.
        s.setDictionary("m", {{"appVersion", "1.0.0"}, {"launchTime", 3LL}});
        s.setValue("l", QVariantList{1LL, "x"});
        s.setValue("gone", "x");
        s.remove("gone");
    }
    PlistSettingsStore s(path);
    EXPECT_TRUE(s.boolValue("b"));
    EXPECT_EQ(s.intValue("i"), -42);
    EXPECT_DOUBLE_EQ(s.doubleValue("d"), 2.5);
    EXPECT_EQ(s.stringValue("s"), "中文 & <xml>");
    EXPECT_EQ(s.dateValue("t"), when);
    EXPECT_EQ(s.dictionaryValue("m"), (QVariantMap{{"appVersion", "1.0.0"}, {"launchTime", 3LL}}));
    EXPECT_EQ(s.value("l").toList(), (QVariantList{1LL, "x"}));
    EXPECT_FALSE(s.contains("gone"));
    // Typed reads of other types fall back.
    EXPECT_FALSE(s.dateValue("s").isValid());
    EXPECT_TRUE(s.dictionaryValue("s").isEmpty());
    EXPECT_EQ(s.intValue("s", 7), 7);
    EXPECT_EQ(s.intValue("missing", 5), 5);
}

TEST(PlistSettingsStoreTest, AnUnreadableFileStartsEmptyAndIsReplacedAtTheNextWrite) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/prefs.plist";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is passed explicitly, because the literal starts with a NUL byte that would
    // otherwise end it.
    f.write("\x00\x01garbage", 9);
    f.close();
    PlistSettingsStore s(path);
    EXPECT_TRUE(s.all().isEmpty());
    s.setInt("k", 1);
    // The first write replaces the unreadable file with a valid one holding only the new key.
    EXPECT_EQ(loadPlistDictionary(path).value_or(QVariantMap()), (QVariantMap{{"k", 1LL}}));
    // The damaged file is kept beside under a dated name, unchanged.
    const QStringList kept = QDir(dir.path()).entryList({"prefs.plist.corrupt-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile aside(dir.path() + "/" + kept.front());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("\x00\x01garbage", 9));
}

TEST(PlistVariantTest, ARootThatIsNotADictionaryIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/a.plist";
    // A plist whose root is an array is written atomically and must be refused on load. A missing
    // file is refused the same way.
    nv::PlistPtr array(plist_new_array());
    ASSERT_TRUE(nv::savePlistXmlAtomic(path.toStdString(), array.get()).ok());
    EXPECT_FALSE(loadPlistDictionary(path).has_value());
    EXPECT_FALSE(loadPlistDictionary(dir.path() + "/missing.plist").has_value());
}

TEST(ManualSchedulerTest, RunsDueCallsInDueOrderAndHonoursCancel) {
    ManualScheduler s;
    std::vector<int> ran;
    // The id returned by callAfter is the handle that cancel takes.
    s.callAfter(300, [&] { ran.push_back(3); });
    int cancelled = s.callAfter(200, [&] { ran.push_back(2); });
    // The call at 100 schedules another 50 ms later, at 150. That is still within advance(299), so
    // it runs during the same advance.
    s.callAfter(100, [&] {
        ran.push_back(1);
        s.callAfter(50, [&] { ran.push_back(15); });  // scheduled from a call
    });
    s.cancel(cancelled);
    s.advance(299);
    EXPECT_EQ(ran, (std::vector<int>{1, 15}));
    // advance is cumulative: 299 + 1 reaches the due time of 300, which counts as due.
    s.advance(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 15, 3}));
    EXPECT_EQ(s.pending(), 0u);
}

TEST(QtSchedulerTest, CallsBackOnTheMainThreadAfterTheDelay) {
    QtScheduler s;
    bool ran = false, cancelledRan = false;
    // Records whether the delayed call ran on the main thread.
    s.callAfter(20, [&] { ran = isMainThread(); });
    int id = s.callAfter(10, [&] { cancelledRan = true; });
    s.cancel(id);
    ASSERT_TRUE(waitFor([&] { return ran; }, 2000));
    // The extra wait gives the cancelled 10 ms call time to run if cancel had failed.
    nvtest::settle(30);
    EXPECT_FALSE(cancelledRan);
}

TEST(SerialQueueTest, RunsOneOperationAtATimeInOrderOffTheMainThread) {
    SerialQueue queue("cameraQueue");
    // running counts the operations in progress. Its maximum reaching 1 proves no two ever
    // overlapped, and the 2 ms sleep widens the window for an overlap.
    std::atomic<int> running{0}, maxRunning{0};
    std::vector<int> order;
    std::mutex m;
    for (int i = 0; i < 8; ++i)
        queue.addOperation([&, i] {
            int now = ++running;
            maxRunning = std::max(maxRunning.load(), now);
            EXPECT_FALSE(isMainThread());
            QThread::msleep(2);
            {
                // order is written from the worker thread and read on the main one, hence the
                // mutex.
                std::lock_guard lock(m);
                order.push_back(i);
            }
            --running;
        });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(maxRunning.load(), 1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(SerialQueueTest, AnOperationHandsItsResultToTheMainThreadWithoutWaiting) {
    SerialQueue queue;
    std::atomic<bool> operationEnded{false};
    int result = 0;
    queue.addOperation([&] {
        // performOnMain only queues the callback. Getting 42 proves it ran on the main thread, -1
        // would mean the wrong thread, and 0 means it has not run yet.
        performOnMain([&] { result = isMainThread() ? 42 : -1; });
        operationEnded = true;  // reached before the main thread has run anything
    });
    ASSERT_TRUE(waitFor([&] { return result != 0; }));
    EXPECT_TRUE(operationEnded.load());
    EXPECT_EQ(result, 42);
}

// Stopping waits for the running operation and drops the queued ones, but serves no events
// meanwhile: a stop from a screen's destructor must not run other code of the application
// half-way through that destructor.
TEST(SerialQueueTest, StoppingWaitsForTheRunningOperationWithoutServingEvents) {
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    bool eventServed = false;
    QObject context;
    // A zero-delay timer is queued before the queue is destroyed. It can fire only if someone
    // serves events.
    QTimer::singleShot(0, &context, [&] { eventServed = true; });
    {
        // Destroying the queue at the end of this block stops it while the first operation is
        // still sleeping.
        SerialQueue queue;
        queue.addOperation([&] {
            started = true;
            QThread::msleep(30);
            ended = true;
        });
        // This operation is still queued when the queue stops, so it must be dropped rather than
        // run.
        queue.addOperation([] { FAIL() << "a dropped operation ran"; });
        while (!started) QThread::msleep(1);
    }
    // The destructor waited for the running operation to finish.
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(eventServed) << "events were served while the queue stopped";
    // Only an explicit settle serves the pending timer.
    nvtest::settle(5);
    EXPECT_TRUE(eventServed);
}

TEST(NotificationCenterTest, DeliversByNameToCurrentObservers) {
    NotificationCenter center;
    std::vector<std::string> got;
    // The observer id kept here lets the second observer remove the first during delivery.
    int a = center.addObserver("AppBecomeActive", [&](const QVariantMap&) { got.push_back("a"); });
    center.addObserver("Other", [&](const QVariantMap&) { got.push_back("other"); });
    center.addObserver("AppBecomeActive", [&](const QVariantMap& info) {
        got.push_back("b:" + info.value("k").toString().toStdString());
        center.removeObserver(a);
    });
    // Observers run in registration order. a has already run when b removes it, so the first post
    // reaches both and the second post reaches only b, with empty info giving "b:".
    center.post("AppBecomeActive", {{"k", "v"}});
    center.post("AppBecomeActive");
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b:v", "b:"}));
    EXPECT_EQ(center.observerCount("AppBecomeActive"), 1u);
}

TEST(NetInterfaceTest, AlertsOnlyWhenAskedAndOffline) {
    FixedReachability reach(false, false);
    RecordingAlertPresenter alerts;
    NetInterface net(reach, &alerts);
    // Offline but not asked to alert: false, with no alert.
    EXPECT_FALSE(net.isNetworkCanUse(false));
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_FALSE(net.isNetworkCanUse(true));
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].title, "提示");
    EXPECT_EQ(alerts.shown[0].message, "当前无网络可以使用，请确保您已经开启GPRS或WIFI");
    EXPECT_EQ(alerts.shown[0].buttons, QStringList{"确定"});
    // Once reachability reports a usable connection, the check passes and adds no alert.
    reach.set(true, false);
    EXPECT_TRUE(net.isNetworkCanUse(true));
    EXPECT_EQ(alerts.shown.size(), 1u);
}

TEST(PlatformTest, ServiceUrlsNeedAnHttpHostSetting) {
    MemorySettingsStore settings;
    Platform p;
    p.settings = &settings;
    // No host setting gives an empty url, and so does a non-http scheme.
    EXPECT_TRUE(p.serviceUrl(config::kStatsHost, "action.php").isEmpty());
    settings.setString(config::kStatsHost, "ftp://example.org/");
    EXPECT_TRUE(p.serviceUrl(config::kStatsHost, "action.php").isEmpty());
    settings.setString(config::kStatsHost, "http://stats.example.org/v1");
    EXPECT_EQ(p.serviceUrl(config::kStatsHost, "run.php?total=3").toString(), "http://stats.example.org/v1/run.php?total=3");
}

TEST(HttpClientTest, FormAndMultipartPostsArriveIntactWithCallbacksOnTheMainThread) {
    LoopbackHttpServer server;
    // The server echoes the body size, so every answer starts with "got ".
    server.respond = [](const ReceivedRequest& r) { return CannedResponse{200, "got " + QByteArray::number(r.body.size())}; };
    QtHttpClient http;
    std::vector<HttpResponse> responses;
    bool allOnMain = true;
    auto done = [&](const HttpResponse& r) {
        allOnMain = allOnMain && isMainThread();
        responses.push_back(r);
    };
    // Field names and values with a space, &, = and non-ASCII text must round-trip through form
    // encoding.
    http.send(HttpRequest::formPost(QUrl(server.baseUrl() + "form"), {{"a b", "x&y=z"}, {"中", "文"}}), done);
    // The file body holds CRLF, a fake boundary line and a NUL byte. The explicit 26-byte length
    // keeps the bytes after the NUL.
    QByteArray gif("GIF89a\r\n--not-a-boundary\0\x01", 26);
    http.send(HttpRequest::multipartPost(QUrl(server.baseUrl() + "upload"),
                                         {{"status", QByteArray("你好"), {}, {}}, {"pic", gif, "a.gif", "image/gif"}}),
              done);
    ASSERT_TRUE(waitFor([&] { return responses.size() == 2; }));
    EXPECT_TRUE(allOnMain);
    for (const auto& r : responses) {
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(r.transportOk());
        EXPECT_TRUE(r.body.startsWith("got "));
    }
    ASSERT_EQ(server.requests().size(), 2u);
    const ReceivedRequest* form = nullptr;
    const ReceivedRequest* multi = nullptr;
    // The two requests may arrive in either order, so they are told apart by path.
    for (const auto& r : server.requests()) (r.path() == "/form" ? form : multi) = &r;
    ASSERT_TRUE(form && multi);
    EXPECT_EQ(form->formField("a b"), "x&y=z");
    EXPECT_EQ(form->formField("中"), "文");
    ASSERT_TRUE(multi->contentType.startsWith("multipart/form-data; boundary="));
    // The boundary is whatever follows the '=' in the multipart content type.
    const QByteArray boundary = multi->contentType.mid(multi->contentType.indexOf('=') + 1);
    // The file part must carry its bytes unchanged, directly followed by the closing boundary.
    EXPECT_TRUE(multi->body.contains("name=\"pic\"; filename=\"a.gif\"\r\nContent-Type: image/gif\r\n\r\n" + gif + "\r\n--" +
                                     boundary + "--\r\n"));
    // A part without a file name is sent as UTF-8 plain text.
    EXPECT_TRUE(multi->body.contains("name=\"status\"\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n你好\r\n"));
}

TEST(HttpClientTest, AnErrorStatusIsAResponseAndARefusedConnectionIsAFailure) {
    LoopbackHttpServer server;
    server.respond = [](const ReceivedRequest&) { return CannedResponse{404, "missing"}; };
    QtHttpClient http;
    HttpResponse notFound, refused;
    bool a = false, b = false;
    http.send(HttpRequest::get(QUrl(server.baseUrl() + "x")), [&](const HttpResponse& r) { notFound = r, a = true; });
    // Port 1 on loopback is expected to refuse the connection.
    http.send(HttpRequest::get(QUrl("http://127.0.0.1:1/")), [&](const HttpResponse& r) { refused = r, b = true; });
    ASSERT_TRUE(waitFor([&] { return a && b; }));
    EXPECT_EQ(notFound.status, 404);
    EXPECT_EQ(notFound.body, "missing");
    // An HTTP error status still counts as transport success, with its status and body kept.
    EXPECT_TRUE(notFound.transportOk());
    // A refused connection gives status 0 and a transport failure.
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.transportOk());
}

// A request belongs to its owner: when the owner goes first, neither the answer nor the progress
// reports run; an owner that stays hears the answer once.
TEST(HttpClientTest, AnAnswerWhoseOwnerHasGoneIsNeverDelivered) {
    LoopbackHttpServer server;
    // A 64 KiB body gives the request time to be in flight and to report progress.
    server.respond = [](const ReceivedRequest&) { return CannedResponse{200, QByteArray(64 * 1024, 'x'), 300}; };
    QtHttpClient http;
    // The recording wrapper must honour ownership just as the plain client does.
    RecordingHttpClient recording(&http);
    struct Case {
        const char* what;
        HttpClient* client;
        bool ownerGoes;
    };
    const Case cases[] = {
        {"owner stays", &http, false},
        {"owner goes", &http, true},
        {"owner goes, through the recording client", &recording, true},
    };
    for (const Case& c : cases) {
        auto owner = std::make_unique<QObject>();
        int answers = 0, progress = 0;
        HttpRequest request = HttpRequest::get(QUrl(server.baseUrl() + "slow"));
        request.downloadProgress = [&](qint64, qint64) { ++progress; };
        c.client->send(owner.get(), request, [&](const HttpResponse&) { ++answers; });
        // The owner is destroyed right after sending, before any answer can arrive.
        if (c.ownerGoes) owner.reset();
        nvtest::settle(600);
        EXPECT_EQ(answers, c.ownerGoes ? 0 : 1) << c.what;
        // Progress is checked only for a departed owner, because the count for a delivered answer
        // depends on how the body is split.
        if (c.ownerGoes) {
            EXPECT_EQ(progress, 0) << c.what;
        }
    }
}

// Collects the connection's two signals. The receiver object is the context of both connections,
// so they end with the probe.
struct ConnectionProbe {
    explicit ConnectionProbe(NVConnection& c) {
        QObject::connect(&c, &NVConnection::didReceiveVersionInfo, &receiver,
                         [this](const QJsonDocument& info) { infos.push_back(info); });
        QObject::connect(&c, &NVConnection::connectionDidFailWithError, &receiver,
                         [this](const QString& e) { errors.push_back(e); });
    }
    QObject receiver;
    std::vector<QJsonDocument> infos;
    std::vector<QString> errors;
};

TEST(NVConnectionTest, RemovesCrLfPairsParsesJsonAndReportsFailures) {
    LoopbackHttpServer server;
    server.respond = [](const ReceivedRequest& r) {
        // CRLF pairs sit both between tokens and inside a string value.
        if (r.path() == "/json") return CannedResponse{200, "{\"version\":\r\n \"2.0\",\r\n\"note\":\"a\r\nb\"}"};
        if (r.path() == "/empty") return CannedResponse{200, ""};
        return CannedResponse{200, "<html>"};
    };
    QtHttpClient http;
    NVConnection c(http);
    ConnectionProbe probe(c);
    c.get(server.baseUrl() + "json");
    ASSERT_TRUE(waitFor([&] { return !c.isLoading(); }));
    ASSERT_EQ(probe.infos.size(), 1u);
    EXPECT_EQ(probe.infos[0].object().value("version").toString(), "2.0");
    // Unlike the notice parser, which turns CRLF into a marker, this connection drops each pair,
    // so "a\r\nb" becomes "ab".
    EXPECT_EQ(probe.infos[0].object().value("note").toString(), "ab");

    c.get(server.baseUrl() + "empty");
    ASSERT_TRUE(waitFor([&] { return !c.isLoading(); }));
    c.get(server.baseUrl() + "html");
    ASSERT_TRUE(waitFor([&] { return !c.isLoading(); }));
    c.get("http://127.0.0.1:1/");
    ASSERT_TRUE(waitFor([&] { return !c.isLoading(); }));
    // An empty body emits neither signal.
    EXPECT_EQ(probe.infos.size(), 1u);  // nothing for an empty body
    // The two errors come from the HTML body (not JSON) and from the refused port.
    EXPECT_EQ(probe.errors.size(), 2u);  // not JSON; refused

    c.get(server.baseUrl() + "json");
    // Cancelling right after get means the settle that follows must bring no signal at all.
    c.cancel();  // a cancelled fetch reports nothing
    nvtest::settle(200);
    EXPECT_EQ(probe.infos.size(), 1u);
    EXPECT_EQ(probe.errors.size(), 2u);
}

TEST(NVConnectionTest, NothingIsDeliveredAfterTheConnectionOrItsReceiverHasGone) {
    LoopbackHttpServer server;
    // The third field of the response slows the answer enough to destroy things while it is in
    // flight.
    server.respond = [](const ReceivedRequest&) { return CannedResponse{200, "{\"a\":1}", 200}; };
    QtHttpClient http;
    {  // The receiver goes: the connection's answer reaches no one.
        NVConnection c(http);
        int heard = 0;
        auto receiver = std::make_unique<QObject>();
        QObject::connect(&c, &NVConnection::didReceiveVersionInfo, receiver.get(), [&] { ++heard; });
        c.get(server.baseUrl() + "a");
        // The receiver goes first, so Qt drops its connection and the answer reaches no one.
        receiver.reset();
        ASSERT_TRUE(waitFor([&] { return !c.isLoading(); }));
        EXPECT_EQ(heard, 0);
    }
    {  // The connection goes with its fetch in flight: the fetch is abandoned.
        QObject receiver;
        int heard = 0;
        auto c = std::make_unique<NVConnection>(http);
        QObject::connect(c.get(), &NVConnection::didReceiveVersionInfo, &receiver, [&] { ++heard; });
        QObject::connect(c.get(), &NVConnection::connectionDidFailWithError, &receiver, [&] { ++heard; });
        c->get(server.baseUrl() + "b");
        // The connection is destroyed with its fetch in flight.
        c.reset();
        nvtest::settle(400);
        EXPECT_EQ(heard, 0);
    }
}

TEST(SystemInfoTest, VersionsCompareNumerically) {
    EXPECT_LT(compareVersions("6.1", "7.0"), 0);
    // Parts compare as numbers, so "10.0" is above "7.0" even though a text comparison would put
    // it below.
    EXPECT_GT(compareVersions("10.0", "7.0"), 0);
    // "7" compares equal to "7.0.0".
    EXPECT_EQ(compareVersions("7", "7.0.0"), 0);
}

}  // namespace

namespace {

// Lists the copies of a damaged file, kept beside it under the pattern name.corrupt-*.
QStringList keptCopies(const QString& folder, const QString& name) {
    return QDir(folder).entryList({name + ".corrupt-*"}, QDir::Files);
}

}  // namespace

TEST(SettingsFileSafety, ADamagedFileIsKeptBesideUnderADatedNameAndReported) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/prefs.plist";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Truncated XML, which cannot be loaded.
    f.write("<?xml version=\"1.0\"?><plist><dict><key>half");
    f.close();
    PlistSettingsStore s(path);
    EXPECT_TRUE(s.all().isEmpty());
    // The store starts empty and reports where the damaged copy was kept.
    EXPECT_TRUE(s.problem().contains("kept as")) << s.problem().toStdString();
    const QStringList kept = keptCopies(dir.path(), "prefs.plist");
    ASSERT_EQ(kept.size(), 1);
    QFile copy(dir.path() + "/" + kept.front());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The kept copy is byte-for-byte the damaged file.
    EXPECT_EQ(copy.readAll(), QByteArray("<?xml version=\"1.0\"?><plist><dict><key>half"));
    s.setInt("k", 1);
    EXPECT_EQ(loadPlistDictionary(path).value_or(QVariantMap()), (QVariantMap{{"k", 1LL}}));
}

TEST(SettingsFileSafety, TwoWritersOfOneFileLoseNothing) {
    // Two stores on one file stand for the app and a second process: each change is a locked
    // read-modify-write, so neither overwrites the other's keys.
    QTemporaryDir dir;
    const QString path = dir.path() + "/prefs.plist";
    PlistSettingsStore a(path), b(path);
    for (int i = 0; i < 20; ++i) {
        a.setInt(QStringLiteral("a%1").arg(i), i);
        b.setInt(QStringLiteral("b%1").arg(i), i);
    }
    b.remove("a3");
    const QVariantMap onDisk = loadPlistDictionary(path).value_or(QVariantMap());
    // 20 keys from each store make 40, and removing a3 leaves 39, so neither writer lost the
    // other's keys.
    EXPECT_EQ(onDisk.size(), 39);
    EXPECT_FALSE(onDisk.contains("a3"));
    // b's in-memory view matches the disk, so b picked up a's writes during its own writes.
    EXPECT_EQ(b.all(), onDisk);
}

TEST(SettingsFileSafety, AFailedWriteIsReportedAndTheValueKeptForTheRun) {
    QTemporaryDir dir;
    // A file where the folder should be: every write fails, whoever runs the test.
    QFile blocker(dir.path() + "/prefs");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PlistSettingsStore s(dir.path() + "/prefs/settings.plist");
    s.setInt("k", 5);
    // The value is kept in memory for the run even though the write failed.
    EXPECT_EQ(s.intValue("k"), 5);
    // The failure is reported through problem().
    EXPECT_FALSE(s.problem().isEmpty());
}
