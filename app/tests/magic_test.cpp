// The magic GIF screens driven offscreen: capture on a manual camera, preview and alignment,
// frame chooser, painting (pen, eraser, zoom) and the editor's GIF, over a shaken burst cut
// from the street sample (tests/data/magic-burst).

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <tuple>

#include "app/magic/DrawView.h"
#include "app/magic/MagicFrames.h"
#include "app/magic/MagicGifPicSetVC.h"
#include "app/magic/MagicGifPreviewVC.h"
#include "app/magic/MagicGifVC.h"
#include "app/magic/MagicScreens.h"
#include "app/magic/MagicStylizeVC.h"
#include "app/magic/MagicView.h"
#include "app/magic/MaskPickerVC.h"
#include "app/magic/PaintVC.h"
#include "app/magic/StateManager.h"
#include "app/platform/CameraSource.h"
#include "app/shell/AppContext.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/PlaceholderScreen.h"
#include "app/tests/LoopbackHttpServer.h"
#include "app/tests/TestPlatform.h"
#include "engine/store/FrameStore.h"
#include "engine/store/GifManager.h"

using namespace nvapp;
using namespace nvapp::magic;

namespace {

// Loads every file matching frame_*.jpg from the magic-burst test data, in file-name order, as
// RGB32 frames. A missing or empty directory gives an empty vector; the tests that need exactly
// six frames assert the size first, so they fail at that assertion instead of indexing past the
// end.
std::vector<QImage> shakenBurst() {
    std::vector<QImage> frames;
    const QDir dir(QStringLiteral(NUVATGIF_APP_TEST_DATA "/magic-burst"));
    // QDir::Name sorting fixes the burst order, so burst[3] or burst.back() always mean the same
    // file across tests and runs.
    for (const QString& name : dir.entryList({"frame_*.jpg"}, QDir::Files, QDir::Name))
        frames.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
    return frames;
}

// Waits (running events) until `done` holds or 20 s pass.
bool waitFor(const std::function<bool()>& done) { return nvtest::waitFor(done, 20000); }

// Reads one click counter by its code string. A code never counted has no entry, and the resulting
// invalid QVariant converts to 0, so tests can expect 0 for events that must not be counted.
int clickCount(AppContext& context, const char* code) {
    return context.clicks.loadCounts().value(QString::fromLatin1(code)).toInt();
}

// A bare screen to sit at the bottom of the navigation stack, so a stack depth of 1 means only
// this root is left and each pushed magic screen adds one.
class Root final : public Screen {
public:
    QString screenName() const override { return "Root"; }

protected:
    QWidget* loadView() override { return new QWidget; }
};

struct MagicFixture {
    MagicFixture() {
        tp.p.camera = &camera;
        tp.p.scheduler = &scheduler;
    }
    nvtest::TestPlatform tp;
    ManualCameraSource camera;
    ManualScheduler scheduler;
    // Members are initialised in declaration order before the constructor body runs, so the
    // pointers must be set here, inside the initialiser, for the AppContext built from tp.p to see
    // the manual camera and scheduler. tp, camera and scheduler are declared above and already
    // exist.
    std::unique_ptr<AppContext> context = [this] {
        tp.p.camera = &camera;
        tp.p.scheduler = &scheduler;
        return std::make_unique<AppContext>(tp.p);
    }();
    // Declared after the context, so it is built once the context exists; Root is its first and
    // lowest screen.
    NavigationController nav{std::make_unique<Root>()};
};

// A stroke through points given in painting pixels.
void stroke(DrawView& view, std::initializer_list<QPointF> points) {
    // Expects at least one point: the first is dereferenced unchecked. The first point begins the
    // stroke, every later point moves it, and the last point is passed again to end it, so a
    // two-point list gives one move segment.
    auto it = points.begin();
    view.drawAtBeganPoint(*it);
    for (++it; it != points.end(); ++it) view.drawAtMovedPoint(*it);
    view.drawAtEndPoint(*(points.end() - 1));
}

// A 240 x 320 frame, grey with a red block in its top-left corner (frame pixels 0..59 x 0..79).
QImage cornerMarkedFrame() {
    // Used by the orientation tests: after a frame is turned or mirrored, which corner is red
    // shows where the frame's top-left went.
    QImage frame(240, 320, QImage::Format_RGB32);
    frame.fill(QColor(128, 128, 128));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 60; ++x) frame.setPixel(x, y, qRgb(255, 0, 0));
    return frame;
}

// Loose thresholds so pixels blended by scaling still count as red.
bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

// Which corner of an image is red: "tl", "tr", "bl", "br" or "" (sampled 8% in from the edges).
std::string redCorner(const QImage& image) {
    // For a 240 x 320 image: l = 240*8/100 = 19, r = 220, t = 320*8/100 = 25, b = 294. Sampling
    // inset from the border avoids edge pixels; with cornerMarkedFrame the point (19, 25) falls in
    // the 60 x 80 red block, giving "tl".
    const int l = image.width() * 8 / 100, r = image.width() - 1 - l;
    const int t = image.height() * 8 / 100, b = image.height() - 1 - t;
    std::string found;
    // Every red corner is appended, so two red corners give e.g. "tltr"; the tests compare with a
    // single name, so they also require exactly one red corner.
    for (auto [x, y, name] : {std::tuple{l, t, "tl"}, {r, t, "tr"}, {l, b, "bl"}, {r, b, "br"}})
        if (isRed(image.pixel(x, y))) found += name;
    return found;
}

// Counts pixels in column x whose alpha is at least 128, i.e. the painted thickness in that
// column; a horizontal stroke of pen size 10 should give about 10.
int paintedRowsInColumn(const QImage& painting, int x) {
    int n = 0;
    for (int y = 0; y < painting.height(); ++y) n += qAlpha(painting.pixel(x, y)) >= 128;
    return n;
}

}  // namespace

