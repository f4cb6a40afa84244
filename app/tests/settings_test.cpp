// The settings screens without a display: the rows and their codes, the keys each control
// writes and what it shows for stored values, the interval's leave-time code, the magic frame
// counts, the version check, feedback against a loopback server, help paging, the tutorial's
// control bar, and the accessible names and descriptions of every control.

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

#include "app/notices/AdBanner.h"
#include "app/notices/NVPushAndUpdateController.h"
#include "app/settings/MagicFrameCount.h"
#include "app/settings/RecommendAppsVC.h"
#include "app/settings/SettingAbout.h"
#include "app/settings/SettingMore.h"
#include "app/settings/SettingPicSize.h"
#include "app/settings/SettingVC.h"
#include "app/settings/SettingsKeys.h"
#include "app/settings/SettingsScreens.h"
#include "app/settings/SuggestionsMessageViewController.h"
#include "app/settings/TutorialVC.h"
#include "app/shell/AppContext.h"
#include "app/tests/LoopbackHttpServer.h"
#include "app/tests/TestPlatform.h"
#include "app/widgets/Controls.h"

using namespace nvapp;
using nvtest::CannedResponse;
using nvtest::LoopbackHttpServer;
using nvtest::waitFor;

namespace {

// Drives the settings screens and notice widgets with no window shown. A fixture wires a test
// platform, a recording media player and an app context, and keeps a navigation stack whose bottom
// is the bare Root screen defined here. Each test calls screen methods directly, then reads what
// they left behind: stored settings, per-code click counts, alerts and HUD text, the stack and the
// player's log. Timed steps move the platform's manual scheduler forward, and network steps are
// answered by a loopback HTTP server and awaited with waitFor or settle.
struct Root final : Screen {
    QString screenName() const override { return "Root"; }
    QWidget* loadView() override { return new QWidget; }
};

class SettingsTest : public ::testing::Test {
protected:
    // Runs before every test body. It turns the nvgif_use_keyring setting off, routes media
    // playback to player so the tutorial test can read what was played, and registers the settings
    // screens so that context.screens can build the magic settings screen.
    SettingsTest() {
        tp.settings.setBool("nvgif_use_keyring", false);
        tp.p.mediaPlayer = &player;
        registerSettingsScreens(context);
    }
    // Reads the stored counts afresh on each call. A code never counted is missing from the map,
    // and toInt on the resulting empty QVariant gives 0, so absent codes compare as zero clicks.
    int clicks(const QString& code) { return context.clicks.loadCounts().value(code).toInt(); }
    // A stack whose top is `screen`, above a plain root.
    template <class S>
    S* push(std::unique_ptr<S> screen) {
        // The stack takes ownership on push, so the caller gets back only a non-owning pointer,
        // taken before the move empties the unique_ptr.
        S* raw = screen.get();
        nav.pushViewController(std::move(screen));
        return raw;
    }

    nvtest::TestPlatform tp;
    RecordingMediaPlayer player;
    // Built from tp.p, which works only because members initialise in declaration order and tp
    // comes first.
    AppContext context{tp.p};
    // With Root at the bottom, one pushed screen gives depth 2 and a screen opened from it gives
    // depth 3.
    NavigationController nav{std::make_unique<Root>()};
};

TEST_F(SettingsTest, EachRowCountsItsCodeAndOpensItsScreen) {
    const std::pair<const char*, const char*> expected[] = {
        {"1401", "SettingAccount"}, {"1407", "SettingMore"}, {"1408", "SettingPicSize"},
        {"1404", "TutorialVC"},     {"1405", "SuggestionsMessageViewController"}, {"1406", "SettingAbout"},
    };
    auto* vc = push(std::make_unique<SettingVC>(context));
    ASSERT_EQ(SettingVC::rows().size(), std::size(expected));
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
        vc->selectRow(i);
        EXPECT_EQ(clicks(expected[i].first), 1) << i;
        // Depth 3 is Root, the settings list and the screen the row just opened. Popping that
        // screen restores depth 2 for the next row.
        ASSERT_EQ(nav.stackDepth(), 3u) << i;
        EXPECT_EQ(nav.topViewController()->screenName(), expected[i].second);
        nav.popViewController();
        nvtest::settle(20);
    }
    // Sections run parallel to the rows: the first row is alone in its section, the next two share
    // one, and the last three share another.
    const QString sections[] = {"帐号管理", "功能设置", "功能设置", "其他", "其他", "其他"};
    for (std::size_t i = 0; i < std::size(sections); ++i) EXPECT_EQ(SettingVC::rows()[i].section, sections[i]);
}

