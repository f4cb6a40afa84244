/*
 * Draws one frame, or cycles through a list of frames on a timer, under a drop shadow, painting
 * each through frameToView so it is turned for the view's orientation; place() sizes the widget to
 * the turned rectangle.
 */
#include "app/magic/TurnedFrameView.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/magic/MagicFrames.h"
#include "app/widgets/Ui.h"

namespace nvapp::magic {

TurnedFrameView::TurnedFrameView(int orientation, QWidget* parent) : QWidget(parent), orientation_(orientation) {
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(nvui::px(6));
    shadow->setOffset(0);
    shadow->setColor(Qt::black);
    setGraphicsEffect(shadow);
    // Each tick advances shown_ cyclically, so three frames show 0, 1, 2, 0 and so on; setImage
    // stops the timer so its single frame stays.
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        if (frames_.empty()) return;
        shown_ = (shown_ + 1) % frames_.size();
        update();
    });
}

void TurnedFrameView::place(const QRectF& points) {
    const QRectF r = turnedRect(points, orientation_);
    setGeometry(nvui::ptRect(r.x(), r.y(), r.width(), r.height()));
}

void TurnedFrameView::setImage(const QImage& frame) {
    timer_.stop();
    frames_.assign(1, frame);
    shown_ = 0;
    update();
}

void TurnedFrameView::animate(std::vector<QImage> frames, double totalSeconds) {
    frames_ = std::move(frames);
    shown_ = 0;
    timer_.stop();
    // The loop is split evenly over the frames, at least 1 ms per tick: 2 seconds over 10 frames
    // ticks every 200 ms, and no frames or a non-positive duration leaves the timer stopped.
    if (!frames_.empty() && totalSeconds > 0)
        timer_.start(std::max(1, static_cast<int>(std::lround(totalSeconds * 1000 / static_cast<double>(frames_.size())))));
    update();
}

QImage TurnedFrameView::shownImage() const { return frames_.empty() ? QImage() : frames_[shown_]; }

void TurnedFrameView::paintEvent(QPaintEvent*) {
    const QImage frame = shownImage();
    if (frame.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(frameToView(orientation_, frame.size(), size()));
    p.drawImage(QPointF(0, 0), frame);
}

}  // namespace nvapp::magic
