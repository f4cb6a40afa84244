#pragma once
// The transparent drawing layer over the still frame. It holds the painting, an image of the
// frames' size (240 x 320 pixels) that does not exist until the first stroke. Every segment of
// a stroke is stroked and committed on its own, with round caps and joins: orange for the pen,
// transparent in source-in blending for the eraser. Points are in painting pixels, whatever the
// zoom; the widget's own mouse and tablet input is mapped there by its current size and the
// burst's orientation (the painting is shown turned with the frames, and kept as shot).

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QWidget>
#include <optional>
#include <vector>

namespace nvapp::magic {

class DrawView : public QWidget {
public:
    explicit DrawView(QWidget* parent = nullptr);

    void setPenSize(float size) { pensize_ = size; }
    float penSize() const { return pensize_; }
    void switchPenMode(int mode) { bErase_ = mode != 0; }
    bool isErasing() const { return bErase_; }
    // The burst's orientation: how the painting is turned on screen (see frameToView).
    void setOrientation(int orientation);
    int orientation() const { return orientation_; }

    // A stroke: began, any number of moves, ended; points in painting pixels.
    void drawAtBeganPoint(QPointF p);
    void drawAtMovedPoint(QPointF p);
    void drawAtEndPoint(QPointF p);
    void drawPath();

    // The painting, or a null image when there is none.
    QImage getImageFromView() const { return drawImage_; }
    void clear();
    void drawHistoryPath(const QImage& image);
    // Restores the painting as it was before the last stroke; false when there is none.
    bool undoLastStroke();

    QPointF toPaintingPoint(QPointF widgetPoint) const;
    static QColor paintColor() { return QColor::fromRgbF(1.0f, 0.5f, 0.0f, 1.0f); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void tabletEvent(QTabletEvent* e) override;

private:
    QImage drawImage_;
    QPainterPath path_;
    float pensize_ = 10;
    bool bErase_ = false;
    int orientation_ = 1;
    bool stroking_ = false;
    std::vector<QImage> undo_;
};

}  // namespace nvapp::magic
