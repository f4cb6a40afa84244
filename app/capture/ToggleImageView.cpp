/*
 * Implements the frame tile and its selection overlay. A tile paints its picture turned by its
 * rotation, and its selection is simply whether the overlay child is visible. Mouse releases,
 * double clicks and the Space, Return and Enter keys all go through tap(). In toggleMode 1, tap()
 * forwards to the delegate. Otherwise it flips the tile, or the whole grid on a double tap, and
 * then asks the delegate to update its count. The grid is the tile's parent widget, and its tiles
 * are found among that widget's direct children.
 */
#include "app/capture/ToggleImageView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <utility>
#include <vector>

namespace nvapp {

OverlayImageView::OverlayImageView(QWidget* parent) : QWidget(parent) {
    // Clicks on a selected tile land here and pass to the tile.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OverlayImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(255, 255, 255, 70));
    p.setPen(QPen(QColor(0xff, 0x6b, 0x5a), 3));
    // The rectangle is inset so the 3-pixel border stays inside the widget.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    // The mark: a filled circle with a tick in the corner, kept upright.
    const double d = width() * 0.24;
    // The mark is turned about the centre by rotation_, which the tile sets to the opposite of its
    // own turn.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(rotation_);
    p.translate(-width() / 2.0, -height() / 2.0);
    const QRectF circle(width() - d - 4, height() - d - 4, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0x6b, 0x5a));
    p.drawEllipse(circle);
    QPainterPath tick;
    tick.moveTo(circle.left() + d * 0.25, circle.top() + d * 0.52);
    tick.lineTo(circle.left() + d * 0.43, circle.top() + d * 0.70);
    tick.lineTo(circle.left() + d * 0.76, circle.top() + d * 0.32);
    p.setPen(QPen(Qt::white, d * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

ToggleImageView::ToggleImageView(const QRect& frame, ToggleImageViewDelegate* delegate, QWidget* parent)
    : ToggleImageView(frame, delegate, 0, parent) {}

ToggleImageView::ToggleImageView(const QRect& frame, ToggleImageViewDelegate* delegate, int orientation,
                                 QWidget* parent)
    : QWidget(parent), delegate_(delegate), overlayView_(new OverlayImageView(this)) {
    setGeometry(frame);
    setFocusPolicy(Qt::StrongFocus);
    // The overlay is sized to the tile's rect once, here.
    overlayView_->setGeometry(rect());
    // A hidden overlay means not selected, so a new tile starts cleared until select() is called.
    overlayView_->hide();
    switch (orientation) {
    case 4: rotation_ = 90; break;
    case 3: rotation_ = -90; break;
    case 2: rotation_ = 180; break;
    default: rotation_ = 0; break;
    }
    overlayView_->setRotation(-rotation_);
}

void ToggleImageView::setImage(const QImage& image) {
    image_ = image;
    update();
}

void ToggleImageView::select() { overlayView_->show(); }
void ToggleImageView::unSelect() { overlayView_->hide(); }

void ToggleImageView::tap(int tapCount) {
    // In mode 1 the tile's own selection never changes.
    if (toggleMode == 1) {
        if (delegate_) delegate_->toggleImageClicked(this);
        return;
    }
    if (tapCount >= 2)
        setAllInGrid();
    else if (isSelected())
        unSelect();
    else
        select();
    if (delegate_) delegate_->updateCountLabel();
}

std::vector<ToggleImageView*> ToggleImageView::tilesIn(const QWidget* grid) {
    std::vector<ToggleImageView*> tiles;
    for (QWidget* w : grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* t = dynamic_cast<ToggleImageView*>(w)) tiles.push_back(t);
    return tiles;
}

void ToggleImageView::setAllInGrid() {
    QWidget* grid = parentWidget();
    if (!grid) return;
    const std::vector<ToggleImageView*> tiles = tilesIn(grid);
    int cleared = 0;
    for (auto* t : tiles) cleared += t->isSelected() ? 0 : 1;
    for (auto* t : tiles) {
        // With 9 tiles and 1 cleared, all are cleared; with none cleared, all are cleared too;
        // with 3 cleared, all are selected.
        if (cleared < 2)
            t->unSelect();
        else
            t->select();
    }
}

void ToggleImageView::paintEvent(QPaintEvent*) {
    // The loader runs on the first paint only, because exchange empties it. Its result replaces
    // any image set earlier.
    if (loader_) image_ = std::exchange(loader_, nullptr)();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), QColor(40, 40, 40));
    if (image_.isNull()) return;
    // Stretched to fill the tile, turned about its centre.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(rotation_);
    const bool sideways = rotation_ == 90 || rotation_ == -90;
    // At ±90 degrees the drawing rect swaps width and height, so the turned picture still fills
    // the tile. A 100 x 80 tile draws an 80 x 100 rect.
    const QSizeF size = sideways ? QSizeF(height(), width()) : QSizeF(width(), height());
    p.drawImage(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()), image_);
}

void ToggleImageView::mouseReleaseEvent(QMouseEvent* event) {
    // The release that ends a double click belongs to the double tap already handled.
    const bool endsDoubleClick = std::exchange(inDoubleClick_, false);
    // A release outside the tile does not count as a tap.
    if (event->button() == Qt::LeftButton && !endsDoubleClick && rect().contains(event->position().toPoint())) tap(1);
}

void ToggleImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    inDoubleClick_ = true;
    tap(2);
}

void ToggleImageView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        tap(1);
        return;
    }
    // Other keys go to QWidget's default handling.
    QWidget::keyPressEvent(event);
}

}  // namespace nvapp
