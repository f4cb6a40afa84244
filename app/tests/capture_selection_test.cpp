// The frame selection grid, its tiles and the photo picker's limit.

#include <any>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QPainter>

#include "app/capture/CapturedPicSetVC.h"
#include "app/capture/FrameCut.h"
#include "app/capture/ToggleImageView.h"
#include "app/platform/PhotoPicker.h"
#include "app/tests/CaptureTestSupport.h"
#include "app/widgets/Ui.h"

using nvapp::CapturedPicSetVC;
using nvapp::ToggleImageView;
using nvtest::CaptureRig;

namespace {

// Frames told apart by their grey level (10 * index).
std::vector<nv::Image> numberedFrames(int n) {
    std::vector<nv::Image> frames;
    for (int i = 0; i < n; ++i) {
        // Frame i is filled with grey level 10 * i, so frame 4 is (40, 40, 40). The largest grid
        // here has 21 frames, whose last level of 200 still fits in a colour byte.
        QImage img(240, 240, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(10 * i, 10 * i, 10 * i));
        frames.push_back(nvapp::capture::toEngineImage(img));
    }
    return frames;
}

// Every channel of these grey frames holds 10 * index, so dividing the byte at position 1 by 10
// gives the index back: a level of 30 reads as frame 3.
int frameNumber(const nv::Image& frame) { return frame.argb()[1] / 10; }

struct SelectionRig : CaptureRig {
    explicit SelectionRig(int n) {
        // The editor factory is replaced so that doneAction's hand-off ends here. The session the
        // selection screen builds is kept for the test, and an empty root screen is returned as
        // the editor.
        context->screens.stylizeEditor.provide([this](nvapp::AppContext&, nvapp::flow::EditSessionPtr s) {
            session = std::move(s);
            return std::make_unique<nvtest::RootScreen>();
        });
        auto screen = std::make_unique<CapturedPicSetVC>(*context, numberedFrames(n));
        vc = screen.get();
        navigation->pushViewController(std::move(screen));
        // The view is loaded at once because the tests read tiles and labels straight after
        // building the rig.
        vc->view();
    }
    CapturedPicSetVC* vc = nullptr;
    nvapp::flow::EditSessionPtr session;
};

}  // namespace

TEST(CapturedPicSetVCTest, TilesSitInThreeColumnsOfOneHundredAndFivePoints) {
    struct Case {
        int index;
        QRect rect;
    };
    // Tiles step 105 points per column and per row from (5, 8). Index 20 is column 20 % 3 = 2 and
    // row 20 / 3 = 6, so x = 5 + 2 * 105 = 215 and y = 8 + 6 * 105 = 638.
    for (const Case& c : {Case{0, {5, 8, 100, 100}}, Case{2, {215, 8, 100, 100}}, Case{4, {110, 113, 100, 100}},
                          Case{20, {215, 638, 100, 100}}})
        EXPECT_EQ(CapturedPicSetVC::tileRect(c.index), c.rect) << c.index;
    // Height grows by 105 for each started row of three. One to three frames give 112, four frames
    // need two rows and give 217, and 21 frames fill seven rows for 742.
    for (auto [n, height] : {std::pair{1, 112}, {3, 112}, {4, 217}, {21, 742}, {24, 847}})
        EXPECT_EQ(CapturedPicSetVC::contentHeight(n), height) << n;

    SelectionRig rig(21);
    const auto tiles = rig.vc->tiles();
    ASSERT_EQ(tiles.size(), 21u);
    // Widget sizes are in pixels, so the height in points is scaled with nvui::px before
    // comparing.
    EXPECT_EQ(rig.vc->gridContent()->height(), nvui::px(742));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const QRect r = CapturedPicSetVC::tileRect(static_cast<int>(i));
        // Each tile sits at the rect tileRect gives for its index, converted from points the same
        // way, and carries that index as its tag.
        EXPECT_EQ(tiles[i]->geometry(), nvui::ptRect(r.x(), r.y(), r.width(), r.height()));
        EXPECT_EQ(tiles[i]->tag(), static_cast<int>(i));
        // A new grid starts with every frame selected, so the count label reads the full 21.
        EXPECT_TRUE(tiles[i]->isSelected());
    }
    EXPECT_EQ(rig.vc->countText(), "21");
}

TEST(CapturedPicSetVCTest, NoFramesBuildNoGrid) {
    SelectionRig rig(0);
    EXPECT_TRUE(rig.vc->tiles().empty());
}

