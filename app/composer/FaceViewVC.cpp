/*
 * Lays out the 88 emoticons on four 320-point pages and turns content points into emoticon numbers
 * (facegrid), then builds the keyboard panel around them. TouchScrollView converts each mouse
 * event into a content point, tracks the press and the magnifier index, and on release passes the
 * 1-based number to its touchDelegate. FaceViewVC is that delegate: it looks the number up in the
 * name list it loaded at construction and hands "[name]" to its own delegate. The page control
 * only reads and sets the scroll view's page, and is repainted through the scroll view's
 * pageChanged callback.
 */
#include "app/composer/FaceViewVC.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "app/platform/PlistVariant.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Ui.h"
#include "engine/core/PropertyList.h"
#include "engine/core/Resources.h"

namespace nvapp {

namespace facegrid {

// Works per page of 28. For number 30 the page is 1 and the slot 2, so column 1 and row 0, giving
// x = 15 + 43.3 + 320 = 378.3 and y = 0.
QRectF faceRect(int number) {
    const int page = (number - 1) / kPerPage;
    const int i = (number - 1) % kPerPage + 1;
    return QRectF(15 + kColumnStep * ((i - 1) % kColumns) + page * kPageWidth, kRowStep * ((i - 1) / kColumns),
                  kFaceSide, kFaceSide);
}

// The column comes from the x within the page in 43-point steps, plus 28 per page and 7 per
// 45-point row. For (378, 10): 378 % 320 = 58, (58 - 15) / 43 = 1, plus 28 for page 1, giving
// index 29 (emoticon 30). Results outside 0 to 87 become -1.
int indexAt(int x, int y, int viewHeight) {
    if (x < 16 || y < 1 || y > viewHeight) return -1;
    const int index = (x % kPageWidth - 15) / 43 + kPerPage * (x / kPageWidth) + kColumns * (y / kRowStep);
    return index >= 0 && index <= kCount - 1 ? index : -1;
}

// Rounds to the nearest page, with halves going up. With width 320, offset 0 gives floor(-0.5) + 1
// = 0, 400 gives 1 and 480 gives 2.
int pageForOffset(double offset, double width) {
    return static_cast<int>(std::floor((offset - width / 2) / width)) + 1;
}

// Sits 16 points left of the emoticon's 15-point inset and 70 points above its row, so index 0
// gives (-1, -70). The painter draws the emoticon 16 points into this rectangle.
QPointF magnifierOrigin(int index) {
    const int page = index / kPerPage;
    return QPointF(kPageWidth * page + kColumnStep * (index % kColumns) + 15 - 16,
                   kRowStep * ((index - kPerPage * page) / kColumns) - 70);
}

}  // namespace facegrid

// A missing resource or a file that fails to load both give an empty list. faceText then returns
// the empty text for every number, so no emoticon is ever sent.
QVariantList loadSinaFaceNames() {
    const auto path = nv::resourcePath("SinaFace.plist");
    if (path.empty()) return {};
    auto root = nv::loadPlistFile(path);
    if (!root.ok()) return {};
    return plistToVariant(root.value().get()).toList();
}

QString faceText(const QVariantList& names, int number) {
    if (number < 1 || number > names.size()) return {};
    const QVariant& entry = names.at(number - 1);
    if (entry.typeId() != QMetaType::QString) return QStringLiteral("[]");
    return QStringLiteral("[%1]").arg(entry.toString());
}

QPixmap faceImage(int number) { return QPixmap(QStringLiteral(":/faces/face%1.png").arg(number)); }

// --- TouchScrollView -------------------------------------------------------------------------

namespace {
// The rows start this far below the view's top edge.
constexpr int kTopMargin = 8;
}  // namespace

// Mouse tracking delivers mouseMoveEvent without a button held, which lets the magnifier follow
// hovering. Strong focus lets the arrow and page keys reach keyPressEvent.
TouchScrollView::TouchScrollView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Clamps to pages 0 to 3 and does nothing when the page is unchanged, so pageChanged fires only on
// a real turn. The magnifier is dropped because its index belongs to the old page.
void TouchScrollView::scrollToPage(int page) {
    page = std::clamp(page, 0, facegrid::kPages - 1);
    if (page == page_) return;
    page_ = page;
    magnifier_ = -1;
    update();
    if (pageChanged) pageChanged(page_);
}

int TouchScrollView::heightPoints() const {
    return height() > 0 ? static_cast<int>(height() / nvui::zoom()) : FaceViewVC::kHeightPoints;
}

// Divides by the zoom, adds the page's offset and removes the top margin. At zoom 2 on page 1,
// pixel (100, 40) becomes (50 + 320, 20 - 8) = (370, 12).
QPoint TouchScrollView::contentPoint(const QPointF& pixels) const {
    return QPoint(static_cast<int>(pixels.x() / nvui::zoom()) + page_ * facegrid::kPageWidth,
                  static_cast<int>(pixels.y() / nvui::zoom()) - kTopMargin);
}

// Setting pressed_ disables wheel paging (isScrollEnabled) and keeps the magnifier when the
// pointer leaves the view.
void TouchScrollView::touchBegan(QPoint content) {
    pressed_ = true;
    magnifier_ = facegrid::indexAt(content.x(), content.y(), heightPoints());
    update();
}

void TouchScrollView::touchMoved(QPoint content) {
    const int index = facegrid::indexAt(content.x(), content.y(), heightPoints());
    if (index != magnifier_) {
        magnifier_ = index;
        update();
    }
}

// The pick uses the release point, so letting go off an emoticon selects nothing.
void TouchScrollView::touchEnded(QPoint content) {
    const int index = facegrid::indexAt(content.x(), content.y(), heightPoints());
    pressed_ = false;
    magnifier_ = -1;
    update();
    if (index >= 0 && touchDelegate) touchDelegate->selectIndex(index + 1);
}

void TouchScrollView::hoverAt(QPoint content) {
    // Both paths call touchMoved, so the magnifier follows a hovering mouse just as it follows a
    // drag.
    if (pressed_) return touchMoved(content);
    touchMoved(content);
}

void TouchScrollView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) touchBegan(contentPoint(e->position()));
}
void TouchScrollView::mouseMoveEvent(QMouseEvent* e) { hoverAt(contentPoint(e->position())); }
void TouchScrollView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && pressed_) touchEnded(contentPoint(e->position()));
}
void TouchScrollView::leaveEvent(QEvent*) {
    if (pressed_) return;
    magnifier_ = -1;
    update();
}

