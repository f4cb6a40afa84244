/*
 * Builds and runs the horizontal thumbnail strip. setThumbImages discards the old widgets, then
 * loadThumbImages lays out a ThumbImageView for each entry whose picture loads, each with a hidden
 * HighlightView ring and an optional caption label, filing every widget in tagged_ by tag and its
 * point rectangle in frames_. Positions live in points (frames_, content_, endX_, offsetX_) and
 * place and relayoutPixels turn them into pixel geometry at the current zoom. A tap goes from
 * ThumbImageView::tap through its callback to thumbImageViewWasTapped, which reports the entry's
 * effect index to the delegate; the ring itself appears only when setCurrentSelectedItem is
 * called.
 */
#include "app/editor/ThumbScrollView.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QtDebug>
#include <algorithm>

#include "app/widgets/Accessible.h"
#include "app/widgets/Ui.h"

namespace nvapp::editor {

namespace {

// Tags use the entry's catalogue position i, not the count laid out, so a skipped entry leaves a
// gap in the tags and position lookups still match the catalogue.
constexpr int kThumbTagBase = 100;
constexpr int kCaptionTagBase = 1000;
// The inner view is never narrower than 320 points, even for an empty or short catalogue.
constexpr double kMinContentWidth = 320;
// The ring rectangle grows by 3 points on every side: a 50x50 thumbnail at (20, 6) gets a ring at
// (17, 3) sized 56x56.
constexpr double kHighlightOutset = 3;  // the highlight shows as a ring around the picture

// The highlight behind the chosen thumbnail: our own rounded ring in the accent colour.
class HighlightView final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(nvui::colors::kAccent);
        p.drawRoundedRect(QRectF(rect()), nvui::px(5), nvui::px(5));
    }
};

}  // namespace

// ---- ThumbImageView ------------------------------------------------------------------------------

ThumbImageView::ThumbImageView(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ThumbImageView::selected(bool on) {
    if (!selectedBackgroundView) return;
    if (on) {
        // stackUnder keeps the ring below the picture in the shared parent, so only its 3-point
        // border shows.
        selectedBackgroundView->stackUnder(this);
        selectedBackgroundView->show();
    } else {
        selectedBackgroundView->hide();
    }
}

void ThumbImageView::tap() {
    if (thumbImageViewWasTapped) thumbImageViewWasTapped(this);
}

void ThumbImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect()), image_);
    if (hasFocus()) {
        p.setPen(QPen(nvui::colors::kSky, 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void ThumbImageView::mouseReleaseEvent(QMouseEvent* e) {
    // Only a left release still inside the view counts, so dragging off the thumbnail before
    // releasing cancels the tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

void ThumbImageView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) tap();
    else QWidget::keyPressEvent(e);
}

// ---- ThumbScrollView -----------------------------------------------------------------------------

ThumbScrollView::ThumbScrollView(QWidget* parent)
    : QScrollArea(parent), loader_(GetUIImageFromFileName), inner_(new QWidget) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    inner_->setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setWidget(inner_);
    nvui::setAccessible(this, QStringLiteral("thumbnails"), QStringLiteral("thumbScrollView"));
}

ThumbScrollView::~ThumbScrollView() = default;

void ThumbScrollView::setThumbImages(const Catalogue& entries) {
    // An equal catalogue returns early, keeping the current widgets, scroll position and
    // highlight.
    if (entries == entries_) return;
    clear();
    entries_ = entries;
    loadThumbImages();
    // With highlighting on, the rebuilt strip starts with no chosen thumbnail.
    if (highlight_) selected_ = nullptr;
}

void ThumbScrollView::clear() {
    // Walks the positions of the old entries_, so it has to run before entries_ is replaced; each
    // widget and ring is erased from frames_ before deletion so no deleted pointer stays a key.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        for (int tag : {kThumbTagBase + static_cast<int>(i), kCaptionTagBase + static_cast<int>(i)}) {
            auto it = tagged_.find(tag);
            if (it == tagged_.end()) continue;
            if (auto* thumb = dynamic_cast<ThumbImageView*>(it->second)) {
                if (thumb == selected_) selected_ = nullptr;
                frames_.erase(thumb->selectedBackgroundView);
                delete thumb->selectedBackgroundView;
            }
            frames_.erase(it->second);
            delete it->second;
            tagged_.erase(it);
        }
    }
}

