#pragma once
// A frame tile that the user selects or clears by tapping. A selected tile is covered by its
// overlay (a mark over a light veil); the overlay hidden means not selected.
//
// toggleMode 0: a single tap flips the tile; a double tap selects every tile of the grid (the
// tile's parent), or clears them all when fewer than two are cleared; then the delegate's
// updateCountLabel runs. toggleMode 1: taps only go to the delegate's toggleImageClicked.

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

namespace nvapp {

class ToggleImageView;

class ToggleImageViewDelegate {
public:
    virtual ~ToggleImageViewDelegate() = default;
    virtual void updateCountLabel() {}
    virtual void toggleImageClicked(ToggleImageView* tile) { (void)tile; }
};

// The selection mark over a tile.
class OverlayImageView final : public QWidget {
public:
    explicit OverlayImageView(QWidget* parent);
    // Turn of the mark in degrees, opposite to the tile's so that it stays upright.
    void setRotation(int degrees) { rotation_ = degrees; update(); }
    int rotation() const { return rotation_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int rotation_ = 0;
};

class ToggleImageView final : public QWidget {
public:
    // initWithFrame:delegate:  — `frame` in pixels of the parent.
    ToggleImageView(const QRect& frame, ToggleImageViewDelegate* delegate, QWidget* parent);
    // initWithFrame:delegate:orientation:  — orientations 4, 3 and 2 turn the tile by 90, -90
    // and 180 degrees (its mark the other way); any other value leaves it upright.
    ToggleImageView(const QRect& frame, ToggleImageViewDelegate* delegate, int orientation, QWidget* parent);

    // The tiles among the direct children of `grid`, in child order. (The tile has no meta-object
    // of its own, so findChildren<ToggleImageView*> would answer every child widget.)
    static std::vector<ToggleImageView*> tilesIn(const QWidget* grid);

    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    // A picture asked for on the first paint instead of at once, so that tiles scrolled out of
    // sight never read theirs.
    void setImageLoader(std::function<QImage()> loader) { loader_ = std::move(loader); }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    int mode = 0;
    int toggleMode = 0;

    void select();
    void unSelect();
    bool isSelected() const { return !overlayView_->isHidden(); }
    OverlayImageView* overlayView() const { return overlayView_; }
    int rotation() const { return rotation_; }

    // A tap ending with `tapCount` taps, as a touch or a click does.
    void tap(int tapCount);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setAllInGrid();
    QImage image_;
    std::function<QImage()> loader_;
    ToggleImageViewDelegate* delegate_;
    OverlayImageView* overlayView_;
    int tag_ = 0;
    int rotation_ = 0;
    bool inDoubleClick_ = false;
};

}  // namespace nvapp