TEST_F(SettingsTest, StoredCaptureValuesPickTheShownSegments) {
    struct Case {
        QVariant picScale, count, mode, shadow;
        int size, countIndex, modeIndex;
        bool shadowOn;
    } cases[] = {
        {{}, {}, {}, {}, 1, 1, 0, true},
        {160.0, "18", 1, "0", 0, 0, 1, false},
        {220.0, "21", 0, "1", 1, 1, 0, true},
        {200.0, "24", 7, "1", 1, 2, 0, true},
        {160.0, "30", 1, "1", 0, 2, 1, true},
    };
    // Worked cases: with nothing stored, the screen shows size 1, count 1, mode 0 and the shadow
    // on. picScale 160 gives size 0, while 200 and 220 give size 1. Counts 18, 21 and 24 give
    // indices 0, 1 and 2, and 30 also gives 2. Mode 7 shows as mode 0, and the strings "0" and "1"
    // turn the shadow off and on.
    for (const Case& k : cases) {
        const std::pair<const char*, QVariant> stored[] = {{"nvgif_picScale", k.picScale}, {"nvgif_capture_count", k.count},
                                                           {"nvgif_captureMode", k.mode}, {"nvgif_captureShadowOn", k.shadow}};
        for (const auto& [key, v] : stored) tp.settings.setValue(key, v);
        // A fresh screen is built after all four keys are rewritten, so it reads only this case's
        // values.
        SettingMore more(context);
        EXPECT_EQ(more.sizeIndex(), k.size) << k.count.toString().toStdString();
        EXPECT_EQ(more.countIndex(), k.countIndex) << k.count.toString().toStdString();
        EXPECT_EQ(more.mode(), k.modeIndex);
        EXPECT_EQ(more.shadowOn(), k.shadowOn);
        // Mode 0 shows the interval. Mode 1 instead shows the manual explanation and enables the
        // shadow switch, so in every case exactly one of the two panels is visible.
        EXPECT_EQ(more.isIntervalVisible(), k.modeIndex == 0);
        EXPECT_EQ(more.isManualExplanationVisible(), k.modeIndex == 1);
        EXPECT_EQ(more.isShadowSwitchEnabled(), k.modeIndex == 1);
    }
}

TEST_F(SettingsTest, EachCaptureControlWritesItsKeyAndCountsItsCode) {
    SettingMore more(context);
    struct Case {
        std::function<void()> act;
        const char* key;
        QVariant stored;
        const char* code;
    } cases[] = {
        {[&] { more.sizeChanged(0); }, "nvgif_picScale", 160.0f, "14071"},
        {[&] { more.sizeChanged(1); }, "nvgif_picScale", 220.0f, "14072"},
        {[&] { more.countChanged(0); }, "nvgif_capture_count", "18", "14073"},
        {[&] { more.countChanged(1); }, "nvgif_capture_count", "21", "14074"},
        {[&] { more.countChanged(2); }, "nvgif_capture_count", "24", "14075"},
        {[&] { more.modeChanged(0); }, "nvgif_captureMode", 0, "14076"},
        {[&] { more.modeChanged(1); }, "nvgif_captureMode", 1, "14077"},
        {[&] { more.shadowSwitchChanged(true); }, "nvgif_captureShadowOn", "1", "14078"},
        {[&] { more.shadowSwitchChanged(false); }, "nvgif_captureShadowOn", "0", "14079"},
    };
    // Each action must store its own value, of the type given in its case, and count its own code
    // exactly once.
    for (const Case& k : cases) {
        k.act();
        EXPECT_EQ(tp.settings.value(k.key), k.stored) << k.code;
        EXPECT_EQ(clicks(k.code), 1) << k.code;
    }
}

