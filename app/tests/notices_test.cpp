// Notices and update offers against a notice server on loopback: the filter, parking, the cap
// on answered ids, the numbered message, the buttons and their event codes, update types, the
// forced check's messages, default topics and servers that answer garbage or nothing.

#include <QJsonDocument>
#include <algorithm>
#include <gtest/gtest.h>

#include "app/notices/NVPushAndUpdateController.h"
#include "app/notices/NoticeHomeHooks.h"
#include "app/shell/AppContext.h"
#include "app/shell/NVPZGifMakerVC.h"
#include "app/tests/LoopbackHttpServer.h"
#include "app/tests/TestPlatform.h"

using namespace nvapp;
using namespace nvapp::notices;
using nvtest::CannedResponse;
using nvtest::LoopbackHttpServer;
using nvtest::waitFor;

namespace {

// Parses a JSON literal into an object. A malformed literal or a non-object root gives an empty
// object, so a broken case turns into an id-less notice rather than a crash.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// One alert handed to the controller's presentAlert hook, kept with the callback the test calls to
// simulate a press of the button at a given index.
struct Shown {
    NVCustomAlert alert;
    std::function<void(int)> press;
};

class NoticeTest : public ::testing::Test {
protected:
    NoticeTest() {
        // Points the controller at the loopback server. Without this setting nothing is fetched at
        // all, as WithoutANoticeHostNothingIsFetched shows.
        tp.settings.setString(kNoticeHost, server.baseUrl());
        // The version that the version gates and update offers are weighed against. For example,
        // an offer of "1.3" counts as newer, while "1.2.0" does not.
        tp.p.info.bundleVersion = "1.2.0";
        // Records each of these five names in the order they are posted. The tests compare these
        // sequences to tell which way a check ended.
        for (const char* name : {kPushInfoShow, kVersionUpdateShow, kCheckNewVersion, kCheckFinishNoShow, kVersionCheckFinished})
            tp.notifications.addObserver(name, [this, name](const QVariantMap&) { posted.push_back(name); });
    }
    // A fresh controller whose audience triple matches the filter cases. Its alerts are captured
    // in shown instead of being displayed, so each press can be driven by hand.
    std::unique_ptr<NVPushAndUpdateController> makeController() {
        auto c = std::make_unique<NVPushAndUpdateController>(context);
        c->audience = {"1.2.0", "12", "Standard PC"};
        c->presentAlert = [this](const NVCustomAlert& a, std::function<void(int)> press) { shown.push_back({a, press}); };
        c->setAppName({});
        return c;
    }
    // Replaces the server's handler, so every request gets this body and status until the next
    // call.
    void serve(const QByteArray& body, int status = 200) {
        server.respond = [body, status](const nvtest::ReceivedRequest&) { return CannedResponse{status, body}; };
    }
    // Runs a periodic check and waits for its end.
    void checkAll(NVPushAndUpdateController& c) {
        // Counting from the current size lets the wait tell this check's post apart from earlier
        // ones. Both conditions are needed, because the checking flag alone could drop before the
        // ending name is posted.
        const auto before = posted.size();
        c.checkAllIfNeed();
        ASSERT_TRUE(waitFor([&] { return !c.isCheckingAll() && posted.size() > before; }));
    }
    // Reads the stored count for an event code. A code that was never clicked reads as 0, because
    // toInt on a missing value gives 0.
    int clicks(const char* code) {
        return context.clicks.loadCounts().value(QString::fromLatin1(code)).toInt();
    }

