#pragma once
// The emoticon keyboard: 88 emoticons on four pages of a paging view. A touch (or a mouse
// press) over an emoticon shows the magnifier above it, which follows the finger from emoticon
// to emoticon; the release picks it, and the keyboard hands the emoticon's bracketed name
// ("[微笑]", from the "SinaFace" name list) to its delegate. On the desktop the magnifier also
// follows the hovering mouse, the wheel and the arrow keys turn the pages.

#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>

namespace nvapp {

// Where the emoticons sit and which one a content point hits, in points.
namespace facegrid {
inline constexpr int kCount = 88;
inline constexpr int kPerPage = 28;
inline constexpr int kColumns = 7;
inline constexpr int kPages = 4;
inline constexpr int kPageWidth = 320;
inline constexpr double kColumnStep = 43.3;
inline constexpr int kRowStep = 45;
inline constexpr int kFaceSide = 30;
// The 30 x 30 rectangle of emoticon `number` (1 to 88) in the content of the four pages.
QRectF faceRect(int number);
// The 0-based index of the emoticon under the content point (x, y) of a view `viewHeight`
// points high, or -1 when the point hits none.
int indexAt(int x, int y, int viewHeight);
// The page shown at a horizontal content offset.
int pageForOffset(double offset, double width = kPageWidth);
// The top-left corner of the magnifier over the emoticon at `index`.
QPointF magnifierOrigin(int index);
}  // namespace facegrid

// The emoticon names in order (the "SinaFace" resource); empty when it is missing.
QVariantList loadSinaFaceNames();
// "[name]" of emoticon `number` (1-based): "[]" when that entry is not a string, the empty
// text when the number is outside the list.
QString faceText(const QVariantList& names, int number);
// The picture of emoticon `number` (1 to 88), from the bundled resources.
QPixmap faceImage(int number);

class TouchScrollViewDelegate {
public:
    virtual ~TouchScrollViewDelegate() = default;
    virtual void selectIndex(int number) = 0;
};

// The paging view: draws the emoticons of the visible pages and turns presses into numbers.
class TouchScrollView final : public QWidget {
public:
    explicit TouchScrollView(QWidget* parent = nullptr);
    TouchScrollViewDelegate* touchDelegate = nullptr;

    int currentPage() const { return page_; }
    void scrollToPage(int page);
    bool isScrollEnabled() const { return !pressed_; }
    // The index under the magnifier; -1 when it is not shown.
    int magnifierIndex() const { return magnifier_; }
    std::function<void(int page)> pageChanged;

    // Touch handling in content points (the view offsets the widget's points by the page).
    void touchBegan(QPoint content);
    void touchMoved(QPoint content);
    void touchEnded(QPoint content);
    void hoverAt(QPoint content);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QPoint contentPoint(const QPointF& widgetPixels) const;
    int heightPoints() const;
    int page_ = 0;
    int magnifier_ = -1;
    bool pressed_ = false;
};

class FaceViewDelegate {
public:
    virtual ~FaceViewDelegate() = default;
    virtual void selectFace(const QString& text) = 0;
};

// The keyboard panel: the paging view and a page control of four pages.
class FaceViewVC final : public TouchScrollViewDelegate {
public:
    static constexpr int kHeightPoints = 216;
    explicit FaceViewVC(FaceViewDelegate* delegate);
    ~FaceViewVC() override;
    FaceViewDelegate* delegate = nullptr;

    // The panel, made on first use as a child of `parent`.
    QWidget* view(QWidget* parent);
    TouchScrollView* scrollView() const { return scroll_; }
    const QVariantList& names() const { return names_; }

    void selectIndex(int number) override;

private:
    QVariantList names_;
    QPointer<QWidget> view_;
    QPointer<TouchScrollView> scroll_;
};

}  // namespace nvapp
