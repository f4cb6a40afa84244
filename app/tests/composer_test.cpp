// The share composer and its pickers, driven offscreen against the loopback network fakes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QUrlQuery>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <utility>

#include "app/composer/FaceViewVC.h"
#include "app/composer/PlistManager.h"
#include "app/composer/ShareAlbumsViewController.h"
#include "app/composer/ShareViewController.h"
#include "app/composer/SinaFriendListViewController.h"
#include "app/share/NVShareClientRenRen.h"
#include "app/share/NVShareClientSina.h"
#include "app/share/NVShareToTencentClient.h"
#include "app/share/SettingAccount.h"
#include "app/share/ShareLoginViewController.h"
#include "app/shell/AppContext.h"
#include "app/tests/ShareTestSupport.h"
#include "app/widgets/Ui.h"

using namespace nvapp;

namespace {

// Logs a client in as the fakes know it, without the network.
void logIn(NVShareBaseClient* c, const QDateTime& now) {
    if (auto* sina = dynamic_cast<NVShareClientSina*>(c)) {
        sina->userId = "1404376560";
        sina->accessToken = "SINA-TOKEN-5f1d";
        sina->userName = "小兔子";
    } else if (auto* renren = dynamic_cast<NVShareClientRenRen*>(c)) {
        renren->userId = "222209506";
        renren->sessionKey = "RENREN-SESSION-77aa";
        renren->userName = "小明";
        // The RenRen session expires an hour after the test clock and the QQ token ninety days
        // after, so neither runs out during a test.
        renren->expiresDate = now.addSecs(3600);
    } else if (auto* qq = dynamic_cast<NVShareToTencentClient*>(c)) {
        qq->accessToken = "QQ-TOKEN-1b7f";
        qq->openid = "QQ-OPENID-9c2e";
        qq->userName = "企鹅";
        qq->expirationDate = now.addDays(90);
    }
}

// Notes what a picker or the emoticon keyboard hands on.
struct RecordingPicks : FaceViewDelegate {
    void watch(SinaFriendListViewController& picker) {
        // The receiver object is the context of both connections, so the signals stop reaching
        // this recorder once it is destroyed.
        QObject::connect(&picker, &SinaFriendListViewController::finishSelectedFollowerWithName, &receiver,
                         [this](const QString& t) { picked << t; });
        QObject::connect(&picker, &SinaFriendListViewController::closeAblumsViewControllerWithOutLogined, &receiver,
                         [this] { gaveUp = true; });
    }
    // Emoticons picked from the keyboard land in the same list as the mentions.
    void selectFace(const QString& t) override { picked << t; }
    QStringList picked;
    bool gaveUp = false;
    QObject receiver;
};

class ComposerTest : public ::testing::Test {
protected:
    ComposerTest() : app(bench.tp.p) {
        gifPath = QDir(bench.tp.dir.path()).filePath("shared.gif");
        // Every test shares this one file, which starts with the GIF89a signature followed by 3000
        // filler bytes.
        QFile f(gifPath);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("GIF89a") + QByteArray(3000, '\x01'));
    }

    // A composer for `type` with its view loaded and logged in (unless told otherwise); it
    // lives as long as the test.
    ShareViewController* open(int type, bool loggedIn = true) {
        auto vc = std::make_unique<ShareViewController>(app, bench.context);
        vc->setShareFile(gifPath);
        vc->setClientType(type);
        // Logging in before the view appears matters. A composer that appears without a login
        // presents the browser login straight away, as the test without a login shows.
        if (loggedIn) logIn(vc->shareClient(), bench.tp.clock.now());
        // Presented screens are kept in presented rather than shown, so tests can inspect and
        // drive them.
        vc->presentModal = [this](std::unique_ptr<Screen> s) { presented.push_back(std::move(s)); };
        vc->view();
        vc->viewWillAppear();
        vc->viewDidAppear();
        // The fixture owns the composer, so the returned pointer stays valid for the rest of the
        // test unless composers is cleared.
        composers.push_back(std::move(vc));
        return composers.back().get();
    }
    // Advancing the manual scheduler runs every call due within ms on the test clock. With 0 it
    // runs only the calls already due.
    void runLater(qint64 ms = 0) { bench.tp.scheduler.manual.advance(ms); }
    // Waits for the panel's answer, running the calls queued for the main loop meanwhile.
    bool waitForAnswer(ShareViewController& vc) {
        return nvtest::waitFor([&] {
            runLater();
            return vc.panel().okMode;
        });
    }
    // Reads the stored counter for a click code; a code that was never counted reads as 0.
    qint64 clicks(const char* code) { return app.clicks.loadCounts().value(code).toLongLong(); }

    // Declared before app so that it is built first, because the constructor makes app from
    // bench's platform.
    nvtest::ShareBench bench;
    AppContext app;
    QString gifPath;
    std::vector<std::unique_ptr<ShareViewController>> composers;
    // Screens the composers presented; they go before the composers whose clients they use.
    std::vector<std::unique_ptr<Screen>> presented;
};

// The request each network's post reaches.
const char* postRoute(int type) {
    // The two Tencent networks post to different routes of the same fake. RenRen's post is matched
    // by its method name rather than a path.
    switch (type) {
    case kShareTencentWeibo: return "/t/add_pic_t";
    case kShareQZone: return "/photo/upload_pic";
    case kShareSina: return "/2/statuses/upload.json";
    default: return "photos.upload";
    }
}
// Both Tencent networks answer from bench.tencent, and any other type falls through to it as well.
nvtest::FakeNetworkApi& apiOf(nvtest::ShareBench& b, int type) {
    if (type == kShareSina) return b.sina;
    if (type == kShareRenRen) return b.renren;
    return b.tencent;
}

}  // namespace

