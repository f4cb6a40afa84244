// The application shell without a display: start-up order, activation, the navigation stack,
// the home screen's entries, callback URLs and the WeChat response.

#include <QLabel>
#include <gtest/gtest.h>
#include <type_traits>

#include "app/shell/AppContext.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/NVPZGifMakerVC.h"
#include "app/shell/Navigation.h"
#include "app/shell/PlaceholderScreen.h"
#include "app/tests/LoopbackHttpServer.h"
#include "app/tests/TestPlatform.h"

using namespace nvapp;
using nvtest::LoopbackHttpServer;
using nvtest::settle;
using nvtest::waitFor;

namespace {

// A WindowHost that draws nothing: showing the root stack appends "window" to the shared journal,
// so the start-up order can be checked, and keeps the controller it received so a test can check
// which stack was shown.
struct JournalWindow final : WindowHost {
    explicit JournalWindow(std::vector<std::string>* j) : journal(j) {}
    void showRoot(NavigationController& nav) override {
        journal->push_back("window");
        shownWith = &nav;
    }
    // Not owned. In ShellTest it points at tp.journal, which is declared before the window and so
    // outlives it.
    std::vector<std::string>* journal;
    NavigationController* shownWith = nullptr;
};

// Members are built in declaration order. tp must exist before context takes tp.p, and context and
// window must exist before delegate takes them. Reordering the fields would pass unbuilt objects
// to these constructors.
class ShellTest : public ::testing::Test {
protected:
    ShellTest() {
        // The magic-state hooks write to the same journal as the platform steps. The start-up test
        // can then see where loading falls, and the background tests can look for "magic:save".
        delegate.loadMagicState = [this] { tp.journal.push_back("magic:load"); };
        delegate.saveMagicState = [this] { tp.journal.push_back("magic:save"); };
    }
    nvtest::TestPlatform tp;
    AppContext context{tp.p};
    JournalWindow window{&tp.journal};
    AppDelegate delegate{context, window};
};

TEST_F(ShellTest, StartUpRunsItsStepsInOrder) {
    LoopbackHttpServer server;
    // Statistics requests go to the loopback server. The tracking host is its base URL plus
    // "track/", so the ping arrives at /track/ping/K9/, with the key K9 as the last path segment.
    tp.pointStatsAt(server.baseUrl());
    tp.settings.setString(config::kTrackingHost, server.baseUrl() + "track/");
    tp.settings.setString(config::kTrackingKey, "K9");
    tp.settings.setString(config::kWeChatAppId, "wx0123");
    // Drops entries written while configuring, so the journal holds only what the launch does.
    tp.journal.clear();

    delegate.didFinishLaunching();
    // Step 4 carries policy 1 and the channel that channelForPartnerCode gives for "0007" (see
    // ChannelFollowsThePartnerCode). The schedule entry is 180000 ms, the 180 s rating delay.
    EXPECT_EQ(tp.journal, (std::vector<std::string>{
                              "settings:lauchInfo",            // 1. launch count
                              "window",                        // 2. window shown
                              "http:install.php",              // 3. first install
                              "analytics:1:外部测试版",         // 4. analytics, policy 1, channel of "0007"
                              "settings:UMAppTrackSystemHasActivated",  // 5. install tracking
                              "http:track/ping/K9/",
                              "wechat:wx0123",                 // 6. WeChat registration
                              "magic:load",                    // 7. magic state
                              "schedule:180000",               // 8. rating prompt armed later
                          }));
    // The install report and the ping arrive asynchronously, so the test polls until both are
    // recorded.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 2; }));
    for (const auto& r : server.requests()) {
        // The install report is skipped; only the ping's method and query are checked.
        if (r.path() != "/track/ping/K9/") continue;
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.query().queryItemValue("devicename", QUrl::FullyDecoded), "test box");
        EXPECT_EQ(r.query().queryItemValue("mac", QUrl::FullyDecoded), "0A:1B:2C:3D:4E:5F");
    }
    // The window got the delegate's own controller, and its root is the home screen.
    EXPECT_EQ(window.shownWith, &delegate.navigationController());
    EXPECT_EQ(delegate.navigationController().rootViewController()->screenName(), "NVPZGifMakerVC");

