// The thumbnail strip: layout numbers, captions, tap and highlight rules.

#include <QImage>
#include <gtest/gtest.h>

#include "app/editor/ThumbScrollView.h"

using namespace nvapp::editor;

namespace {

// Pictures by name: "wN" is N points wide and 40 high.
QImage picture(const QString& name) {
    // Any name not starting with "w" gives a null image, which is how the "missing" entry below
    // gets a picture that does not load.
    if (!name.startsWith('w')) return {};
    // The width is the number between "w" and the first "-", so "w50-b" and "w50-c" are 50 wide
    // like "w50" but are different names. Text that is not a number gives width 0.
    QImage img(name.mid(1).section('-', 0, 0).toInt(), 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::red);
    return img;
}

CatalogueEntry entry(const QString& image, std::optional<QString> text = {}, std::optional<int> index = {}) {
    CatalogueEntry e;
    e.image = image;
    e.text = std::move(text);
    e.index = index;
    return e;
}

// Keeps every index the view reports, in tap order, for the tap tests to compare.
struct Recorder final : ThumbScrollDelegate {
    void selectedItem(int index) override { taps.push_back(index); }
    std::vector<int> taps;
};

struct Strip {
    // Loader, height and delegate are set before any test calls setThumbImages, so every layout
    // below measures these 40-high pictures in an 80-high strip unless another height is passed.
    explicit Strip(double height = 80) {
        view.setImageLoader(picture);
        view.setHeightPoints(height);
        view.setDelegate(&recorder);
    }
    ThumbScrollView view;
    Recorder recorder;
};

}  // namespace

// Each case places the first thumbnail at `start` and each next one at the previous x plus its
// width plus the padding. endX is the last right edge plus one more padding, and the content width
// is endX but never under 320. For three 50-wide thumbnails at start 10 with padding 18: x 10, 78,
// 146, end 146 + 50 + 18 = 214, content 320. Five 60-wide thumbnails end at 400, which is above
// the floor and kept.
TEST(ThumbScrollViewTest, LaysOutThumbnailsFromStartWithPaddingAndContentAtLeast320) {
    struct Case {
        std::vector<int> widths;
        double start, padding, endX, contentWidth;
    } cases[] = {
        {{50, 50, 50}, 10, 18, 214, 320},
        {{60, 60, 60, 60, 60}, 10, 18, 400, 400},
        {{50}, 20, 23, 93, 320},
        {{30, 80}, 0, 0, 110, 320},
    };
    for (const Case& c : cases) {
        Strip s;
        s.view.setStartXPosition(c.start);
        s.view.setThumbHPadding(c.padding);
        Catalogue list;
        // The "-position" suffix keeps equal widths from producing equal names.
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            list.push_back(entry(QStringLiteral("w%1-%2").arg(c.widths[i]).arg(i), {}, static_cast<int>(i) + 1));
        s.view.setThumbImages(list);
        EXPECT_DOUBLE_EQ(s.view.endX(), c.endX);
        EXPECT_DOUBLE_EQ(s.view.contentSize().width(), c.contentWidth);
        double x = c.start;
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_DOUBLE_EQ(s.view.thumbFrame(static_cast<int>(i)).x(), x);
            // Thumbnail views are found by tag 100 plus their list position.
            EXPECT_NE(s.view.viewWithTag(100 + static_cast<int>(i)), nullptr);
            x += c.widths[i] + c.padding;
        }
    }
}

TEST(ThumbScrollViewTest, CentresWithoutCaptionAndPlacesTheCaptionBelowWithOne) {
    Strip s(80);
    s.view.setThumbImages({entry("w50", {}, 1), entry("w50-b", QStringLiteral("黑白"), 3)});
    const QRectF plain = s.view.thumbFrame(0), captioned = s.view.thumbFrame(1);
    // With height 80, a plain 40-high thumbnail is centred at y 20. A captioned one sits at (80 −
    // 40 − 12) / 3 ≈ 9.33.
    EXPECT_DOUBLE_EQ(plain.y(), (80 - 40) * 0.5);
    EXPECT_DOUBLE_EQ(captioned.y(), (80 - 40 - 12) / 3.0);
    // Caption views use tag 1000 plus the position, and only captioned entries get one.
    EXPECT_EQ(s.view.viewWithTag(1000), nullptr);
    ASSERT_NE(s.view.viewWithTag(1001), nullptr);
    const QRectF caption = s.view.captionFrame(1);
    // The caption centre lies at 2 × 9.33 + 42 ≈ 60.67, below the picture and centred on it
    // horizontally.
    EXPECT_NEAR(caption.center().y(), 2 * captioned.y() + 40 + 2, 1e-9);
    EXPECT_NEAR(caption.center().x(), captioned.center().x(), 1e-9);
}

TEST(ThumbScrollViewTest, AnEntryWhosePictureDoesNotLoadTakesNoPlace) {
    Strip s;
    s.view.setStartXPosition(10);
    s.view.setThumbHPadding(18);
    s.view.setThumbImages({entry("w50", {}, 1), entry("missing", {}, 2), entry("w50-c", {}, 3)});
    // The unloadable middle entry gets no view and no width, so the third thumbnail lands at 10 +
    // 50 + 18 = 78, where the second would otherwise have been.
    EXPECT_EQ(s.view.viewWithTag(101), nullptr);
    EXPECT_DOUBLE_EQ(s.view.thumbFrame(2).x(), 78);
}

