// The burst camera screen driven with a camera and a clock of the test's own.

#include <any>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <set>

#include "app/capture/CameraPicVC.h"
#include "app/capture/CaptureSettings.h"
#include "app/capture/CapturedPicSetVC.h"
#include "app/capture/FrameCut.h"
#include "app/tests/CaptureTestSupport.h"
#include "app/widgets/Controls.h"

using nvapp::CameraPicVC;
using nvtest::CaptureRig;
using nvtest::solidPicture;

namespace {

// Turns each pending due time into an offset from the scheduler's current time. A timer set 200 ms
// ahead reads 200, however far the clock has already been advanced.
std::vector<qint64> pendingOffsets(const CaptureRig& rig) {
    std::vector<qint64> out;
    for (qint64 due : rig.scheduler.pendingDueTimes()) out.push_back(due - rig.scheduler.elapsed());
    return out;
}

// The macro is a string literal, joined at compile time with the subfolder literal.
QString testData(const char* name) { return QStringLiteral(NUVATGIF_APP_TEST_DATA "/capture/") + name; }

// Stands a plain screen in for the editor and keeps the session the camera screen hands it.
void recordEditorSession(CaptureRig& rig, nvapp::flow::EditSessionPtr& session) {
    // The lambda captures the caller's `session` by reference, so that pointer must outlive the
    // rig. The session is moved out, so the test owns it once the editor would open.
    rig.context->screens.stylizeEditor.provide([&session](nvapp::AppContext&, nvapp::flow::EditSessionPtr s) {
        session = std::move(s);
        return std::make_unique<nvtest::RootScreen>();
    });
}

}  // namespace

// The default burst is 21 frames at 0.2 s each. Each pass checks the single pending 200 ms tick,
// takes the permitted frame, and shows that a second shot before the tick is dropped.
TEST(CameraPicVCTest, AutomaticBurstTakesAFrameAtOnceThenOneEveryIntervalAndEndsByItself) {
    CaptureRig rig;
    CameraPicVC& vc = rig.pushCamera();
    ASSERT_EQ(vc.capturePicCount(), 21);
    EXPECT_FLOAT_EQ(vc.capturedRate(), 0.2f);
    EXPECT_EQ(vc.picNumberTitle(), "21张");
    vc.caputreStart();
    for (int i = 0; i < 21; ++i) {
        ASSERT_TRUE(vc.isCaptureEnabled()) << i;
        // A tick is pending even before the first frame: capture is enabled at once and the tick
        // paces the next frame.
        ASSERT_EQ(pendingOffsets(rig), std::vector<qint64>{200}) << i;
        rig.shoot(vc, solidPicture(320, 240, Qt::red));
        EXPECT_FALSE(vc.isCaptureEnabled()) << "one frame per permission";
        // The 21st frame ends the burst, so the extra shot and the advance are skipped on the last
        // pass.
        if (i < 20) {
            rig.shoot(vc, solidPicture(320, 240, Qt::red));  // without permission: dropped
            EXPECT_EQ(vc.capturedPicCount(), i + 1);
            // The title shows frames still to take: after the first frame (i = 0) it reads 20.
            EXPECT_EQ(vc.picNumberTitle(), QStringLiteral("%1张").arg(20 - i));
            // The bar's 216 units are split into 21 steps: 216/21 ≈ 10.29 after one frame, 216
            // after all 21.
            EXPECT_DOUBLE_EQ(vc.progressWidth(), (i + 1) * 216.0 / 21);
            rig.scheduler.advance(200);
        }
    }
    // The full burst ended by itself: the selection screen has the 21 frames, "22" not counted,
    // the camera and the pacing stopped.
    ASSERT_EQ(rig.top()->screenName(), "CapturedPicSetVC");
    // The cast rests on the screen name asserted just above.
    EXPECT_EQ(static_cast<nvapp::CapturedPicSetVC*>(rig.top())->imageArray().size(), 21u);
    EXPECT_EQ(rig.clicks("22"), 0);
    EXPECT_EQ(rig.clicks("27"), 1);
    EXPECT_EQ(rig.scheduler.pending(), 0u);
    EXPECT_FALSE(rig.camera.isRunning());
}