TEST(CapturedPicSetVCTest, TapsToggleOneTileAndDoubleTapsSelectOrClearAll) {
    struct Case {
        const char* name;
        std::vector<int> clearedBefore;
        int tile;
        int taps;
        int selectedAfter;  // of 6
        bool tileSelectedAfter;
    };
    // With six tiles, one tap flips only the tapped tile, while two or more taps act on the whole
    // grid. Five or six selected become none, and three or four selected become all six.
    const Case cases[] = {
        {"tap on a selected tile clears it", {}, 3, 1, 5, false},
        {"tap on a cleared tile selects it", {3}, 3, 1, 6, true},
        {"double tap with all selected clears all", {}, 0, 2, 0, false},
        {"double tap with one cleared clears all", {4}, 0, 2, 0, false},
        {"double tap with two cleared selects all", {1, 4}, 0, 2, 6, true},
        {"triple tap counts as a double", {1, 4, 5}, 2, 3, 6, true},
    };
    for (const Case& c : cases) {
        SelectionRig rig(6);
        auto tiles = rig.vc->tiles();
        // Tiles are cleared directly first, which sets up the starting selection without going
        // through taps.
        for (int i : c.clearedBefore) tiles[static_cast<std::size_t>(i)]->unSelect();
        tiles[static_cast<std::size_t>(c.tile)]->tap(c.taps);
        int selected = 0;
        for (auto* t : tiles) selected += t->isSelected() ? 1 : 0;
        EXPECT_EQ(selected, c.selectedAfter) << c.name;
        EXPECT_EQ(tiles[static_cast<std::size_t>(c.tile)]->isSelected(), c.tileSelectedAfter) << c.name;
        // The count label follows the number of selected tiles after every change.
        EXPECT_EQ(rig.vc->countText(), QString::number(c.selectedAfter)) << c.name;
    }
}

TEST(CapturedPicSetVCTest, DoneOpensTheEditorWithTheSelectedFramesInCaptureOrder) {
    struct Case {
        std::vector<int> cleared;
        std::vector<int> passed;  // empty: the alert
    };
    // With five frames, clearing tiles 1 and 3 hands frames 0, 2 and 4 to the editor in capture
    // order. Leaving one frame or none selected raises the alert instead.
    const Case cases[] = {
        {{}, {0, 1, 2, 3, 4}},
        {{1, 3}, {0, 2, 4}},
        {{0, 1, 2, 3}, {}},
        {{0, 1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        SelectionRig rig(5);
        auto tiles = rig.vc->tiles();
        for (int i : c.cleared) tiles[static_cast<std::size_t>(i)]->unSelect();
        rig.vc->doneAction();
        if (c.passed.empty()) {
            ASSERT_EQ(rig.alerts.shown.size(), 1u);
            EXPECT_EQ(rig.alerts.shown[0].title, "NuvatGIF");
            EXPECT_EQ(rig.alerts.shown[0].message, "请至少选择2张图片");
            EXPECT_EQ(rig.alerts.shown[0].buttons, QStringList{"OK"});
            // A refused done leaves the selection screen on top and counts no click under code 32.
            EXPECT_EQ(rig.top(), rig.vc);
            EXPECT_EQ(rig.clicks("32"), 0);
            continue;
        }
        ASSERT_TRUE(rig.session);
        std::vector<int> got;
        // The session's frames are read back through their grey level, which shows which frames
        // went on and in what order.
        for (const nv::Image& f : rig.session->frames) got.push_back(frameNumber(f));
        EXPECT_EQ(got, c.passed);
        // In every passed case the session leaves with an output size of 220, whatever frames were
        // picked.
        EXPECT_EQ(rig.session->outputSize, 220);
        EXPECT_EQ(rig.clicks("32"), 1);
        EXPECT_EQ(rig.context->data.getOpenImageTimesString(), "1");
        EXPECT_TRUE(rig.alerts.shown.empty());
    }
}

TEST(CapturedPicSetVCTest, WithoutAnEditorTheRegistryShowsThePlaceholderAndBackCounts) {
    CaptureRig rig;
    auto screen = std::make_unique<CapturedPicSetVC>(*rig.context, numberedFrames(3));
    auto* vc = screen.get();
    rig.navigation->pushViewController(std::move(screen));
    vc->view();
    vc->doneAction();
    // With no editor provided, done still pushes the registry's placeholder under the editor's
    // screen name.
    EXPECT_EQ(rig.top()->screenName(), "StylizeViewController");
    rig.top()->goBack();
    QCoreApplication::processEvents();
    vc->back();
    QCoreApplication::processEvents();
    // Going back from the placeholder and then from the selection screen returns to the root and
    // counts code 31 once.
    EXPECT_EQ(rig.clicks("31"), 1);
    EXPECT_EQ(rig.top()->screenName(), "Root");
}

TEST(CapturedPicSetVCTest, ControlsHaveNamesAndFieldNames) {
    SelectionRig rig(2);
    const std::pair<QWidget*, const char*> controls[] = {
        {rig.vc->tiles()[0], "ToggleImageView"},
    };
    // Each listed widget must expose a non-empty accessible name and its field name as the
    // description.
    for (const auto& [w, description] : controls) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
        EXPECT_EQ(a->text(QAccessible::Description), description);
    }
    QStringList actions;
    // Every button on the screen needs a name, and their descriptions must include the back and
    // done actions.
    for (auto* b : rig.vc->view()->findChildren<QAbstractButton*>()) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
        actions << a->text(QAccessible::Description);
    }
    EXPECT_TRUE(actions.contains("back:"));
    EXPECT_TRUE(actions.contains("doneAction"));
}

