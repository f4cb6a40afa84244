// The effect editor driven through its actions: catalogue choices, order, speed, done with its
// shortcut, sizes, cancel, event codes and the controls screen readers see.

#include <QAbstractButton>
#include <cstring>
#include <optional>
#include <set>
#include <gtest/gtest.h>

#include "app/editor/SaveViewController.h"
#include "app/tests/EditorTestSupport.h"
#include "app/widgets/Overlays.h"
#include "engine/core/FileUtil.h"
#include "engine/flow/EffectGifJob.h"
#include "engine/store/FrameStore.h"

using namespace nvapp;
using namespace nvapp::editor;
using nvtest::EditorHarness;

namespace {

// Frames match only when counts, sizes and every byte agree, at 4 bytes a pixel. The size checks
// come before memcmp in the same condition, so memcmp only runs on buffers of the size n was
// computed from.
bool sameFrames(const std::vector<nv::Image>& a, const std::vector<nv::Image>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::size_t n = static_cast<std::size_t>(a[i].width()) * a[i].height() * 4;
        if (a[i].width() != b[i].width() || a[i].height() != b[i].height() ||
            std::memcmp(a[i].argb(), b[i].argb(), n) != 0)
            return false;
    }
    return true;
}

// Done, the save screen, and back to the editor.
void makeGifAndComeBack(EditorHarness& h, StylizeViewController* e) {
    // An ASSERT here returns only from this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. Settling after the pop lets the editor
    // become the top screen again before the next action.
    e->doneAction();
    ASSERT_TRUE(h.waitForTop("SaveViewController"));
    h.nav->popViewController();
    nvtest::settle(10);
}

}  // namespace

TEST(StylizeViewControllerTest, OpensOnTheFirstTabWithTheStartValues) {
    EditorHarness h;
    auto* e = h.openEditor(6);
    ASSERT_NE(e, nullptr);
    // At slider 0.75 each frame shows for 0.15 s, so six frames preview for 0.9 s. maxItem is the
    // last position among the shown entries, and 451 is the starting applyIndex.
    EXPECT_EQ(e->shownTab(), StylizeViewController::kTabAll);
    EXPECT_FALSE(e->shownEntries().empty());
    EXPECT_EQ(e->maxItem(), static_cast<int>(e->shownEntries().size()) - 1);
    EXPECT_EQ(e->applyIndex(), 451);
    EXPECT_FLOAT_EQ(e->timeValue(), 0.75f);
    // Slider at 0.75: 0.15 s a frame.
    EXPECT_NEAR(e->previewTotalSeconds(), 0.15 * 6, 1e-6);
    // The frame store holds the frames as received.
    EXPECT_EQ(std::filesystem::file_size(nv::FrameStore(h.tp.p.home).folder() / "tempImage5"), 230408u);
}

TEST(StylizeViewControllerTest, EveryTabLoadsItsCatalogueAndTheCataloguesCoverEveryEffectOnce) {
    EditorHarness h;
    auto* e = h.openEditor(2);
    std::multiset<int> indices;
    int overlays = 0;
    for (int tab = 0; tab < StylizeViewController::kTabCount; ++tab) {
        // Each tab click must show that tab's catalogue in the strip. Across all tabs, indices 0
        // to 56 must each appear exactly once; entries without an index are counted as −1 and are
        // not checked. Exactly four entries carry an overlay frame, and every thumbnail picture
        // must load.
        e->tabButton(tab)->click();
        EXPECT_EQ(e->shownTab(), tab);
        EXPECT_EQ(e->thumbScrollView()->thumbImages(), e->shownEntries());
        for (const CatalogueEntry& entry : e->shownEntries()) {
            indices.insert(entry.index.value_or(-1));
            if (!entry.frame.isEmpty()) ++overlays;
            EXPECT_FALSE(GetUIImageFromFileName(entry.image).isNull()) << entry.image.toStdString();
        }
    }
    for (int i = 0; i <= 56; ++i) EXPECT_EQ(indices.count(i), 1u) << i;
    EXPECT_EQ(overlays, 4);
    // A catalogue looked up by a name that no tab uses also loads non-empty.
    EXPECT_FALSE(loadCatalogue(QStringLiteral("StylizeThumb_vuraveve")).empty());
}