void ThumbScrollView::loadThumbImages() {
    const double H = height_;
    double x = startX_;
    const QFont captionFont = nvui::font(kCaptionFontPoints, true);
    const QFontMetricsF metrics(captionFont);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const CatalogueEntry& e = entries_[i];
        const QImage picture = loader_ ? loader_(e.image) : QImage();
        // A picture that fails to load is skipped without advancing x, so the next thumbnail
        // closes the gap.
        if (picture.isNull()) continue;
        const double w = picture.width(), h = picture.height();
        // With a caption the picture sits a third of the way into the spare height: H 80, h 50
        // gives y = (80 - 50 - 12) / 3 = 6; without one it is centred, y = 15.
        const double y = e.text ? (H - h - 12) / 3 : (H - h) * 0.5;
        auto* thumb = new ThumbImageView(picture, inner_);
        thumb->bKeepHighlight = highlight_;
        thumb->imageName = e.image;
        thumb->tag = kThumbTagBase + static_cast<int>(i);
        thumb->thumbImageViewWasTapped = [this](ThumbImageView* t) { thumbImageViewWasTapped(t); };
        const QRectF frame(x, y, w, h);
        auto* highlight = new HighlightView(inner_);
        highlight->hide();
        place(highlight, frame.adjusted(-kHighlightOutset, -kHighlightOutset, kHighlightOutset, kHighlightOutset));
        thumb->selectedBackgroundView = highlight;
        place(thumb, frame);
        tagged_[thumb->tag] = thumb;
        const QString caption = e.text ? CatalogueText::caption(*e.text) : QString();
        nvui::setAccessible(thumb, e.text ? caption : e.image, e.image);
        // Each thumbnail starts where the previous one ended plus the padding: start 20, width 50,
        // padding 23 puts the second at 93.
        x += w + padding_;
        if (e.text) {
            auto* label = new QLabel(caption, inner_);
            label->setFont(captionFont);
            label->setAlignment(Qt::AlignCenter);
            label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
            const double zoom = nvui::zoom();
            // Font metrics are in pixels, so dividing by the zoom brings the caption size back to
            // points; 2 points are added to the width.
            const double cw = metrics.horizontalAdvance(caption) / zoom + 2, ch = metrics.height() / zoom;
            // The caption is centred at 2y + h + 2: y 6 and h 50 centre it at y 64, below the
            // picture.
            const double centreY = 2 * y + h + 2;
            place(label, QRectF(frame.x() + (w - cw) / 2, centreY - ch / 2, cw, ch));
            tagged_[kCaptionTagBase + static_cast<int>(i)] = label;
            nvui::setAccessible(label, caption, QStringLiteral("caption"));
        }
    }
    // endX_ includes the padding after the last thumbnail, so it is where a next one would begin.
    endX_ = x;
    content_ = QSizeF(std::max(x, kMinContentWidth), H);
    relayoutPixels();
}

void ThumbScrollView::place(QWidget* w, const QRectF& points) {
    // The point rectangle is recorded first, since padding changes and frame queries read it from
    // frames_.
    frames_[w] = points;
    w->setGeometry(nvui::ptRect(points.x(), points.y(), points.width(), points.height()));
    w->show();
}

void ThumbScrollView::relayoutPixels() {
    inner_->resize(nvui::px(content_.width()), nvui::px(content_.height()));
}

void ThumbScrollView::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    relayoutPixels();
}