namespace {
// Records the tag of each tile that reports a click and counts requests to refresh the count
// label.
struct ClickRecorder : nvapp::ToggleImageViewDelegate {
    void toggleImageClicked(ToggleImageView* tile) override { clicked.push_back(tile->tag()); }
    void updateCountLabel() override { ++updates; }
    std::vector<int> clicked;
    int updates = 0;
};
}  // namespace

TEST(ToggleImageViewTest, ReportingModeLeavesTheSelectionToTheDelegate) {
    QWidget grid;
    ClickRecorder delegate;
    ToggleImageView tile(QRect(0, 0, 100, 100), &delegate, &grid);
    tile.setTag(7);
    // Mode 1 makes the tile report taps rather than toggle itself. A tile built on its own starts
    // cleared and stays cleared after one and two taps. It reports its tag once per tap and never
    // asks for a count update.
    tile.toggleMode = 1;
    tile.tap(1);
    tile.tap(2);
    EXPECT_EQ(delegate.clicked, (std::vector<int>{7, 7}));
    EXPECT_EQ(delegate.updates, 0);
    EXPECT_FALSE(tile.isSelected());
}

TEST(ToggleImageViewTest, OrientationTurnsTheTileAndKeepsTheMarkUpright) {
    // Orientation 4 turns the tile 90 degrees, 3 turns it -90 and 2 turns it 180, while 1 and 0
    // leave it unturned. The overlay turns the opposite way, so its mark ends upright.
    for (auto [orientation, degrees] : {std::pair{4, 90}, {3, -90}, {2, 180}, {1, 0}, {0, 0}}) {
        QWidget grid;
        ToggleImageView tile(QRect(0, 0, 100, 80), nullptr, orientation, &grid);
        EXPECT_EQ(tile.rotation(), degrees) << orientation;
        EXPECT_EQ(tile.overlayView()->rotation(), -degrees) << orientation;
        EXPECT_FALSE(tile.isSelected());
    }
}

TEST(PhotoPickerLimitTest, TheTwentyFifthChoiceIsRefusedWithTheAlertAndTheOrderIsKept) {
    QTemporaryDir dir;
    for (int i = 0; i < 25; ++i) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(QColor(i * 10, 0, 0));
        // Zero-padded names make name order match the number, so the files run p00 to p24 and row
        // r is file p<r>, as the assertions rely on.
        ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')))));
    }
    nvapp::RecordingAlertPresenter alerts;
    nvapp::PhotoPickerDialog dialog(dir.path(), 24, nullptr, &alerts);
    // Choosing rows 24 down to 1 fills the limit of 24 without an alert. The choices keep that
    // order, so p24 comes first and p01 last.
    for (int row = 24; row >= 1; --row) dialog.toggle(row);
    EXPECT_TRUE(alerts.shown.empty());
    // The 25th choice is refused with exactly one alert and leaves the chosen list unchanged.
    dialog.toggle(0);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].title, "NuvatGIF");
    EXPECT_EQ(alerts.shown[0].message, "最多只能选择24张照片哦");
    EXPECT_EQ(alerts.shown[0].buttons, QStringList{"OK"});
    const QStringList chosen = dialog.chosen();
    ASSERT_EQ(chosen.size(), 24);
    EXPECT_TRUE(chosen.first().endsWith("p24.png"));
    EXPECT_TRUE(chosen.last().endsWith("p01.png"));
    dialog.toggle(5);  // unchoosing makes room again
    // Row 0 is then accepted and appended at the end, with no further alert.
    dialog.toggle(0);
    EXPECT_TRUE(dialog.chosen().last().endsWith("p00.png"));
    EXPECT_EQ(alerts.shown.size(), 1u);
}

TEST(FileCameraSourceTest, AFolderPlaysItsPhotosInNameOrderAsTheCamera) {
    nvapp::FileCameraSource source(QStringLiteral(NUVATGIF_APP_TEST_DATA "/capture"));
    std::vector<QImage> frames;
    source.setFrameHandler([&](const QImage& f) { frames.push_back(f); });
    ASSERT_TRUE(source.start());
    // Frames arrive through the handler rather than inside start, so the test waits until four
    // have come before stopping the source.
    ASSERT_TRUE(CaptureRig::waitFor([&] { return frames.size() >= 4; }));
    source.stop();
    EXPECT_EQ(frames[0].size(), QSize(320, 240));
    const QImage first(QStringLiteral(NUVATGIF_APP_TEST_DATA "/capture/street_01.jpg"));
    // The first frame is 320 x 240 and equals the first photo by name, once both are brought to
    // the same pixel format.
    EXPECT_EQ(frames[0].convertToFormat(QImage::Format_RGB32), first.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(frames[3].convertToFormat(QImage::Format_RGB32), first.convertToFormat(QImage::Format_RGB32))
        << "loops after the last photo";

    QTemporaryDir empty;
    nvapp::FileCameraSource none(empty.path());
    // An empty folder refuses to start and gives a reason in errorString.
    EXPECT_FALSE(none.start());
    EXPECT_FALSE(none.errorString().isEmpty());
}