    // The second launch neither reports an install nor pings again.
    context.data.saveDataCount();
    tp.journal.clear();
    delegate.didFinishLaunching();
    // rfind(prefix, 0) returns 0 only when step starts with "http:". Every entry must therefore
    // differ from npos-less matches; any HTTP step on the second launch fails the test.
    for (const auto& step : tp.journal) EXPECT_EQ(step.rfind("http:", 0), std::string::npos) << step;
    // The first launch counted 1, so this launch makes 2.
    EXPECT_EQ(context.state.launchTimeOfCurrentVesion(), 2);
}

// No stats URL, tracking host or app ids are set here. Every step must pass without a request,
// leave no upload flag set and show no alert.
TEST_F(ShellTest, WithoutConfiguredServersNothingIsSentAndNothingFails) {
    delegate.didFinishLaunching();
    delegate.applicationDidBecomeActive();
    delegate.applicationDidEnterBackground();
    context.clicks.increaseCountForIndex("11");
    context.clicks.uploadClickCount();
    // Gives queued work 100 ms to run, so a request posted late would still be recorded.
    settle(100);
    EXPECT_TRUE(tp.http.requests().empty());
    EXPECT_FALSE(context.clicks.isDataUploading());
    // The install-tracked key is written only after a ping, so the next launch with a host
    // configured still pings.
    EXPECT_FALSE(tp.settings.contains(AppDelegate::kInstallTrackedKey));  // the ping stays due
    EXPECT_TRUE(tp.alerts.shown.empty());
}

TEST_F(ShellTest, TheRatingPromptIsArmed180SecondsAfterLaunch) {
    delegate.didFinishLaunching();
    // The manual scheduler stops 1 ms short of 180000, so the prompt must not be armed yet. The
    // next millisecond fires it.
    tp.scheduler.manual.advance(179999);
    EXPECT_FALSE(context.state.isNeedToShowCommentprompt());
    tp.scheduler.manual.advance(1);
    EXPECT_TRUE(context.state.isNeedToShowCommentprompt());
}

TEST_F(ShellTest, ActivationPostsTheNotificationBeforeTheDailyCycleAndBackgroundSaves) {
    int runsSeenByObserver = -1;
    // The observer reads the run count while the notification is delivered. Seeing 0 proves the
    // notification comes before the daily cycle raises the count to 1.
    tp.notifications.addObserver(kAppBecomeActive, [&](const QVariantMap&) {
        runsSeenByObserver = context.data.getRunTimesString().toInt();
    });
    delegate.didFinishLaunching();
    tp.journal.clear();
    delegate.applicationDidBecomeActive();
    EXPECT_EQ(runsSeenByObserver, 0);
    EXPECT_EQ(context.data.getRunTimesString(), "1");
    delegate.applicationDidEnterBackground();
    // Entering the background ends with the magic-state save.
    EXPECT_EQ(tp.journal.back(), "magic:save");
    // A fresh DataCount over the same platform reads what was stored. The run count of 1 survived
    // the background save.
    DataCount reread(tp.p);
    reread.initDataCount();
    EXPECT_EQ(reread.getRunTimesString(), "1");
    EXPECT_FALSE(reread.isNeededToSendCountData());
}

TEST(AppDelegateStatic, ChannelFollowsThePartnerCode) {
    EXPECT_EQ(AppDelegate::channelForPartnerCode("0006"), "91");
    EXPECT_EQ(AppDelegate::channelForPartnerCode("0007"), "外部测试版");
    EXPECT_EQ(AppDelegate::channelForPartnerCode("8888"), "App Store");
    // An unknown partner code gives an empty channel rather than a default.
    EXPECT_EQ(AppDelegate::channelForPartnerCode("1234"), "");
}