TEST(CameraPicVCTest, TheIntervalFollowsTheSliderButNotTheCountPanel) {
    struct Case {
        int countTag;        // -1: count not changed
        float slider;        // 0: slider not moved
        qint64 intervalMs;
    };
    // With no slider move, the stored 4.0 s is split over the default 21 frames (4.0/20 = 0.2 s).
    // A count change alone keeps that 0.2 s; a slider move divides by the current count less one,
    // e.g. 4.6/23 = 0.2 s for 24 frames and 6.0/20 = 0.3 s for 21.
    const Case cases[] = {
        {-1, 0, 200},    // 21 frames over 4.0 s
        {2, 0, 200},     // 24 frames: still 4.0 / 20
        {2, 4.6f, 200},  // the slider moved after the count: 4.6 / 23
        {0, 0, 200},     // 18 frames: still 0.2 s
        {-1, 6.0f, 300}, // 6.0 / 20
    };
    for (const Case& c : cases) {
        CaptureRig rig;
        CameraPicVC& vc = rig.pushCamera();
        if (c.countTag >= 0) vc.changePicNumber(c.countTag);
        if (c.slider > 0) vc.silderValueChanged(c.slider);
        vc.caputreStart();
        EXPECT_EQ(pendingOffsets(rig), std::vector<qint64>{c.intervalMs}) << c.countTag << " " << c.slider;
    }
}

TEST(CameraPicVCTest, PauseStopsThePacingAndResumeTakesTheNextFrameAtOnce) {
    CaptureRig rig;
    CameraPicVC& vc = rig.pushCamera();
    vc.caputreStart();
    rig.shoot(vc, solidPicture(240, 240, Qt::green));
    // startRecord toggles: this call pauses, the next one resumes.
    vc.startRecord();  // pause
    EXPECT_TRUE(vc.isCaputrePaused());
    EXPECT_EQ(vc.startButtonTitle(), "拍摄");
    EXPECT_EQ(rig.scheduler.pending(), 0u);
    EXPECT_EQ(rig.clicks("28"), 1);
    // While paused, passing time grants no new frame.
    rig.scheduler.advance(1000);
    EXPECT_FALSE(vc.isCaptureEnabled());
    vc.startRecord();  // resume
    EXPECT_EQ(vc.startButtonTitle(), "暂停");
    // Resuming grants a frame at once instead of after an interval, and keeps the frame already
    // taken.
    EXPECT_TRUE(vc.isCaptureEnabled());
    EXPECT_EQ(vc.capturedPicCount(), 1);
    // Cancel clears the frames, restores the full count title and drops the pending tick.
    vc.cancel();
    EXPECT_EQ(rig.clicks("29"), 1);
    EXPECT_FALSE(vc.isControlBoardShowed());
    EXPECT_EQ(vc.capturedPicCount(), 0);
    EXPECT_TRUE(vc.imageArray().empty());
    EXPECT_EQ(vc.picNumberTitle(), "21张");
    EXPECT_EQ(rig.scheduler.pending(), 0u);
    rig.shoot(vc, solidPicture(240, 240, Qt::green));  // controls down: dropped
    EXPECT_EQ(vc.capturedPicCount(), 0);
}

TEST(CameraPicVCTest, DoneNeedsTwoFramesAndCountsTheSliderOnce) {
    CaptureRig rig;
    CameraPicVC& vc = rig.pushCamera();
    vc.silderValueChanged(4.0f);
    vc.caputreStart();
    rig.shoot(vc, solidPicture(240, 240, Qt::green));
    // With a single frame, done is disabled and the call below leaves the screen in place without
    // counting anything.
    EXPECT_FALSE(vc.isDoneEnabled());
    vc.captureDone();
    EXPECT_EQ(rig.top(), &vc);
    EXPECT_EQ(rig.clicks("22"), 0);
    // Advancing by one interval grants the second frame.
    rig.scheduler.advance(200);
    rig.shoot(vc, solidPicture(240, 240, Qt::blue));
    EXPECT_TRUE(vc.isDoneEnabled());
    vc.captureDone();
    ASSERT_EQ(rig.top()->screenName(), "CapturedPicSetVC");
    EXPECT_EQ(static_cast<nvapp::CapturedPicSetVC*>(rig.top())->imageArray().size(), 2u);
    EXPECT_EQ(rig.clicks("22"), 1);
    // Each of these two codes is counted exactly once by the completing call.
    EXPECT_EQ(rig.clicks("2104"), 1);
    EXPECT_EQ(rig.scheduler.pending(), 0u);
    // Coming back resets the burst quietly and restarts the camera.
    rig.top()->goBack();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.top(), &vc);
    EXPECT_EQ(vc.capturedPicCount(), 0);
    EXPECT_FALSE(vc.isControlBoardShowed());
    // The reset on return is quiet: unlike cancel, it counts nothing.
    EXPECT_EQ(rig.clicks("29"), 0);
    EXPECT_TRUE(rig.camera.isRunning());
}