TEST_F(ComposerTest, TextsUpToTheLimitAreSentLongerOnesRefused) {
    struct Case {
        int type;
        QString text;
        QString count;
        bool sent;
    };
    // Sina counts two Latin letters as one character, so 280 letters read 140/140 and are sent.
    // For RenRen and QZone, 140 characters pass and 141 fail, whether Chinese or Latin.
    const Case cases[] = {
        {kShareRenRen, QString(140, u'字'), "  140/140", true},
        {kShareRenRen, QString(141, u'a'), "  141/140", false},
        {kShareQZone, QString(140, u'a'), "  140/140", true},
        {kShareQZone, QString(141, u'字'), "  141/140", false},
        {kShareSina, QString(280, u'a'), "  140/140", true},
        {kShareSina, QString(281, u'a'), "  141/140", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type * 1000 + k.text.size());
        auto vc = open(k.type);
        vc->textViewDidChange(k.text, TextRange{k.text.size(), 0});
        EXPECT_EQ(vc->countText(), k.count);
        // Alerts and posts are counted before each send because they accumulate across all six
        // cases of this test.
        const auto alertsBefore = bench.tp.alerts.shown.size();
        const int postsBefore = apiOf(bench, k.type).count(postRoute(k.type));
        vc->actionSend();
        if (!k.sent) {
            ASSERT_EQ(bench.tp.alerts.shown.size(), alertsBefore + 1);
            EXPECT_EQ(bench.tp.alerts.shown.back().title, "发送失败");
            EXPECT_EQ(bench.tp.alerts.shown.back().message, "消息文字不可以超过140个字");
            EXPECT_FALSE(vc->panel().shown);
            continue;
        }
        // An accepted text shows the upload panel with a progress bar before any answer arrives.
        EXPECT_EQ(vc->panel().title, "图片正在上传中...");
        EXPECT_TRUE(vc->panel().progressShown);
        ASSERT_TRUE(waitForAnswer(*vc));
        EXPECT_EQ(vc->panel().title, "分享成功");
        EXPECT_TRUE(vc->panel().okMode);
        // Exactly one more post reached that network's fake.
        EXPECT_EQ(apiOf(bench, k.type).count(postRoute(k.type)), postsBefore + 1);
    }
    EXPECT_EQ(clicks("5602"), 2);
    EXPECT_EQ(clicks("30701"), 2);
    EXPECT_EQ(clicks("30702"), 1);
    EXPECT_EQ(clicks("30502"), 1);
}

TEST_F(ComposerTest, DraftSurvivesReopeningUntilTheOkAfterASuccess) {
    {
        auto vc = open(kShareSina);
        // A network with no stored draft opens with the built-in default topic.
        EXPECT_EQ(vc->text(), QString::fromUtf8(kBuiltInDefaultTopic));
        vc->textViewDidChange("你好 world", TextRange{3, 0});
        // Closing keeps the draft and its cursor for the next composer of the same network.
        vc->actionClose();
        EXPECT_TRUE(vc->isClosed());
        EXPECT_EQ(clicks("5301"), 1);
    }
    {
        auto vc = open(kShareSina);
        EXPECT_EQ(vc->text(), "你好 world");
        EXPECT_EQ(vc->cursor(), (TextRange{3, 0}));
        // Another network keeps its own draft.
        auto other = open(kShareRenRen);
        EXPECT_NE(other->text(), "你好 world");
        vc->actionSend();
        ASSERT_TRUE(waitForAnswer(*vc));
        EXPECT_EQ(vc->panel().title, "分享成功");
        // OK after a success drops the draft and sets the comment prompt. The composer closes on
        // the next scheduler turn, hence runLater before the check.
        vc->clickedOnOk();
        EXPECT_EQ(clicks("53022"), 1);
        EXPECT_TRUE(app.state.isNeedToShowCommentprompt());
        runLater();
        EXPECT_TRUE(vc->isClosed());
    }
    auto again = open(kShareSina);
    // With the draft gone, the next Sina composer is back to the default topic.
    EXPECT_EQ(again->text(), QString::fromUtf8(kBuiltInDefaultTopic));
}

TEST_F(ComposerTest, InsertionsGoToTheStoredCursor) {
    struct Case {
        QString text;
        qint64 cursor;
        void (*act)(ShareViewController&);
        QString expected;
        qint64 caret;
    };
    // addTopic inserts ## at the cursor and leaves the caret between the marks. An emoticon name
    // puts the caret after itself, 1 + 4 = 5. The activity button inserts a 13-character mention
    // at 0, so the caret ends at 13.
    const Case cases[] = {
        {"", 0, [](ShareViewController& v) { v.addTopic(); }, "##", 1},
        {"ab", 1, [](ShareViewController& v) { v.addTopic(); }, "a##b", 2},
        {"ab", 2, [](ShareViewController& v) { v.addTopic(); }, "ab##", 3},
        {"ab", 1, [](ShareViewController& v) { v.selectFace("[微笑]"); }, "a[微笑]b", 5},
        {"ab", 0, [](ShareViewController& v) { v.adButtonClicked(); }, " @NuvatGIF大赛 ab", 13},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected.toStdString());
        auto vc = open(kShareSina);
        vc->textViewDidChange(k.text, TextRange{k.cursor, 0});
        k.act(*vc);
        EXPECT_EQ(vc->text(), k.expected);
        EXPECT_EQ(vc->cursor().location, k.caret);
        // Each insertion saves the cursor to settings, in the string form TextRange gives.
        EXPECT_EQ(bench.tp.settings.stringValue(ShareViewController::kCursorKey), vc->cursor().toString());
    }
    EXPECT_EQ(clicks("5306"), 3);
    // The activity alert is shown once per composer, with the built-in text when none came.
    EXPECT_TRUE(bench.tp.alerts.shown.back().message.startsWith("参加NuvatGIF大赛"));
}