    // Members are built in declaration order. The server comes first so its address exists in the
    // constructor body, and tp precedes context, which is built from tp.p.
    LoopbackHttpServer server;
    nvtest::TestPlatform tp;
    AppContext context{tp.p};
    std::vector<std::string> posted;
    std::vector<Shown> shown;
};

// As the cases show, a version gate (vertype with version) and the system and device gates must
// all pass. With app 1.2.0, vertype 1 passes for "1.1.9", vertype 2 passes for "1.10" (10 > 2) but
// not for "1.2", and vertype 3 passes for an equal version. An unknown ostype 5 passes. devicetype
// 1 needs the device in the list, and devicetype 2 needs it absent.
TEST_F(NoticeTest, TheFilterWeighsIdsVersionsSystemAndDevice) {
    struct Case {
        const char* notice;
        bool shown;
    } cases[] = {
        {R"({"id":1})", true},
        {R"({"id":7})", false},  // answered before
        {R"({"id":2,"vertype":1,"version":"1.2.0"})", false},
        {R"({"id":2,"vertype":1,"version":"1.1.9"})", true},
        {R"({"id":2,"vertype":2,"version":"1.10"})", true},
        {R"({"id":2,"vertype":2,"version":"1.2"})", false},
        {R"({"id":2,"vertype":3,"version":"1.2.0"})", true},
        {R"({"id":2,"vertype":1})", true},  // a gate needs both keys
        {R"({"id":3,"ostype":1,"osversion":"11"})", true},
        {R"({"id":3,"ostype":2,"osversion":"11"})", false},
        {R"({"id":3,"vertype":2,"version":"1.0","ostype":1,"osversion":"11"})", false},
        {R"({"id":3,"ostype":5,"osversion":"99"})", true},
        {R"({"id":4,"devicetype":1,"device":["Standard PC","x"]})", true},
        {R"({"id":4,"devicetype":1,"device":["iPhone5,2"]})", false},
        {R"({"id":4,"devicetype":2,"device":["Standard PC"]})", false},
        {R"({"id":4,"devicetype":2,"device":["iPhone5,2"]})", true},
        {R"({"id":"7"})", false},  // ids compare as numbers
    };
    // Marks id 7 as answered before the controller is made, so both the number 7 and the string
    // "7" are filtered out.
    tp.settings.setValue(kShowedIdsKey, QStringList{"7"});
    auto fresh = makeController();
    for (const Case& k : cases) EXPECT_EQ(fresh->judgeNeedToShow(json(k.notice)), k.shown) << k.notice;
}

TEST_F(NoticeTest, ANoticeIsAnnouncedShownNumberedAndAnsweredOnce) {
    // Id 5 fails its vertype 2 gate, because "1.0" is not above 1.2.0. That leaves id 6 as the
    // current notice.
    serve(R"({"pushdata":[{"id":5,"vertype":2,"version":"1.0"},
                          {"id":6,"title":"T","subtitle":"S","content":"a@换行@b@换行@c",
                           "button":["看看","算了"],"open_type":2,"url":"http://example.org/n"}]})");
    auto c = makeController();
    checkAll(*c);
    // Only the announcement is posted: a notice found ends the check without kCheckFinishNoShow.
    EXPECT_EQ(posted, (std::vector<std::string>{kPushInfoShow}));
    EXPECT_EQ(c->currentSingleInfoDic().value("id").toInt(), 6);
    c->showLatestPushInfoWithAlertView();
    ASSERT_EQ(shown.size(), 1u);
    const NVCustomAlert& a = shown[0].alert;
    // The content is split at the marker, and each piece is numbered and joined with CRLF:
    // "a@换行@b@换行@c" becomes "1. a\r\n2. b\r\n3. c".
    EXPECT_EQ(a.message, "1. a\r\n2. b\r\n3. c");
    EXPECT_EQ(a.mainTitle, "T");
    EXPECT_EQ(a.subTitle, "S");
    EXPECT_EQ(a.tag, 6);
    EXPECT_EQ(a.leftTitle, "看看");
    EXPECT_EQ(a.rightTitle, "算了");
    EXPECT_TRUE(c->isShowingPushInfo());
    // With two buttons, pressing the left one ends the showing state, counts code 1110801 and
    // opens the notice's url.
    shown[0].press(0);
    EXPECT_FALSE(c->isShowingPushInfo());
    EXPECT_EQ(clicks("1110801"), 1);
    ASSERT_EQ(tp.urlOpener.opened.size(), 1u);
    EXPECT_EQ(tp.urlOpener.opened[0].toString(), "http://example.org/n");
    // The answered id is stored, so the same document offers nothing on the next look.
    EXPECT_EQ(tp.settings.value(kShowedIdsKey).toStringList(), QStringList{"6"});
    // The same document later shows nothing more.
    EXPECT_FALSE(c->isExistNewPushInfoNeedToShowInPushInfoArray());
}