TEST_F(SettingsTest, TheIntervalCodeIsCountedOnceOnLeavingAfterAChange) {
    auto* more = push(std::make_unique<SettingMore>(context));
    nav.popViewController();
    EXPECT_EQ(clicks("140761"), 0);
    nvtest::settle(20);
    more = push(std::make_unique<SettingMore>(context));
    // The stored interval follows each change at once, before the screen is left.
    more->captureTimeChanged(6.5f);
    more->captureTimeChanged(7.0f);
    EXPECT_FLOAT_EQ(tp.settings.doubleValue("nvgif_captureTime"), 7.0);
    // Out-of-range input is capped, so 99 is shown as 10.
    more->captureTimeChanged(99.0f);
    EXPECT_FLOAT_EQ(more->captureTime(), 10.0f);
    nav.popViewController();
    // Three changes in one visit still count the code only once, and only when the screen is
    // popped.
    EXPECT_EQ(clicks("140761"), 1);
}

TEST_F(SettingsTest, MagicSettingsOfferTheDeviceOptionsAndWriteTheirKeys) {
    struct Case {
        QString model;
        QVariant storedCount;
        QStringList titles;
        int selected;
    } cases[] = {
        {"x86_64", {}, {"24", "28", "32"}, 2},
        {"x86_64", "28", {"24", "28", "32"}, 1},
        {"iPhone2,1", {}, {"18", "24"}, 1},
        {"iPhone2,1", "18", {"18", "24"}, 0},
        {"iPhone2,1", "32", {"18", "24"}, 1},
    };
    // x86_64 offers 24, 28 and 32, and selects 32 when nothing is stored. iPhone2,1 offers 18 and
    // 24, and selects 24 both by default and for a stored 32 it does not offer. countChanged(0)
    // then stores the first title as text.
    for (const Case& k : cases) {
        tp.settings.setValue("nvgif_magic_count", k.storedCount);
        auto count = std::make_shared<SettingsMagicFrameCount>(tp.settings, k.model);
        SettingPicSize screen(context, count);
        EXPECT_EQ(screen.countTitles(), k.titles) << k.model.toStdString();
        EXPECT_EQ(screen.countIndex(), k.selected) << k.model.toStdString();
        screen.countChanged(0);
        EXPECT_EQ(tp.settings.stringValue("nvgif_magic_count"), k.titles[0]);
    }
    // The size control defaults to index 1. Index 0 stores 150 as a float, and each index counts
    // its own code.
    SettingPicSize screen(context, std::make_shared<SettingsMagicFrameCount>(tp.settings, "x86_64"));
    EXPECT_EQ(screen.sizeIndex(), 1);
    screen.sizeChanged(0);
    EXPECT_EQ(tp.settings.value("nvgif_magic_picSize"), QVariant(150.0f));
    EXPECT_EQ(clicks("14081"), 1);
    screen.sizeChanged(1);
    EXPECT_EQ(clicks("14082"), 1);
    EXPECT_EQ(SettingPicSize::sizeIndexFor(tp.settings), 1);
}

// The screen the settings list opens edits the count the magic screens shoot with; the magic
// state's own save (on leaving the program) then keeps the choice instead of the old count.
TEST_F(SettingsTest, TheMagicCountChosenIsTheOneTheMagicScreensUseAndKeep) {
    // The screen comes from the registry filled in by the fixture, and the cast checks that the
    // registry's magic settings screen is a SettingPicSize.
    std::unique_ptr<Screen> made = context.screens.magicGifSettings.make(context, {});
    auto* screen = dynamic_cast<SettingPicSize*>(made.get());
    ASSERT_NE(screen, nullptr);
    const std::vector<int> options = context.magicState.options();
    ASSERT_GE(options.size(), 2u);
    screen->countChanged(0);
    EXPECT_EQ(context.magicState.magicGifFrameNum(), options[0]);
    // The magic state's own save writes the count as text, and it must be the count just chosen.
    context.magicState.saveState();
    EXPECT_EQ(tp.settings.stringValue("nvgif_magic_count"), QString::number(options[0]));
}