TEST(StylizeViewControllerTest, ReTappingTheCurrentEntryOrIndexZeroFirstDoesNothing) {
    EditorHarness h;
    auto* e = h.openEditor(3);
    const auto original = e->imageArray();
    // Choosing the value already current (0 at the start) starts no processing and schedules
    // nothing. The same holds after choosing 3 and then choosing 3 again: the processed frames
    // stay as they were.
    e->selectedItem(0);  // 0 is the start value
    EXPECT_FALSE(e->isProcessing());
    EXPECT_EQ(h.scheduler().pending(), 0u);
    h.choose(e, 3);
    EXPECT_EQ(e->currentIndex(), 3);
    EXPECT_FALSE(sameFrames(e->imageArray(), original));
    const auto processed = e->imageArray();
    e->selectedItem(3);
    EXPECT_FALSE(e->isProcessing());
    EXPECT_TRUE(sameFrames(e->imageArray(), processed));
}

// The choice is processed on the screen's job runner: the main thread goes on with the busy
// indicator shown, takes no other choice or order change meanwhile, and the result replaces
// the frames when it arrives.
TEST(StylizeViewControllerTest, AChoiceIsProcessedOffTheMainThreadBehindTheBusyIndicator) {
    EditorHarness h;
    auto* e = h.openEditor(3);
    const auto original = e->imageArray();
    // Choosing 2 shows the busy indicator at once, while the frames stay untouched until the event
    // loop brings the result. The choice of 4 and the order change made meanwhile are dropped, so
    // the index stays 2 and the order 0.
    e->selectedItem(2);
    ASSERT_NE(e->busyIndicator(), nullptr);
    EXPECT_EQ(e->busyIndicator()->title(), QStringLiteral("处理中"));
    EXPECT_FALSE(e->busyIndicator()->isHidden());
    EXPECT_TRUE(e->isProcessing());
    EXPECT_TRUE(sameFrames(e->imageArray(), original)) << "the result arrives through the event loop";
    e->selectedItem(4);
    e->changeOrder(1);
    EXPECT_EQ(e->currentIndex(), 2);
    EXPECT_EQ(e->orderValue(), 0);
    // The 60-second limit only bounds the wait. Once processing ends, applyIndex is the strip
    // position of effect 2, the frames differ from the original, and the session records the
    // effect.
    ASSERT_TRUE(nvtest::waitFor([&] { return !e->isProcessing(); }, 60000));
    EXPECT_TRUE(e->busyIndicator()->isHidden());
    EXPECT_EQ(e->applyIndex(), e->findCountIndexInScrollViewByIndex(2));
    EXPECT_FALSE(sameFrames(e->imageArray(), original));
    EXPECT_EQ(e->session()->effectIndex, 2);
}

TEST(StylizeViewControllerTest, ReverseThenAnOverlayEntryKeepsEachSourceFramesOwnOverlay) {
    EditorHarness h;
    auto* e = h.openEditor(5);
    const auto source = e->imageArray();
    // Reverse the order first, then open the lomo tab, where entry 49 must carry the overlay frame
    // overlay_hearts.gifbk.
    e->changeOrder(1);
    e->lomoStylize();
    const int hearts = 49;
    ASSERT_EQ(e->findFramePathInScrollViewByIndex(hearts), QStringLiteral("overlay_hearts.gifbk"));
    h.choose(e, hearts);

    // The same entry in forward order through a store of its own, then reversed.
    nv::AppHome other((h.tp.dir.path() + "/other").toStdString());
    ASSERT_TRUE(other.ensureLayout());
    nv::FrameStore store(other);
    store.SaveImageArrayToFile(source);
    auto forward = source;
    store.ImageArrayEffectProcess(forward, "overlay_hearts.gifbk", hearts, 0);
    EXPECT_TRUE(sameFrames(e->imageArray(), std::vector<nv::Image>(forward.rbegin(), forward.rend())));
    EXPECT_FALSE(sameFrames(e->imageArray(), forward));
}

