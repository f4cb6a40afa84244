// The real window offscreen: what counts as an activation, the back and quit keys, and problems
// shown in the window.

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

#include "app/platform/ProblemNotices.h"
#include "app/shell/AppContext.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Navigation.h"
#include "app/tests/LoopbackHttpServer.h"  // settle
#include "app/tests/TestPlatform.h"
#include "app/widgets/Overlays.h"
#include "engine/core/Log.h"

using namespace nvapp;
using nvtest::settle;

namespace {

// Members are built in declaration order, which matters because the context takes the platform and
// the delegate takes both context and window. The constructor launches and attaches to the
// application, so each test starts with the window on screen and one recorded run.
class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        delegate.didFinishLaunching();
        delegate.attach(*qApp);
    }
    ~WindowTest() override { window.hide(); }
    // The run count is stored as a string in the data figures; this reads it back as a number.
    int runs() const { return context.data.getRunTimesString().toInt(); }
    NavigationController& nav() { return delegate.navigationController(); }

    nvtest::TestPlatform tp;
    AppContext context{tp.p};
    MainWindow window;
    AppDelegate delegate{context, window};
};

// Ten focus round trips through applicationStateChanged must leave the run count at 1. Minimising
// then restoring adds one, and hiding then showing adds another. The fresh DataCount on the same
// platform checks that hiding wrote the figures to storage.
TEST_F(WindowTest, FocusChangesAreNoActivationButMinimisingAndRestoringIs) {
    ASSERT_TRUE(window.isOnScreen());
    EXPECT_EQ(runs(), 1);  // the launch's activation
    QWidget other;
    other.resize(100, 100);
    other.show();
    for (int i = 0; i < 10; ++i) {
        // Focus to another window and back, as the application state reports it.
        other.activateWindow();
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
        settle(5);
        window.activateWindow();
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        settle(5);
    }
    EXPECT_EQ(runs(), 1);

    window.showMinimized();
    EXPECT_FALSE(window.isOnScreen());
    window.showNormal();
    EXPECT_TRUE(window.isOnScreen());
    EXPECT_EQ(runs(), 2);

    window.hide();  // hidden or closed: the figures are saved
    DataCount reread(tp.p);
    reread.initDataCount();
    EXPECT_EQ(reread.getRunTimesString(), "2");
    window.show();
    EXPECT_EQ(runs(), 3);
}

// For each back key the stack holds home, A and B, with modal M on top. The first press closes
// only the modal, leaving depth 3, and two more pop B and A. A fourth press on the home screen is
// ignored, and the window stays visible.
TEST_F(WindowTest, BackKeysTakeTheTopScreenAwayAndLeaveTheHomeScreen) {
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {{"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Alt+Left", Qt::Key_Left, Qt::AltModifier}};
    window.activateWindow();
    // Key clicks are sent to the window only once it is active, so the test stops here if
    // activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Key& k : keys) {
        nav().pushViewController(makeUnavailableScreen("A", "A"));
        nav().pushViewController(makeUnavailableScreen("B", "B"));
        nav().presentModalViewController(makeUnavailableScreen("M", "M"));
        QTest::keyClick(&window, k.key, k.modifiers);
        EXPECT_EQ(nav().modalDepth(), 0u) << k.name;
        EXPECT_EQ(nav().stackDepth(), 3u) << k.name;
        QTest::keyClick(&window, k.key, k.modifiers);
        QTest::keyClick(&window, k.key, k.modifiers);
        EXPECT_EQ(nav().stackDepth(), 1u) << k.name;
        QTest::keyClick(&window, k.key, k.modifiers);  // the home screen stays
        EXPECT_EQ(nav().stackDepth(), 1u) << k.name;
        EXPECT_EQ(nav().topViewController()->screenName(), "NVPZGifMakerVC") << k.name;
        EXPECT_TRUE(window.isVisible()) << k.name;
    }
}

// While an alert is open, goBack returns false and the pushed screen stays. Once the alert's only
// button is pressed, goBack works again.
TEST_F(WindowTest, AnOpenPanelKeepsTheScreenUnderItAndTheQuitKeyClosesTheWindow) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    nav().pushViewController(makeUnavailableScreen("A", "A"));
    WidgetAlertPresenter alerts(&window);
    alerts.showAlert("NuvatGIF", "x", {"确定"}, {});
    EXPECT_FALSE(window.goBack());
    EXPECT_EQ(nav().stackDepth(), 2u);
    alerts.current()->press(0);
    EXPECT_TRUE(window.goBack());
    EXPECT_EQ(nav().stackDepth(), 1u);

    const int before = runs();
    // Ctrl+Q must hide the window, and the figures reread from storage must keep the run count
    // from before.
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
    DataCount reread(tp.p);
    reread.initDataCount();
    EXPECT_EQ(reread.getRunTimesString().toInt(), before);  // closing saved the figures
}

// Two notices in a row must leave one banner showing the latest text, pinned to the top and
// shorter than an eighth of the window. The child count checks that the second notice reused the
// banner rather than adding another. A click dismisses it.
TEST(NoticeBannerTest, ANoticeShowsAtTheTopWithoutBlockingAndTheLatestReplacesIt) {
    QWidget over;
    over.resize(480, 852);
    over.show();
    WidgetAlertPresenter alerts(&over);
    alerts.showNotice("first");
    alerts.showNotice("second");
    NVNoticeBanner* banner = alerts.banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->message(), "second");
    EXPECT_EQ(banner->geometry().top(), 0);
    EXPECT_LT(banner->height(), over.height() / 8);  // the rest of the window stays usable
    const auto children = over.findChildren<QWidget*>();
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](QWidget* w) { return dynamic_cast<NVNoticeBanner*>(w) != nullptr; }),
              1);
    QTest::mouseClick(banner, Qt::LeftButton);
    EXPECT_FALSE(banner->isVisible());
}

// A warning logged before any presenter is attached is held until attach, and an info message
// never becomes a notice. An error logged on another thread arrives once events are processed.
// After detaching, later warnings no longer reach the presenter.
TEST(ProblemNoticesTest, WarningsFromAnyThreadReachTheWindowAndWaitForIt) {
    RecordingAlertPresenter alerts;
    {
        ProblemNotices problems;
        nv::logWarning("before the window");
        nv::logInfo("only a diagnostic");
        settle(20);
        EXPECT_TRUE(alerts.notices.empty());
        problems.attach(&alerts);
        std::thread worker([] { nv::logError("from a worker"); });
        worker.join();
        settle(20);
        problems.attach(nullptr);
    }
    EXPECT_EQ(alerts.notices, (std::vector<QString>{ProblemNotices::noticeText("before the window"),
                                                    ProblemNotices::noticeText("from a worker")}));
    nv::logWarning("after: standard error only");
    settle(20);
    EXPECT_EQ(alerts.notices.size(), 2u);
}

}  // namespace