TEST_F(SettingsTest, TheVersionScreenChecksEachTimeAndHidesItsPanelWhenDone) {
    LoopbackHttpServer server;
    // Every request gets the same answer, which offers version 0.1. The single alert that follows
    // must have the no-new-version title.
    server.respond = [](const nvtest::ReceivedRequest&) {
        return CannedResponse{200, R"({"updatedata":{"version":"0.1","url":"http://example.org/d"}})"};
    };
    tp.settings.setString(notices::kNoticeHost, server.baseUrl());
    auto* about = push(std::make_unique<SettingAbout>(context));
    // Pushing the screen already starts a check: the code is counted and the HUD shows its
    // progress text until the answer arrives.
    EXPECT_EQ(clicks("14061"), 1);
    EXPECT_EQ(about->hudText(), "获取最新版本信息...");
    ASSERT_TRUE(waitFor([&] { return about->hudText().isEmpty(); }));
    ASSERT_EQ(tp.alerts.shown.size(), 1u);
    EXPECT_EQ(tp.alerts.shown[0].title, "暂无新版");
    EXPECT_EQ(about->versionText(), "V1.0.0");
    // Without a network the check stops at the network alert.
    tp.reachability.set(false, false);
    // With the network marked unreachable, checkUpdate still counts its code. It shows no HUD and
    // ends with the network alert as the latest alert.
    about->checkUpdate();
    EXPECT_EQ(clicks("14061"), 2);
    EXPECT_TRUE(about->hudText().isEmpty());
    EXPECT_EQ(tp.alerts.shown.back().message, "当前无网络可以使用，请确保您已经开启GPRS或WIFI");
}

TEST_F(SettingsTest, FeedbackPostsTrimmedTextsOrOnlyThanksAndCloses) {
    LoopbackHttpServer server;
    tp.settings.setString(settingkeys::kFeedbackHost, server.baseUrl());
    struct Case {
        QString message, contact;
        bool sent;
    } cases[] = {
        {"  好用 & 有趣=1 ", " qq:123 ", true},
        {"   \n ", "someone", false},
    };
    // In the first case, surrounding spaces are trimmed from both fields, and the ampersand and
    // equals sign survive form encoding. In the second case, a whitespace-only message sends
    // nothing, yet the screen still thanks the user and closes.
    for (const Case& k : cases) {
        server.clear();
        auto* vc = push(std::make_unique<SuggestionsMessageViewController>(context));
        vc->message = k.message;
        vc->contact = k.contact;
        vc->send();
        EXPECT_EQ(vc->hudText(), "发送建议中");
        // The HUD switches on the next scheduler turn. The screen stays on top until 1000 ms
        // later, when it is popped.
        tp.scheduler.manual.advance(0);
        EXPECT_EQ(vc->hudText(), "谢谢您的建议");
        EXPECT_EQ(nav.topViewController(), vc);
        tp.scheduler.manual.advance(1000);
        EXPECT_NE(nav.topViewController(), vc);
        nvtest::settle(20);
        if (!k.sent) {
            // The extra wait gives a request, had one been sent, time to reach the server before
            // the test asserts that none came.
            nvtest::settle(100);
            EXPECT_TRUE(server.requests().empty());
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return !server.requests().empty(); }));
        const auto& r = server.requests()[0];
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path(), "/feedback_iphone.php");
        EXPECT_EQ(r.query().queryItemValue("software"), "rOzuveruz");
        EXPECT_EQ(r.query().queryItemValue("version"), "1.0.0.0007");
        EXPECT_EQ(r.formField("message"), "好用 & 有趣=1");
        EXPECT_EQ(r.formField("contact"), "qq:123");
    }
    // Both sends count 14051, whether or not a request went out, and back counts 14052.
    EXPECT_EQ(clicks("14051"), 2);
    auto* vc = push(std::make_unique<SuggestionsMessageViewController>(context));
    vc->back();
    EXPECT_EQ(clicks("14052"), 1);
}