// A screen that records its appearance calls.
class ProbeScreen final : public Screen {
public:
    // log is not owned and must outlive the screen. Each hook appends the name followed by
    // ".willAppear" or ".willDisappear".
    ProbeScreen(QString name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    QString screenName() const override { return name_; }
    void viewWillAppear() override { log_->push_back(name_.toStdString() + ".willAppear"); }
    void viewWillDisappear() override { log_->push_back(name_.toStdString() + ".willDisappear"); }

protected:
    // A plain widget is enough for the screen to be shown.
    QWidget* loadView() override { return new QWidget; }

private:
    QString name_;
    std::vector<std::string>* log_;
};

// Each change of the top screen logs willDisappear for the old top, then willAppear for the new
// one. "c" is pushed under the modal and logs nothing until the modal is dismissed. popToRoot from
// "b" logs only b and root; "a" is dropped without calls. Popping the lone root logs nothing.
TEST(NavigationControllerTest, PushPopPopToRootAndModalPresentation) {
    std::vector<std::string> log;
    // Without the extra constructor arguments the stack appears at once, so the log opens with
    // root.willAppear. Contrast AStackThatWaitsForItsWindowAppearsOnceShown, which passes false.
    NavigationController nav(std::make_unique<ProbeScreen>("root", &log));
    nav.pushViewController(std::make_unique<ProbeScreen>("a", &log));
    nav.pushViewController(std::make_unique<ProbeScreen>("b", &log));
    EXPECT_EQ(nav.stackDepth(), 3u);
    EXPECT_EQ(nav.topViewController()->screenName(), "b");

    nav.presentModalViewController(std::make_unique<ProbeScreen>("modal", &log));
    EXPECT_EQ(nav.topViewController()->screenName(), "modal");
    nav.pushViewController(std::make_unique<ProbeScreen>("c", &log));  // under the modal screen
    EXPECT_EQ(nav.topViewController()->screenName(), "modal");
    nav.dismissModalViewController();
    EXPECT_EQ(nav.topViewController()->screenName(), "c");

    nav.popViewController();
    EXPECT_EQ(nav.topViewController()->screenName(), "b");
    nav.popToRootViewController();
    EXPECT_EQ(nav.stackDepth(), 1u);
    EXPECT_EQ(nav.topViewController()->screenName(), "root");
    nav.popViewController();  // the root stays
    EXPECT_EQ(nav.stackDepth(), 1u);
    // Runs pending events before the log is compared.
    settle(20);

    EXPECT_EQ(log, (std::vector<std::string>{"root.willAppear", "root.willDisappear", "a.willAppear", "a.willDisappear",
                                             "b.willAppear", "b.willDisappear", "modal.willAppear", "modal.willDisappear",
                                             "c.willAppear", "c.willDisappear", "b.willAppear", "b.willDisappear",
                                             "root.willAppear"}));
}

class HomeScreenTest : public ShellTest {
protected:
    // The window is up: the home screen is on screen.
    HomeScreenTest() { delegate.navigationController().appear(); }
    // The delegate's controller has the home screen as its root from construction, without
    // didFinishLaunching. This cast depends on that.
    NVPZGifMakerVC& home() { return static_cast<NVPZGifMakerVC&>(*delegate.navigationController().rootViewController()); }
    NavigationController& nav() { return delegate.navigationController(); }
};

TEST_F(HomeScreenTest, EachEntryCountsItsEventAndOpensItsScreen) {
    struct Case {
        void (NVPZGifMakerVC::*action)();
        const char* code;
        const char* screen;
    };
    // Each entry pairs a home action with its click code and target screen name.
    const Case cases[] = {{&NVPZGifMakerVC::normalGif, "11", screens::kBurstCapture},
                          {&NVPZGifMakerVC::magicGif, "16", screens::kMagicCapture},
                          {&NVPZGifMakerVC::manageGifFiles, "12", screens::kLibrary},
                          {&NVPZGifMakerVC::help, "13", screens::kTutorial},
                          {&NVPZGifMakerVC::setting, "14", screens::kSettings},
                          {&NVPZGifMakerVC::about, "15", screens::kRecommendedApps}};
    // Popping after each case returns to depth 1, so every case starts from the home screen alone.
    for (const Case& c : cases) {
        (home().*c.action)();
        // loadCounts maps each click code to its count. Each code is hit once here.
        EXPECT_EQ(context.clicks.loadCounts().value(c.code).toLongLong(), 1) << c.code;
        ASSERT_EQ(nav().stackDepth(), 2u) << c.code;
        EXPECT_EQ(nav().topViewController()->screenName(), c.screen);
        // Nothing is built for these yet: the panel says so.
        auto* placeholder = dynamic_cast<PlaceholderScreen*>(nav().topViewController());
        ASSERT_NE(placeholder, nullptr);
        // The placeholder panel must carry a non-empty title.
        EXPECT_FALSE(placeholder->title().isEmpty());
        nav().popViewController();
    }
    // Six distinct codes, each counted once, with no others.
    EXPECT_EQ(context.clicks.loadCounts().size(), 6);
}

// An opener takes exactly what its screen needs: the editor an edit session, the save screen a
// GIF's name; anything else does not compile.
using EditorOpener = ScreenOpener<flow::EditSessionPtr>;
using SaveOpener = ScreenOpener<QString>;
// make accepts the argument type given as the opener's template parameter. Here an edit session
// works and a QString is rejected.
static_assert(std::is_invocable_v<decltype(&EditorOpener::make), const EditorOpener&, AppContext&, QString, flow::EditSessionPtr>);
static_assert(!std::is_invocable_v<decltype(&EditorOpener::make), const EditorOpener&, AppContext&, QString, QString>);
// The save opener takes a QString, so an edit session is rejected.
static_assert(!std::is_invocable_v<decltype(&SaveOpener::make), const SaveOpener&, AppContext&, QString, flow::EditSessionPtr>);
// An opener with no parameter rejects any extra argument.
static_assert(!std::is_invocable_v<decltype(&ScreenOpener<>::make), const ScreenOpener<>&, AppContext&, QString, QString>);

TEST_F(HomeScreenTest, ARegisteredScreenIsUsedInsteadOfThePanel) {
    std::vector<std::string> log;
    // A registered factory wins over the placeholder. The log entry shows that screens::kSettings
    // is "SettingVC".
    context.screens.settings.provide([&](AppContext&) {
        return std::make_unique<ProbeScreen>(screens::kSettings, &log);
    });
    home().setting();
    EXPECT_EQ(dynamic_cast<PlaceholderScreen*>(nav().topViewController()), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"SettingVC.willAppear"}));
}