TEST(StylizeViewControllerTest, OrderPanelCountsAndFadesAndTheOrderReversesTheFrames) {
    EditorHarness h;
    auto* e = h.openEditor(4);
    const auto forward = e->imageArray();
    // Showing the panel counts "44" once. A second call while the panel fades in is ignored, and
    // after 500 ms alpha is 1.
    e->showOrderView();
    EXPECT_EQ(h.clicks("44"), 1);
    e->showOrderView();  // while fading: nothing
    h.scheduler().advance(500);
    EXPECT_EQ(e->orderViewAlpha(), 1);
    // Tag 1 counts "442", reverses the frames, records Reverse in the session and hides the panel
    // within 500 ms.
    e->changeOrder(1);
    EXPECT_EQ(h.clicks("442"), 1);
    EXPECT_TRUE(sameFrames(e->imageArray(), std::vector<nv::Image>(forward.rbegin(), forward.rend())));
    EXPECT_EQ(e->session()->order, flow::FrameOrder::Reverse);
    h.scheduler().advance(500);
    EXPECT_EQ(e->orderViewAlpha(), 0);
    // Tag 7 only toggles the panel, and tag 0 counts "441" and restores forward order. The call
    // ignored during the fade is not among the two counts of "44".
    e->changeOrder(7);  // any other tag only toggles the panel
    h.scheduler().advance(500);
    e->changeOrder(0);
    EXPECT_EQ(h.clicks("441"), 1);
    EXPECT_EQ(h.clicks("44"), 2);
    EXPECT_TRUE(sameFrames(e->imageArray(), forward));
}

TEST(StylizeViewControllerTest, DoneTwiceWithoutChangesEncodesOnceAndOpensTheSaveScreenBothTimes) {
    EditorHarness h;
    auto* e = h.openEditor(4);
    // The first done shows the progress panel, encodes and opens the save screen. The GIF is in
    // the library under uniqueName, "451" is counted once, and the save count reads "1".
    e->doneAction();
    ASSERT_NE(e->progressPanel(), nullptr);
    EXPECT_EQ(e->progressPanel()->title(), QStringLiteral("正在生成GIF"));
    ASSERT_TRUE(h.waitForTop("SaveViewController"));
    const QString first = e->uniqueName();
    EXPECT_TRUE(h.library().fileIsExist(first.toStdString()));
    EXPECT_EQ(h.clicks("451"), 1);
    EXPECT_EQ(h.context.data.getSaveImageTimesString(), QStringLiteral("1"));
    h.nav->popViewController();
    nvtest::settle(10);
    // A second done with nothing changed opens the save screen immediately, without waiting or
    // encoding again. Encodings stay at 1, "42" is counted for both dones, and the library holds
    // one GIF.
    e->doneAction();
    EXPECT_EQ(h.topName(), QStringLiteral("SaveViewController"));
    EXPECT_EQ(e->encodingsStarted(), 1);
    EXPECT_EQ(h.clicks("42"), 2);
    EXPECT_EQ(h.library().getGifTotalNumber(), 1);

    // A change of speed makes a new GIF ("43" counted after "42").
    h.nav->popViewController();
    nvtest::settle(10);
    // A speed change makes the request differ, so done counts "43" and encodes a second time.
    e->timeSliderChanged(0.5f);
    e->doneAction();
    EXPECT_EQ(h.clicks("43"), 1);
    ASSERT_TRUE(h.waitForTop("SaveViewController"));
    EXPECT_EQ(e->encodingsStarted(), 2);
}

