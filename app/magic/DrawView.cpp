/*
 * Holds the drawing layer's painting, a copy-per-stroke undo stack capped at 20, and the stroke in
 * progress. Input arrives as widget coordinates, is mapped into painting pixels by
 * toPaintingPoint, and then runs through began, moved and ended. Each segment is painted into
 * drawImage_ at once by drawPath, and the path is reset. paintEvent draws the painting back
 * through the same frameToView transform.
 */
#include "app/magic/DrawView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>

#include "app/magic/MagicFrames.h"

namespace nvapp::magic {

namespace {
constexpr std::size_t kUndoDepth = 20;
}

DrawView::DrawView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::CrossCursor);
}

void DrawView::drawAtBeganPoint(QPointF p) {
    // The whole image before the stroke is pushed, a null image included, so undoing the first
    // stroke restores "no painting". At 21 entries, the oldest is dropped.
    undo_.push_back(drawImage_);
    if (undo_.size() > kUndoDepth) undo_.erase(undo_.begin());
    path_ = QPainterPath();
    path_.moveTo(p);
    stroking_ = true;
}

void DrawView::drawAtMovedPoint(QPointF p) {
    // A move with no stroke begun starts one, so a drag whose press was missed still pushes an
    // undo entry.
    if (!stroking_) return drawAtBeganPoint(p);
    path_.lineTo(p);
    drawPath();
    // drawPath cleared the path, so the next segment starts from this point.
    path_.moveTo(p);
}

void DrawView::drawAtEndPoint(QPointF p) {
    if (!stroking_) return;
    path_.lineTo(p);
    drawPath();
    stroking_ = false;
}

void DrawView::drawPath() {
    if (drawImage_.isNull()) {
        drawImage_ = QImage(kFrameWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
        drawImage_.fill(Qt::transparent);
    }
    QPainter p(&drawImage_);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = bErase_ ? QColor(0, 0, 0, 0) : paintColor();
    p.setPen(QPen(colour, pensize_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A transparent pen in source-in leaves every covered pixel at alpha 0, which erases.
    // Source-over paints the colour on top.
    p.setCompositionMode(bErase_ ? QPainter::CompositionMode_SourceIn : QPainter::CompositionMode_SourceOver);
    p.drawPath(path_);
    p.end();
    // A lone point still leaves a dot, as a tap with a round-capped pen does.
    path_ = QPainterPath();
    update();
}

void DrawView::clear() {
    drawImage_ = QImage();
    // Undo history is discarded with the painting, so undo cannot bring back a cleared painting.
    undo_.clear();
    update();
}

void DrawView::drawHistoryPath(const QImage& image) {
    // Replaces the painting without touching the undo stack.
    drawImage_ = image;
    update();
}

bool DrawView::undoLastStroke() {
    if (undo_.empty()) return false;
    drawImage_ = undo_.back();
    undo_.pop_back();
    update();
    return true;
}

void DrawView::setOrientation(int orientation) {
    orientation_ = orientation;
    update();
}

QPointF DrawView::toPaintingPoint(QPointF widgetPoint) const {
    // A zero-sized widget would give a transform with no inverse, so the point is passed through
    // unchanged.
    if (width() <= 0 || height() <= 0) return widgetPoint;
    return frameToView(orientation_, QSizeF(kFrameWidth, kFrameHeight), size()).inverted().map(widgetPoint);
}

void DrawView::paintEvent(QPaintEvent*) {
    if (drawImage_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(frameToView(orientation_, QSizeF(kFrameWidth, kFrameHeight), size()));
    p.drawImage(QRectF(0, 0, kFrameWidth, kFrameHeight), drawImage_);
}

void DrawView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) drawAtBeganPoint(toPaintingPoint(e->position()));
}

void DrawView::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() & Qt::LeftButton) drawAtMovedPoint(toPaintingPoint(e->position()));
}

void DrawView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) drawAtEndPoint(toPaintingPoint(e->position()));
}

void DrawView::tabletEvent(QTabletEvent* e) {
    const QPointF p = toPaintingPoint(e->position());
    if (e->type() == QEvent::TabletPress) drawAtBeganPoint(p);
    else if (e->type() == QEvent::TabletMove && stroking_) drawAtMovedPoint(p);
    else if (e->type() == QEvent::TabletRelease) drawAtEndPoint(p);
    // Accepting the tablet event keeps Qt from also synthesising mouse events, which would draw
    // each stroke twice.
    e->accept();
}

}  // namespace nvapp::magic
