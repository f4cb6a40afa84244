/*
 * Watches a scroll area and its viewport and calls onRefresh on F5, on an upward wheel turn while
 * the area is at the top, or on a downward mouse drag longer than kPullPoints that starts and ends
 * at the top. Press and release share pressY_ and pressedAtTop_, so a release only counts after a
 * press that was recorded at the top.
 */
#include "app/widgets/PullToRefresh.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/widgets/Ui.h"

namespace nvui {

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, std::function<void()> onRefresh)
    : QObject(area), area_(area), onRefresh_(std::move(onRefresh)) {
    // Both the area and its viewport are filtered, since key and mouse events can reach either
    // one.
    area->installEventFilter(this);
    area->viewport()->installEventFilter(this);
}

bool PullToRefresh::atTop() const {
    const QScrollBar* bar = area_->verticalScrollBar();
    // An area with no vertical scrollbar counts as being at the top.
    return !bar || bar->value() <= bar->minimum();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            // F5 is consumed after it triggers the refresh; other keys pass through.
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_F5) break;
            onRefresh_();
            return true;
        case QEvent::Wheel:
            // The wheel event is not consumed, so normal scrolling still happens.
            if (static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 && atTop()) onRefresh_();
            break;
        case QEvent::MouseButtonPress:
            pressY_ = static_cast<QMouseEvent*>(event)->position().y();
            pressedAtTop_ = atTop();
            break;
        case QEvent::MouseButtonRelease: {
            const double pulled = static_cast<QMouseEvent*>(event)->position().y() - pressY_;
            // For example, a press at y 40 and a release at y 140 pull 100 px, which refreshes
            // only if that exceeds px(kPullPoints).
            if (pressedAtTop_ && atTop() && pulled > px(kPullPoints)) {
                pressedAtTop_ = false;
                onRefresh_();
                return true;  // the pull is not a click on the row under the pointer
            }
            pressedAtTop_ = false;
            break;
        }
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace nvui
