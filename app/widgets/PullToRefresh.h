#pragma once
// Pull-to-refresh for a scrolling list on the desktop: dragging the list down past its top
// (by more than kPullPoints), turning the wheel upwards while it is at the top, or F5 while the
// list has the focus asks for a refresh.

#include <QObject>
#include <functional>

class QAbstractScrollArea;

namespace nvui {

class PullToRefresh final : public QObject {
public:
    static constexpr double kPullPoints = 60;
    // Watches `area` (and its viewport); owned by it.
    PullToRefresh(QAbstractScrollArea* area, std::function<void()> onRefresh);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool atTop() const;
    QAbstractScrollArea* area_;
    std::function<void()> onRefresh_;
    double pressY_ = 0;
    bool pressedAtTop_ = false;
};

}  // namespace nvui
