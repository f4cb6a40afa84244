/*
 * Holds the painting content in a scroll area with hidden scroll bars, whose zoom is driven by the
 * wheel and by pinch gestures. Zooming resizes the content to the viewport size times the zoom and
 * stretches every direct child over it, so the frame background and the drawing view keep covering
 * the same area. FrameBackground paints the still frame through the orientation transform, so it
 * lines up with the turned painting.
 */
#include "app/magic/MagicView.h"

#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/magic/DrawView.h"
#include "app/magic/MagicFrames.h"

namespace nvapp::magic {

MagicView::MagicView(QWidget* parent) : QScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
}

void MagicView::setContentView(QWidget* content) {
    contentView_ = content;
    setWidget(content);
    layoutContent();
}

void MagicView::setZoomScale(double zoom) {
    // The zoom stays within 1 to 4. An unchanged zoom returns early only once the content has a
    // width, so the first call still lays it out.
    zoom = std::clamp(zoom, kMinimumZoom, kMaximumZoom);
    if (zoom == zoom_ && contentView_ && contentView_->width() > 0) return;
    // Keep the point in the middle of the view where it is while the content grows or shrinks.
    const QSize view = viewport()->size();
    // Centre in unzoomed units: with a 240-point viewport scrolled to 0 at zoom 1, cx is 120; at
    // zoom 2 the scroll becomes 240 - 120 = 120, which keeps that point centred.
    const double cx = (horizontalScrollBar()->value() + view.width() / 2.0) / zoom_;
    const double cy = (verticalScrollBar()->value() + view.height() / 2.0) / zoom_;
    zoom_ = zoom;
    layoutContent();
    horizontalScrollBar()->setValue(static_cast<int>(cx * zoom_ - view.width() / 2.0));
    verticalScrollBar()->setValue(static_cast<int>(cy * zoom_ - view.height() / 2.0));
}

void MagicView::layoutContent() {
    if (!contentView_) return;
    const QSize base = viewport()->size();
    // At least one pixel each way, so a zero-sized viewport never leaves the content empty.
    contentView_->resize(std::max(1, int(base.width() * zoom_)), std::max(1, int(base.height() * zoom_)));
    for (QWidget* child : contentView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setGeometry(contentView_->rect());
}

void MagicView::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    layoutContent();
}

void MagicView::wheelEvent(QWheelEvent* e) {
    // One wheel notch is 120 units and multiplies the zoom by 1.25, so two notches down divide it
    // by 1.5625.
    const double steps = e->angleDelta().y() / 120.0;
    setZoomScale(zoom_ * std::pow(1.25, steps));
    e->accept();
}

bool MagicView::event(QEvent* e) {
    if (e->type() == QEvent::NativeGesture) {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture value is a fractional change: 0.1 grows the zoom by 10 percent.
            setZoomScale(zoom_ * (1.0 + g->value()));
            return true;
        }
    }
    return QScrollArea::event(e);
}

void FrameBackground::paintEvent(QPaintEvent*) {
    // Nothing is painted until an image is set.
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(frameToView(orientation_, image_.size(), size()));
    p.drawImage(QPointF(0, 0), image_);
}

}  // namespace nvapp::magic