TEST_F(HomeScreenTest, TheOldPhoneRefusesTheMagicModeWithoutCounting) {
    // With this hardware model, magicGif refuses. Nothing is pushed, no click is counted and one
    // single-button alert is shown.
    tp.p.info.hardwareModel = "iPhone1,2";
    home().magicGif();
    EXPECT_EQ(nav().stackDepth(), 1u);
    EXPECT_TRUE(context.clicks.loadCounts().isEmpty());
    ASSERT_EQ(tp.alerts.shown.size(), 1u);
    EXPECT_EQ(tp.alerts.shown[0].title, "提示");
    EXPECT_EQ(tp.alerts.shown[0].message, "\"vuRIR\" 功能仅支持 iPhone 3GS及以上机型");
    EXPECT_EQ(tp.alerts.shown[0].buttons, QStringList{"确定"});
}

TEST_F(HomeScreenTest, LabelsShowTheEditionAndTheVersion) {
    QWidget* view = home().view();
    // Labels are found by object name, so renaming either object breaks the lookup.
    auto* edition = view->findChild<QLabel*>("editionLabel");
    auto* version = view->findChild<QLabel*>("versionLabel");
    ASSERT_TRUE(edition && version);
    EXPECT_EQ(edition->text(), "正式版");
    EXPECT_EQ(version->text(), "V1.0.0");
}