TEST(CameraPicVCTest, ManualModeTakesOneFramePerPressAndShowsTheGhostOfTheLast) {
    // Runs once with the ghost setting on and once with it off; everything else is the same.
    for (int shadowOn : {1, 0}) {
        CaptureRig rig;
        // Mode 1 is the manual mode: no pacing timer, one frame per press.
        rig.settings.setInt(nvapp::capture::kCaptureMode, 1);
        rig.settings.setInt(nvapp::capture::kCaptureShadowOn, shadowOn);
        CameraPicVC& vc = rig.pushCamera();
        vc.caputreStart();
        EXPECT_TRUE(vc.isCaptureEnabled());
        EXPECT_EQ(rig.scheduler.pending(), 0u) << "no pacing in manual mode";
        EXPECT_TRUE(vc.shadowImage().isNull());
        rig.shoot(vc, solidPicture(240, 240, Qt::yellow));
        // The second shot comes without a new press and is dropped.
        rig.shoot(vc, solidPicture(240, 240, Qt::yellow));
        EXPECT_EQ(vc.capturedPicCount(), 1);
        EXPECT_EQ(vc.shadowImage().isNull(), shadowOn == 0);
        // In manual mode this grants the next frame instead of pausing, so the pause code checked
        // in the pause test stays at zero.
        vc.startRecord();
        rig.shoot(vc, solidPicture(240, 240, Qt::yellow));
        EXPECT_EQ(vc.capturedPicCount(), 2);
        EXPECT_EQ(rig.clicks("28"), 0);
    }
}

TEST(CameraPicVCTest, FrontCameraFramesAreMirroredAndRearFramesAreNot) {
    // Left half red, right half blue: a mirrored frame swaps which colour sits at a given x.
    QImage halves(240, 240, QImage::Format_ARGB32_Premultiplied);
    halves.fill(Qt::red);
    for (int y = 0; y < 240; ++y)
        for (int x = 120; x < 240; ++x) halves.setPixel(x, y, qRgb(0, 0, 255));
    for (bool front : {true, false}) {
        CaptureRig rig;
        // The double offers a front camera; the stored "0" or "1" picks which one the screen
        // opens.
        rig.camera.frontCamera = true;
        rig.settings.setString(nvapp::capture::kIsBackCamera, front ? "0" : "1");
        CameraPicVC& vc = rig.pushCamera();
        EXPECT_EQ(rig.camera.isFrontCamera(), front);
        vc.caputreStart();
        rig.shoot(vc, halves);
        ASSERT_EQ(vc.imageArray().size(), 1u);
        const QImage frame = nvapp::capture::toQImage(vc.imageArray()[0]);
        EXPECT_EQ(frame.size(), QSize(240, 240));
        // x = 10 lies in the left half: red as taken, blue once mirrored.
        EXPECT_EQ(QColor(frame.pixel(10, 100)), front ? QColor(Qt::blue) : QColor(Qt::red)) << front;
    }
}

TEST(FrameCutTest, AnUprightSensorPictureIsScaledAndCutToItsMiddle) {
    // 480 x 640: scale 0.5 -> 240 x 320, cut to the middle 240 rows (source rows 80 to 559).
    QImage picture(480, 640, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 640; ++y) {
        // Rows 0–79 red, 80–559 green, 560–639 blue; only the green band should survive the cut.
        const QRgb c = y < 80 ? qRgb(255, 0, 0) : y < 560 ? qRgb(0, 255, 0) : qRgb(0, 0, 255);
        for (int x = 0; x < 480; ++x) picture.setPixel(x, y, c);
    }
    const QImage frame = nvapp::capture::cutCameraFrame(picture, false);
    ASSERT_EQ(frame.size(), QSize(240, 240));
    // Both edge rows, 0 and 239, are sampled so that a cut one row off would pick up red or blue.
    // The ±2 tolerance allows for scaling blur.
    for (int y : {0, 1, 120, 238, 239}) {
        const QColor c(frame.pixel(120, y));
        EXPECT_LE(c.red(), 2) << y;
        EXPECT_GE(c.green(), 253) << y;
        EXPECT_LE(c.blue(), 2) << y;
    }
    // A square 240 picture is drawn as it is; the round trip to the engine keeps the pixels.
    const QImage square = solidPicture(240, 240, QColor(10, 20, 30));
    EXPECT_EQ(nvapp::capture::toQImage(nvapp::capture::toEngineImage(nvapp::capture::cutCameraFrame(square, false))),
              square);
}