void ThumbScrollView::setThumbHPadding(double padding) {
    // Position i has i gaps before it, so it moves by delta x i: padding 23 to 18 moves position 3
    // by -15 points and position 0 not at all.
    const double delta = padding - padding_;
    if (!entries_.empty() && delta != 0) {
        for (std::size_t i = 1; i < entries_.size(); ++i) {
            const double dx = delta * static_cast<double>(i);
            for (int tag : {kThumbTagBase + static_cast<int>(i), kCaptionTagBase + static_cast<int>(i)}) {
                QWidget* w = viewWithTag(tag);
                if (!w) continue;
                place(w, frames_[w].translated(dx, 0));
                if (auto* thumb = dynamic_cast<ThumbImageView*>(w); thumb && thumb->selectedBackgroundView) {
                    // place() shows every widget it positions, so the ring's visibility is read
                    // before the move and restored after.
                    const bool shown = thumb->isSelected();
                    place(thumb->selectedBackgroundView, frames_[thumb->selectedBackgroundView].translated(dx, 0));
                    thumb->selectedBackgroundView->setVisible(shown);
                }
            }
        }
        // Content and end move by delta times the entry count, one gap per entry including the
        // trailing one.
        content_.setWidth(content_.width() + delta * static_cast<double>(entries_.size()));
        endX_ += delta * static_cast<double>(entries_.size());
        relayoutPixels();
    }
    padding_ = padding;
}

void ThumbScrollView::setCurrentSelectedItem(int position) {
    // -1 or disabled highlighting leaves the current highlight as it is.
    if (position == -1 || !highlight_) return;
    if (selected_) selected_->selected(false);
    selected_ = thumbAt(position);
    if (selected_) selected_->selected(true);
}

void ThumbScrollView::setContentStartAtIndex(int position) {
    if (position == -1) return;
    const QRectF frame = thumbFrame(position);
    // A position with no thumbnail leaves the scroll offset unchanged.
    if (frame.isEmpty()) return;
    // Scrolls so the chosen thumbnail sits one padding in from the start: start 20, frame x 93,
    // padding 23 gives an offset of 90 points.
    offsetX_ = startX_ + frame.x() - padding_;
    horizontalScrollBar()->setValue(nvui::px(offsetX_));
}

void ThumbScrollView::changeItemStateToNormal() {
    if (!highlight_) return;
    if (selected_) selected_->selected(false);
    selected_ = nullptr;
}

QWidget* ThumbScrollView::viewWithTag(int tag) const {
    auto it = tagged_.find(tag);
    return it == tagged_.end() ? nullptr : it->second;
}

ThumbImageView* ThumbScrollView::thumbAt(int position) const {
    return dynamic_cast<ThumbImageView*>(viewWithTag(kThumbTagBase + position));
}

QRectF ThumbScrollView::thumbFrame(int position) const {
    QWidget* w = viewWithTag(kThumbTagBase + position);
    return w ? frames_.at(w) : QRectF();
}

QRectF ThumbScrollView::captionFrame(int position) const {
    QWidget* w = viewWithTag(kCaptionTagBase + position);
    return w ? frames_.at(w) : QRectF();
}

void ThumbScrollView::thumbImageViewWasTapped(ThumbImageView* thumb) {
    if (highlight_) {
        // With highlighting on, tapping the already chosen thumbnail does nothing, and the
        // delegate is not called again.
        if (thumb == selected_) return;
        if (selected_) selected_->selected(false);
        selected_ = thumb;  // its highlight is drawn when the delegate calls setCurrentSelectedItem
    }
    // The entry is found by picture name, so the first entry sharing that name wins; an entry
    // without "index" reports its position instead.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].image != thumb->imageName) continue;
        const int index = entries_[i].index.value_or(static_cast<int>(i));
        qDebug("%d", index);
        if (delegate_) delegate_->selectedItem(index);
        return;
    }
}

}  // namespace nvapp::editor
