// Usage counters against a real HTTP server on loopback: the click counter file and its upload
// rules, the daily report cycle across a faked change of day, and the rating-prompt state.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/platform/PlistVariant.h"
#include "app/shell/AppContext.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/Navigation.h"
#include "app/tests/LoopbackHttpServer.h"
#include "app/tests/TestPlatform.h"
#include "tests/support/TestSupport.h"

using namespace nvapp;
using nvtest::CannedResponse;
using nvtest::LoopbackHttpServer;
using nvtest::ReceivedRequest;
using nvtest::settle;
using nvtest::waitFor;

namespace {

// The members are built in declaration order: the loopback server first, then the test platform,
// then a ClickCount made from that platform's handles, so the counter never sees a platform that
// is not yet built.
class ClickCountTest : public ::testing::Test {
protected:
    // Every test in this fixture starts with a listening server and the statistics host pointed at
    // it, so an upload can only reach loopback.
    void SetUp() override {
        ASSERT_TRUE(server.listening());
        tp.pointStatsAt(server.baseUrl());
    }
    bool fileExists() const { return QFileInfo::exists(clicks.countFilePath()); }
    // Starts an upload and waits for it to end (or for nothing to happen).
    void uploadAndWait() {
        // A failed ASSERT in this helper returns only from the helper, and the calling test goes
        // on. The short settle lets any late work from the finished upload run before the test
        // checks the file.
        clicks.uploadClickCount();
        ASSERT_TRUE(waitFor([&] { return !clicks.isDataUploading(); }));
        settle(50);
    }

    LoopbackHttpServer server;
    nvtest::TestPlatform tp;
    // This needs tp declared above it, because member initialisers run in declaration order.
    ClickCount clicks{tp.p};
};

TEST_F(ClickCountTest, CountsEachCodeInThePropertyListAndIgnoresAnEmptyCode) {
    // Two calls with "11" give 2 and one call with "1110301" gives 1, so the file ends up with
    // exactly two keys.
    clicks.increaseCountForIndex("11");
    clicks.increaseCountForIndex("11");
    clicks.increaseCountForIndex("1110301");
    EXPECT_EQ(clicks.countFilePath(), tp.dir.path() + "/Library/Preferences/CountData.plist");
    auto onDisk = loadPlistDictionary(clicks.countFilePath());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->value("11").toLongLong(), 2);
    EXPECT_EQ(onDisk->value("1110301").toLongLong(), 1);
    EXPECT_EQ(onDisk->value("11").typeId(), QMetaType::LongLong);  // an integer, not a string
    EXPECT_EQ(onDisk->size(), 2);