// With one button, its title goes left and nothing opens. With none, the defaults 取消/下载 appear and
// neither press opens anything. A third title is ignored. Only the left press of a two-or-more
// button notice opens the url.
TEST_F(NoticeTest, ButtonCountsDecideTitlesCodesAndWhetherAnythingOpens) {
    struct Case {
        const char* buttons;
        int index;
        QString left, right;
        const char* code;
        bool opens;
    } cases[] = {
        {R"(["好"])", 0, "好", "", "1110803", false},  // one button opens nothing
        {R"([])", 0, "取消", "下载", "1110801", false},
        {R"([])", 1, "取消", "下载", "1110802", false},
        {R"(["去","不"])", 1, "去", "不", "1110802", false},
        {R"(["去","不","多余"])", 0, "去", "不", "1110801", true},
    };
    // Each case gets a new id (101, 102, …), so ids answered in earlier iterations do not filter
    // later ones.
    int id = 100;
    for (const Case& k : cases) {
        ++id;
        const QByteArray doc = QStringLiteral(R"({"pushdata":[{"id":%1,"button":%2,"open_type":3,"url":"https://example.org/%1"}]})")
                                   .arg(id)
                                   .arg(QString::fromUtf8(k.buttons))
                                   .toUtf8();
        serve(doc);
        // Clearing the record, which holds the last check time, keeps the hourly skip from
        // stopping this iteration's fetch.
        tp.settings.remove(kRecordKey);
        auto c = makeController();
        checkAll(*c);
        c->showLatestPushInfoWithAlertView();
        ASSERT_FALSE(shown.empty()) << k.buttons;
        const Shown s = shown.back();
        EXPECT_EQ(s.alert.leftTitle, k.left) << k.buttons;
        EXPECT_EQ(s.alert.rightTitle, k.right) << k.buttons;
        // The click store lives for the whole test, so counts are compared against their value
        // just before the press.
        const int before = clicks(k.code);
        const auto opened = tp.urlOpener.opened.size();
        s.press(k.index);
        EXPECT_EQ(clicks(k.code), before + 1) << k.buttons;
        EXPECT_EQ(tp.urlOpener.opened.size(), opened + (k.opens ? 1 : 0)) << k.buttons;
    }
}

// The answered list holds at most 50 ids. Answering id 51 drops the oldest, "1", which leaves 2 to
// 51 and makes id 1 showable again.
TEST_F(NoticeTest, TheFiftyFirstAnsweredIdEvictsTheOldest) {
    QStringList ids;
    for (int i = 1; i <= 50; ++i) ids << QString::number(i);
    tp.settings.setValue(kShowedIdsKey, ids);
    serve(R"({"pushdata":[{"id":51,"button":["好"]}]})");
    auto c = makeController();
    // Before the eviction, id 1 is still among the answered ids.
    EXPECT_FALSE(c->judgeNeedToShow(json(R"({"id":1})")));
    checkAll(*c);
    c->showLatestPushInfoWithAlertView();
    ASSERT_EQ(shown.size(), 1u);
    shown[0].press(0);
    const QStringList stored = tp.settings.value(kShowedIdsKey).toStringList();
    ASSERT_EQ(stored.size(), 50);
    EXPECT_EQ(stored.front(), "2");
    EXPECT_EQ(stored.back(), "51");
    EXPECT_TRUE(c->judgeNeedToShow(json(R"({"id":1})")));
}

// Cases: updatetype 1 with a url and a newer version is announced and sets the flag; updatetype 0
// only sets the flag. An empty url, an equal version, or a version given as a number rather than a
// string does neither.
TEST_F(NoticeTest, UpdateOffersFollowTheirTypeAndSetTheNewVersionFlag) {
    struct Case {
        const char* update;
        bool announced;
        bool flag;
    } cases[] = {
        {R"({"version":"1.3","updatetype":1,"url":"http://example.org/d","content":"x"})", true, true},
        {R"({"version":"1.3","updatetype":0,"url":"http://example.org/d"})", false, true},
        {R"({"version":"1.3","updatetype":1,"url":""})", false, false},
        {R"({"version":"1.2.0","updatetype":1,"url":"http://example.org/d"})", false, false},
        {R"({"version":13,"updatetype":1,"url":"http://example.org/d"})", false, false},
    };
    for (const Case& k : cases) {
        serve(QByteArray(R"({"updatedata":)") + k.update + "}");
        tp.settings.remove(kRecordKey);
        posted.clear();
        auto c = makeController();
        checkAll(*c);
        // Exactly one announcement, or else exactly one kCheckFinishNoShow. The two endings
        // exclude each other.
        const bool announced = std::count(posted.begin(), posted.end(), std::string(kVersionUpdateShow)) == 1;
        EXPECT_EQ(announced, k.announced) << k.update;
        EXPECT_EQ(std::count(posted.begin(), posted.end(), std::string(kCheckFinishNoShow)) == 1, !k.announced) << k.update;
        // The new-version flag lives inside the record dictionary, not under a key of its own.
        EXPECT_EQ(tp.settings.dictionaryValue(kRecordKey).value("versionNewFlagShowState").toBool(), k.flag) << k.update;
    }
}

TEST_F(NoticeTest, ASecondCheckWithinTheHourIsSkipped) {
    serve(R"({"pushdata":[]})");
    auto c = makeController();
    checkAll(*c);
    EXPECT_EQ(server.requests().size(), 1u);
    // The periodic check fetches this one fixed path on the notice host.
    EXPECT_EQ(server.requests()[0].path(), "/push/rozuveruz.json");
    posted.clear();
    tp.clock.advanceSeconds(59 * 60);
    // After 59 minutes, the call ends at once with kCheckFinishNoShow and no request. That is why
    // no wait is needed before the check.
    c->checkAllIfNeed();
    EXPECT_EQ(posted, (std::vector<std::string>{kCheckFinishNoShow}));
    // Sixty more seconds make a full hour, which is enough for a second request.
    tp.clock.advanceSeconds(60);
    checkAll(*c);
    EXPECT_EQ(server.requests().size(), 2u);
}

// The fourth and fifth fields of the last CannedResponse make the answer arrive cut off. Each case
// must end with only kCheckFinishNoShow, with no notice alert and no platform alert.
TEST_F(NoticeTest, GarbageSilenceAndErrorsEndTheCheckQuietly) {
    struct Case {
        CannedResponse answer;
        const char* what;
    } cases[] = {
        {{200, "<html>not json</html>"}, "garbage"},
        {{200, "[1,2,3]"}, "an array"},
        {{200, ""}, "an empty body"},
        {{500, R"({"pushdata":[{"id":1}]})"}, "a server error"},
        {{200, R"({"pushdata":[{"id":1}]})", 0, true}, "a cut-off answer"},
    };
    for (const Case& k : cases) {
        // The lambda copies the case, so the response outlives the loop iteration.
        server.respond = [k](const nvtest::ReceivedRequest&) { return k.answer; };
        tp.settings.remove(kRecordKey);
        posted.clear();
        auto c = makeController();
        checkAll(*c);
        EXPECT_EQ(posted, (std::vector<std::string>{kCheckFinishNoShow})) << k.what;
        EXPECT_TRUE(shown.empty()) << k.what;
        EXPECT_TRUE(tp.alerts.shown.empty()) << k.what;
    }
}

// With no host set, the periodic check ends at once. The forced check shows the network alert
// instead of fetching, and the server receives nothing.
TEST_F(NoticeTest, WithoutANoticeHostNothingIsFetched) {
    tp.settings.remove(kNoticeHost);
    auto c = makeController();
    c->checkAllIfNeed();
    EXPECT_EQ(posted, (std::vector<std::string>{kCheckFinishNoShow}));
    c->checkVersionUpdate();
    ASSERT_EQ(tp.alerts.shown.size(), 1u);
    EXPECT_EQ(tp.alerts.shown[0].message, "当前网络不稳定，检查失败。请稍后再试。");
    EXPECT_TRUE(server.requests().empty());
}

// The forced check posts kVersionCheckFinished first and then shows one of three things. A newer
// version with a url gets the offer, an older one gets the "no new version" alert, and a failure
// gets the network alert. A newer version with an empty url shows neither alert.
TEST_F(NoticeTest, TheForcedCheckOffersTheUpdateOrSaysThereIsNone) {
    struct Case {
        CannedResponse answer;
        QString alertTitle;  // empty: the offer is shown instead
        QString alertMessage;
    } cases[] = {
        {{200, R"({"updatedata":{"version":"2.0","url":"http://example.org/d","content":"new"}})"}, "", ""},
        {{200, R"({"updatedata":{"version":"1.0","url":"http://example.org/d"}})"}, "暂无新版", "您使用的已经是NuvatGIF最新版啦！"},
        {{200, R"({"updatedata":{"version":"2.0","url":""}})"}, "", ""},  // found, but nothing to offer
        {{404, ""}, "提示", "当前网络不稳定，检查失败。请稍后再试。"},
    };
    for (const Case& k : cases) {
        server.respond = [k](const nvtest::ReceivedRequest&) { return k.answer; };
        tp.alerts.shown.clear();
        shown.clear();
        posted.clear();
        auto c = makeController();
        c->checkVersionUpdate();
        // The forced check answers asynchronously, so the test waits for its first post.
        ASSERT_TRUE(waitFor([&] { return !posted.empty(); }));
        EXPECT_EQ(posted.front(), kVersionCheckFinished);
        if (k.alertTitle.isEmpty()) {
            EXPECT_TRUE(tp.alerts.shown.empty());
        } else {
            ASSERT_EQ(tp.alerts.shown.size(), 1u);
            EXPECT_EQ(tp.alerts.shown[0].title, k.alertTitle);
            EXPECT_EQ(tp.alerts.shown[0].message, k.alertMessage);
            EXPECT_EQ(tp.alerts.shown[0].buttons, QStringList{"确定"});
        }
    }
    // The offer: "下载" opens the download page.
    server.respond = [](const nvtest::ReceivedRequest&) {
        return CannedResponse{200, R"({"updatedata":{"version":"2.0","url":"http://example.org/d"}})"};
    };
    shown.clear();
    auto c = makeController();
    c->checkVersionUpdate();
    ASSERT_TRUE(waitFor([&] { return !shown.empty(); }));
    EXPECT_EQ(shown[0].alert.leftTitle, "下载");
    EXPECT_EQ(shown[0].alert.rightTitle, "取消");
    // An offer from the forced check is tagged as a forced update, which is how its buttons are
    // then interpreted.
    EXPECT_EQ(c->alertType(), NVPushAndUpdateController::kForcedUpdate);
    shown[0].press(0);
    ASSERT_EQ(tp.urlOpener.opened.size(), 1u);
    EXPECT_EQ(tp.urlOpener.opened[0].toString(), "http://example.org/d");
}

TEST_F(NoticeTest, DefaultTopicsGoToTheFourClientsAndAnEmptyDocumentClearsThem) {
    // Three share topics arrive; qq gets none, so its key stays unset.
    serve(R"({"sharedata":{"sina":"#S#","renren":"#R#","qzone":"#Q#"}})");
    auto c = makeController();
    checkAll(*c);
    const auto topic = [&](const char* key) { return tp.settings.value(key); };
    EXPECT_EQ(topic("sina_default_topic").toString(), "#S#");
    EXPECT_EQ(topic("renren_default_topic").toString(), "#R#");
    EXPECT_EQ(topic("Qzone_default_topic").toString(), "#Q#");
    EXPECT_FALSE(topic("qq_default_topic").isValid());
    // An answer that is not JSON removes the stored topics. The record is cleared so this check is
    // not skipped within the hour.
    serve("no json");
    tp.settings.remove(kRecordKey);
    auto again = makeController();
    checkAll(*again);
    for (const char* key : {"sina_default_topic", "renren_default_topic", "Qzone_default_topic"})
        EXPECT_FALSE(topic(key).isValid()) << key;
}

TEST_F(NoticeTest, AnnouncementsOffTheHomeScreenAreParkedAndShownOnReturn) {
    serve(R"({"pushdata":[{"id":9,"button":["好"],"content":"x"}]})");
    auto home = std::make_unique<NVPZGifMakerVC>(context);
    // A raw pointer is kept because ownership of the home screen moves into the navigation
    // controller.
    NVPZGifMakerVC* homePtr = home.get();
    NavigationController nav(std::move(home));
    NoticeHomeHooks hooks(context);
    hooks.controller().audience = {"1.2.0", "12", "Standard PC"};
    hooks.controller().presentAlert = [this](const NVCustomAlert& a, std::function<void(int)> press) { shown.push_back({a, press}); };
    // Another screen covers the home screen when the answer arrives: the notice is parked.
    struct Other final : Screen {
        QString screenName() const override { return "Other"; }
        QWidget* loadView() override { return new QWidget; }
    };
    // The check starts while home is on top, and Other is pushed before the asynchronous answer
    // arrives. So when it lands, home is covered and the notice is parked in settings instead of
    // shown.
    hooks.checkInternelPushAndVersionUpdate(*homePtr);
    nav.pushViewController(std::make_unique<Other>());
    ASSERT_TRUE(waitFor([&] { return !hooks.controller().isCheckingAll(); }));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(tp.settings.dictionaryValue(kParkedNoticeKey).value("id").toInt(), 9);
    // Back on the home screen: the parked notice is shown and its key removed; nothing is fetched.
    nav.popViewController();
    const auto requests = server.requests().size();
    // The second call finds the parked notice, shows it synchronously and deletes the key without
    // any new request.
    hooks.checkInternelPushAndVersionUpdate(*homePtr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].alert.tag, 9);
    EXPECT_FALSE(tp.settings.contains(kParkedNoticeKey));
    EXPECT_EQ(server.requests().size(), requests);
}

TEST_F(NoticeTest, AParkedUpdateIsShownOnlyWhileItIsNewerAndAnnounced) {
    struct Case {
        const char* parked;
        bool shown;
    } cases[] = {
        {R"({"version":"1.3","updatetype":1,"url":"http://example.org/d"})", true},
        {R"({"version":"1.3","updatetype":0,"url":"http://example.org/d"})", false},
        {R"({"version":"1.2.0","updatetype":1,"url":"http://example.org/d"})", false},
    };
    // A parked update is shown only with updatetype 1 and a version above 1.2.0. Showing removes
    // the key, and otherwise the key stays, so each iteration clears it itself.
    for (const Case& k : cases) {
        shown.clear();
        tp.settings.setDictionary(kParkedUpdateKey, json(k.parked).toVariantMap());
        auto c = makeController();
        EXPECT_EQ(c->isExistSavedInfoNeedToShowThenShow(), k.shown) << k.parked;
        EXPECT_EQ(shown.size(), k.shown ? 1u : 0u) << k.parked;
        EXPECT_EQ(tp.settings.contains(kParkedUpdateKey), !k.shown) << k.parked;
        tp.settings.remove(kParkedUpdateKey);
    }
}

TEST_F(NoticeTest, TheSiblingAdvertAppearsOncePerVersionAfterTheFirstLaunch) {
    tp.settings.setString(kSiblingStoreUrl, "https://example.org/zelk");
    auto c = makeController();
    // With no launch counted, nothing appears even though the store url is set.
    c->showBlindAppInfoWithAlertIfNeed();  // no launch counted yet
    EXPECT_TRUE(shown.empty());
    context.state.increaseCurrentVersionLaunchTime();
    context.state.increaseCurrentVersionLaunchTime();
    // An installed sibling app also suppresses the advert.
    c->siblingAppInstalled = [] { return true; };
    c->showBlindAppInfoWithAlertIfNeed();
    EXPECT_TRUE(shown.empty());
    c->siblingAppInstalled = [] { return false; };
    c->showBlindAppInfoWithAlertIfNeed();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].alert.tag, kSiblingAdvertTag);
    EXPECT_EQ(shown[0].alert.leftTitle, "免费下载");
    // The left press opens the store url and clears the per-version flag, so the later call shows
    // nothing.
    shown[0].press(0);
    ASSERT_EQ(tp.urlOpener.opened.size(), 1u);
    EXPECT_FALSE(context.state.isNeedShowBlindZELKAlert());
    c->showBlindAppInfoWithAlertIfNeed();
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(NoticeTest, OldRecordKeysMoveIntoTheRecord) {
    tp.settings.setString("Version_for_newFlagShowState", "1.1");
    tp.settings.setBool("newVersion_flag_showState", true);
    tp.settings.setString("lastTimer_home_showUpdateInfo", "x");
    // Building the controller moves the old separate keys into the record:
    // Version_for_newFlagShowState becomes appVersion and lastTimer_home_showUpdateInfo becomes
    // lastCheckTime. All three old keys are deleted.
    auto c = makeController();
    const QVariantMap record = tp.settings.dictionaryValue(kRecordKey);
    EXPECT_EQ(record.value("appVersion").toString(), "1.1");
    EXPECT_EQ(record.value("lastCheckTime").toString(), "x");
    for (const char* old : {"Version_for_newFlagShowState", "newVersion_flag_showState", "lastTimer_home_showUpdateInfo"})
        EXPECT_FALSE(tp.settings.contains(old)) << old;
}

TEST(NoticeRequestTest, CrLfBecomesTheMarkerBeforeParsing) {
    // Each CRLF pair is replaced by the @换行@ marker before parsing, so it survives inside string
    // values. A document whose root is a JSON string gives no value.
    const auto doc = NVPushAndUpdateRequest::parseDocument("{\"a\":\"x\r\ny\"}");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->value("a").toString(), QStringLiteral("x@换行@y"));
    EXPECT_FALSE(NVPushAndUpdateRequest::parseDocument("\"text\"").has_value());
}

}  // namespace