TEST_F(SettingsTest, HelpPagesAreFoundInOrderAndPagedWithinBounds) {
    QTemporaryDir dir;
    // Pages 1, 2, 3 and 5 exist as tiny images, leaving a gap at 4.
    for (int i : {1, 2, 3, 5}) QImage(4, 4, QImage::Format_RGB32).save(dir.filePath(QString::asprintf("help%02d.jpg", i)));
    const QStringList pages = TutorialVC::pagesIn(dir.path());
    ASSERT_EQ(pages.size(), 3);  // help04 is missing, so help05 is not a page
    EXPECT_TRUE(pages[2].endsWith("help03.jpg"));
    // Page indices start at zero, while file numbers start at 1 and use two digits: 0 gives help01
    // and 10 gives help11.
    EXPECT_EQ(TutorialVC::pageFileName(0), "help01.jpg");
    EXPECT_EQ(TutorialVC::pageFileName(10), "help11.jpg");

    TutorialVC help(context);
    ASSERT_GE(help.pageCount(), 2) << "the bundled help pages";
    // Paging is clamped at both ends: previous on page 0 stays at 0, and setPage(99) lands on the
    // last page.
    help.previousPage();
    EXPECT_EQ(help.currentPage(), 0);
    help.nextPage();
    EXPECT_EQ(help.currentPage(), 1);
    help.setPage(99);
    EXPECT_EQ(help.currentPage(), help.pageCount() - 1);
}

TEST_F(SettingsTest, TheTutorialPlaysAndItsControlBarHidesItself) {
    auto* movie = push(std::make_unique<MoviePlayerVC>(context));
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_TRUE(player.played[0].endsWith("tutorial.mp4"));
    EXPECT_TRUE(movie->isControlBarShown());
    // The bar is still shown 1 ms before kControlBarHideMs and is hidden exactly at it.
    tp.scheduler.manual.advance(MoviePlayerVC::kControlBarHideMs - 1);
    EXPECT_TRUE(movie->isControlBarShown());
    tp.scheduler.manual.advance(1);
    EXPECT_FALSE(movie->isControlBarShown());
    // showControlBar brings the bar back. playOrStop stops the playing movie, and popping the
    // screen leaves it stopped.
    movie->showControlBar();
    EXPECT_TRUE(movie->isControlBarShown());
    movie->playOrStop();
    EXPECT_FALSE(player.isPlaying());
    nav.popViewController();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(SettingsTest, RecommendedAppsOpenInTheBrowserOnlyWhenConfigured) {
    // Opening needs a configured address with a web scheme. With none set, or with a file address,
    // the call returns false and opens nothing. An https address returns true and opens it once.
    RecommendAppsVC apps(context);
    EXPECT_FALSE(apps.openRecommendedApps());
    tp.settings.setString("nvgif_recommended_apps_url", "file:///etc/passwd");
    EXPECT_FALSE(apps.openRecommendedApps());
    tp.settings.setString("nvgif_recommended_apps_url", "https://example.org/apps");
    EXPECT_TRUE(apps.openRecommendedApps());
    ASSERT_EQ(tp.urlOpener.opened.size(), 1u);
}

TEST_F(SettingsTest, TheBannerReadsItsFeedRotatesAndOpensTheClickedAdvert) {
    // Unparsable input gives no items. Of the three parsed entries, the one with a javascript
    // address is dropped, leaving two.
    EXPECT_TRUE(FeedAdSource::parseFeed("garbage").empty());
    const auto items = FeedAdSource::parseFeed(
        R"([{"title":"A","description":"a","url":"https://example.org/a"},{"title":"bad","url":"javascript:x"},
            {"title":"B","description":"b","image":"https://example.org/b.png","url":"http://example.org/b"}])");
    ASSERT_EQ(items.size(), 2u);
    // This source answers at once with nothing, so the banner shows only the parsed items and
    // loads no images.
    struct NoImages final : AdSource {
        void requestAds(const QObject*, std::function<void(std::vector<AdItem>)> done) override { done({}); }
        void requestImage(const QObject*, const QUrl&, std::function<void(QImage)> done) override { done({}); }
    } source;
    QWidget host;
    NVAdBannerView banner(&host, source, tp.scheduler, tp.urlOpener);
    banner.setItems({});
    EXPECT_TRUE(banner.isHidden());
    banner.setItems(items);
    EXPECT_EQ(banner.currentIndex(), 0);
    // Each kRotateMs step moves to the next item and wraps from the last back to the first: 0,
    // then 1, then 0.
    tp.scheduler.manual.advance(NVAdBannerView::kRotateMs);
    EXPECT_EQ(banner.currentIndex(), 1);
    tp.scheduler.manual.advance(NVAdBannerView::kRotateMs);
    EXPECT_EQ(banner.currentIndex(), 0);
    banner.click();
    ASSERT_EQ(tp.urlOpener.opened.size(), 1u);
    EXPECT_EQ(tp.urlOpener.opened[0].toString(), "https://example.org/a");
}