// Each row gives a device model, the stored string (an invalid QVariant means nothing stored) and
// the frame count expected after loading.
TEST(MagicStateTest, FrameCountFollowsTheStoredValueAndTheDevice) {
    struct Case {
        const char* model;
        QVariant stored;
        int expected;
    } cases[] = {
        {"x86_64", QVariant(), 32},       {"iPhone2,1", QVariant(), 24}, {"x86_64", QVariant("3"), 32},
        {"iPhone2,1", QVariant("2"), 24}, {"x86_64", QVariant("28"), 28}, {"x86_64", QVariant("5"), 5},
    };
    for (const Case& c : cases) {
        MemorySettingsStore settings;
        // Only valid values are written, so the rows without one check the device's default count.
        if (c.stored.isValid()) settings.setValue(kCountKey, c.stored);
        StateManager state(settings, c.model);
        state.loadState();
        EXPECT_EQ(state.magicGifFrameNum(), c.expected) << c.model << " " << c.stored.toString().toStdString();
        // A round trip: whatever count is set, saveState must store it under kCountKey as its
        // decimal string.
        state.setMagicGifFrameNum(state.options().front());
        state.saveState();
        EXPECT_EQ(settings.stringValue(kCountKey), QString::number(state.options().front()));
    }
}

TEST(MagicStateTest, AStoredFrameCountOutsideTwoToTheLargestOptionMeansTheLargestOption) {
    // Zero, one, a negative, one above 32, a huge value, and 4294967298, which truncated to 32
    // bits would read as 2, a value in range; every one must still load as 32 on x86_64.
    for (const char* stored : {"0", "1", "-24", "33", "100000000", "4294967298"}) {
        MemorySettingsStore settings;
        settings.setValue(kCountKey, QString::fromLatin1(stored));
        StateManager state(settings, "x86_64");
        state.loadState();
        EXPECT_EQ(state.magicGifFrameNum(), 32) << stored;
    }
}

// Each case: picture size, rows of red at its top, and whether frame row 0 stays red.
TEST(MagicFramesTest, CameraPicturesBecomePortraitFramesCutEquallyAtBothEnds) {
    // A red band across the top of the picture: kept when nothing is cut, cut off otherwise.
    struct Case {
        QSize picture;
        int redRows;
        bool topIsRed;
    } cases[] = {{{360, 480}, 30, true}, {{480, 640}, 30, true}, {{720, 1280}, 150, false}};
    // 360 x 480 and 480 x 640 are already 3:4 and scale straight to 240 x 320, so the band (30
    // rows, 15 after halving) stays at the top. 720 x 1280 scales by 1/3 to 240 x about 427, so
    // about 53 rows go at each end; its 150-row band becomes 50 rows and is cut away.
    for (const Case& c : cases) {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        for (int y = 0; y < c.redRows; ++y)
            for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
        const QImage frame = magicFrameFromPicture(picture, false);
        ASSERT_EQ(frame.size(), QSize(240, 320));
        EXPECT_EQ(qRed(frame.pixel(120, 0)) > 200, c.topIsRed) << c.picture.width();
        EXPECT_GT(qBlue(frame.pixel(120, 319)), 200);
    }
    // The front camera mirrors: the left half's colour lands on the right.
    QImage picture(360, 480, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 60; ++x) picture.setPixel(x, y, qRgb(0, 255, 0));
    const QImage mirrored = magicFrameFromPicture(picture, true);
    EXPECT_GT(qGreen(mirrored.pixel(235, 160)), 200);
    EXPECT_LT(qGreen(mirrored.pixel(5, 160)), 50);
    // The capture pace in seconds depends on the frame count; the capture test below advances 174
    // ms per tick for 24 frames.
    EXPECT_NEAR(captureInterval(24), 0.174, 0.001);
    EXPECT_NEAR(captureInterval(32), 0.129, 0.001);
}

// pickerInitialScroll gives the strip's starting x offset for a current frame and a frame count,
// checked against fixed values.
TEST(MagicFramesTest, StripScrollAndOutputSizes) {
    struct Scroll {
        int current, count, x;
    } scrolls[] = {{2, 24, 101}, {10, 24, 341}, {20, 24, 885}, {0, 24, 1}, {1, 3, 0}};
    for (const Scroll& s : scrolls) EXPECT_EQ(pickerInitialScroll(s.current, s.count), s.x) << s.current;
    struct Size {
        float picSize;
        QSize first, gif;
    } sizes[] = {{180, {240, 320}, {180, 240}}, {180, {320, 240}, {240, 180}},
                 {150, {240, 320}, {150, 200}}, {150, {320, 240}, {200, 150}}};
    for (const Size& s : sizes) EXPECT_EQ(magicOutputSize(s.picSize, s.first), s.gif);
    // The still frame sits at the middle, rounded down: 24 and 25 frames both give 12. The same
    // index shows up as maskCount (12 for 24 frames, 3 for 6, 2 for 4).
    EXPECT_EQ(stillIndexFor(24), 12);
    EXPECT_EQ(stillIndexFor(25), 12);
}