TEST(StylizeViewControllerTest, TheGifTakesTheSliderDelayAndThePictureSizeSetting) {
    struct Case {
        std::optional<int> picScale;
        float slider;
        int side, delay;
    } cases[] = {{std::nullopt, 0.75f, 220, 15}, {160, 0.75f, 160, 15}, {220, 0.5f, 220, 40}};
    // Slider 0.75 gives delay 15 and slider 0.5 gives 40, in GIF delay units of hundredths of a
    // second, which matches 0.15 s a frame. With no picScale setting the side is 220, and a
    // setting of 160 gives 160. Width, height, frame count and library size are all checked.
    for (const Case& c : cases) {
        EditorHarness h;
        if (c.picScale) h.tp.settings.setInt(QStringLiteral("nvgif_picScale"), *c.picScale);
        auto* e = h.openEditor(3);
        // The slider starts at 0.75, so it is moved only for the other cases.
        if (c.slider != 0.75f) e->timeSliderChanged(c.slider);
        e->doneAction();
        ASSERT_TRUE(h.waitForTop("SaveViewController"));
        const auto facts = nvtest::gifFacts(h.library().gifPath(e->uniqueName().toStdString()));
        EXPECT_EQ(facts.width, c.side);
        EXPECT_EQ(facts.height, c.side);
        EXPECT_EQ(facts.delay, c.delay);
        EXPECT_EQ(facts.frames, 3);
        EXPECT_EQ(h.library().getSizeByIndex(0), c.side);
    }
}

TEST(StylizeViewControllerTest, AStoredSizeOtherThanTheTwoSidesMeansTheLargeSide) {
    // Any stored side other than 160 or 220 (too large, odd, zero or negative) reads as 220, both
    // for the output side and for the library size.
    for (int stored : {100000, 500, 0, -160}) {
        EditorHarness h;
        h.tp.settings.setInt(QStringLiteral("nvgif_picScale"), stored);
        auto* e = h.openEditor(2);
        EXPECT_EQ(e->outputSide(), 220) << stored;
        EXPECT_EQ(e->encodingRequest().librarySize, 220) << stored;
    }
}

TEST(StylizeViewControllerTest, ChoosingTheSmallSizeInTheEditorSetsTheSettingAndMakesANewGif) {
    EditorHarness h;
    auto* e = h.openEditor(3);
    // The first GIF is made at 220, so choosing 160 must lead to a second encoding. setOutputSide
    // writes both the setting and the session.
    ASSERT_NO_FATAL_FAILURE(makeGifAndComeBack(h, e));
    e->setOutputSide(160);
    EXPECT_EQ(h.tp.settings.intValue(QStringLiteral("nvgif_picScale")), 160);
    EXPECT_EQ(e->session()->outputSize, 160);
    e->doneAction();
    ASSERT_TRUE(h.waitForTop("SaveViewController"));
    EXPECT_EQ(e->encodingsStarted(), 2);
    EXPECT_EQ(nvtest::gifFacts(h.library().gifPath(e->uniqueName().toStdString())).width, 160);
}

TEST(StylizeViewControllerTest, TheQualitySettingReachesTheEncodingRequest) {
    struct Case {
        std::optional<QString> setting;
        nv::gif::GifQuality expected;
    } cases[] = {{std::nullopt, nv::gif::GifQuality::Standard},
                 {QStringLiteral("standard"), nv::gif::GifQuality::Standard},
                 {QStringLiteral("high"), nv::gif::GifQuality::High},
                 {QStringLiteral("HIGH"), nv::gif::GifQuality::High},
                 {QStringLiteral("best"), nv::gif::GifQuality::Standard}};
    // Absent, "standard" and the unknown "best" all give Standard, and "high" matches in any
    // letter case.
    for (const Case& c : cases) {
        EditorHarness h;
        if (c.setting) h.tp.settings.setString(QStringLiteral("nvgif_gifQuality"), *c.setting);
        auto* e = h.openEditor(2);
        EXPECT_EQ(e->encodingRequest().quality, c.expected) << c.setting.value_or(QStringLiteral("absent")).toStdString();
    }
}