TEST(CameraPicVCTest, SettingsAreReadAtLoadAndWrittenWithTheirTypes) {
    CaptureRig rig;
    // The count is stored as a string and the time as a double; both are read at load, giving
    // 4.6/23 = 0.2 s per frame.
    rig.settings.setString(nvapp::capture::kCaptureCount, "24");
    rig.settings.setValue(nvapp::capture::kCaptureTime, 4.6);
    rig.settings.setValue(nvapp::capture::kPicScale, 160.0);
    CameraPicVC& vc = rig.pushCamera();
    EXPECT_EQ(vc.capturePicCount(), 24);
    EXPECT_FLOAT_EQ(vc.capturedRate(), 0.2f);
    EXPECT_FLOAT_EQ(vc.picSize(), 160.0f);
    EXPECT_EQ(vc.caputeMode(), 0);

    // Count tag 0, mode index 1, size index 1 and 6.5 s should be written as "18", 1, 220.0 and
    // 6.5 with the types listed below.
    vc.changePicNumber(0);
    vc.segmentedControl(CameraPicVC::kModeControl, 1);
    vc.segmentedControl(CameraPicVC::kSizeControl, 1);
    vc.silderValueChanged(6.5f);
    struct Written {
        const char* key;
        QMetaType::Type type;
        QVariant value;
    };
    const Written written[] = {
        {nvapp::capture::kCaptureCount, QMetaType::QString, QStringLiteral("18")},
        {nvapp::capture::kCaptureMode, QMetaType::LongLong, 1},
        {nvapp::capture::kPicScale, QMetaType::Double, 220.0},
        {nvapp::capture::kCaptureTime, QMetaType::Double, 6.5},
    };
    // The type is checked on its own, because two QVariants can compare equal across numeric
    // types.
    for (const Written& w : written) {
        const QVariant v = rig.settings.value(w.key);
        EXPECT_EQ(v.typeId(), w.type) << w.key;
        EXPECT_EQ(v, w.value) << w.key;
    }
}

// The first four rows put both values out of range and fall back to 21 frames at 0.2 s. The last
// row is accepted: 10.0/23 ≈ 0.435 s per frame. So 24 frames and 10.0 s pass, while 25 frames and
// 10.5 s do not.
TEST(CameraPicVCTest, StoredCountAndTimeOutsideTheirRangesGiveTheDefaults) {
    struct Case {
        QVariant count, seconds;
        int expectedCount;
        float expectedRate;
    } cases[] = {
        {QStringLiteral("100000"), 1e12, 21, 0.2f}, {QStringLiteral("25"), 10.5, 21, 0.2f},
        {QStringLiteral("1"), -3.0, 21, 0.2f},      {QStringLiteral("-5"), 0.0, 21, 0.2f},
        {QStringLiteral("24"), 10.0, 24, 10.0f / 23},
    };
    for (const Case& c : cases) {
        CaptureRig rig;
        rig.settings.setValue(nvapp::capture::kCaptureCount, c.count);
        rig.settings.setValue(nvapp::capture::kCaptureTime, c.seconds);
        CameraPicVC& vc = rig.pushCamera();
        EXPECT_EQ(vc.capturePicCount(), c.expectedCount) << c.count.toString().toStdString();
        EXPECT_FLOAT_EQ(vc.capturedRate(), c.expectedRate) << c.seconds.toDouble();
    }
}