TEST(ThumbScrollViewTest, ChangingThePaddingAfterLayoutMovesLaterThumbnailsAndGrowsTheContent) {
    Strip s;
    s.view.setStartXPosition(10);
    s.view.setThumbImages({entry("w100", {}, 1), entry("w100-b", QStringLiteral("a"), 2), entry("w100-c", {}, 3)});
    // Laid out with the first padding (23): 10, 133, 256; end 379.
    const double captionX = s.view.captionFrame(1).x();
    // Going from padding 23 to 18 relays the strip. Each thumbnail moves left by 5 per gap before
    // it (133 → 128, 256 → 246), and the caption follows its thumbnail. The end drops by three
    // gaps: 379 − 15 = 364.
    s.view.setThumbHPadding(18);
    EXPECT_DOUBLE_EQ(s.view.thumbFrame(0).x(), 10);
    EXPECT_DOUBLE_EQ(s.view.thumbFrame(1).x(), 128);
    EXPECT_DOUBLE_EQ(s.view.thumbFrame(2).x(), 246);
    EXPECT_DOUBLE_EQ(s.view.captionFrame(1).x(), captionX - 5);
    EXPECT_DOUBLE_EQ(s.view.contentSize().width(), 379 - 15);
}

TEST(ThumbScrollViewTest, TapsReportTheIndexOnceAndFollowTheHighlightRules) {
    Strip s;
    s.view.setHighlightSelectedItem(true);
    // Position 2 has no index (its position counts); position 3 repeats the first picture.
    s.view.setThumbImages({entry("w50", {}, 7), entry("w50-b", {}, 9), entry("w50-c"), entry("w50", {}, 11)});
    // Position 2 has no index, so its tap reports the position. The last entry repeats the first's
    // picture name and reports 7, not its own 11. Tapping the highlighted thumbnail reports
    // nothing, and the last tap moves the highlight to position 3.
    s.view.thumbAt(1)->tap();
    s.view.setCurrentSelectedItem(1);
    s.view.thumbAt(1)->tap();  // the highlighted one: nothing
    s.view.thumbAt(2)->tap();
    s.view.thumbAt(3)->tap();  // same picture as the first: the first's index
    EXPECT_EQ(s.recorder.taps, (std::vector<int>{9, 2, 7}));
    EXPECT_EQ(s.view.selectedItem(), s.view.thumbAt(3));
}

TEST(ThumbScrollViewTest, WithoutHighlightingEveryTapReportsAndNothingIsHighlighted) {
    Strip s;
    s.view.setThumbImages({entry("w50", {}, 4)});
    // With highlighting off, setCurrentSelectedItem highlights nothing and every repeated tap
    // reports again.
    s.view.setCurrentSelectedItem(0);
    s.view.thumbAt(0)->tap();
    s.view.thumbAt(0)->tap();
    EXPECT_EQ(s.recorder.taps, (std::vector<int>{4, 4}));
    EXPECT_EQ(s.view.selectedItem(), nullptr);
    EXPECT_FALSE(s.view.thumbAt(0)->isSelected());
}

TEST(ThumbScrollViewTest, SettingAnEqualListKeepsTheViewsAndTheHighlight) {
    Strip s;
    s.view.setHighlightSelectedItem(true);
    const Catalogue list{entry("w50", {}, 1), entry("w50-b", {}, 2)};
    s.view.setThumbImages(list);
    s.view.setCurrentSelectedItem(1);
    QWidget* before = s.view.viewWithTag(101);
    // An equal list, here a copy of the same entries, keeps the existing widget at tag 101 and its
    // highlight. A different list drops both.
    s.view.setThumbImages(Catalogue(list));
    EXPECT_EQ(s.view.viewWithTag(101), before);
    EXPECT_TRUE(s.view.thumbAt(1)->isSelected());
    s.view.setThumbImages({entry("w60", {}, 3)});
    EXPECT_EQ(s.view.selectedItem(), nullptr);
    EXPECT_EQ(s.view.viewWithTag(101), nullptr);
}

TEST(ThumbScrollViewTest, ContentStartsAtAThumbnailMinusThePadding) {
    Strip s;
    s.view.setStartXPosition(10);
    s.view.setThumbHPadding(18);
    s.view.setThumbImages({entry("w50", {}, 1), entry("w50-b", {}, 2), entry("w50-c", {}, 3)});
    // Thumbnail 2 sits at x 146, and starting the content there gives offset 138 (10 + 146 − 18).
    // A negative index leaves the offset where it was.
    s.view.setContentStartAtIndex(2);
    EXPECT_DOUBLE_EQ(s.view.contentOffsetX(), 10 + 146 - 18);
    s.view.setContentStartAtIndex(-1);
    EXPECT_DOUBLE_EQ(s.view.contentOffsetX(), 10 + 146 - 18);
}