TEST(MagicGifVCTest, BurstRunsAtItsPaceAndPushesThePreviewWhenFull) {
    MagicFixture f;
    f.context->magicState.setMagicGifFrameNum(24);
    auto owned = std::make_unique<MagicGifVC>(*f.context);
    MagicGifVC* vc = owned.get();
    f.nav.pushViewController(std::move(owned));
    EXPECT_TRUE(f.camera.isRunning());
    EXPECT_EQ(vc->counterText(), "0/24");
    const QImage picture = shakenBurst().front();
    // A frame delivered before caputreStart is not kept, and captureDone with fewer than two
    // frames leaves the camera screen on the stack (root plus camera = 2).
    f.camera.deliver(picture, 0);
    EXPECT_EQ(vc->capturedCount(), 0) << "nothing is taken before start";
    vc->captureDone(true);
    EXPECT_EQ(f.nav.stackDepth(), 2u) << "fewer than 2 frames: done does nothing";

    // The orientation set before starting is copied into the shared magic state when capture
    // starts, and starting also writes "0" under kTipRemindKey.
    vc->setDeviceOrientation(3);
    vc->caputreStart();
    EXPECT_EQ(f.context->magicState.picOrientation, 3);
    EXPECT_EQ(f.tp.settings.stringValue(kTipRemindKey), "0");
    qint64 ms = 0;
    // Each tick delivers two frames 100 ms apart and then advances 174 ms; only one frame per tick
    // is kept, so 23 ticks give 23 frames.
    for (int i = 0; i < 23; ++i) {
        f.camera.deliver(picture, ms += 100);
        f.camera.deliver(picture, ms += 100);  // at most one frame per tick
        f.scheduler.advance(174);
    }
    EXPECT_EQ(vc->counterText(), "23/24");
    // While paused, neither a second of scheduled time nor a new frame adds to the count.
    vc->pauseOrResumePick();
    f.scheduler.advance(1000);
    f.camera.deliver(picture, ms += 100);
    EXPECT_EQ(vc->capturedCount(), 23) << "paused";
    vc->pauseOrResumePick();
    // Resuming, one tick and one frame make the 24th frame; the full burst pushes the preview by
    // itself (depth 3), stops the camera and sets maskCount to stillIndexFor(24) = 12.
    f.scheduler.advance(174);
    f.camera.deliver(picture, ms += 100);
    ASSERT_EQ(f.nav.stackDepth(), 3u);
    auto* preview = dynamic_cast<MagicGifPreviewVC*>(f.nav.topViewController());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->frames().size(), 24u);
    EXPECT_EQ(f.context->magicState.maskCount, 12);
    EXPECT_FALSE(f.camera.isRunning());
    EXPECT_EQ(clickCount(*f.context, "62"), 0) << "a burst that completes by itself counts no done";

    // Back from the preview the camera resets itself, counting a cancel.
    preview->back();
    // Answer 0 is the choice that leaves the preview; the camera screen then clears its frames,
    // pauses and restarts the camera.
    f.tp.alerts.answer(0);
    nvtest::settle(20);
    EXPECT_EQ(vc->capturedCount(), 0);
    EXPECT_TRUE(vc->isPaused());
    EXPECT_TRUE(f.camera.isRunning());
    EXPECT_EQ(clickCount(*f.context, "67"), 1);
    EXPECT_EQ(clickCount(*f.context, "65"), 1);
}

TEST(MagicGifVCTest, SettingsPanelSizeAndCountButtons) {
    MagicFixture f;
    auto owned = std::make_unique<MagicGifVC>(*f.context);
    MagicGifVC* vc = owned.get();
    f.nav.pushViewController(std::move(owned));
    vc->tabSetting();
    vc->tabSetting();
    // Segment 0 gives a 150 size, segment 1 gives 180.
    vc->sizeSelected(0);
    EXPECT_EQ(f.context->magicState.picSize(), 150.0f);
    vc->sizeSelected(1);
    EXPECT_EQ(f.context->magicState.picSize(), 180.0f);
    const double interval = vc->interval();
    // Choosing the second count option gives 28 frames and resets the counter text, while
    // interval() keeps the value read before the change.
    vc->frameCountClicked(1);
    EXPECT_EQ(vc->frameCount(), 28);
    EXPECT_EQ(vc->counterText(), "0/28");
    EXPECT_EQ(vc->interval(), interval) << "the pace stays as loaded";
    vc->flashClicked();
    vc->flipClicked();
    for (auto [code, n] : std::vector<std::pair<const char*, int>>{{"66", 1}, {"661", 1}, {"662", 1}, {"63", 1}, {"64", 1}})
        EXPECT_EQ(clickCount(*f.context, code), n) << code;
}

TEST(MagicGifVCTest, RefusedCameraShowsTheAlertAndLeaves) {
    MagicFixture f;
    // With no camera available, pushing the screen shows one alert; answering it pops back to the
    // root and counts code "61" once.
    f.camera.available = false;
    f.nav.pushViewController(std::make_unique<MagicGifVC>(*f.context));
    ASSERT_EQ(f.tp.alerts.shown.size(), 1u);
    EXPECT_EQ(f.tp.alerts.shown[0].title, "无法启动相机");
    f.tp.alerts.answer(0);
    EXPECT_EQ(f.nav.stackDepth(), 1u);
    EXPECT_EQ(clickCount(*f.context, "61"), 1);
}

TEST(MagicFlowTest, ShakenBurstBecomesAGifThatMovesOnlyWherePainted) {
    MagicFixture f;
    const std::vector<QImage> burst = shakenBurst();
    ASSERT_EQ(burst.size(), 6u);
    auto owned = std::make_unique<MagicGifPreviewVC>(*f.context, burst);
    MagicGifPreviewVC* preview = owned.get();
    f.nav.pushViewController(std::move(owned));
    // Six frames give maskCount 3, the still index for a burst of six.
    EXPECT_EQ(f.context->magicState.maskCount, 3);
    preview->doneAction();
    // Done starts the alignment off the main thread; the painting screen is pushed only when it
    // finishes, hence the wait for depth 3 (root, preview, paint).
    ASSERT_TRUE(waitFor([&] { return f.nav.stackDepth() == 3; }));
    auto* paint = dynamic_cast<PaintVC*>(f.nav.topViewController());
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->stillImage(), burst[3]);

    // No painting: the alert, nothing composed.
    paint->done();
    ASSERT_EQ(f.tp.alerts.shown.size(), 1u);
    EXPECT_EQ(f.tp.alerts.shown[0].message, "请涂鸦你所想动的区域");
    EXPECT_EQ(f.nav.stackDepth(), 3u);

    // Loads the view so the draw view has its size before the stroke.
    paint->view();
    paint->drawView()->setPenSize(20);
    // A pen-20 stroke across y = 160 paints a horizontal band; done then pushes the editor at once
    // (depth 4) with the composed frames.
    stroke(*paint->drawView(), {{40, 160}, {120, 160}, {200, 160}});
    paint->done();
    ASSERT_EQ(f.nav.stackDepth(), 4u);
    auto* editor = dynamic_cast<MagicStylizeVC*>(f.nav.topViewController());
    ASSERT_NE(editor, nullptr);
    const std::vector<QImage>& frames = editor->rotatedImageArray();
    ASSERT_EQ(frames.size(), 6u);
    // Far from the band (feathering included) every frame is the still frame; inside it they move.
    const QImage& still = frames[3];
    int movedInside = 0;
    for (const QImage& frame : frames) {
        for (int y : {10, 60, 100, 230, 300})
            for (int x = 0; x < 240; x += 7) ASSERT_EQ(frame.pixel(x, y), still.pixel(x, y)) << x << "," << y;
        movedInside += frame.pixel(120, 160) != still.pixel(120, 160);
    }
    EXPECT_GE(movedInside, 3);

    // Writing runs in the background; a non-empty libraryName means the GIF was saved, and the
    // save screen follows. Default size 180 with portrait frames gives 180 x 240, as
    // magicOutputSize showed.
    editor->doneAction();
    ASSERT_TRUE(waitFor([&] { return !editor->isWriting(); }));
    ASSERT_FALSE(editor->libraryName().isEmpty()) << editor->lastError().toStdString();
    EXPECT_EQ(f.nav.topViewController()->screenName(), "SaveViewController");
    QImageReader gif(QString::fromStdString((f.tp.p.home.gifLibrary() / (editor->libraryName().toStdString() + ".gif")).string()));
    EXPECT_EQ(gif.size(), QSize(180, 240));
    EXPECT_EQ(gif.imageCount(), 6);

    // Coming back to the preview with unchanged frames goes straight to painting.
    f.nav.popViewController();
    f.nav.popViewController();
    f.nav.popViewController();
    nvtest::settle(20);
    // The frames are unchanged since the last alignment, so done pushes painting immediately,
    // without waiting.
    preview->doneAction();
    EXPECT_EQ(f.nav.stackDepth(), 3u) << "no second alignment";
    f.nav.popViewController();
    nvtest::settle(20);
    // Replacing the frames with four drops the alignment and resets maskCount to stillIndexFor(4)
    // = 2, so the next done has to align again before painting appears.
    preview->updateImageArray({burst.begin(), burst.begin() + 4});
    EXPECT_FALSE(preview->isAligned());
    EXPECT_EQ(f.context->magicState.maskCount, 2);
    preview->doneAction();
    EXPECT_TRUE(preview->isAligning());
    ASSERT_TRUE(waitFor([&] { return f.nav.stackDepth() == 3; }));
}