TEST_F(HomeScreenTest, AppearingStartsTheClickUpload) {
    LoopbackHttpServer server;
    // A 200 reply lets the upload finish, and the stored counts are then cleared.
    server.respond = [](const nvtest::ReceivedRequest&) { return nvtest::CannedResponse{200, "ok"}; };
    tp.pointStatsAt(server.baseUrl());
    home().setting();          // counts "14"
    // The home screen appearing again starts the upload of the counts gathered so far.
    nav().popViewController();  // the home screen appears again and uploads
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1 && !context.clicks.isDataUploading(); }));
    // One entry is encoded as code, "!", count and a trailing "|": code 14 counted once gives
    // "14!1|".
    EXPECT_EQ(server.requests()[0].formField("content"), "14!1|");
    EXPECT_TRUE(context.clicks.loadCounts().isEmpty());
}

// openURL returns true for every scheme here, including ones no handler claims.
TEST_F(ShellTest, CallbackUrlsGoToTheirHandlersAndUnknownSchemesAreAccepted) {
    tp.settings.setString(config::kWeChatAppId, "wxABC");
    tp.settings.setString(config::kSinaAppKey, "111");
    tp.settings.setString(config::kSinaSsoAppKey, "222");
    tp.settings.setString(config::kTencentAppId, "100371282");
    std::vector<std::string> routed;
    delegate.sinaHandleOpenURL = [&](const QUrl& u) { routed.push_back("sina:" + u.scheme().toStdString()); return true; };
    delegate.tencentHandleOpenURL = [&](const QUrl& u) { routed.push_back("tencent:" + u.scheme().toStdString()); return true; };

    // The WeChat scheme matches app id "wxABC" despite the different case, and reaches tp.wechat
    // once.
    EXPECT_TRUE(delegate.openURL(QUrl("wxabc://pay/?ret=0")));
    EXPECT_TRUE(delegate.openURL(QUrl("sinaweibosso.111://sso")));
    // Through openURL this key is accepted but not routed; only the handleOpenURL call on the next
    // line reaches the sina handler.
    EXPECT_TRUE(delegate.openURL(QUrl("sinaweibosso.222://sso")));   // the other entry's key
    EXPECT_TRUE(delegate.handleOpenURL(QUrl("sinaweibosso.222://sso")));
    EXPECT_TRUE(delegate.openURL(QUrl("tencent100371282://qzapp")));
    // This scheme also reaches the tencent handler. QUrl lowercases schemes, which is why routed
    // records it in lower case.
    EXPECT_TRUE(delegate.openURL(QUrl("QQ05FB8B52://response")));
    EXPECT_TRUE(delegate.openURL(QUrl("mailto:someone@example.org")));
    EXPECT_TRUE(delegate.openURL(QUrl("nonsense-scheme://x")));

    EXPECT_EQ(tp.wechat.handled.size(), 1u);
    // Two sina entries (111 via openURL, 222 via handleOpenURL) and two tencent entries. The mail
    // and unknown schemes reach no handler.
    EXPECT_EQ(routed, (std::vector<std::string>{"sina:sinaweibosso.111", "sina:sinaweibosso.222", "tencent:tencent100371282",
                                                "tencent:qq05fb8b52"}));
}

TEST_F(ShellTest, ASuccessfulWeChatShareFromTheSaveScreenArmsAndShowsThePrompt) {
    std::vector<std::string> log;
    // Elsewhere than the save screen a response arms nothing.
    delegate.onResp(AppDelegate::WeChatResponse::SendMessage, 0);
    EXPECT_FALSE(context.state.isNeedToShowCommentprompt());

    delegate.navigationController().pushViewController(std::make_unique<ProbeScreen>(screens::kSaveScreen, &log));
    // A non-zero code on the save screen neither arms the prompt nor shows an alert.
    delegate.onResp(AppDelegate::WeChatResponse::SendMessage, -2);  // cancelled by the user
    EXPECT_FALSE(context.state.isNeedToShowCommentprompt());
    EXPECT_TRUE(tp.alerts.shown.empty());

    delegate.onResp(AppDelegate::WeChatResponse::SendMessage, 0);
    // Only code 0 with the save screen on top arms the prompt and shows the two-button alert.
    EXPECT_TRUE(context.state.isNeedToShowCommentprompt());
    ASSERT_EQ(tp.alerts.shown.size(), 1u);
    EXPECT_EQ(tp.alerts.shown[0].buttons, (QStringList{"取消", "好的"}));
}

}  // namespace