// Each event turns one page whatever its size. The larger axis decides, and a negative step goes
// forward.
void TouchScrollView::wheelEvent(QWheelEvent* e) {
    if (!isScrollEnabled()) return;
    const QPoint d = e->angleDelta();
    const int step = std::abs(d.x()) > std::abs(d.y()) ? d.x() : d.y();
    if (step != 0) scrollToPage(page_ + (step < 0 ? 1 : -1));
}

void TouchScrollView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Right || e->key() == Qt::Key_PageDown) return scrollToPage(page_ + 1);
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_PageUp) return scrollToPage(page_ - 1);
    QWidget::keyPressEvent(e);
}

void TouchScrollView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double z = nvui::zoom();
    const double shift = page_ * facegrid::kPageWidth;
    // Only the current page and its neighbours are ever drawn.
    const int first = std::max(1, (page_ - 1) * facegrid::kPerPage + 1);
    const int last = std::min(facegrid::kCount, (page_ + 2) * facegrid::kPerPage);
    // On page 0 this covers numbers 1 to 56, and on page 3 numbers 57 to 88. Rectangles still
    // outside the 320-point page after the shift are skipped.
    for (int n = first; n <= last; ++n) {
        const QRectF r = facegrid::faceRect(n).translated(-shift, 0);
        if (r.right() < 0 || r.left() > facegrid::kPageWidth) continue;
        p.drawPixmap(QRectF(r.x() * z, (r.y() + kTopMargin) * z, r.width() * z, r.height() * z), faceImage(n),
                     QRectF());
    }
    if (magnifier_ < 0) return;
    // The magnifier stands 70 points above its emoticon; near the top edge it is kept inside
    // the view, which would otherwise cut it off.
    const QPointF o = facegrid::magnifierOrigin(magnifier_) - QPointF(shift, 0);
    const QRectF key(o.x() * z, std::max(0.0, o.y() + kTopMargin) * z, 62 * z, 92 * z);
    p.drawPixmap(key, QPixmap(QStringLiteral(":/faces/keyboard_press.png")), QRectF());
    p.drawPixmap(QRectF(key.x() + 16 * z, key.y() + 16 * z, 30 * z, 30 * z), faceImage(magnifier_ + 1), QRectF());
}