TEST(MagicGifPicSetVCTest, RefusesFewerThanTwoAndKeepsItsSelection) {
    MagicFixture f;
    const std::vector<QImage> burst = shakenBurst();
    auto owned = std::make_unique<MagicGifPreviewVC>(*f.context, burst);
    MagicGifPreviewVC* preview = owned.get();
    f.nav.pushViewController(std::move(owned));
    preview->changePicSet();
    auto* chooser = dynamic_cast<MagicGifPicSetVC*>(f.nav.topViewController());
    ASSERT_NE(chooser, nullptr);
    // Every frame starts selected, so the count reads "6".
    EXPECT_EQ(chooser->countLabelText(), "6");
    // Deselecting frames 1..5 leaves one, which done refuses with an alert and leaves the
    // preview's frames alone.
    for (int i = 1; i < 6; ++i) chooser->toggle(i);
    chooser->doneAction();
    ASSERT_EQ(f.tp.alerts.shown.size(), 1u);
    EXPECT_EQ(f.tp.alerts.shown[0].message, "请至少选择2张图片");
    EXPECT_EQ(preview->frames().size(), 6u);
    // Reselecting frame 5 gives two, frames 0 and 5, and done hands them to the preview in that
    // order.
    chooser->toggle(5);
    chooser->doneAction();
    nvtest::settle(20);
    EXPECT_EQ(preview->frames().size(), 2u);
    EXPECT_EQ(preview->frames()[1], burst[5]);
    preview->changePicSet();
    chooser = dynamic_cast<MagicGifPicSetVC*>(f.nav.topViewController());
    ASSERT_NE(chooser, nullptr);
    // Reopening shows the stored selection over the original six-frame burst, not over the two
    // frames the preview now plays.
    EXPECT_EQ(chooser->countLabelText(), "2") << "the stored selection, over the first burst";
    EXPECT_TRUE(chooser->isSelected(5));
    chooser->toggle(0);
    // Back discards the toggle of frame 0, so on reopening frame 0 is still selected.
    chooser->back();
    nvtest::settle(20);
    preview->changePicSet();
    chooser = dynamic_cast<MagicGifPicSetVC*>(f.nav.topViewController());
    EXPECT_TRUE(chooser->isSelected(0)) << "back stores nothing";
    // Fixed tile and content geometry of the chooser.
    EXPECT_EQ(MagicGifPicSetVC::thumbnailRect(4), QRect(110, 113, 100, 100));
    EXPECT_EQ(MagicGifPicSetVC::contentHeight(24), 847);
    EXPECT_EQ(clickCount(*f.context, "73"), 3);
}

TEST(DrawViewTest, PenBandEraserAndUndo) {
    DrawView view;
    view.resize(240, 320);
    // A view with no strokes gives a null image, not a transparent one.
    EXPECT_TRUE(view.getImageFromView().isNull());
    view.setPenSize(10);
    stroke(view, {{0, 160}, {120, 160}, {239, 160}});
    QImage painting = view.getImageFromView();
    ASSERT_EQ(painting.size(), QSize(240, 320));
    // A pen of size 10 gives a band about 10 rows thick at x = 100; one row either way is allowed
    // for antialiasing.
    const int band = paintedRowsInColumn(painting, 100);
    EXPECT_GE(band, 9);
    EXPECT_LE(band, 11);
    EXPECT_EQ(QColor(painting.pixel(100, 160)), QColor(255, 128, 0)) << "orange";
    EXPECT_EQ(qAlpha(painting.pixel(100, 100)), 0);
    // Erasing across the band clears it there and leaves the unpainted area as it was.
    view.switchPenMode(1);
    view.setPenSize(20);
    stroke(view, {{100, 20}, {100, 300}});
    painting = view.getImageFromView();
    EXPECT_EQ(qAlpha(painting.pixel(100, 160)), 0);
    EXPECT_EQ(qAlpha(painting.pixel(100, 40)), 0);
    EXPECT_EQ(paintedRowsInColumn(painting, 200), band);
    // Undo removes only the eraser stroke, so column 100 is back to the band's full thickness.
    EXPECT_TRUE(view.undoLastStroke());
    EXPECT_EQ(paintedRowsInColumn(view.getImageFromView(), 100), band);
    view.clear();
    EXPECT_TRUE(view.getImageFromView().isNull());
}