TEST_F(ComposerTest, UploadFailuresKeepTheTextAndARejectedTokenLogsInAgain) {
    auto vc = open(kShareSina);
    vc->textViewDidChange("hello", TextRange{5, 0});
    // A 400 answer carrying error code 20099 is a plain failure, and the code appears in the panel
    // title.
    bench.sina.answers["/2/statuses/upload.json"] = {400, R"({"error_code":"20099"})"};
    vc->actionSend();
    ASSERT_TRUE(waitForAnswer(*vc));
    EXPECT_EQ(vc->panel().title, "分享失败，error(20099)");
    // OK after a failure closes only the panel; the composer stays open with its text.
    vc->clickedOnOk();
    EXPECT_FALSE(vc->panel().okMode);
    EXPECT_FALSE(vc->isClosed());
    EXPECT_EQ(vc->text(), "hello");

    // Code 21315 with a 401 status is handled as a rejected token.
    bench.sina.answers["/2/statuses/upload.json"] = {401, R"({"error_code":21315})"};
    vc->actionSend();
    ASSERT_TRUE(waitForAnswer(*vc));
    EXPECT_EQ(vc->panel().title, "授权失效，请重新登录");
    // Nothing is presented until the test clock passes 1000 ms. Then the panel hides, the client
    // forgets its login and the browser login is presented.
    EXPECT_TRUE(presented.empty());
    runLater(1000);
    EXPECT_FALSE(vc->panel().shown);
    EXPECT_FALSE(vc->shareClient()->isAuthorized());
    // The desktop has no Sina app: the browser login is presented.
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0]->screenName(), "ShareLoginViewController");
}

TEST_F(ComposerTest, CancellingTheUploadCountsAndKeepsTheDraft) {
    auto vc = open(kShareQZone);
    vc->textViewDidChange("draft", TextRange{5, 0});
    // The 3000 ms delay keeps the upload in flight, so cancel hits a running request.
    bench.tencent.answers["/photo/upload_pic"].delayMs = 3000;
    vc->actionSend();
    vc->cancel();
    EXPECT_FALSE(vc->panel().shown);
    EXPECT_EQ(clicks("54021"), 1);
    // Cancelling drops the client's request as well as hiding the panel.
    EXPECT_FALSE(vc->shareClient()->hasRequestInFlight());
    vc->actionClose();
    // The draft outlives closing after a cancelled upload.
    EXPECT_EQ(open(kShareQZone)->text(), "draft");
}

TEST_F(ComposerTest, WithoutALoginTheComposerLogsInOnceThenCloses) {
    auto vc = open(kShareSina, false);
    ASSERT_EQ(presented.size(), 1u);  // the browser login
    EXPECT_FALSE(vc->isClosed());
    // The login screen came back without a login, so the second appearance closes the composer
    // instead of presenting the login again.
    vc->viewDidAppear();  // back without a login
    EXPECT_TRUE(vc->isClosed());
    EXPECT_EQ(clicks("5301"), 1);
}

TEST_F(ComposerTest, LocationSwitchStartsAndStopsTheLookup) {
    // A stored position makes the composer start a place lookup as it opens. The lookup finishes
    // on the next scheduler turn.
    bench.tp.settings.setString("nvgif_location", "31.2,121.5");
    auto vc = open(kShareSina);
    EXPECT_TRUE(vc->spinnerVisible());  // the composer looks up the place as it opens
    runLater();
    EXPECT_TRUE(vc->locationMarkVisible());
    EXPECT_FALSE(vc->spinnerVisible());
    vc->actionShareLocation();
    // Switching location off hides the mark and clears the client's location.
    EXPECT_FALSE(vc->locationMarkVisible());
    EXPECT_TRUE(vc->shareClient()->location.isNone());
    EXPECT_EQ(clicks("5304"), 1);
}

TEST_F(ComposerTest, ActivityButtonFollowsTheActivityDocument) {
    struct Case {
        QByteArray body;
        bool visible;
        QString title;
    };
    // The button shows only when isOn is the string "1"; a blank subject shows it with an empty
    // title. "0" hides it but keeps the title, and a numeric 1 hides it and leaves the title
    // empty.
    const Case cases[] = {
        {R"({"subject":"大赛","content":"来参加","isOn":"1"})", true, "大赛"},
        {R"({"subject":" ","content":"来参加","isOn":"1"})", true, ""},
        {R"({"subject":"大赛","content":"来参加","isOn":"0"})", false, "大赛"},
        {R"({"subject":"大赛","content":"来参加","isOn":1})", false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.body.toStdString());
        nvtest::LoopbackHttpServer server;
        server.respond = [&](const nvtest::ReceivedRequest&) { return nvtest::CannedResponse{200, k.body}; };
        // Pointing the activity host at the loopback server makes the composer fetch its document
        // there when it opens.
        bench.tp.settings.setString(kActivityHostKey, server.baseUrl());
        auto vc = open(kShareSina);
        ASSERT_TRUE(nvtest::waitFor([&] { return server.requests().size() == 1; }));
        // The result is not asserted: this wait only gives the answer time to arrive, and the
        // checks below decide.
        nvtest::waitFor([&] { return vc->adButtonVisible() == k.visible && vc->adButtonTitle() == k.title; });
        EXPECT_EQ(vc->adButtonVisible(), k.visible);
        EXPECT_EQ(vc->adButtonTitle(), k.title);
        EXPECT_EQ(server.requests()[0].path(), "/json/gif/iphone/activity.json");
    }
}