// --- FaceViewVC --------------------------------------------------------------------------------

namespace {

// The four dots under the pages; a click on a dot turns to its page.
class PageControl final : public QWidget {
public:
    PageControl(TouchScrollView* scroll, QWidget* parent) : QWidget(parent), scroll_(scroll) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double z = nvui::zoom();
        for (int i = 0; i < facegrid::kPages; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(i == scroll_->currentPage() ? QColor(90, 90, 90) : QColor(190, 190, 190));
            p.drawEllipse(QPointF(dotX(i) * z, height() / 2.0), 3.5 * z, 3.5 * z);
        }
    }
    // Only the horizontal distance counts. The dots are 16 points apart (136, 152, 168, 184) and
    // the limit is a strict 8, so at most one dot matches a click.
    void mousePressEvent(QMouseEvent* e) override {
        const double x = e->position().x() / nvui::zoom();
        for (int i = 0; i < facegrid::kPages; ++i)
            if (std::abs(x - dotX(i)) < 8) scroll_->scrollToPage(i);
    }

private:
    static double dotX(int i) { return 160 - 24 + 16 * i; }
    TouchScrollView* scroll_;
};

}  // namespace

FaceViewVC::FaceViewVC(FaceViewDelegate* d) : delegate(d), names_(loadSinaFaceNames()) {}

FaceViewVC::~FaceViewVC() {
    if (view_) view_->deleteLater();
}

// Later calls return the first panel and ignore `parent`. The scroll view takes the top 186 points
// and the dots the bottom 30.
QWidget* FaceViewVC::view(QWidget* parent) {
    if (view_) return view_;
    auto* panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
    panel->setPalette(pal);
    panel->resize(nvui::px(nvui::kScreenWidth), nvui::px(kHeightPoints));
    nvui::setAccessible(panel, QCoreApplication::translate("FaceViewVC", "表情"), QStringLiteral("FaceViewVC"));

    scroll_ = new TouchScrollView(panel);
    scroll_->setGeometry(nvui::ptRect(0, 0, nvui::kScreenWidth, kHeightPoints - 30));
    scroll_->touchDelegate = this;
    nvui::setAccessible(scroll_, QCoreApplication::translate("FaceViewVC", "表情列表"),
                        QStringLiteral("touchScrollView"));

    auto* dots = new PageControl(scroll_, panel);
    dots->setGeometry(nvui::ptRect(0, kHeightPoints - 30, nvui::kScreenWidth, 30));
    nvui::setAccessible(dots, QCoreApplication::translate("FaceViewVC", "表情页"), QStringLiteral("pageControl"));
    // The callback holds only a guarded pointer, so a page turn after the dots are destroyed
    // repaints nothing.
    QPointer<PageControl> dotsRef(dots);
    scroll_->pageChanged = [dotsRef](int) {
        if (dotsRef) dotsRef->update();
    };
    view_ = panel;
    return panel;
}

void FaceViewVC::selectIndex(int number) {
    const QString text = faceText(names_, number);
    // Empty text, from a number outside the name list, sends nothing.
    if (!text.isEmpty() && delegate) delegate->selectFace(text);
}

}  // namespace nvapp
