// Screens and what they start: timers, jobs and camera frames that outlive a screen are
// dropped with it, and every way of going back runs the screen's own back action.

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "app/capture/CameraPicVC.h"
#include "app/editor/EditorScreens.h"
#include "app/editor/StylizeViewController.h"
#include "app/library/GifManagerDetailVC.h"
#include "app/library/LibraryScreens.h"
#include "app/magic/MagicGifPreviewVC.h"
#include "app/magic/MagicGifVC.h"
#include "app/platform/CameraSource.h"
#include "app/platform/MainLoop.h"
#include "app/shell/AppContext.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Navigation.h"
#include "app/tests/EditorTestSupport.h"
#include "app/tests/LoopbackHttpServer.h"
#include "app/tests/TestPlatform.h"
#include "engine/store/CNVGifPublicClass.h"
#include "engine/store/GifManager.h"

using namespace nvapp;
using nvtest::settle;
using nvtest::waitFor;

namespace {

// The real timers, counting the calls scheduled without an owner: such a call runs whether or
// not whatever it captured still exists.
class OwnershipCheckingScheduler final : public Scheduler {
public:
    using Scheduler::callAfter;
    int callAfter(const QObject* owner, int delayMs, std::function<void()> fn) override {
        if (!owner) ++unowned;
        return real.callAfter(owner, delayMs, std::move(fn));
    }
    void cancel(int id) override { real.cancel(id); }
    QtScheduler real;
    int unowned = 0;
};

// A 2 x 1 GIF89a (one frame, two colours).
QByteArray tinyGif() {
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x02, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff,
        0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x0a, 0x00, 0x3b};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::vector<QImage> plainFrames(int n) {
    std::vector<QImage> frames;
    for (int i = 0; i < n; ++i) {
        QImage f(240, 320, QImage::Format_RGB32);
        f.fill(QColor(20 * i, 100, 200 - 10 * i));
        frames.push_back(f);
    }
    return frames;
}

// The application's window over a test platform with real timers and a manual camera, the home
// screen at the root, shown and active so that keys reach it.
class LiveWindow : public ::testing::Test {
protected:
    LiveWindow() {
        editor::registerEditorScreens(context);
        delegate.didFinishLaunching();
        delegate.attach(*qApp);
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    ~LiveWindow() override { window.hide(); }

    NavigationController& nav() { return delegate.navigationController(); }
    void addGifs(int n) {
        GifManager store(tp.p.home);
        for (int i = 0; i < n; ++i) {
            const std::string name = std::to_string(1700000000 + i);
            QFile f(QString::fromStdString(store.gifPath(name).string()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(tinyGif());
            f.close();
            ASSERT_TRUE(store.addGif(name, std::chrono::system_clock::now(), 220));
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target && target->window() == &window ? target : static_cast<QWidget*>(&window), k, modifiers);
    }
    int clicks(const char* code) const { return context.clicks.loadCounts().value(QString::fromLatin1(code)).toInt(); }

    nvtest::TestPlatform tp;
    OwnershipCheckingScheduler scheduler;
    ManualCameraSource camera;
    bool wired_ = [this] {
        tp.p.scheduler = &scheduler;
        tp.p.camera = &camera;
        return true;
    }();
    AppContext context{tp.p};
    MainWindow window;
    AppDelegate delegate{context, window};
};

}  // namespace

// The library detail closes paging for half a second after each turn. Turning a page and going
// back right away used to leave that timer writing into the deleted screen.
TEST_F(LiveWindow, TurningAPageThenGoingBackAtOnceNeverReachesTheGoneScreen) {
    addGifs(3);
    for (int round = 0; round < 5; ++round) {
        openLibraryOnGif(context, nav(), QStringLiteral("1700000000"));
        auto* detail = dynamic_cast<GifManagerDetailVC*>(nav().topViewController());
        ASSERT_NE(detail, nullptr);
        QPointer<GifManagerDetailVC> watched(detail);
        detail->view()->setFocus();
        key(Qt::Key_Right);
        EXPECT_EQ(detail->curIndex(), 1) << "round " << round;
        EXPECT_FALSE(detail->isScrollEnabled());
        settle(50);
        key(Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return watched.isNull(); }, 2000)) << "round " << round;
        key(Qt::Key_Escape);  // and off the grid
        settle(50);
    }
    settle(700);  // every paging lock has fallen due
    EXPECT_EQ(nav().stackDepth(), 1u);
    EXPECT_EQ(scheduler.unowned, 0);
}

// Things a screen starts that can still be pending when the screen is taken off the stack
// without its back action (here: popped to the root). Each is dropped with the screen.
TEST_F(LiveWindow, WhatAScreenStartedIsDroppedWhenTheScreenGoes) {
    addGifs(3);
    struct Case {
        const char* name;
        std::function<Screen*()> start;  // opens the screen, starts the work, returns the screen
        int dueWithinMs;
    };
    const Case cases[] = {
        {"library page lock",
         [&]() -> Screen* {
             openLibraryOnGif(context, nav(), QStringLiteral("1700000001"));
             auto* detail = dynamic_cast<GifManagerDetailVC*>(nav().topViewController());
             detail->nextGif();
             return detail;
         },
         GifManagerDetailVC::kPagingLockMs},
        {"editor order panel fade",
         [&]() -> Screen* {
             auto session = std::make_shared<flow::EditSession>();
             session->setFrames(nvtest::syntheticFrames(3));
             auto editor = std::make_unique<editor::StylizeViewController>(context, session);
             Screen* shown = editor.get();
             nav().pushViewController(std::move(editor));
             settle(20);  // the opening steps
             static_cast<editor::StylizeViewController*>(shown)->showOrderView();
             return shown;
         },
         editor::StylizeViewController::kOrderFadeMs},
        {"editor catalogue choice in flight",
         [&]() -> Screen* {
             auto session = std::make_shared<flow::EditSession>();
             session->setFrames(nvtest::syntheticFrames(6));
             auto editor = std::make_unique<editor::StylizeViewController>(context, session);
             auto* shown = editor.get();
             nav().pushViewController(std::move(editor));
             settle(20);
             shown->selectedItem(5);
             EXPECT_TRUE(shown->isProcessing());
             return shown;
         },
         200},
        {"burst camera pacing",
         [&]() -> Screen* {
             auto screen = std::make_unique<CameraPicVC>(context);
             auto* shown = screen.get();
             nav().pushViewController(std::move(screen));
             settle(20);  // the camera starts on the next turn
             shown->caputreStart();
             EXPECT_FALSE(shown->isCaputrePaused());
             return shown;
         },
         1000},
        {"magic camera tick",
         [&]() -> Screen* {
             auto screen = std::make_unique<magic::MagicGifVC>(context);
             auto* shown = screen.get();
             nav().pushViewController(std::move(screen));
             shown->caputreStart();
             return shown;
         },
         1000},
    };
    for (const Case& c : cases) {
        QPointer<Screen> watched(c.start());
        ASSERT_FALSE(watched.isNull()) << c.name;
        nav().popToRootViewController();
        ASSERT_TRUE(waitFor([&] { return watched.isNull(); }, 2000)) << c.name;
        camera.deliver(QImage(640, 480, QImage::Format_RGB32), 1000000);  // a late frame, too
        settle(c.dueWithinMs + 150);
        EXPECT_EQ(nav().stackDepth(), 1u) << c.name;
    }
    EXPECT_EQ(scheduler.unowned, 0);
}

// Escape, Alt+Left and the mouse's back button all run the screen's back button's action: on
// the magic camera it stops the camera, on the burst preview it asks first.
TEST_F(LiveWindow, EveryBackInputRunsTheScreensOwnBackAction) {
    struct Input {
        const char* name;
        std::function<void()> press;
    };
    const Input inputs[] = {
        {"Escape", [&] { key(Qt::Key_Escape); }},
        {"Alt+Left", [&] { key(Qt::Key_Left, Qt::AltModifier); }},
        {"mouse back button", [&] { QTest::mouseClick(nav().topViewController()->view(), Qt::BackButton); }},
    };
    for (const Input& in : inputs) {
        // The magic camera: the camera stops and the click is counted as the back button's.
        const int before = clicks("61");
        nav().pushViewController(std::make_unique<magic::MagicGifVC>(context));
        ASSERT_TRUE(camera.isRunning()) << in.name;
        in.press();
        EXPECT_FALSE(camera.isRunning()) << in.name;
        EXPECT_EQ(clicks("61"), before + 1) << in.name;
        EXPECT_EQ(nav().stackDepth(), 1u) << in.name;

        // The burst preview: the question first; "取消" keeps the burst, "确定" leaves.
        nav().pushViewController(std::make_unique<magic::MagicGifPreviewVC>(context, plainFrames(6)));
        const std::size_t alertsBefore = tp.alerts.shown.size();
        in.press();
        ASSERT_EQ(tp.alerts.shown.size(), alertsBefore + 1) << in.name;
        EXPECT_EQ(tp.alerts.shown.back().message, QStringLiteral("是否放弃当前GIF图像?")) << in.name;
        EXPECT_EQ(nav().stackDepth(), 2u) << in.name;
        tp.alerts.answer(1);
        EXPECT_EQ(nav().stackDepth(), 2u) << in.name;
        in.press();
        tp.alerts.answer(0);
        EXPECT_EQ(nav().stackDepth(), 1u) << in.name;
        settle(20);
    }
}

TEST_F(LiveWindow, ClosingTheWindowStopsTheCameraOfTheScreenOnTop) {
    nav().pushViewController(std::make_unique<magic::MagicGifVC>(context));
    ASSERT_TRUE(camera.isRunning());
    window.close();
    EXPECT_FALSE(camera.isRunning());
    EXPECT_EQ(clicks("61"), 0) << "closing is not a press of the back button";
}

// A result whose receiver has gone is dropped even while the runner itself is still there.
TEST(JobRunnerLifetimeTest, AResultIsDeliveredOnlyWhileItsReceiverExists) {
    auto receiver = std::make_unique<QObject>();
    flow::JobRunner runner(receiver.get(), QStringLiteral("test"));
    std::atomic<bool> workDone{false};
    bool delivered = false;
    runner.run([&](nv::flow::JobProgress&) { workDone = true; return 1; }, {}, [&](int) { delivered = true; });
    while (!workDone) QThread::msleep(1);
    QThread::msleep(20);  // the delivery is posted by now
    receiver.reset();
    settle(20);
    EXPECT_FALSE(delivered);

    QObject alive;
    flow::JobRunner second(&alive, QStringLiteral("test"));
    second.run([](nv::flow::JobProgress&) { return 2; }, {}, [&](int) { delivered = true; });
    EXPECT_TRUE(waitFor([&] { return delivered; }, 5000));
}

// A scheduled call belongs to its owner: both schedulers drop it once the owner is destroyed.
TEST(SchedulerOwnerTest, ACallWhoseOwnerIsGoneIsDropped) {
    ManualScheduler manual;
    QtScheduler real;
    struct Case {
        const char* name;
        Scheduler* scheduler;
        std::function<void()> letTimePass;
    };
    const Case cases[] = {
        {"manual", &manual, [&] { manual.advance(100); }},
        {"Qt timers", &real, [] { settle(150); }},
    };
    for (const Case& c : cases) {
        auto gone = std::make_unique<QObject>();
        QObject kept;
        bool goneRan = false, keptRan = false;
        c.scheduler->callAfter(gone.get(), 30, [&] { goneRan = true; });
        c.scheduler->callAfter(&kept, 30, [&] { keptRan = true; });
        gone.reset();
        c.letTimePass();
        EXPECT_FALSE(goneRan) << c.name;
        EXPECT_TRUE(keptRan) << c.name;
    }
}