TEST_F(ComposerTest, MentionRowsGiveTheTextAndRecordTheName) {
    struct Case {
        QString row, text, recorded;
    };
    // Rows are trimmed and a leading @ is dropped, so the name is recorded bare and the text is
    // @name plus a space. A blank row gives only @ and records no name.
    const Case cases[] = {{"  @bob ", "@bob ", "bob"}, {"阿花", "@阿花 ", "阿花"}, {"  ", "@", ""}};
    for (const Case& k : cases) {
        QString name;
        EXPECT_EQ(SinaFriendListViewController::mentionText(k.row, &name), k.text);
        EXPECT_EQ(name, k.recorded);
    }
}

TEST_F(ComposerTest, ChosenMentionMovesToTheTopOfTheRecentList) {
    auto vc = open(kShareSina);
    vc->textViewDidChange("hi there", TextRange{2, 0});
    vc->actionSearchFollowers();  // the composer leaves: the cursor is stored with the draft
    vc->viewWillDisappear();
    ASSERT_EQ(presented.size(), 1u);
    auto* picker = dynamic_cast<SinaFriendListViewController*>(presented[0].get());
    ASSERT_TRUE(picker);
    // The recent list is stored per user id under the app home.
    const PlistManager recent(bench.tp.p.home, "1404376560");
    EXPECT_TRUE(recent.filePath().endsWith("Documents/sina_weibo/sina_recent_contact_1404376560.plist"));
    ASSERT_TRUE(recent.write("carol") && recent.write("bob") && recent.write("alice"));

    SinaFriendListViewController fresh(bench.context, vc->shareClient());
    QObject::connect(&fresh, &SinaFriendListViewController::finishSelectedFollowerWithName, vc,
                     &ShareViewController::finishSelectedFollowerWithName);
    // Rows come newest first, the reverse of the order of the writes.
    EXPECT_EQ(fresh.rows(), (QStringList{"alice", "bob", "carol"}));
    fresh.searchTextDidChange("b");
    ASSERT_TRUE(nvtest::waitFor([&] { return fresh.rows().size() == 3; }));
    // Searching for b yields three rows: the typed text as a mention, a suggestion from the fake,
    // and the recent name that matches.
    EXPECT_EQ(fresh.rows(), (QStringList{"@b", "阿花", "bob"}));
    // Choosing row 2 closes the picker, moves that name to the top of the recent list and sends
    // the mention text back to the composer.
    fresh.didSelectRow(2);
    EXPECT_TRUE(fresh.isClosed());
    EXPECT_EQ(recent.readContacts(), (QStringList{"bob", "alice", "carol"}));
    // The mention and its trailing space go in at the stored cursor 2, after hi, which leaves two
    // spaces before there.
    EXPECT_EQ(vc->text(), "hi@bob  there");
    EXPECT_EQ(clicks("5303"), 1);
}

