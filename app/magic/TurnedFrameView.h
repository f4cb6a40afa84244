#pragma once
// A frame view of the magic screens, turned by the burst's orientation the way the phone turns
// the view itself: it shows one frame, or plays a list of frames in a loop, turned upright and
// stretched to fill its rectangle, with a shadow of radius 6 around it. place() takes the
// rectangle the view has before turning and gives the view the turned one (turnedRect).

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace nvapp::magic {

class TurnedFrameView final : public QWidget {
public:
    TurnedFrameView(int orientation, QWidget* parent);

    int orientation() const { return orientation_; }
    // `points`: the view's rectangle before turning, in points of the parent.
    void place(const QRectF& points);

    void setImage(const QImage& frame);
    // animationImages + animationDuration: the frames in turn, one loop lasting `totalSeconds`.
    void animate(std::vector<QImage> frames, double totalSeconds);
    void stopAnimating() { timer_.stop(); }
    bool isAnimating() const { return timer_.isActive(); }
    int intervalMs() const { return timer_.interval(); }
    // The frame on show (a null image when there is none) and its position in the list.
    QImage shownImage() const;
    int shownIndex() const { return static_cast<int>(shown_); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int orientation_;
    std::vector<QImage> frames_;
    std::size_t shown_ = 0;
    QTimer timer_;
};

}  // namespace nvapp::magic