TEST(StylizeViewControllerTest, ChoosingHighQualityMakesANewGifWrittenWithTheWholeAnimationPalette) {
    EditorHarness h;
    auto* e = h.openEditor(4);
    ASSERT_NO_FATAL_FAILURE(makeGifAndComeBack(h, e));
    // The quality is stored as "high", and done must encode again because the earlier GIF does not
    // answer a quality change.
    e->setHighQuality(true);
    EXPECT_EQ(h.tp.settings.stringValue(QStringLiteral("nvgif_gifQuality")), QStringLiteral("high"));
    e->doneAction();
    ASSERT_TRUE(h.waitForTop("SaveViewController"));
    EXPECT_EQ(e->encodingsStarted(), 2);  // a change of quality is not a shortcut

    // The library file is what the job writes from the same frames at high quality.
    nv::flow::EffectGifRequest request = e->encodingRequest();
    ASSERT_EQ(request.quality, nv::gif::GifQuality::High);
    request.addToLibrary = false;
    request.output = h.tp.dir.path().toStdString() + "/high.gif";
    const nv::AppHome other((h.tp.dir.path() + "/other-home").toStdString());
    ASSERT_TRUE(other.ensureLayout());
    nv::flow::SilentProgress progress;
    ASSERT_TRUE(nv::flow::writeEffectGifJob(other, e->imageArray(), request, progress));
    EXPECT_EQ(*h.library().getGifData(e->uniqueName().toStdString()), *nv::readFileBytes(request.output));
}

TEST(StylizeViewControllerTest, CancelLeavesNoFileAndCounts49) {
    EditorHarness h;
    // Twenty-four frames keep encoding busy long enough for the cancel to arrive mid-run. The
    // cancel counts "49". Once encoding stops, the editor is still on top and no GIF file or
    // library entry remains.
    auto* e = h.openEditor(24);
    e->doneAction();
    e->cancel();
    EXPECT_EQ(h.clicks("49"), 1);
    ASSERT_TRUE(nvtest::waitFor([&] { return !e->isEncoding(); }, 60000));
    nvtest::settle(20);
    EXPECT_EQ(h.topName(), QStringLiteral("StylizeViewController"));
    EXPECT_TRUE(h.gifFiles().empty());
    EXPECT_EQ(h.library().getGifTotalNumber(), 0);
}

TEST(StylizeViewControllerTest, BackCounts41AndLeaves) {
    EditorHarness h;
    auto* e = h.openEditor(2);
    // Back counts "41" and pops the editor, leaving only the root screen.
    e->back();
    EXPECT_EQ(h.clicks("41"), 1);
    EXPECT_EQ(h.nav->stackDepth(), 1u);
}

TEST(StylizeViewControllerTest, EveryControlHasANameAndItsFieldOrAction) {
    EditorHarness h;
    auto* e = h.openEditor(2);
    // The order panel is shown first so its controls exist. Controls are keyed by their action or
    // field string, and each must have a non-empty name. Thumbnails are keyed by picture name and
    // named by their caption, so the first shown entry must have a caption, since `*first.text` is
    // read.
    e->showOrderView();
    const auto controls = nvtest::accessibleControls(e->view());
    for (const char* d : {"back:", "doneAction", "gifAnimationView", "timeSlider", "showOrderView:", "picScaleControl",
                          "gifQualityControl",
                          "allStylize:", "lomoStylize:", "funnyStylize:", "sceneStylize:", "thumbScrollView",
                          "changeOrder:", "orderView", "bottomMenuView"}) {
        auto it = controls.find(QString::fromLatin1(d));
        ASSERT_NE(it, controls.end()) << d;
        EXPECT_FALSE(it->second.isEmpty()) << d;
    }
    // Each thumbnail is named by its caption and described by its picture.
    const CatalogueEntry& first = e->shownEntries().front();
    EXPECT_EQ(controls.at(first.image), *first.text);
}