TEST(CameraPicVCTest, EveryControlCountsItsEventCode) {
    CaptureRig rig;
    rig.camera.frontCamera = true;
    rig.camera.torch = true;
    CameraPicVC& vc = rig.pushCamera();
    EXPECT_TRUE(vc.isFlashButtonShown());
    EXPECT_TRUE(vc.isPositionButtonShown());
    vc.flashClicked();
    EXPECT_TRUE(vc.isFlashOn());
    EXPECT_TRUE(rig.camera.isTorchOn());
    vc.flashClicked();
    vc.flipClicked();
    // Flipping to the front camera hides the flash button and stores "0" as the back-camera
    // setting.
    EXPECT_FALSE(vc.isFlashButtonShown()) << "no torch on the front camera";
    EXPECT_EQ(rig.settings.value(nvapp::capture::kIsBackCamera), QVariant(QStringLiteral("0")));
    vc.showPicNumberView();
    EXPECT_TRUE(vc.isPicNumberViewShown());
    for (int tag : {0, 1, 2}) vc.changePicNumber(tag);
    vc.tabSetting();
    EXPECT_TRUE(vc.isSettingViewShown());
    // Only opening the settings view is counted.
    vc.tabSetting();  // closing counts nothing
    for (int i : {0, 1}) vc.segmentedControl(CameraPicVC::kSizeControl, i);
    for (int i : {0, 1}) vc.segmentedControl(CameraPicVC::kModeControl, i);
    vc.caputreStart();
    vc.cancel();
    vc.back();
    const std::pair<const char*, int> expected[] = {
        {"21", 1},   {"23", 2},   {"24", 1},   {"25", 1},   {"251", 1},  {"252", 1},  {"253", 1},
        {"27", 1},   {"29", 1},   {"210", 1},  {"2101", 1}, {"2102", 1}, {"2103", 1}, {"2105", 1},
    };
    for (const auto& [code, count] : expected) EXPECT_EQ(rig.clicks(code), count) << code;
    // This code is counted by pickFromAlbum, which this test never calls.
    EXPECT_EQ(rig.clicks("26"), 0);
}

TEST(CameraPicVCTest, WithoutACameraTheAlertTellsHowToChooseAVideoOrFolderAndLeaves) {
    CaptureRig rig;
    rig.camera.available = false;
    rig.pushCamera();
    ASSERT_EQ(rig.alerts.shown.size(), 1u);
    EXPECT_EQ(rig.alerts.shown[0].title, "无法启动相机");
    // The message must name both ways of choosing a source that are checked here.
    EXPECT_TRUE(rig.alerts.shown[0].message.contains("--camera-source"));
    EXPECT_TRUE(rig.alerts.shown[0].message.contains("nvgif_camera_source"));
    EXPECT_EQ(rig.alerts.shown[0].buttons, QStringList{"我知道了"});
    // Answering the single button and running the event loop takes the screen off, back to Root.
    rig.alerts.answer(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.top()->screenName(), "Root");
    EXPECT_EQ(rig.clicks("21"), 1);
}

TEST(CameraPicVCTest, PickedPhotosGoToTheEditorAndFewerThanTwoEmptyTheList) {
    struct Case {
        QStringList paths;
        bool editorOpens;
    };
    // One photo is too few. A second, unreadable photo is skipped, which again leaves fewer than
    // two, so the list is emptied and the editor stays shut.
    const Case cases[] = {
        {{testData("street_10.jpg")}, false},
        {{testData("street_19.jpg"), testData("street_01.jpg")}, true},
        {{testData("street_19.jpg"), testData("missing.jpg")}, false},  // an unreadable photo is skipped
    };
    for (const Case& c : cases) {
        CaptureRig rig;
        // A scale of 160 makes the session's output size distinguishable from the default.
        rig.settings.setValue(nvapp::capture::kPicScale, 160.0);
        nvapp::flow::EditSessionPtr session;
        recordEditorSession(rig, session);
        CameraPicVC& vc = rig.pushCamera();
        rig.picker.paths = c.paths;
        vc.pickFromAlbum();
        // Cuts finish asynchronously, so the checks wait until none is pending.
        CaptureRig::waitFor([&] { return vc.pendingCuts() == 0; });
        EXPECT_EQ(rig.picker.requests, std::vector<int>{24});
        EXPECT_EQ(rig.clicks("26"), 1);
        // The open-image counter moves only when the editor actually opens.
        EXPECT_EQ(rig.context->data.getOpenImageTimesString(), c.editorOpens ? "1" : "0");
        EXPECT_EQ(vc.isNeededRestartAlbum(), c.editorOpens);
        if (!c.editorOpens) {
            EXPECT_TRUE(vc.imageArray().empty());
            EXPECT_EQ(rig.top(), &vc);
            EXPECT_TRUE(rig.camera.isRunning());
            continue;
        }
        ASSERT_TRUE(session);
        ASSERT_EQ(session->frames.size(), 2u);
        EXPECT_EQ(session->frames[0].width(), 240);
        EXPECT_EQ(session->frames[0].height(), 240);
        EXPECT_EQ(session->outputSize, 160);
        // In the order chosen: the first frame is the centre cut of street_19.
        const nv::Image expected = nvapp::capture::cutPictureFile(testData("street_19.jpg"));
        EXPECT_TRUE(session->frames[0] == expected);
    }
}