TEST(MagicViewTest, ZoomedMousePaintingLandsInFrameCoordinates) {
    MagicView surface;
    surface.resize(240, 320);
    auto* content = new QWidget;
    auto* background = new FrameBackground(content);
    auto* draw = new DrawView(content);
    (void)background;
    surface.setDrawView(draw);
    surface.setContentView(content);
    surface.show();
    // Zoom is clamped: 9 becomes 4 here and 0.2 becomes 1 at the end; at 4x the draw view grows to
    // 960 x 1280.
    surface.setZoomScale(9);
    EXPECT_EQ(surface.zoomScale(), 4.0);
    EXPECT_EQ(draw->size(), QSize(960, 1280));
    draw->setPenSize(1);
    // A vertical line at painting x = 50 drawn with the mouse at 4x.
    const QPointF a(50.5 * 4, 100 * 4), b(50.5 * 4, 200 * 4);
    QMouseEvent press(QEvent::MouseButtonPress, a, draw->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent move(QEvent::MouseMove, b, draw->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, b, draw->mapToGlobal(b), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(draw, &press);
    QCoreApplication::sendEvent(draw, &move);
    QCoreApplication::sendEvent(draw, &release);
    const QImage painting = draw->getImageFromView();
    ASSERT_EQ(painting.size(), QSize(240, 320));
    int wide = 0;
    for (int x = 45; x < 56; ++x) wide += qAlpha(painting.pixel(x, 150)) >= 128;
    EXPECT_EQ(wide, 1);
    EXPECT_GE(qAlpha(painting.pixel(50, 150)), 128);
    surface.setZoomScale(0.2);
    EXPECT_EQ(surface.zoomScale(), 1.0);
}

TEST(MaskPickerVCTest, SameFrameClosesAnotherRealignsAndClearsThePainting) {
    MagicFixture f;
    const std::vector<QImage> burst = shakenBurst();
    // The painting screen is set up directly with the still frame at index 3, the same as
    // maskCount.
    f.context->magicState.maskCount = 3;
    auto owned = std::make_unique<PaintVC>(*f.context, burst, burst[3]);
    PaintVC* paint = owned.get();
    f.nav.pushViewController(std::move(owned));
    stroke(*paint->drawView(), {{10, 10}, {50, 50}});
    paint->changeMask();
    auto* picker = dynamic_cast<MaskPickerVC*>(f.nav.topViewController());
    ASSERT_NE(picker, nullptr);
    picker->view();
    // Fixed strip content size of the picker for this burst.
    EXPECT_EQ(picker->stripContentSize(), QSize(305, 55));
    // Confirming the frame already in use closes the modal picker and keeps the painting.
    picker->doneAction();
    nvtest::settle(20);
    EXPECT_EQ(f.nav.modalDepth(), 0u);
    EXPECT_FALSE(paint->drawView()->getImageFromView().isNull()) << "same frame: painting kept";

    paint->changeMask();
    picker = dynamic_cast<MaskPickerVC*>(f.nav.topViewController());
    // Choosing frame 1 moves the selection border to a fixed origin for that thumbnail.
    picker->imageClicked(1);
    EXPECT_EQ(picker->borderOrigin(), QPoint(51, 2));
    // Another frame realigns the burst in the background; once the modal closes, maskCount and the
    // still frame follow the choice and the painting is cleared.
    picker->doneAction();
    ASSERT_TRUE(waitFor([&] { return f.nav.modalDepth() == 0; }));
    EXPECT_EQ(f.context->magicState.maskCount, 1);
    EXPECT_EQ(paint->stillImage(), burst[1]);
    EXPECT_TRUE(paint->drawView()->getImageFromView().isNull());
    EXPECT_EQ(clickCount(*f.context, "87"), 2);
}

TEST(PaintVCTest, PenSizeIsStoredAndEventsCounted) {
    MagicFixture f;
    // Pen sizes are stored as strings with six decimals; "17.000000" loads as 17.
    f.tp.settings.setString(kPenSizeKey, "17.000000");
    auto owned = std::make_unique<PaintVC>(*f.context, shakenBurst(), QImage());
    PaintVC* paint = owned.get();
    f.nav.pushViewController(std::move(owned));
    EXPECT_EQ(paint->drawView()->penSize(), 17.0f);
    paint->penSliderChanged(12);
    paint->penTypeSelected(1);
    EXPECT_TRUE(paint->drawView()->isErasing());
    paint->penTypeSelected(0);
    paint->done();
    paint->done();
    // The slider value is saved in the same six-decimal form.
    EXPECT_EQ(f.tp.settings.stringValue(kPenSizeKey), "12.000000");
    for (auto [code, n] : std::vector<std::pair<const char*, int>>{{"83", 1}, {"84", 1}, {"85", 1}, {"82", 2}})
        EXPECT_EQ(clickCount(*f.context, code), n) << code;
}

TEST(MagicStylizeVCTest, LandscapeBurstsTurnUprightAndKeepTheirShape) {
    MagicFixture f;
    const std::vector<QImage> burst = shakenBurst();
    // Each case sets the burst orientation and GIF size and expects the editor's frame size and
    // output size.
    struct Case {
        int orientation;
        float picSize;
        QSize frame, gif;
    } cases[] = {{3, 180, {320, 240}, {240, 180}}, {4, 150, {320, 240}, {200, 150}},
                 {1, 180, {240, 320}, {180, 240}}, {1, 150, {240, 320}, {150, 200}}};
    // Orientations 3 and 4 turn the portrait frames to 320 x 240 and swap the output sides: 180
    // gives 240 x 180, 150 gives 200 x 150. librarySize is the output width.
    for (const Case& c : cases) {
        f.context->magicState.picOrientation = c.orientation;
        f.context->magicState.setPicSize(c.picSize);
        MagicStylizeVC editor(*f.context, burst);
        EXPECT_EQ(editor.rotatedImageArray().front().size(), c.frame);
        EXPECT_EQ(editor.outputSize(), c.gif);
        EXPECT_EQ(editor.librarySize(), c.gif.width());
    }
    MagicStylizeVC editor(*f.context, burst);
    // Order tag 1 reverses the frames, so the first shown is the burst's last.
    editor.changeOrder(1);
    EXPECT_EQ(editor.rotatedImageArray().front(), burst.back());
    // Two order changes, with the code "95" counted once.
    editor.changeOrder(7);
    EXPECT_EQ(clickCount(*f.context, "95"), 1);
}

TEST(MagicAccessibilityTest, EveryControlHasANameAndItsFieldName) {
    MagicFixture f;
    const std::vector<QImage> burst = shakenBurst();
    f.context->magicState.maskCount = 3;
    auto preview = std::make_unique<MagicGifPreviewVC>(*f.context, burst);
    std::vector<std::unique_ptr<Screen>> screens;
    screens.push_back(std::make_unique<MagicGifVC>(*f.context));
    // The chooser takes a raw pointer to the preview, so the preview is created first and moved
    // into the list last, after every constructor that uses it.
    screens.push_back(std::make_unique<MagicGifPicSetVC>(*f.context, std::make_shared<ChooserState>(ChooserState{burst, std::vector<int>(60, 1)}), preview.get()));
    screens.push_back(std::make_unique<PaintVC>(*f.context, burst, burst[3]));
    screens.push_back(std::make_unique<MaskPickerVC>(*f.context, burst, nullptr, 3));
    screens.push_back(std::make_unique<MagicStylizeVC>(*f.context, burst));
    screens.push_back(std::move(preview));
    const std::map<QString, std::set<QString>> expected = {
        {"MagicGifVC", {"back:", "captureDone:", "caputreStart:", "startRecord:", "cancel:", "flipClicked:",
                        "flashClicked:", "tabSetting:", "showTutorial:", "segmentedControl:didSelectSegmentAtIndex:",
                        "buttonTabBar:clickedAtIndex:", "countLabel", "progressView", "previewLayer"}},
        {"MagicGifPreviewVC", {"back:", "doneAction", "changePicSet:", "gifImageView"}},
        {"MagicGifPicSetVC", {"back:", "doneAction", "ToggleImageView", "countLabel"}},
        {"PaintVC", {"back:", "done:", "magicView", "drawView", "segmentedControl:didSelectSegmentAtIndex:",
                     "penSliderChanged:", "changeMask:", "undo:"}},
        {"MaskPickerVC", {"back:", "doneAction", "largeImageView", "scrollView", "imageClicked:"}},
        {"MagicStylizeVC", {"back:", "doneAction", "gifAnimationView", "timeSliderChanged:", "timeLabel", "changeOrder:",
                            "showOrderView:", "orderView", "allStylize:", "bottomMenuView", "thumbScrollView"}},
    };
    // Only widgets with a non-empty accessible description are checked. Each must also have a
    // name, and the set of descriptions found must equal the screen's row exactly: a missing or an
    // extra one fails.
    for (auto& screen : screens) {
        std::set<QString> seen;
        for (QWidget* w : screen->view()->findChildren<QWidget*>()) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            const QString description = a ? a->text(QAccessible::Description) : QString();
            if (description.isEmpty()) continue;
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << description.toStdString();
            seen.insert(description);
        }
        EXPECT_EQ(seen, expected.at(screen->screenName())) << screen->screenName().toStdString();
    }
}

TEST(MagicFramesTest, LandscapePicturesBecomePortraitFramesThatTurnBackUpright) {
    // A red band down the picture's left side lands on the left of the frame turned back, or on
    // the right with the front camera's mirror; 4:3 pictures fill the frame with nothing cut.
    struct Case {
        QSize picture;
        bool mirrored, redLeft;
    } cases[] = {{{480, 360}, false, true}, {{640, 480}, false, true}, {{480, 360}, true, false}};
    // A red band down the left eighth of each landscape picture; 4:3 sizes fill the frame without
    // cutting.
    for (const Case& c : cases) {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width() / 8; ++x) picture.setPixel(x, y, qRgb(255, 0, 0));
        // Wider than tall gives orientation 4; portrait and square pictures give 1, as the checks
        // after the loop show.
        EXPECT_EQ(orientationOfPicture(picture), 4);
        const QImage frame = magicFrameFromPicture(picture, c.mirrored);
        ASSERT_EQ(frame.size(), QSize(240, 320));
        // Turning the 240 x 320 frame back with orientation 4 gives 320 x 240, where the band must
        // be on the left, or on the right when mirrored. Blue at rows 0 and 239 shows nothing was
        // cut.
        const QImage upright = uprightFrame(frame, 4);
        ASSERT_EQ(upright.size(), QSize(320, 240));
        EXPECT_EQ(isRed(upright.pixel(5, 120)), c.redLeft) << c.picture.width() << " " << c.mirrored;
        EXPECT_EQ(isRed(upright.pixel(314, 120)), !c.redLeft) << c.picture.width() << " " << c.mirrored;
        for (int y : {0, 239}) EXPECT_GT(qBlue(upright.pixel(160, y)), 200) << "row " << y << " cut";
    }
    EXPECT_EQ(orientationOfPicture(QImage(360, 480, QImage::Format_RGB32)), 1);
    EXPECT_EQ(orientationOfPicture(QImage(300, 300, QImage::Format_RGB32)), 1);
}

