#pragma once
// The zoomable painting surface: a content view (the still frame with the drawing view on top,
// both covering the same 240 x 320 points) shown at a zoom of 1 to 4. The mouse or a pen paints
// on the drawing view; the wheel (with or without Ctrl) or a pinch zooms.

#include <QImage>
#include <QScrollArea>

namespace nvapp::magic {

class DrawView;

class MagicView : public QScrollArea {
public:
    explicit MagicView(QWidget* parent = nullptr);

    void setContentView(QWidget* content);
    void setDrawView(DrawView* drawView) { drawView_ = drawView; }
    QWidget* viewForZoomingInScrollView() const { return contentView_; }
    DrawView* drawView() const { return drawView_; }

    double zoomScale() const { return zoom_; }
    void setZoomScale(double zoom);  // clamped to 1..4
    static constexpr double kMinimumZoom = 1.0;
    static constexpr double kMaximumZoom = 4.0;

protected:
    void wheelEvent(QWheelEvent* e) override;
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutContent();
    QWidget* contentView_ = nullptr;
    DrawView* drawView_ = nullptr;
    double zoom_ = 1.0;
};

// The still frame under the drawing view, turned by the burst's orientation as the painting is.
class FrameBackground : public QWidget {
public:
    explicit FrameBackground(QWidget* parent = nullptr, int orientation = 1)
        : QWidget(parent), orientation_(orientation) {}
    void setImage(const QImage& image) {
        image_ = image;
        update();
    }
    const QImage& image() const { return image_; }
    int orientation() const { return orientation_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image_;
    int orientation_;
};

}  // namespace nvapp::magic