TEST(CameraPicVCTest, FilesDroppedOnTheWindowGoToTheEditorAndAVideoGivesABurst) {
    struct Case {
        QStringList dropped;
        int frames;  // 0: the editor does not open
    };
    // A video wins over photos and is burst into the screen's 21 frames. A non-media file is
    // ignored when others are present, and refused when alone.
    const Case cases[] = {
        {{testData("street_19.jpg"), testData("street_01.jpg")}, 2},
        {{testData("walk.avi")}, 21},                             // the burst length of the screen
        {{testData("street_19.jpg"), testData("walk.avi")}, 21},  // a video goes alone
        {{testData("SOURCE.md"), testData("street_01.jpg"), testData("walk.avi")}, 21},
        {{testData("SOURCE.md")}, 0},                             // neither photo nor video: refused
        {{testData("missing.mp4")}, 0},                           // an unreadable video
    };
    for (const Case& c : cases) {
        CaptureRig rig;
        nvapp::flow::EditSessionPtr session;
        recordEditorSession(rig, session);
        CameraPicVC& vc = rig.pushCamera();
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : c.dropped) urls << QUrl::fromLocalFile(path);
        mime.setUrls(urls);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Straight to the window's handler: the application delivers drops only during a drag.
        static_cast<QObject*>(vc.view())->event(&drop);
        CaptureRig::waitFor([&] { return vc.pendingCuts() == 0; });
        const std::string what = c.dropped.join(QLatin1Char(' ')).toStdString();
        if (c.frames == 0) {
            EXPECT_FALSE(session) << what;
            EXPECT_EQ(rig.top(), &vc) << what;
            EXPECT_TRUE(rig.camera.isRunning()) << what;
            continue;
        }
        ASSERT_TRUE(session) << what;
        ASSERT_EQ(session->frames.size(), static_cast<std::size_t>(c.frames)) << what;
        for (const nv::Image& f : session->frames) ASSERT_EQ(f.width(), 240) << what;
        // Frames 1 and 2 are equal, so the video has fewer pictures than the burst has frames.
        // Frame 0 and frame 20 differ from frame 1, so at least three pictures appear.
        if (c.frames == 21) {
            // The video's three pictures in play order, spread over the burst (each time takes
            // the first picture at or after it).
            EXPECT_FALSE(session->frames[0] == session->frames[1]) << what;
            EXPECT_TRUE(session->frames[1] == session->frames[2]) << what;
            EXPECT_FALSE(session->frames[1] == session->frames[20]) << what;
        }
    }
}

TEST(CameraPicVCTest, EveryControlHasANameAndItsFieldOrAction) {
    CaptureRig rig;
    rig.camera.frontCamera = true;
    rig.camera.torch = true;
    CameraPicVC& vc = rig.pushCamera();
    std::set<QString> descriptions;
    for (QWidget* w : vc.view()->findChildren<QWidget*>()) {
        // Only buttons, sliders and segmented controls are checked; labels and containers are
        // skipped.
        const bool control = qobject_cast<QAbstractButton*>(w) || dynamic_cast<nvapp::NVSlider*>(w) ||
                             dynamic_cast<nvapp::NVGUISegmentedControl*>(w);
        if (!control) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_TRUE(a);
        // On failure, the description identifies which control has no name.
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << a->text(QAccessible::Description).toStdString();
        descriptions.insert(a->text(QAccessible::Description));
    }
    // Names ending in a colon are actions; the other three are the fields of the size control, the
    // mode control and the duration slider.
    for (const char* d : {"back:", "tabSetting:", "flipClicked:", "flashClicked:", "showPicNumberView:",
                          "changePicNumber:", "caputreStart:", "pickFromAlbum:", "cancel:", "startRecord:",
                          "captureDone:", "sizeSegCtrl", "modeSegCtrl", "durationSlider"})
        EXPECT_TRUE(descriptions.count(d)) << d;
}