TEST(MagicFramesTest, TurnedViewsTakeTheirPlaceAndShowTheFrameUpright) {
    // The top-left corner of a frame as shot is seen where the burst's orientation puts it.
    struct Case {
        int orientation;
        QRectF turned;
        std::string corner;
    } cases[] = {{1, {40, 20, 240, 320}, "tl"}, {2, {40, 20, 240, 320}, "br"},
                 {4, {8, 66, 304, 228}, "tr"},  {3, {8, 66, 304, 228}, "bl"}};
    // For 3 and 4 the turned rect keeps the centre (40 + 120, 20 + 160) = (160, 180): 8 + 304/2 =
    // 160 and 66 + 228/2 = 180. For 1 and 2 the rect is unchanged.
    for (const Case& c : cases) {
        const QRectF r = turnedRect({40, 20, 240, 320}, c.orientation);
        EXPECT_EQ(r.toRect(), c.turned.toRect()) << c.orientation;
        QImage view(r.size().toSize(), QImage::Format_RGB32);
        view.fill(Qt::black);
        QPainter p(&view);
        // frameToView maps frame pixels into the turned view, so the red top-left block shows in
        // the corner that orientation gives: 2 is a half turn (br), 4 puts it at tr, 3 at bl.
        p.setTransform(frameToView(c.orientation, {240, 320}, view.size()));
        p.drawImage(QPointF(0, 0), cornerMarkedFrame());
        p.end();
        EXPECT_EQ(redCorner(view), c.corner) << c.orientation;
    }
}