TEST_F(ComposerTest, PullingTheMentionListReloadsTheFriendList) {
    const char* route = "/2/friendships/friends.json";
    struct Case {
        const char* what;
        nvtest::CannedResponse answer;
        QStringList rows;  // afterwards
        QString hud;
    };
    // Fetched friends are appended after the recent names, dropping a name already listed. A
    // server fault, a malformed list or a rejected token leave only the recent names, and only the
    // token case shows a HUD.
    const Case cases[] = {
        {"friends", {200, R"({"users":[{"screen_name":"bob"},{"screen_name":"小红"}],"next_cursor":0})"},
         {"alice", "bob", "小红"}, ""},
        {"server fault", {500, "oops"}, {"alice", "bob"}, ""},
        {"not a list", {200, R"({"users":5})"}, {"alice", "bob"}, ""},
        {"rejected token", {200, R"({"error":"expired_token","error_code":21327})"}, {"alice", "bob"},
         "授权失效，请重新登录"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto vc = open(kShareSina);
        // Writing twice makes the second name the first of the recent rows.
        ASSERT_TRUE(PlistManager(bench.tp.p.home, "1404376560").write("bob") &&
                    PlistManager(bench.tp.p.home, "1404376560").write("alice"));
        bench.sina.answers[route] = k.answer;
        SinaFriendListViewController picker(bench.context, vc->shareClient());
        const int before = bench.sina.count(route);
        picker.reloadFriendList();
        EXPECT_TRUE(picker.isRefreshing());
        picker.reloadFriendList();  // a second pull while loading asks nothing more
        ASSERT_TRUE(nvtest::waitFor([&] { return !picker.isRefreshing(); }));
        EXPECT_EQ(bench.sina.count(route), before + 1);
        const nvtest::ReceivedRequest* sent = bench.sina.last(route);
        ASSERT_TRUE(sent);
        // The friend list is requested for the logged-in user's id.
        EXPECT_EQ(sent->query().queryItemValue("uid"), "1404376560");
        EXPECT_EQ(picker.rows(), k.rows);
        EXPECT_EQ(picker.hudText(), k.hud);
        bench.tp.scheduler.manual.advance(1100);  // the login a rejected token starts
    }

    // Offline nothing is asked; the header closes after four seconds.
    auto vc = open(kShareSina);
    SinaFriendListViewController picker(bench.context, vc->shareClient());
    // With both reachability flags off, the reload asks nothing and only runs the offline timer.
    bench.tp.reachability.set(false, false);
    const int before = bench.sina.count(route);
    picker.reloadFriendList();
    // One millisecond short of kOfflineRefreshMs the header is still refreshing, and the next
    // millisecond closes it.
    bench.tp.scheduler.manual.advance(SinaFriendListViewController::kOfflineRefreshMs - 1);
    EXPECT_TRUE(picker.isRefreshing());
    bench.tp.scheduler.manual.advance(1);
    EXPECT_FALSE(picker.isRefreshing());
    EXPECT_EQ(bench.sina.count(route), before);
}

TEST_F(ComposerTest, MentionListPullsWithTheWheelADragOrF5) {
    auto vc = open(kShareSina);
    bench.sina.answers["/2/friendships/friends.json"] = {200, R"({"users":[{"screen_name":"bob"}]})"};
    SinaFriendListViewController picker(bench.context, vc->shareClient());
    auto* list = picker.view()->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    QWidget* port = list->viewport();
    const QPoint at(10, 10);
    struct Gesture {
        const char* what;
        std::function<void()> run;
        bool reloads;
    };
    // The gestures that ask nothing come while the list is still empty, so that no row is chosen.
    const Gesture gestures[] = {
        {"short drag", [&] {
             // A drag of 20 points is too short to pull.
             QTest::mousePress(port, Qt::LeftButton, {}, at);
             QTest::mouseRelease(port, Qt::LeftButton, {}, at + QPoint(0, nvui::px(20)));
         }, false},
        {"wheel down", [&] {
             // A wheel step down, with a negative angle, does not reload.
             QWheelEvent e(at, port->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(port, &e);
         }, false},
        {"F5", [&] { QTest::keyClick(list, Qt::Key_F5); }, true},
        {"wheel up", [&] {
             // A wheel step up reloads, as does the drag of 80 points below.
             QWheelEvent e(at, port->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(port, &e);
         }, true},
        {"long drag down", [&] {
             QTest::mousePress(port, Qt::LeftButton, {}, at);
             QTest::mouseRelease(port, Qt::LeftButton, {}, at + QPoint(0, nvui::px(80)));
         }, true},
    };
    for (const Gesture& g : gestures) {
        const int before = bench.sina.count("/2/friendships/friends.json");
        g.run();
        // Reloading starts at once with the gesture, so isRefreshing is checked right after it
        // runs.
        EXPECT_EQ(picker.isRefreshing(), g.reloads) << g.what;
        ASSERT_TRUE(nvtest::waitFor([&] { return !picker.isRefreshing(); })) << g.what;
        EXPECT_EQ(bench.sina.count("/2/friendships/friends.json"), before + (g.reloads ? 1 : 0)) << g.what;
    }
    // After the reloads, the rows hold only the friend from the fake, and no gesture chose a row.
    EXPECT_EQ(picker.rows(), QStringList{"bob"});
    EXPECT_FALSE(picker.isClosed());
}

TEST_F(ComposerTest, RecentMentionsNeedAFileNameSafeUserId) {
    // A user id that is not safe in a file name, such as ../x, gives no path and refuses writes.
    // An unknown id reads as no contacts.
    EXPECT_TRUE(PlistManager(bench.tp.p.home, "../x").filePath().isEmpty());
    EXPECT_FALSE(PlistManager(bench.tp.p.home, "../x").write("bob"));
    EXPECT_TRUE(PlistManager(bench.tp.p.home, "42").readContacts().isEmpty());
}

TEST_F(ComposerTest, AlbumPickerFallsBackWhenTheStoredAlbumIsGone) {
    struct Case {
        int type;
        QString storedId, storedName, fallback;
    };
    const Case cases[] = {{kShareRenRen, "99", "旧相册", "应用相册"}, {kShareQZone, "zz", "旧相册", "贴图相册"}};
    for (const Case& k : cases) {
        auto vc = open(k.type);
        NVShareBaseClient* c = vc->shareClient();
        // The stored album id does not appear in the fetched list, so the picker must fall back.
        c->setAlbumId(k.storedId);
        c->setAlbumName(k.storedName);
        ASSERT_TRUE(vc->albumRowVisible());
        vc->actionGetAlbums();
        auto* picker = dynamic_cast<ShareAlbumsViewController*>(presented.back().get());
        ASSERT_TRUE(picker);
        picker->viewDidAppear();
        EXPECT_EQ(picker->hudText(), "获取相册列表中...");
        ASSERT_TRUE(nvtest::waitFor([&] { return !picker->albums().isEmpty(); }));
        // Once the albums load, the stale id is cleared and the name falls back to the network's
        // default album name.
        EXPECT_EQ(c->albumId(), "");
        EXPECT_EQ(c->albumName(), k.fallback);
        EXPECT_EQ(picker->hudText(), "");
        picker->didSelectRow(0);
        // Choosing a row sets the client's album, updates the composer's label and closes the
        // picker.
        EXPECT_EQ(c->albumName(), picker->albums().at(0).albumname);
        EXPECT_EQ(vc->albumLabel(), c->albumName());
        EXPECT_TRUE(picker->isClosed());
    }
}

TEST_F(ComposerTest, PickersGiveUpWithoutALogin) {
    auto vc = open(kShareSina);
    RecordingPicks picks;
    auto* client = vc->shareClient();
    // Clearing the login after the composer opened leaves the picker without an account.
    client->cleanAuthentication();
    SinaFriendListViewController mentions(bench.context, client);
    picks.watch(mentions);
    // On appearing without a login, the picker emits its give-up signal and closes.
    mentions.viewDidAppear();
    EXPECT_TRUE(picks.gaveUp);
    EXPECT_TRUE(mentions.isClosed());
}

// A screen that closes while its question is on the network is never called by the answer: the
// answer reaches the client (which outlives the screen) and goes no further.
TEST_F(ComposerTest, AnAnswerArrivingAfterItsScreenHasGoneReachesNoScreen) {
    struct Case {
        const char* what;
        int type;
        const char* route;
        nvtest::CannedResponse answer;
        // Opens the screen over `client` and has it ask the network.
        std::function<std::unique_ptr<Screen>(NVShareBaseClient*)> openAndAsk;
    };
    auto albumPicker = [&](NVShareBaseClient* c) {
        auto s = std::make_unique<ShareAlbumsViewController>(bench.context, c);
        s->viewDidAppear();  // logged in: the albums are asked for
        return std::unique_ptr<Screen>(std::move(s));
    };
    const Case cases[] = {
        {"album picker, RenRen", kShareRenRen, "photos.getAlbums", {200, R"([{"aid":7,"name":"旅行","visible":99}])"},
         albumPicker},
        {"album picker, rejected token", kShareRenRen, "photos.getAlbums", {200, R"({"error_code":450})"}, albumPicker},
        {"album picker, QZone", kShareQZone, "/photo/list_album",
         {200, R"({"ret":0,"msg":"","album":[{"albumid":"a1","name":"我的相册"}]})"}, albumPicker},
        {"mention picker, friends", kShareSina, "/2/friendships/friends.json", {200, R"({"users":[{"screen_name":"bob"}]})"},
         [&](NVShareBaseClient* c) {
             auto s = std::make_unique<SinaFriendListViewController>(bench.context, c);
             s->reloadFriendList();
             return std::unique_ptr<Screen>(std::move(s));
         }},
        {"mention picker, suggestions", kShareSina, "/2/search/suggestions/at_users.json",
         {200, R"([{"uid":1,"nickname":"阿花"}])"},
         [&](NVShareBaseClient* c) {
             auto s = std::make_unique<SinaFriendListViewController>(bench.context, c);
             s->searchTextDidChange("阿");
             return std::unique_ptr<Screen>(std::move(s));
         }},
        {"login screen", kShareSina, "/oauth2/access_token",
         {200, R"({"access_token":"SINA-TOKEN-5f1d","expires_in":157679999,"uid":"1404376560"})"},
         [&](NVShareBaseClient* c) {
             auto s = std::make_unique<ShareLoginViewController>(bench.tp.p, c);
             EXPECT_TRUE(s->start());
             // The state value the login put into the opened URL is echoed in the redirect, so the
             // redirect is accepted and a token request goes out.
             const QString state = QUrlQuery(bench.tp.urlOpener.opened.back().query()).queryItemValue("state");
             s->handleRedirect(s->redirectUri() + "?code=good&state=" + state);
             return std::unique_ptr<Screen>(std::move(s));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto client = NVShareBaseClient::clientFromType(k.type, bench.context);
        logIn(client.get(), bench.tp.clock.now());
        nvtest::FakeNetworkApi& api = apiOf(bench, k.type);
        nvtest::CannedResponse slow = k.answer;
        // A 300 ms delay keeps each answer on the network long enough for the screen to be
        // destroyed first.
        slow.delayMs = 300;
        api.answers[k.route] = slow;
        const int asked = api.count(k.route);
        const auto alerts = bench.tp.alerts.shown.size();

        std::unique_ptr<Screen> screen = k.openAndAsk(client.get());
        // This checks that the screen really asked before it is closed; otherwise the case would
        // show nothing.
        ASSERT_TRUE(client->hasRequestInFlight());
        screen.reset();  // closed and gone before the answer

        ASSERT_TRUE(nvtest::waitFor([&] { return !client->hasRequestInFlight(); }));  // the client had its answer
        runLater(2000);  // and whatever it would have led to
        EXPECT_EQ(api.count(k.route), asked + 1);
        // No follow-up raised an alert, including the login a rejected token plans.
        EXPECT_EQ(bench.tp.alerts.shown.size(), alerts);
    }
}

// A screen that owns its client takes the question with it: nothing is answered afterwards.
TEST_F(ComposerTest, AScreenThatOwnsItsClientAbandonsItsQuestionWhenItGoes) {
    const int sina = kShareSina;
    // The third value is the answer's delay in milliseconds.
    bench.sina.answers["/2/statuses/upload.json"] = {200, R"({"id":1,"text":"ok"})", 300};
    bench.sina.answers["/2/users/show.json"] = {200, R"({"screen_name":"小兔子"})", 300};
    struct Case {
        const char* what;
        const char* route;
        std::function<void()> openAskAndClose;
    };
    const Case cases[] = {
        {"composer", "/2/statuses/upload.json",
         [&] {
             ShareViewController* vc = open(sina);
             vc->textViewDidChange("hello", TextRange{5, 0});
             vc->actionSend();
             // Clearing composers destroys the composer, and the client it owns, while the upload
             // is on the network.
             composers.clear();
         }},
        {"account screen", "/2/users/show.json",
         [&] {
             // The account screen lives only inside this lambda, so it is destroyed as soon as the
             // nickname request is out.
             auto screen = std::make_unique<SettingAccount>(bench.context);
             NVShareBaseClient* c = screen->client(SettingAccount::Account::Sina);
             logIn(c, bench.tp.clock.now());
             screen->loginSuccessWithClient(c, {});  // the nickname is asked for
             EXPECT_EQ(screen->hudText(), "正在获取昵称中...");
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto alerts = bench.tp.alerts.shown.size();
        const qint64 succeeded = clicks("30502");
        k.openAskAndClose();
        // Waiting for the fake to log the request shows it was sent before its owner went.
        ASSERT_TRUE(nvtest::waitFor([&] { return bench.sina.count(k.route) > 0; }));
        nvtest::settle(500);  // past the answer's delay
        runLater(2000);
        EXPECT_EQ(bench.tp.alerts.shown.size(), alerts);
        // The success counter is unchanged, so no late answer reached a screen.
        EXPECT_EQ(clicks("30502"), succeeded);
    }
}

// While a picker fetches, the answers of that fetch (a rejected token included) go to the picker
// alone, as they did to the one delegate of a kind; the composer below hears nothing.
TEST_F(ComposerTest, APickerThatAsksHearsTheAnswerAloneAndClosesWhenItsClientIsGone) {
    ShareViewController* vc = open(kShareRenRen);
    // Error code 450 from the album fetch is handled as a rejected token.
    bench.renren.answers["photos.getAlbums"] = {200, R"({"error_code":450})"};
    vc->actionGetAlbums();
    auto* picker = dynamic_cast<ShareAlbumsViewController*>(presented.back().get());
    ASSERT_TRUE(picker);
    picker->viewDidAppear();
    ASSERT_TRUE(nvtest::waitFor([&] { return picker->hudText() == "授权失效，请重新登录"; }));
    runLater(1000);
    EXPECT_FALSE(vc->panel().shown);
    // During the fetch, the picker listens for account answers on the shared client, and the
    // composer does not.
    EXPECT_TRUE(vc->shareClient()->isListening(NVShareBaseClient::Answers::Account, picker));
    EXPECT_FALSE(vc->shareClient()->isListening(NVShareBaseClient::Answers::Account, vc));

    // The composer (and its client) going first leaves the picker nothing to do but close.
    composers.clear();
    runLater(2000);  // the login the picker had planned is dropped with the client
    // Cancelling still closes the picker after its client is gone.
    picker->cancel();
    EXPECT_TRUE(picker->isClosed());
}

// A credential store that has its values only once the test says so, as the keyring's arrive
// in the background.
class LateSecretStore final : public SecretStore {
public:
    // Reads return empty until loading finishes, while writes and removals change the values at
    // once.
    QString read(const QString& key) override { return loaded_ ? values.value(key) : QString(); }
    bool write(const QString& key, const QString& value) override {
        values.insert(key, value);
        return true;
    }
    void remove(const QString& key) override { values.remove(key); }
    bool isLoaded() const override { return loaded_; }
    void whenLoaded(const QObject* receiver, std::function<void()> fn) override {
        // A callback registered after loading runs at once; earlier ones wait for finishLoading.
        if (loaded_) return fn();
        waiting_.push_back({receiver, std::move(fn)});
    }
    void finishLoading() {
        loaded_ = true;
        // The waiting list is swapped out before running, so a callback that registers again goes
        // into a fresh list. QPointer skips receivers that are already destroyed.
        for (auto& w : std::exchange(waiting_, {}))
            if (w.receiver) w.fn();
    }
    QHash<QString, QString> values;

private:
    struct Waiting {
        QPointer<const QObject> receiver;
        std::function<void()> fn;
    };
    std::vector<Waiting> waiting_;
    bool loaded_ = false;
};

// The screens that show a stored account look only once the credential store has loaded: a
// stored token that is still on its way does not send the user to a login.
TEST_F(ComposerTest, ScreensWaitForTheCredentialStoreBeforeLookingForAnAccount) {
    LateSecretStore late;
    // The token is in the store and the user id and screen name are in settings, so the account is
    // complete only once the store loads.
    late.values.insert("OAUTH_WEIBO_KEY", "SINA-TOKEN-5f1d");
    bench.tp.settings.setString("OAUTH_WEIBO_USER_ID", "1404376560");
    bench.tp.settings.setString("sina_screenname", "小兔子");
    ShareContext context(bench.tp.p, late);

    auto composer = std::make_unique<ShareViewController>(app, context);
    composer->setShareFile(gifPath);
    composer->setClientType(kShareSina);
    composer->presentModal = [this](std::unique_ptr<Screen> s) { presented.push_back(std::move(s)); };
    composer->view();
    composer->viewWillAppear();
    composer->viewDidAppear();
    composer->viewDidAppear();  // appearing again while waiting changes nothing
    SettingAccount account(context);
    // Until the store loads, the account row shows ... as the nickname and the composer presents
    // no login.
    EXPECT_EQ(account.row(SettingAccount::Account::Sina).nickname, "...");
    EXPECT_TRUE(presented.empty());
    EXPECT_FALSE(composer->isClosed());

    // Finishing the load runs the waiting checks: the client becomes authorized with the stored
    // name, and no login is presented.
    late.finishLoading();
    EXPECT_TRUE(composer->shareClient()->isAuthorized());
    EXPECT_EQ(composer->userNameTitle(), "小兔子");
    EXPECT_TRUE(presented.empty());  // no login was needed
    EXPECT_FALSE(composer->isClosed());
    EXPECT_EQ(account.row(SettingAccount::Account::Sina).nickname, "小兔子");

    // A screen that has gone before the store loaded is not called.
    LateSecretStore later;
    ShareContext laterContext(bench.tp.p, later);
    auto gone = std::make_unique<SettingAccount>(laterContext);
    gone.reset();
    // The destroyed account screen's entry has a null receiver by now, so finishLoading passes
    // over it.
    later.finishLoading();
}

TEST(FaceGrid, TouchesMapToEmoticons) {
    struct Case {
        int x, y, index;
    };
    // Faces sit in four rows of seven on each 320-point page, columns 43.3 apart from x = 16. So
    // (58, 1) is column 1, and (300, 170) is row 3, column 6, index 27. On page 3, x = 1105 is
    // column 3, 84 + 3 = 87, while 1150 would be 88, past the last face. Points left of a column
    // start or at y = 0 give -1.
    const Case cases[] = {
        {16, 1, 0},        {15, 1, -1},       {16, 0, -1},       {57, 1, 0},          {58, 1, 1},
        {16, 45, 7},       {300, 170, 27},    {336, 1, 28},      {1105, 10, 87},      {1150, 10, -1},
        {975, 46, -1},     {16, 187, -1},
    };
    for (const Case& k : cases) EXPECT_EQ(facegrid::indexAt(k.x, k.y, 186), k.index) << k.x << "," << k.y;
    // faceRect numbers faces from 1 while indexAt counts from 0. Face 88 is index 87, page 3,
    // column 3, at 960 + 15 + 43.3 * 3.
    EXPECT_EQ(facegrid::faceRect(88), QRectF(960 + 15 + 43.3 * 3, 0, 30, 30));
    EXPECT_EQ(facegrid::faceRect(29), QRectF(320 + 15, 0, 30, 30));
    // magnifierOrigin takes the 0-based index. Index 8, on row 1, sits 45 points below row 0's
    // -70.
    EXPECT_EQ(facegrid::magnifierOrigin(87), QPointF(960 + 43.3 * 3 - 1, -70));
    EXPECT_EQ(facegrid::magnifierOrigin(8), QPointF(43.3 - 1, -25));
    EXPECT_EQ(facegrid::pageForOffset(0), 0);
    // Offsets round to the nearest page: 161 is just past half of 320, so it gives page 1.
    EXPECT_EQ(facegrid::pageForOffset(161), 1);
    EXPECT_EQ(facegrid::pageForOffset(960), 3);
}

TEST(FaceGrid, TheEightyEighthEmoticonCanBeChosen) {
    const QVariantList names = loadSinaFaceNames();
    ASSERT_EQ(names.size(), 88);
    for (int n = 1; n <= 88; ++n) EXPECT_FALSE(faceImage(n).isNull()) << n;
    RecordingPicks picks;
    FaceViewVC face(&picks);
    QWidget host;
    face.view(&host);
    TouchScrollView* scroll = face.scrollView();
    ASSERT_TRUE(scroll);
    scroll->scrollToPage(3);
    scroll->touchBegan({1105, 10});
    EXPECT_EQ(scroll->magnifierIndex(), 87);
    // While a finger is down, the scroll view stops scrolling so that moves choose faces. Ending
    // the touch restores scrolling and clears the magnifier.
    EXPECT_FALSE(scroll->isScrollEnabled());
    scroll->touchMoved({975, 10});  // to the 85th
    EXPECT_EQ(scroll->magnifierIndex(), 84);
    scroll->touchMoved({1105, 10});
    scroll->touchEnded({1105, 10});
    EXPECT_TRUE(scroll->isScrollEnabled());
    EXPECT_EQ(scroll->magnifierIndex(), -1);
    // Only the face under the finger when the touch ends is picked, wrapped in square brackets.
    ASSERT_EQ(picks.picked, (QStringList{"[" + names.at(87).toString() + "]"}));
    // Text of entries that are not names, and numbers outside the list.
    const QVariantList odd{QStringLiteral("a"), 5};
    // faceText counts from 1. A string entry is bracketed, a non-string entry gives empty
    // brackets, and numbers outside the list give an empty string.
    EXPECT_EQ(faceText(odd, 1), "[a]");
    EXPECT_EQ(faceText(odd, 2), "[]");
    EXPECT_EQ(faceText(odd, 3), "");
    EXPECT_EQ(faceText(odd, 0), "");
}

TEST_F(ComposerTest, EmoticonButtonTogglesTheKeyboard) {
    auto vc = open(kShareSina);
    // Each press switches between the emoticon keyboard and the text keyboard. The face view is
    // built on the first press and reused after that.
    vc->actionAddFace();
    EXPECT_TRUE(vc->faceViewVisible());
    EXPECT_FALSE(vc->keyboardUp());
    FaceViewVC* face = vc->faceView();
    vc->actionAddFace();
    EXPECT_FALSE(vc->faceViewVisible());
    EXPECT_TRUE(vc->keyboardUp());
    vc->actionAddFace();
    EXPECT_EQ(vc->faceView(), face);  // made once
    EXPECT_EQ(clicks("5305"), 3);
}

TEST_F(ComposerTest, TheViewShowsTheGifsPictureAndSize) {
    // A 2 x 1 GIF89a (one frame, two colours), about 35 bytes.
    static const unsigned char tiny[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x02, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff,
        0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x0a, 0x00, 0x3b};
    QFile f(gifPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Replacing the shared file with a tiny GIF lets the view decode a picture. The file is well
    // under a kilobyte, so its size reads 0KB.
    f.write(reinterpret_cast<const char*>(tiny), sizeof tiny);
    f.close();
    auto vc = open(kShareSina);
    QLabel* picture = nullptr;
    QLabel* size = nullptr;
    for (QLabel* l : vc->view()->findChildren<QLabel*>()) {
        if (l->accessibleDescription() == "gifImageView") picture = l;
        if (l->accessibleDescription() == "fileSizeLabel") size = l;
    }
    ASSERT_TRUE(picture && size);
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_EQ(size->text(), "0KB");
}

TEST_F(ComposerTest, EveryControlHasANameAndItsFieldName) {
    const QStringList expected[] = {
        {"actionClose:", "actionSend:", "textView", "countLabel", "topImageView", "gifImageView",
         "actionSearchFollowers:", "addTopic:", "actionAddFace:", "actionShareLocation:", "actionClickOnBackGroundView:"},
        {"actionClose:", "actionSend:", "textView", "countLabel", "actionGetAlbums:"},
    };
    // Sina shows the mention, topic, emoticon and location controls, and QZone shows the album
    // button instead.
    const int types[] = {kShareSina, kShareQZone};
    for (int i = 0; i < 2; ++i) {
        auto vc = open(types[i]);
        QWidget* view = vc->view();
        QStringList found;
        for (QWidget* w : view->findChildren<QWidget*>()) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            if (!a) continue;
            const QString description = a->text(QAccessible::Description);
            // Only visible buttons must have a description and a name. Any widget with both is
            // collected, and the collected set is checked against the expected list.
            if (qobject_cast<QAbstractButton*>(w) && w->isVisibleTo(view)) {
                EXPECT_FALSE(description.isEmpty()) << w->metaObject()->className();
                EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << description.toStdString();
            }
            if (!description.isEmpty() && !a->text(QAccessible::Name).isEmpty()) found << description;
        }
        for (const QString& d : expected[i]) EXPECT_TRUE(found.contains(d)) << d.toStdString();
    }
}
