#pragma once
// The horizontally scrolling row of catalogue thumbnails at the bottom of the editors. One
// ThumbImageView per entry (tag 100 + position), an optional caption under it (tag 1000 +
// position), a highlight behind the chosen one, and a delegate told which effect index was
// tapped. It reads only the entries' "Image", "Text" and "index".
//
// Geometry is kept in points (see widgets/Ui.h): thumbFrame(), captionFrame() and contentSize()
// give the laid-out values, the widgets follow them at the current zoom.

#include <QImage>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <map>

#include "app/editor/StylizeCatalogue.h"

namespace nvapp::editor {

class ThumbImageView;

class ThumbScrollDelegate {
public:
    virtual ~ThumbScrollDelegate() = default;
    virtual void selectedItem(int index) = 0;
};

// One thumbnail: shows its picture, taps with the mouse or Enter/Space (keyboard focus).
class ThumbImageView final : public QWidget {
public:
    ThumbImageView(const QImage& image, QWidget* parent);
    std::function<void(ThumbImageView*)> thumbImageViewWasTapped;  // the delegate (the strip)
    QString imageName;
    bool bKeepHighlight = false;
    QWidget* selectedBackgroundView = nullptr;
    int tag = 0;
    // true puts the highlight just below the thumbnail in the same parent, false removes it.
    void selected(bool on);
    bool isSelected() const { return selectedBackgroundView && selectedBackgroundView->isVisible(); }
    void tap();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QImage image_;
};

class ThumbScrollView final : public QScrollArea {
public:
    explicit ThumbScrollView(QWidget* parent = nullptr);
    ~ThumbScrollView() override;

    // Where the pictures come from (default: GetUIImageFromFileName).
    void setImageLoader(std::function<QImage(const QString&)> loader) { loader_ = std::move(loader); }
    // The strip's height H in points (the inner view's height).
    void setHeightPoints(double h) { height_ = h; }

    void setThumbImages(const Catalogue& entries);
    const Catalogue& thumbImages() const { return entries_; }
    void setThumbHPadding(double padding);
    double thumbHPadding() const { return padding_; }
    void setStartXPosition(double x) { startX_ = x; }
    double startXPosition() const { return startX_; }
    void setHighlightSelectedItem(bool on) { highlight_ = on; }
    bool highlightSelectedItem() const { return highlight_; }
    void setDelegate(ThumbScrollDelegate* delegate) { delegate_ = delegate; }

    void setCurrentSelectedItem(int position);
    void setContentStartAtIndex(int position);
    void changeItemStateToNormal();
    ThumbImageView* selectedItem() const { return selected_; }

    // The views by tag (100 + i thumbnails, 1000 + i captions); null when there is none.
    QWidget* viewWithTag(int tag) const;
    ThumbImageView* thumbAt(int position) const;
    QRectF thumbFrame(int position) const;    // points; empty when there is no thumbnail
    QRectF captionFrame(int position) const;  // points; empty when there is no caption
    QSizeF contentSize() const { return content_; }
    double contentOffsetX() const { return offsetX_; }
    // The x after the last thumbnail (where the next would start).
    double endX() const { return endX_; }

    void thumbImageViewWasTapped(ThumbImageView* thumb);

    static constexpr double kDefaultPadding = 23;
    static constexpr double kDefaultStartX = 20;
    static constexpr double kCaptionFontPoints = 12;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void loadThumbImages();
    void clear();
    void place(QWidget* w, const QRectF& points);
    void relayoutPixels();

    std::function<QImage(const QString&)> loader_;
    ThumbScrollDelegate* delegate_ = nullptr;
    Catalogue entries_;
    QWidget* inner_;
    std::map<int, QWidget*> tagged_;
    std::map<QWidget*, QRectF> frames_;
    ThumbImageView* selected_ = nullptr;
    QString commonSelectedImageName_ = QStringLiteral("common_selected_bg.png");
    double padding_ = kDefaultPadding;
    double startX_ = kDefaultStartX;
    double height_ = 80;
    double endX_ = 0;
    double offsetX_ = 0;
    QSizeF content_;
    bool highlight_ = false;
};

}  // namespace nvapp::editor