TEST(MagicGifVCTest, TheBurstOrientationComesFromTheCameraPicture) {
    struct Case {
        QSize picture;
        int orientation;
    } cases[] = {{{640, 480}, 4}, {{360, 480}, 1}};
    for (const Case& c : cases) {
        MagicFixture f;
        auto owned = std::make_unique<MagicGifVC>(*f.context);
        MagicGifVC* vc = owned.get();
        f.nav.pushViewController(std::move(owned));
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // The frame delivered before starting decides the orientation: 640 x 480 gives 4, 360 x
        // 480 gives 1.
        f.camera.deliver(picture, 0);
        vc->caputreStart();
        EXPECT_EQ(f.context->magicState.picOrientation, c.orientation) << c.picture.width();
        // After one tick, one more frame is kept, stored as a 240 x 320 frame whatever the
        // picture's shape.
        f.scheduler.advance(200);
        f.camera.deliver(picture, 100);
        ASSERT_EQ(vc->capturedCount(), 1);
        EXPECT_EQ(vc->frames().front().size(), QSize(240, 320));
    }
}

TEST(MagicOrientationTest, PreviewPaintingAndPickerTurnWithTheBurst) {
    // A click near the top-right corner of the turned painting view paints where that corner is
    // in the frame as shot.
    struct Case {
        int orientation;
        bool onSide;
        std::string corner;
        QPoint painted;
    } cases[] = {{1, false, "tl", {216, 32}}, {4, true, "tr", {24, 32}}, {3, true, "bl", {216, 288}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        MagicFixture f;
        // The navigation widget is shown so the screens get real sizes and grab() renders them.
        f.nav.QWidget::show();
        f.context->magicState.picOrientation = c.orientation;
        const std::vector<QImage> burst(4, cornerMarkedFrame());

        f.nav.pushViewController(std::make_unique<MagicGifPreviewVC>(*f.context, burst));
        auto* preview = dynamic_cast<MagicGifPreviewVC*>(f.nav.topViewController());
        ASSERT_NE(preview, nullptr);
        TurnedFrameView* player = preview->player();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->width() > player->height(), c.onSide);
        EXPECT_EQ(redCorner(player->grab().toImage()), c.corner);

        f.context->magicState.maskCount = 2;
        f.nav.pushViewController(std::make_unique<PaintVC>(*f.context, burst, burst[2]));
        auto* paint = dynamic_cast<PaintVC*>(f.nav.topViewController());
        ASSERT_NE(paint, nullptr);
        MagicView* surface = paint->magicView();
        EXPECT_EQ(surface->width() > surface->height(), c.onSide);
        auto* background = surface->viewForZoomingInScrollView()->findChild<FrameBackground*>();
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(redCorner(background->grab().toImage()), c.corner);
        DrawView* draw = paint->drawView();
        draw->setPenSize(6);
        // The click is at 90% of the width and 10% of the height. Upright (orientation 1) that is
        // frame pixel (0.9*240, 0.1*320) = (216, 32); the turned cases expect the frame pixel
        // where that view corner comes from.
        const QPointF at(draw->width() * 0.9, draw->height() * 0.1), to = at + QPointF(3, 3);
        QMouseEvent press(QEvent::MouseButtonPress, at, draw->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent move(QEvent::MouseMove, to, draw->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, to, draw->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(draw, &press);
        QCoreApplication::sendEvent(draw, &move);
        QCoreApplication::sendEvent(draw, &release);
        const QImage painting = draw->getImageFromView();
        ASSERT_EQ(painting.size(), QSize(240, 320));
        EXPECT_GE(qAlpha(painting.pixel(c.painted)), 128);

        // Built directly on the painting screen, with mask index 2 as set above.
        MaskPickerVC picker(*f.context, burst, paint, 2);
        picker.view();
        ASSERT_NE(picker.largeView(), nullptr);
        EXPECT_EQ(redCorner(picker.largeView()->grab().toImage()), c.corner);
    }
}

TEST(MagicStylizeVCTest, ACatalogueChoiceProcessesTheFramesOffTheMainThreadInTheChosenOrder) {
    MagicFixture f;
    f.nav.QWidget::show();
    const std::vector<QImage> burst = shakenBurst();
    f.nav.pushViewController(std::make_unique<MagicStylizeVC>(*f.context, burst));
    auto* editor = dynamic_cast<MagicStylizeVC*>(f.nav.topViewController());
    ASSERT_NE(editor, nullptr);
    // Advancing by zero runs the calls scheduled with no delay.
    f.scheduler.advance(0);  // the opening steps
    editor::ThumbScrollView* strip = editor->thumbScrollView();
    ASSERT_NE(strip, nullptr);
    ASSERT_GT(editor->shownEntries().size(), 6u) << "the magic catalogue";
    // Entry 0 is the one without an effect and is selected first.
    EXPECT_EQ(strip->selectedItem(), strip->thumbAt(0)) << "the entry without effect";
    EXPECT_EQ(editor->timeValue(), 0.75f);

    // What the frame store gives for the same frames, worked out in a store of its own.
    QTemporaryDir otherHome;
    nv::AppHome home(otherHome.path().toStdString(), (otherHome.path() + "/album").toStdString());
    home.ensureLayout();
    const nv::FrameStore store(home);
    store.SaveImageArrayToFile(toNvImages(burst));
    // For a reversed order the list is reversed before the effect runs, matching what the editor
    // has to show after order tag 1.
    auto expected = [&](int index, int reverse) {
        std::vector<nv::Image> list = toNvImages(burst);
        if (reverse) std::reverse(list.begin(), list.end());
        store.ImageArrayEffectProcess(list, "", index, reverse);
        return toQImages(list);
    };

    struct Step {
        int orderTag;  // -1: order unchanged
        int position;
    } steps[] = {{-1, 3}, {1, 5}};
    for (const Step& s : steps) {
        if (s.orderTag >= 0) editor->changeOrder(s.orderTag);
        const editor::CatalogueEntry& entry = editor->shownEntries()[static_cast<std::size_t>(s.position)];
        ASSERT_TRUE(entry.index);
        // A tap starts background processing and shows the busy indicator. When it ends, the
        // effect index, the entry count and the strip selection must match the entry, and the
        // playing frames must equal the store's result.
        strip->thumbAt(s.position)->tap();
        EXPECT_TRUE(editor->isProcessing());
        ASSERT_NE(editor->busyIndicator(), nullptr);
        EXPECT_TRUE(editor->busyIndicator()->isVisible());
        ASSERT_TRUE(waitFor([&] { return !editor->isProcessing(); }));
        EXPECT_FALSE(editor->busyIndicator()->isVisible());
        EXPECT_EQ(editor->effect(), *entry.index);
        EXPECT_EQ(editor->applyIndex(), entry.count);
        EXPECT_EQ(strip->selectedItem(), strip->thumbAt(s.position));
        EXPECT_EQ(editor->rotatedImageArray(), expected(*entry.index, s.orderTag == 1 ? 1 : 0)) << s.position;
        const auto& playing = editor->rotatedImageArray();
        EXPECT_TRUE(editor->preview()->isAnimating());
        EXPECT_NE(std::find(playing.begin(), playing.end(), editor->preview()->shownImage()), playing.end());
        // Re-tapping the chosen entry does nothing.
        strip->thumbAt(s.position)->tap();
        EXPECT_FALSE(editor->isProcessing());
    }
    // The category button shows the current entry again.
    editor->allStylize();
    // The category button reselects the last chosen entry, 5.
    EXPECT_EQ(editor->nowItem(), 5);
    EXPECT_EQ(strip->selectedItem(), strip->thumbAt(5));

    // Done writes what plays and counts the entry's code; a second done reuses the file.
    const int entryCount = editor->applyIndex();
    editor->doneAction();
    ASSERT_TRUE(waitFor([&] { return !editor->isWriting(); }));
    ASSERT_FALSE(editor->libraryName().isEmpty()) << editor->lastError().toStdString();
    EXPECT_TRUE(GifManager(f.tp.p.home).fileIsExist(editor->libraryName().toStdString()));
    f.nav.popViewController();
    nvtest::settle(20);
    // After popping the save screen, a second done writes nothing new: encodingsStarted stays 1
    // and the save screen is shown again.
    editor->doneAction();
    EXPECT_EQ(editor->encodingsStarted(), 1);
    EXPECT_EQ(f.nav.topViewController()->screenName(), "SaveViewController");
    // The chosen entry's count doubles as a click code and is counted once.
    for (auto [code, n] : std::vector<std::pair<QString, int>>{
             {QString::number(entryCount), 1}, {"92", 2}, {"95", 1}, {"93", 0}})
        EXPECT_EQ(clickCount(*f.context, code.toLatin1().constData()), n) << code.toStdString();
}

TEST(MagicStateTest, GoingToTheBackgroundOrQuittingSavesTheFrameCount) {
    nvtest::TestPlatform tp;
    AppContext context(tp.p);
    magic::registerMagicScreens(context);
    // A window host that shows nothing, enough for the delegate to run its lifecycle calls.
    struct NullWindow final : WindowHost {
        void showRoot(NavigationController&) override {}
    } window;
    AppDelegate delegate(context, window);
    struct Case {
        const char* how;
        int count;
        std::function<void()> leave;
    } cases[] = {{"background", 28, [&] { delegate.applicationDidEnterBackground(); }},
                 {"quit", 24, [&] { delegate.applicationWillTerminate(); }},
                 {"posted", 32, [&] { tp.notifications.post(QString::fromLatin1(kAppDidEnterBackground)); }}};
    // Each case stores a different count, so a value left from an earlier case would fail the
    // check.
    for (const Case& c : cases) {
        context.magicState.setMagicGifFrameNum(c.count);
        c.leave();
        EXPECT_EQ(tp.settings.stringValue(kCountKey), QString::number(c.count)) << c.how;
    }
    {
        // A state that is gone no longer hears the notifications.
        AppContext gone(tp.p);
        // This state subscribes to the notifications and is destroyed at the end of the block.
        gone.magicState.saveOnLeaving(tp.notifications);
    }
    context.magicState.setMagicGifFrameNum(18);
    // After the post, the stored value must be the live state's 18.
    tp.notifications.post(QString::fromLatin1(kAppWillTerminate));
    EXPECT_EQ(tp.settings.stringValue(kCountKey), "18");
}

TEST(MagicGifPicSetVCTest, TilesFollowTapsAndTurnWithTheBurst) {
    MagicFixture f;
    f.context->magicState.picOrientation = 4;
    const std::vector<QImage> burst = shakenBurst();
    auto owned = std::make_unique<MagicGifPreviewVC>(*f.context, burst);
    MagicGifPreviewVC* preview = owned.get();
    f.nav.pushViewController(std::move(owned));
    preview->changePicSet();
    auto* chooser = dynamic_cast<MagicGifPicSetVC*>(f.nav.topViewController());
    ASSERT_NE(chooser, nullptr);
    ASSERT_NE(chooser->tile(0), nullptr);
    // Orientation 4 shows the tiles turned by 90 degrees.
    EXPECT_EQ(chooser->tile(0)->rotation(), 90);
    // One tap flips a tile; a double tap clears all when fewer than two were cleared, else
    // selects all.
    struct Tap {
        int tile, taps;
        const char* count;
        bool tile2Selected;
    } taps[] = {{2, 1, "5", false}, {0, 2, "0", false}, {4, 2, "6", true}, {2, 1, "5", false}};
    // Six start selected. A single tap on tile 2 leaves 5. A double tap with only one cleared
    // clears all (0). A double tap with six cleared selects all (6). Another tap on tile 2 leaves
    // 5, so done hands five frames to the preview.
    for (const Tap& t : taps) {
        chooser->tile(t.tile)->tap(t.taps);
        EXPECT_EQ(chooser->countLabelText(), t.count) << t.tile << "x" << t.taps;
        EXPECT_EQ(chooser->isSelected(2), t.tile2Selected);
    }
    chooser->doneAction();
    nvtest::settle(20);
    EXPECT_EQ(preview->frames().size(), 5u);
}