// Every control of every screen has a name and the expected field or action name.
TEST_F(SettingsTest, EveryControlHasAnAccessibleNameAndItsFieldName) {
    struct Case {
        std::function<std::unique_ptr<Screen>()> make;
        std::set<QString> descriptions;
    } cases[] = {
        {[&] { return std::make_unique<SettingVC>(context); },
         {"accountSetting:", "effectGifSetting:", "magicGifSetting:", "help:", "suggestion:", "checkUpdate:"}},
        {[&] { return std::make_unique<SettingMore>(context); },
         {"sizeSegCtrl", "countSegCtrl", "modeSegCtrl", "durationSlider", "shadowSwitch"}},
        {[&] { return std::make_unique<SettingPicSize>(context, std::make_shared<SettingsMagicFrameCount>(tp.settings, "x")); },
         {"sizeSegCtrl", "countSegCtrl"}},
        {[&] { return std::make_unique<SettingAbout>(context); }, {"checkUpdate:"}},
        {[&] { return std::make_unique<SuggestionsMessageViewController>(context); },
         {"send:", "messageTextView", "contactTextField"}},
        {[&] { return std::make_unique<TutorialVC>(context); }, {"showTutorial:", "previousPage:", "nextPage:"}},
        {[&] { return std::make_unique<MoviePlayerVC>(context); }, {"playOrStop:"}},
        {[&] { return std::make_unique<RecommendAppsVC>(context); }, {"openRecommendedApps:"}},
    };
    // For each screen, every child widget of its view is checked. Only buttons, line edits, plain
    // text edits, segmented controls and sliders count as controls, and each must have a non-empty
    // accessible name and description. Descriptions are gathered in a set, so a screen may carry
    // more than the listed ones and repeats count once, but each listed description must appear.
    for (const Case& k : cases) {
        auto screen = k.make();
        QWidget* view = screen->view();
        std::set<QString> found;
        const auto widgets = view->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QPlainTextEdit*>(w) || dynamic_cast<NVGUISegmentedControl*>(w) ||
                                 dynamic_cast<NVSlider*>(w);
            if (!control) continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << screen->screenName().toStdString();
            const QString d = a->text(QAccessible::Description);
            EXPECT_FALSE(d.isEmpty()) << screen->screenName().toStdString() << " " << w->metaObject()->className();
            found.insert(d);
        }
        for (const QString& d : k.descriptions)
            EXPECT_TRUE(found.count(d)) << screen->screenName().toStdString() << " lacks " << d.toStdString();
    }
}

}  // namespace