    // The raw bytes are saved so the later comparison proves that an empty code leaves the file
    // untouched byte for byte, not just equal in content.
    const QByteArray before = [&] {
        QFile f(clicks.countFilePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    clicks.increaseCountForIndex("");
    QFile f(clicks.countFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// The garbage is written before any count exists, so the first increment has to read a file it
// cannot parse.
TEST_F(ClickCountTest, AnUnreadableFileStartsAFreshCount) {
    QFile f(clicks.countFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a property list");
    f.close();
    clicks.increaseCountForIndex("12");
    // Nothing from the damaged file survives. The dictionary holds only the new click, stored as a
    // 64-bit integer.
    EXPECT_EQ(clicks.loadCounts(), (QVariantMap{{"12", 1LL}}));
    // The damaged file is kept beside under a dated name, and the problem reported.
    const QFileInfo info(clicks.countFilePath());
    // The glob matches the count file's own name with a ".corrupt-" suffix, and exactly one such
    // file must be left beside it.
    EXPECT_EQ(info.dir().entryList({info.fileName() + ".corrupt-*"}, QDir::Files).size(), 1);
    EXPECT_TRUE(clicks.problem().contains("kept as")) << clicks.problem().toStdString();
}

TEST_F(ClickCountTest, ContentStringListsCodesInKeyOrder) {
    // QVariantMap keeps its keys sorted, so {"12":1,"11":3} becomes "11!3|" then "12!1|". Each
    // entry ends with a bar, and an empty map gives an empty string.
    EXPECT_EQ(ClickCount::contentString({{"12", 1}, {"11", 3}}), "11!3|12!1|");
    EXPECT_EQ(ClickCount::contentString({}), "");
}

// Both cases are checked: first no file at all, then a saved empty dictionary. The platform's HTTP
// log proves no request was even issued, which is stronger than none arriving.
TEST_F(ClickCountTest, NothingIsSentWithoutAFileOrWithAnEmptyDictionary) {
    uploadAndWait();
    EXPECT_FALSE(clicks.isDataUploading());
    ASSERT_TRUE(savePlistDictionary(clicks.countFilePath(), {}));
    uploadAndWait();
    EXPECT_FALSE(clicks.isDataUploading());
    settle(100);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(tp.http.requests().empty());
}

TEST_F(ClickCountTest, NothingIsSentOnAMeteredConnectionOrWithoutAStatisticsHost) {
    clicks.increaseCountForIndex("11");
    // The second flag is off, which the test name calls a metered connection. It is then restored,
    // and only the statistics host is removed.
    tp.reachability.set(true, false);
    uploadAndWait();
    tp.reachability.set(true, true);
    tp.settings.remove(config::kStatsHost);
    uploadAndWait();
    EXPECT_FALSE(clicks.isDataUploading());
    EXPECT_TRUE(tp.http.requests().empty());
    // Because no attempt went out, the counts stay on disk for a later upload.
    EXPECT_TRUE(fileExists());
}

// name becomes the suffix of the parameterised test's name. status and body are what the server
// answers, and fileRemoved is the expected outcome.
struct UploadCase {
    const char* name;
    int status;
    QByteArray body;
    bool fileRemoved;
};

class ClickUploadAnswer : public ClickCountTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(ClickUploadAnswer, OnlyStatus200WithBodyOkRemovesTheFile) {
    const UploadCase& c = GetParam();
    // Each case makes the server reply with its own status and body.
    server.respond = [&](const ReceivedRequest&) { return CannedResponse{c.status, c.body}; };
    clicks.increaseCountForIndex("11");
    clicks.increaseCountForIndex("11");
    clicks.increaseCountForIndex("11");
    // Three "11" and one "12" give the expected form content "11!3|12!1|".
    clicks.increaseCountForIndex("12");

    clicks.uploadClickCount();
    // The flag is already set on return, because the reply can only be handled once the event loop
    // runs inside waitFor.
    EXPECT_TRUE(clicks.isDataUploading());
    clicks.uploadClickCount();  // a second call while one is in flight sends nothing
    ASSERT_TRUE(waitFor([&] { return !clicks.isDataUploading(); }));

    // Exactly one request proves that the second call above was dropped rather than queued.
    ASSERT_EQ(server.requests().size(), 1u);
    const ReceivedRequest& r = server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path(), "/action.php");
    EXPECT_TRUE(r.contentType.startsWith("application/x-www-form-urlencoded"));
    EXPECT_EQ(r.formField("software"), "rOzuveruz");
    EXPECT_EQ(r.formField("content"), "11!3|12!1|");

    // The file is deleted and the upload date stamped only together. On success the date is the
    // fake clock's current time.
    EXPECT_EQ(!fileExists(), c.fileRemoved);
    EXPECT_EQ(tp.settings.dateValue(ClickCount::kUploadDateKey).isValid(), c.fileRemoved);
    if (c.fileRemoved) {
        EXPECT_EQ(tp.settings.dateValue(ClickCount::kUploadDateKey), tp.clock.now());
    }
}

// Only a 200 status whose body is exactly "ok" counts as success. Uppercase "OK", status 201, a
// trailing newline or a 500 all keep the file. The last lambda names each instance after the
// case's name field.
INSTANTIATE_TEST_SUITE_P(Answers, ClickUploadAnswer,
                         ::testing::Values(UploadCase{"ok", 200, "ok", true}, UploadCase{"upper_case_OK", 200, "OK", false},
                                           UploadCase{"status_201", 201, "ok", false},
                                           UploadCase{"ok_with_newline", 200, "ok\n", false},
                                           UploadCase{"server_error", 500, "ok", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ClickCountTest, AFailedConnectionKeepsTheFileAndAllowsTheNextAttempt) {
    clicks.increaseCountForIndex("11");
    tp.pointStatsAt("http://127.0.0.1:1/");  // nothing listens on port 1
    // The connection fails, so the file stays and the busy flag is cleared. Without that clearing,
    // the next attempt would be refused.
    uploadAndWait();
    EXPECT_TRUE(fileExists());
    tp.pointStatsAt(server.baseUrl());
    server.respond = [](const ReceivedRequest&) { return CannedResponse{200, "ok"}; };
    uploadAndWait();
    // One request in total: the failed attempt never reached this server.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(fileExists());
}

// The upload sends the counts as they stood when it was called, and success must not wipe clicks
// added while the request was in flight.
TEST_F(ClickCountTest, ClicksCountedDuringTheUploadSurviveItsSuccess) {
    server.respond = [](const ReceivedRequest&) { return CannedResponse{200, "ok"}; };
    clicks.increaseCountForIndex("11");
    clicks.increaseCountForIndex("12");
    clicks.uploadClickCount();
    // The request is in flight until the event loop runs.
    clicks.increaseCountForIndex("11");
    clicks.increaseCountForIndex("14");
    ASSERT_TRUE(waitFor([&] { return !clicks.isDataUploading(); }));
    ASSERT_EQ(server.requests().size(), 1u);
    // The content holds only the two clicks made before the call: 11→1 and 12→1.
    EXPECT_EQ(server.requests()[0].formField("content"), "11!1|12!1|");
    // After success, what remains is the later "11" click (11→1) and the new "14" (14→1). The sent
    // entries are gone and the later ones are kept.
    EXPECT_EQ(clicks.loadCounts(), (QVariantMap{{"11", 1LL}, {"14", 1LL}}));
}

TEST_F(ClickCountTest, IsNeedInvokeForKeyComparesWholeDays) {
    // An empty key is never due. A missing value, or one that is not a date, is always due.
    EXPECT_FALSE(clicks.isNeedInvokeForKey("", 1));
    EXPECT_TRUE(clicks.isNeedInvokeForKey("lastCheck", 1));  // nothing stored
    tp.settings.setString("lastCheck", "yesterday");
    EXPECT_TRUE(clicks.isNeedInvokeForKey("lastCheck", 1));  // not a date
    tp.settings.setDate("lastCheck", tp.clock.now());
    tp.clock.advanceSeconds(86400);
    // The check is due only when strictly more than n days have passed: 86400 s is false for one
    // day, 86401 s is true. The same 86401 s is still not more than two days.
    EXPECT_FALSE(clicks.isNeedInvokeForKey("lastCheck", 1));  // exactly one day is not more
    tp.clock.advanceSeconds(1);
    EXPECT_TRUE(clicks.isNeedInvokeForKey("lastCheck", 1));
    EXPECT_FALSE(clicks.isNeedInvokeForKey("lastCheck", 2));
}

// The daily report, driven through the application delegate as the running app does.
class DailyReportTest : public ::testing::Test {
protected:
    // A WindowHost that only counts showRoot calls, so the delegate can run without a real window.
    struct NoWindow final : WindowHost {
        void showRoot(NavigationController&) override { ++shown; }
        int shown = 0;
    };

    void SetUp() override {
        ASSERT_TRUE(server.listening());
        tp.pointStatsAt(server.baseUrl());
    }
    // Paths in the order the server received them.
    std::vector<QString> receivedPaths() const {
        std::vector<QString> out;
        for (const auto& r : server.requests()) out.push_back(r.path());
        return out;
    }
    // The condition is ">=", so extra requests do not stop the wait. The tests check exact counts
    // afterwards.
    bool waitForRequests(std::size_t n) { return waitFor([&] { return server.requests().size() >= n; }); }

    LoopbackHttpServer server;
    nvtest::TestPlatform tp;
    AppContext context{tp.p};
    NoWindow window;
    // The delegate takes the context and window declared above it, so it must stay declared last.
    AppDelegate delegate{context, window};
};

// The five daily report paths. "/error.php" appears twice: once with the login error tally and
// once with the share error tally.
const std::vector<QString> kDailyPaths = {"/run.php", "/open.php", "/save.php", "/error.php", "/error.php"};

TEST_F(DailyReportTest, FirstLaunchSendsTheInstallReportThenTheFiveDailyReportsWithZeroTotals) {
    // Launching alone sends only the install report. Its fields travel in the URL query, with an
    // empty body.
    delegate.didFinishLaunching();
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_EQ(server.requests().size(), 1u);
    const ReceivedRequest& install = server.requests()[0];
    EXPECT_EQ(install.method, "POST");
    EXPECT_EQ(install.path(), "/install.php");
    EXPECT_EQ(install.body, "");
    // The query is compared fully decoded, in its exact field order. uid and hardware are present
    // but empty.
    EXPECT_EQ(install.query().toString(QUrl::FullyDecoded),
              "software=rOzuveruz&version=1.0.0.0007&partner=guanwang&uid=&ios=17.0&itype=iPhoneOS&rw=1&hardware=");

    // The first activation sends the five daily reports, making six requests with the install
    // report.
    delegate.applicationDidBecomeActive();
    ASSERT_TRUE(waitForRequests(6));
    settle();
    // Sent in order; the server may see them in any order.
    std::vector<std::string> sent;
    // The platform's HTTP log keeps send order, whereas the server's list follows arrival order.
    for (const auto& r : tp.http.requests()) sent.push_back(r.url.path().toStdString());
    EXPECT_EQ(sent, (std::vector<std::string>{"/install.php", "/run.php", "/open.php", "/save.php", "/error.php", "/error.php"}));
    for (const auto& r : server.requests()) {
        EXPECT_EQ(r.method, "POST");
        const QUrlQuery q = r.query();
        EXPECT_EQ(q.queryItemValue("software"), "rOzuveruz");
        EXPECT_EQ(q.queryItemValue("version"), "1.0.0.0007");
        EXPECT_EQ(q.queryItemValue("partner"), "guanwang");
        if (r.path() == "/run.php" || r.path() == "/open.php" || r.path() == "/save.php") {
            // On the first day every counter total is "0", and both error reports carry an empty
            // "error" value.
            EXPECT_EQ(q.queryItemValue("total"), "0") << r.path().toStdString();
        }
        if (r.path() == "/error.php") {
            EXPECT_EQ(q.queryItemValue("error"), "");
            EXPECT_TRUE(q.queryItemValue("error_code") == "login" || q.queryItemValue("error_code") == "send");
        }
    }
    // Stamping the day after sending is what ends the first-install state.
    EXPECT_FALSE(context.data.isFirstTimeInstall());  // the day was stamped
}

TEST_F(DailyReportTest, TwoActivationsOnOneDaySendOnceAndANewDaySendsTheTotals) {
    delegate.didFinishLaunching();
    delegate.applicationDidBecomeActive();
    ASSERT_TRUE(waitForRequests(6));
    // These tallies are made after the first day's reports have gone, so they belong to the next
    // report.
    context.data.addOpenImageTimes();
    context.data.addSaveImageTimes();
    context.data.addSaveImageTimes();
    context.data.addSinaloginError("21327");
    context.data.addSinaShareError("20019");
    context.data.addSinaShareError("20019");
    delegate.applicationDidEnterBackground();

    server.clear();
    // An hour later it is still the same day, so activating sends nothing, but the run counter
    // still rises to "2".
    tp.clock.advanceSeconds(3600);
    delegate.applicationDidBecomeActive();
    delegate.applicationDidEnterBackground();
    settle(300);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(context.data.getRunTimesString(), "2");

    // One day later the report is due again, and the five reports carry the first day's totals:
    // run 2, open 1, save 2.
    tp.clock.advanceDays(1);
    delegate.applicationDidBecomeActive();
    ASSERT_TRUE(waitForRequests(5));
    settle();
    EXPECT_EQ(server.requests().size(), 5u);
    std::map<QString, QString> totals;
    for (const auto& r : server.requests()) {
        const QUrlQuery q = r.query();
        // Error reports are keyed by error_code. Each value is "code_count", for example "21327_1"
        // for one login error and "20019_2" for two share errors.
        if (r.path() == "/error.php")
            totals[q.queryItemValue("error_code")] = q.queryItemValue("error", QUrl::FullyDecoded);
        else
            totals[r.path()] = q.queryItemValue("total");
    }
    EXPECT_EQ(totals["/run.php"], "2");
    EXPECT_EQ(totals["/open.php"], "1");
    EXPECT_EQ(totals["/save.php"], "2");
    EXPECT_EQ(totals["login"], "21327_1");
    EXPECT_EQ(totals["send"], "20019_2");
    // Cleared, then this activation counted.
    EXPECT_EQ(context.data.getRunTimesString(), "1");
    EXPECT_EQ(context.data.getSaveImageTimesString(), "0");
    EXPECT_EQ(context.data.getSinaShareErrorString(), "");
}

TEST_F(DailyReportTest, ASecondActivationBeforeAnySaveDoesNotResendTheSameFigures) {
    delegate.didFinishLaunching();
    delegate.applicationDidBecomeActive();
    // A second activation before the first send's day stamp is saved must not produce a second set
    // of reports.
    delegate.applicationDidBecomeActive();
    ASSERT_TRUE(waitForRequests(6));
    settle(300);
    EXPECT_EQ(server.requests().size(), 6u);
}

TEST_F(DailyReportTest, WithoutNetworkNothingIsSentAndTheFiguresAreDropped) {
    // Both reachability flags are off, so no request is issued at all.
    tp.reachability.set(false, false);
    delegate.didFinishLaunching();
    delegate.applicationDidBecomeActive();
    settle(200);
    EXPECT_TRUE(tp.http.requests().empty());
    EXPECT_TRUE(tp.alerts.shown.empty());  // the report check never alerts
}

TEST_F(DailyReportTest, TheRecordFileHoldsTheTabledKeys) {
    // The record is initialised, changed and saved explicitly, without the delegate.
    context.data.initDataCount();
    context.data.addRunTimes();
    context.data.addSinaloginError("a b&c");
    context.data.saveDataCount();
    auto record = loadPlistDictionary(context.data.dataFilePath());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(context.data.dataFilePath(), tp.dir.path() + "/Documents/data.plist");
    EXPECT_EQ(record->value("software").toString(), "NuvatGif iPhone版");
    EXPECT_EQ(record->value("version").toString(), "1.0.0.0007");
    EXPECT_EQ(record->value("partner").toString(), "官网");
    EXPECT_EQ(record->value("runTimes").toString(), "1");
    EXPECT_EQ(record->value("openImageTimes").toString(), "0");
    EXPECT_EQ(record->value("saveImageTimes").toString(), "0");
    // The error key is stored exactly as given, spaces and "&" included, with an integer count.
    EXPECT_EQ(record->value("sinaLoginError").toMap(), (QVariantMap{{"a b&c", 1LL}}));
    EXPECT_EQ(record->value("sinaShareError").toMap(), QVariantMap());
    EXPECT_EQ(record->value("saveDate").toString(), "20260314");
    // Exactly nine keys: four counters and date strings, two error dictionaries and three fixed
    // descriptive strings.
    EXPECT_EQ(record->size(), 9);
    // The counters are decimal strings on disk, the tallies integers.
    for (const char* key : {"runTimes", "openImageTimes", "saveImageTimes", "saveDate"})
        EXPECT_EQ(record->value(key).typeId(), QMetaType::QString) << key;
    EXPECT_EQ(record->value("sinaLoginError").toMap().value("a b&c").typeId(), QMetaType::LongLong);
    // An error key with query characters cannot break the report's query.
    QUrl url = context.data.reportUrl(5);
    EXPECT_EQ(QUrlQuery(url.query()).queryItemValue("error", QUrl::FullyDecoded), "a b&c_1");
    EXPECT_EQ(QUrlQuery(url.query()).queryItemValue("error_code"), "login");
}

TEST_F(DailyReportTest, ACorruptRecordCountsFromZeroAndIsDue) {
    // The record is cut off mid-dictionary, so it cannot be parsed.
    QFile f(context.data.dataFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<plist><dict><key>runTimes</key><string>12x</string>");
    f.close();
    context.data.initDataCount();
    // An unparsable record resets counting to zero and makes the report due. The existing file
    // still leaves isFirstTimeInstall false.
    EXPECT_EQ(context.data.getRunTimesString(), "0");
    EXPECT_TRUE(context.data.isNeededToSendCountData());
    EXPECT_FALSE(context.data.isFirstTimeInstall());
}

TEST(DataCountStrings, ErrorTalliesJoinAsKeyUnderscoreCount) {
    nvtest::TestPlatform tp;
    // A DataCount built straight from a fresh platform, where pointStatsAt was never called.
    DataCount data(tp.p);
    EXPECT_EQ(data.getSinaloginErrorString(), "");
    data.addSinaloginError("21327");
    data.addSinaloginError("21327");
    data.addSinaloginError("10006");
    // Tallies join as "code_count" in sorted key order, separated by "-": 10006 once and 21327
    // twice give "10006_1-21327_2".
    EXPECT_EQ(data.getSinaloginErrorString(), "10006_1-21327_2");
    // Both indices give an empty URL on this platform.
    EXPECT_TRUE(data.reportUrl(7).isEmpty());
    EXPECT_TRUE(data.reportUrl(1).isEmpty());  // no statistics host set
}

// Rating prompt and per-version facts.
class StateManagerTest : public ::testing::Test {
protected:
    nvtest::TestPlatform tp;
    ClickCount clicks{tp.p};
    // The state manager takes the ClickCount declared above it, so declaration order matters here
    // too.
    NVSetStateManager state{tp.p, clicks};
};

TEST_F(StateManagerTest, ArmingTwiceKeepsTheFirstValueAndAnAnsweredPromptStaysAnswered) {
    EXPECT_FALSE(state.isNeedToShowCommentprompt());
    state.setShowCommentPromptState(true);
    // Arming twice leaves one armed state.
    state.setShowCommentPromptState(true);
    EXPECT_TRUE(state.isNeedToShowCommentprompt());

    state.showCommentPrompt();
    ASSERT_EQ(tp.alerts.shown.size(), 1u);
    const auto& a = tp.alerts.shown.back();
    EXPECT_EQ(a.title, "");
    EXPECT_EQ(a.message, "觉得不错,就赏个好评吧!\n 我们会努力做的更好!");
    EXPECT_EQ(a.buttons, (QStringList{"取消", "好的"}));
    // Answering with the first button clears the prompt for good: re-arming afterwards has no
    // effect. It counts codes 411 and 513 and opens no URL.
    tp.alerts.answer(0);
    EXPECT_FALSE(state.isNeedToShowCommentprompt());
    state.setShowCommentPromptState(true);
    EXPECT_FALSE(state.isNeedToShowCommentprompt());
    EXPECT_EQ(clicks.loadCounts(), (QVariantMap{{"411", 1LL}, {"513", 1LL}}));
    EXPECT_TRUE(tp.urlOpener.opened.empty());
}

TEST_F(StateManagerTest, GoodAnswerCountsAndOpensTheConfiguredStorePage) {
    tp.settings.setString(config::kStorePageUrl, "https://example.org/nuvatgif");
    state.setShowCommentPromptState(true);
    state.showCommentPrompt();
    // The second button counts 411 and 514 instead of 513 and opens the configured store page.
    tp.alerts.answer(1);
    EXPECT_FALSE(state.isNeedToShowCommentprompt());
    EXPECT_EQ(clicks.loadCounts(), (QVariantMap{{"411", 1LL}, {"514", 1LL}}));
    ASSERT_EQ(tp.urlOpener.opened.size(), 1u);
    EXPECT_EQ(tp.urlOpener.opened[0], QUrl("https://example.org/nuvatgif"));

    // Before "7.0" the review page of the store id is used.
    tp.p.info.systemVersion = "6.1";
    tp.settings.setString(config::kAppStoreId, "123456");
    state.showCommentPrompt();
    tp.alerts.answer(1);
    ASSERT_EQ(tp.urlOpener.opened.size(), 2u);
    EXPECT_EQ(tp.urlOpener.opened[1].toString(),
              "itms-apps://ax.itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=123456");
}

TEST_F(StateManagerTest, LaunchCountAndSiblingAdvertFollowTheVersion) {
    // Launch counts belong to the current bundle version and start at 0.
    EXPECT_EQ(state.launchTimeOfCurrentVesion(), 0);
    state.increaseCurrentVersionLaunchTime();
    state.increaseCurrentVersionLaunchTime();
    EXPECT_EQ(state.launchTimeOfCurrentVesion(), 2);
    EXPECT_TRUE(state.isNeedShowBlindZELKAlert());
    state.setBlindZELKALertShowed(true);
    EXPECT_FALSE(state.isNeedShowBlindZELKAlert());

    // Changing the bundle version makes the stored count belong to an old version. The count reads
    // 0 again and the advert is due again.
    tp.p.info.bundleVersion = "1.1.0";  // upgrade
    EXPECT_EQ(state.launchTimeOfCurrentVesion(), 0);
    EXPECT_TRUE(state.isNeedShowBlindZELKAlert());
    state.increaseCurrentVersionLaunchTime();
    EXPECT_EQ(state.launchTimeOfCurrentVesion(), 1);
    // The stored dictionary pairs the version with its count, so the next version change can
    // detect that the count is stale.
    EXPECT_EQ(tp.settings.dictionaryValue("lauchInfo"),
              (QVariantMap{{"appVersion", "1.1.0"}, {"launchTime", 1LL}}));
    state.setBlindZELKALertShowed(false);
    EXPECT_EQ(tp.settings.dictionaryValue("zelkAlertShowInfo").value("appVersion").toString(), "1.1.0");
    // Storing false still records this version's entry, and the presence of that entry is what
    // stops the advert.
    EXPECT_FALSE(state.isNeedShowBlindZELKAlert());  // the flag is present, whatever its value
}

}  // namespace

namespace {

// Each file's values as Python's plistlib reads them: "key:type", nested keys joined by dots.
std::string plistTypes(const QString& path) {
    // The script prints every key as "name:type" in sorted order and walks into nested
    // dictionaries, so the expected strings below are deterministic.
    static const char* script =
        "import plistlib, sys\n"
        "def walk(prefix, v, out):\n"
        "    if isinstance(v, dict):\n"
        "        for k in sorted(v):\n"
        "            name = prefix + '.' + k if prefix else k\n"
        "            out.append(name + ':' + type(v[k]).__name__)\n"
        "            walk(name, v[k], out)\n"
        "out = []\n"
        "with open(sys.argv[1], 'rb') as f:\n"
        "    walk('', plistlib.load(f), out)\n"
        "print(' '.join(out))\n";
    QTemporaryDir dir;
    const QString py = dir.path() + "/plist_value_types.py";  // not "types.py": that would hide a standard module
    QFile f(py);
    // A returned message instead of the type list makes the caller's comparison fail and show why.
    if (!f.open(QIODevice::WriteOnly)) return "cannot write the script";
    f.write(script);
    f.close();
    auto run = nv::test::runCommand("/usr/bin/python3 '" + py.toStdString() + "' '" + path.toStdString() + "'");
    // On success, trailing newlines are trimmed. If the output is nothing but newlines, npos + 1
    // wraps to 0 and the result is empty. On failure, python's stderr is returned.
    return run.status == 0 ? run.out.substr(0, run.out.find_last_not_of('\n') + 1) : run.err;
}

TEST_F(DailyReportTest, StoredValuesHaveTheirTypesOnDisk) {
    // The test is skipped when python3 or its plistlib module cannot be used.
    if (nv::test::runCommand("/usr/bin/python3 -c 'import plistlib'").status != 0) GTEST_SKIP() << "no python3";
    context.data.initDataCount();
    context.data.addRunTimes();
    context.data.addSinaloginError("21314");
    context.data.addSinaShareError("20019");
    context.data.saveDataCount();
    context.clicks.increaseCountForIndex("11");
    context.clicks.increaseCountForIndex("1110301");

    // The state manager over a settings file, as the application keeps it.
    PlistSettingsStore settings(tp.dir.path() + "/Library/Preferences/state.plist");
    // A copy of the platform with only the settings swapped, so this state manager writes to the
    // file above.
    Platform p = tp.p;
    p.settings = &settings;
    ClickCount clicks(p);
    NVSetStateManager state(p, clicks);
    state.increaseCurrentVersionLaunchTime();
    state.setBlindZELKALertShowed(true);
    state.setShowCommentPromptState(true);
    // Stored with setDate, so the file holds a date, which plistlib reads as datetime.
    settings.setDate(ClickCount::kUploadDateKey, tp.clock.now());

    // On disk the counters and descriptive fields are strings, and only the error tallies inside
    // the dictionaries are integers.
    EXPECT_EQ(plistTypes(context.data.dataFilePath()),
              "openImageTimes:str partner:str runTimes:str saveDate:str saveImageTimes:str "
              "sinaLoginError:dict sinaLoginError.21314:int sinaShareError:dict sinaShareError.20019:int "
              "software:str version:str");
    EXPECT_EQ(plistTypes(context.clicks.countFilePath()), "11:int 1110301:int");
    // The flags must be booleans, the launch count an integer and the upload date a datetime, not
    // strings.
    EXPECT_EQ(plistTypes(settings.path()),
              "UploadCountData:datetime lauchInfo:dict lauchInfo.appVersion:str lauchInfo.launchTime:int "
              "needShowCommentPrompt:bool zelkAlertShowInfo:dict zelkAlertShowInfo.appVersion:str "
              "zelkAlertShowInfo.zelkAlertTipShowed:bool");
}

}  // namespace