namespace {

TEST(SharedAccessorsTest, WithoutAnInstalledApplicationTheyAreInertAndSendNothing) {
    // With no installed context, the shared accessors still return objects. Clicks are not
    // uploaded, and the state flag is still held.
    AppContext::install(nullptr);
    ClickCount* clicks = ClickCount::shareClickCount();
    ASSERT_NE(clicks, nullptr);
    clicks->increaseCountForIndex("11");
    clicks->uploadClickCount();
    EXPECT_FALSE(clicks->isDataUploading());
    DataCount::shared()->runDailyCycle();
    NVSetStateManager::sharedStateManager()->setShowCommentPromptState(true);
    EXPECT_TRUE(NVSetStateManager::sharedStateManager()->isNeedToShowCommentprompt());

    nvtest::TestPlatform tp;
    AppContext context(tp.p);
    // Once a context is installed, the accessor returns that context's own ClickCount.
    AppContext::install(&context);
    EXPECT_EQ(ClickCount::shareClickCount(), &context.clicks);
    // The context is local, so the install is undone before it is destroyed. This keeps later
    // tests from reaching it.
    AppContext::install(nullptr);
}

TEST_F(HomeScreenTest, AppearanceHooksRunEachTimeTheHomeScreenHasAppeared) {
    int calls = 0;
    // The fixture's initial appearance happened before this hook was added, so it is not counted.
    context.homeDidAppear.push_back([&](Screen& s) {
        EXPECT_EQ(&s, &home());
        ++calls;
    });
    home().help();
    // The pop makes the home screen appear again, so the hook runs exactly once and receives the
    // home screen.
    nav().popViewController();
    EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

TEST_F(ShellTest, WindowActivationDrivesActivationAndLosingItSaves) {
    int activations = 0;
    tp.notifications.addObserver(kAppBecomeActive, [&](const QVariantMap&) { ++activations; });
    delegate.didFinishLaunching();
    // Only a change of on-screen state counts. A repeated true is no new activation, and a
    // repeated false saves once.
    delegate.windowOnScreenChanged(true);
    delegate.windowOnScreenChanged(true);  // still on screen: not a new activation
    EXPECT_EQ(activations, 1);
    tp.journal.clear();
    delegate.windowOnScreenChanged(false);
    delegate.windowOnScreenChanged(false);  // already saved
    EXPECT_EQ(tp.journal, std::vector<std::string>{"magic:save"});
    delegate.windowOnScreenChanged(true);
    EXPECT_EQ(activations, 2);
    // Two activations made two runs, so the launch itself adds no run.
    EXPECT_EQ(context.data.getRunTimesString(), "2");
}

}  // namespace

namespace {

// Everything is built inside the test, so the journal covers the application from construction
// onward.
TEST(StartUpOrderTest, TheHomeScreenAppearsAfterTheStartUpStepsAndTheShownWindow) {
    nvtest::TestPlatform tp;
    LoopbackHttpServer server;
    server.respond = [](const nvtest::ReceivedRequest&) { return nvtest::CannedResponse{200, "ok"}; };
    tp.pointStatsAt(server.baseUrl());
    tp.settings.setString(config::kTrackingHost, server.baseUrl() + "track/");
    tp.settings.setString(config::kTrackingKey, "K9");
    tp.settings.setString(config::kWeChatAppId, "wx0123");
    tp.journal.clear();

    // From the first line of the application's life: clicks left from an earlier run make the
    // home screen's appearance visible as an upload.
    AppContext context{tp.p};
    // A click stored before launch makes the home screen's appearance show up as an upload
    // request.
    context.clicks.increaseCountForIndex("11");
    context.homeDidAppear.push_back([&](Screen&) { tp.journal.push_back("home:didAppear"); });
    JournalWindow window{&tp.journal};
    AppDelegate delegate{context, window};
    delegate.loadMagicState = [&] { tp.journal.push_back("magic:load"); };
    // Building the context, window and delegate performs no start-up step.
    EXPECT_TRUE(tp.journal.empty());  // building the application runs none of it
    delegate.didFinishLaunching();

    EXPECT_EQ(tp.journal, (std::vector<std::string>{
                              "settings:lauchInfo", "window", "http:install.php", "analytics:1:外部测试版",
                              "settings:UMAppTrackSystemHasActivated", "http:track/ping/K9/", "wechat:wx0123",
                              "magic:load", "schedule:180000",
                              "http:action.php",  // the home screen appears: click upload
                              "home:didAppear",   // then the hooks of its appearance
                          }));
    // Waits for the upload to finish before the server and context go out of scope.
    ASSERT_TRUE(waitFor([&] { return !context.clicks.isDataUploading(); }));
}

TEST(NavigationControllerTest, AStackThatWaitsForItsWindowAppearsOnceShown) {
    std::vector<std::string> log;
    // With false as the third argument, the stack waits for appear() before notifying any screen.
    NavigationController nav(std::make_unique<ProbeScreen>("root", &log), nullptr, false);
    nav.pushViewController(std::make_unique<ProbeScreen>("a", &log));
    // A push before appearing logs nothing.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(nav.hasAppeared());
    nav.appear();
    nav.appear();  // once only
    // Only the top screen, "a", is told it appears, and the second appear() is ignored.
    EXPECT_EQ(log, std::vector<std::string>{"a.willAppear"});
    nav.popViewController();
    settle(20);
    EXPECT_EQ(log, (std::vector<std::string>{"a.willAppear", "a.willDisappear", "root.willAppear"}));
}

// The rating prompt armed by the launch timer, then one WeChat response.
struct PromptCase {
    // Becomes the test name suffix through the naming lambda, so it must hold only letters, digits
    // and underscores.
    const char* name;
    bool fromSaveScreen;
    AppDelegate::WeChatResponse kind;
    int errorCode;
    bool shown;
};

class RatingPromptAfterResponse : public ShellTest, public ::testing::WithParamInterface<PromptCase> {};

// The prompt is first armed through the launch timer, so the response is the only thing that
// varies. Only a SendMessage with code 0 from the save screen shows the alert.
TEST_P(RatingPromptAfterResponse, ShowsOnlyAfterASuccessfulSendFromTheSaveScreen) {
    const PromptCase& c = GetParam();
    std::vector<std::string> log;
    delegate.didFinishLaunching();
    tp.scheduler.manual.advance(AppDelegate::kCommentPromptDelayMs);
    ASSERT_TRUE(context.state.isNeedToShowCommentprompt());
    if (c.fromSaveScreen)
        delegate.navigationController().pushViewController(std::make_unique<ProbeScreen>(screens::kSaveScreen, &log));
    delegate.onResp(c.kind, c.errorCode);
    ASSERT_EQ(tp.alerts.shown.size(), c.shown ? 1u : 0u);
    if (c.shown) {
        EXPECT_EQ(tp.alerts.shown[0].buttons, (QStringList{"取消", "好的"}));
    }
}

// Five cases: failures from either screen, another response kind on the save screen, success from
// home, and success from the save screen, which alone shows the alert.
INSTANTIATE_TEST_SUITE_P(
    Responses, RatingPromptAfterResponse,
    ::testing::Values(PromptCase{"failed_send_from_home", false, AppDelegate::WeChatResponse::SendMessage, -1, false},
                      PromptCase{"failed_send_from_save", true, AppDelegate::WeChatResponse::SendMessage, -2, false},
                      PromptCase{"other_response_on_save", true, AppDelegate::WeChatResponse::Other, 0, false},
                      PromptCase{"successful_send_from_home", false, AppDelegate::WeChatResponse::SendMessage, 0, false},
                      PromptCase{"successful_send_from_save", true, AppDelegate::WeChatResponse::SendMessage, 0, true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
