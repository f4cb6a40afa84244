/*
 * Paints a set of custom controls with QPainter: image buttons in three styles, a navigation bar
 * with text buttons, a progress bar, a spinning activity indicator, a slider and a segmented
 * control. Each widget keeps its own small state, such as a value, a phase or a selection, and
 * repaints through update() whenever that state changes. Sizes are computed from the widget's
 * current rect at paint time, with fixed offsets passed through nvui::px, so the drawing rescales
 * with the geometry. The slider and the segmented control turn mouse positions into values and
 * report user changes through an std::function callback, while their setters change state without
 * calling it.
 */
#include "app/widgets/Controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "app/widgets/Accessible.h"
#include "app/widgets/Ui.h"

namespace nvapp {

using namespace nvui::colors;

NVImageButton::NVImageButton(Style style, nvart::Glyph glyph, QColor tint, const QString& title,
                             const QString& caption, QWidget* parent)
    : QAbstractButton(parent), style_(style), glyph_(glyph), tint_(tint), caption_(caption) {
    // The title is kept as the button's text(), which every style draws; the caption is drawn only
    // by the Card and Wide styles.
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

void NVImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The bottom inset leaves room under the face for the shadow, which is drawn up to 3 px lower
    // than the face.
    const QRectF r = QRectF(rect()).adjusted(nvui::px(2), nvui::px(1), -nvui::px(2), -nvui::px(4));
    const double radius = nvui::px(style_ == Style::Tile ? 14 : 18);
    // Pressing moves the face down 2 px and the shadow offset from 3 px to 1 px, so the face
    // appears to sink onto its shadow.
    const bool down = isDown();

    // Shadow.
    QColor shadow = style_ == Style::Tile ? QColor(43, 45, 66, 28) : tint_.darker(160);
    // The alpha is overridden on both branches: the Tile shadow keeps 28, while the darkened tint
    // of the other styles becomes 70.
    shadow.setAlpha(style_ == Style::Tile ? 28 : 70);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawRoundedRect(r.translated(0, nvui::px(down ? 1 : 3)), radius, radius);

    QRectF face = r.translated(0, down ? nvui::px(2) : 0);
    if (style_ == Style::Tile) {
        p.setBrush(down ? QColor(0xf2, 0xee, 0xea) : QColor(Qt::white));
    } else {
        // A diagonal gradient runs from a lightened tint at the top left to the plain tint, or to
        // a darkened tint while pressed.
        QLinearGradient g(face.topLeft(), face.bottomRight());
        g.setColorAt(0, tint_.lighter(down ? 105 : 118));
        g.setColorAt(1, down ? tint_.darker(110) : tint_);
        p.setBrush(g);
    }
    p.drawRoundedRect(face, radius, radius);

    // Tiles have a white face, so their glyph uses the tint and their title kInk; the coloured
    // Card and Wide faces use white for both.
    const QColor glyphColor = style_ == Style::Tile ? tint_ : QColor(Qt::white);
    const QColor textColor = style_ == Style::Tile ? kInk : QColor(Qt::white);
    p.setPen(textColor);
    switch (style_) {
        case Style::Card: {
            // A soft disc behind the glyph.
            QPointF c(face.center().x(), face.top() + face.height() * 0.38);
            double d = face.width() * 0.26;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 48));
            p.drawEllipse(c, d, d);
            // The glyph box has a half-side of 0.62 times the disc radius, so even its corners
            // stay inside the disc.
            nvart::drawGlyph(p, QRectF(c.x() - d * 0.62, c.y() - d * 0.62, d * 1.24, d * 1.24), glyph_, glyphColor);
            p.setPen(textColor);
            p.setFont(nvui::font(17, true));
            p.drawText(QRectF(face.left(), face.top() + face.height() * 0.64, face.width(), face.height() * 0.16),
                       Qt::AlignCenter, text());
            // The caption reuses the text colour at a lower alpha so that it reads as secondary.
            QColor cap = textColor;
            cap.setAlpha(210);
            p.setPen(cap);
            p.setFont(nvui::font(10.5));
            p.drawText(QRectF(face.left(), face.top() + face.height() * 0.80, face.width(), face.height() * 0.12),
                       Qt::AlignCenter, caption_);
            break;
        }
        case Style::Wide: {
            // The glyph is 46% of the face height, inset from the left by 36% of the height and
            // centred vertically; the text starts 30% of the height after it.
            double gs = face.height() * 0.46;
            QRectF gr(face.left() + face.height() * 0.36, face.center().y() - gs / 2, gs, gs);
            nvart::drawGlyph(p, gr, glyph_, glyphColor);
            double tx = gr.right() + face.height() * 0.3;
            p.setFont(nvui::font(16, true));
            // The title is bottom-aligned just above the middle and the caption top-aligned just
            // below it, so the two lines hug the vertical centre.
            p.drawText(QRectF(tx, face.top(), face.width(), face.height() * 0.56), Qt::AlignLeft | Qt::AlignBottom, text());
            QColor cap = textColor;
            cap.setAlpha(210);
            p.setPen(cap);
            p.setFont(nvui::font(10.5));
            p.drawText(QRectF(tx, face.top() + face.height() * 0.58, face.width(), face.height() * 0.3),
                       Qt::AlignLeft | Qt::AlignTop, caption_);
            // A chevron at the right end.
            QPen pen(QColor(255, 255, 255, 200), nvui::px(2.2), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(pen);
            // The chevron tip is at (cx + h/2, cy), and its arms reach h above and below, with h
            // being 13% of the face height.
            double cx = face.right() - face.height() * 0.42, cy = face.center().y(), h = face.height() * 0.13;
            p.drawLine(QPointF(cx - h * 0.5, cy - h), QPointF(cx + h * 0.5, cy));
            p.drawLine(QPointF(cx + h * 0.5, cy), QPointF(cx - h * 0.5, cy + h));
            break;
        }
        case Style::Tile: {
            // The glyph side is 36% of the face height, centred at 40% of it, on a translucent
            // tint halo whose radius is 0.82 times that side.
            double gs = face.height() * 0.36;
            QPointF c(face.center().x(), face.top() + face.height() * 0.40);
            p.setPen(Qt::NoPen);
            QColor halo = tint_;
            halo.setAlpha(36);
            p.setBrush(halo);
            p.drawEllipse(c, gs * 0.82, gs * 0.82);
            nvart::drawGlyph(p, QRectF(c.x() - gs / 2, c.y() - gs / 2, gs, gs), glyph_, glyphColor);
            p.setPen(textColor);
            p.setFont(nvui::font(12));
            p.drawText(QRectF(face.left(), face.top() + face.height() * 0.68, face.width(), face.height() * 0.22),
                       Qt::AlignCenter, text());
            break;
        }
    }
}

namespace {

// A flat text button of the navigation bar, with an optional back chevron before the text.
class NavBarButton final : public QAbstractButton {
public:
    // chevron_ selects the back layout, which draws the chevron glyph and regular left-aligned
    // text; without it, the text is bold and right-aligned.
    NavBarButton(bool chevron, QWidget* parent) : QAbstractButton(parent), chevron_(chevron) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        double x = nvui::px(6);
        if (chevron_) {
            // The glyph is 42% of the button height and centred vertically, and the text starts
            // right after it.
            const double s = height() * 0.42;
            nvart::drawGlyph(p, QRectF(x, (height() - s) / 2, s, s), nvart::Glyph::Back, isDown() ? kAccent : kInk);
            x += s;
        }
        // While the button is pressed, both the chevron and the text switch from kInk to kAccent.
        p.setPen(isDown() ? kAccent : kInk);
        p.setFont(nvui::font(14, !chevron_));
        const QRectF box(x, 0, width() - x - nvui::px(6), height());
        p.drawText(box, Qt::AlignVCenter | (chevron_ ? Qt::AlignLeft : Qt::AlignRight), text());
    }

private:
    bool chevron_;
};

}  // namespace

NVNavBar::NVNavBar(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), title_(title) {
    back_ = new NavBarButton(true, this);
    back_->setText(tr("返回"));
    back_->setGeometry(nvui::ptRect(4, 0, 76, kHeight));
    nvui::setAccessible(back_, back_->text(), QStringLiteral("back:"));
    // onBack is moved into the lambda, so the connection owns the callable; an empty function
    // makes the click do nothing.
    QObject::connect(back_, &QAbstractButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack) onBack();
    });
    setAccessibleName(title);
}

void NVNavBar::setTitle(const QString& title) {
    title_ = title;
    setAccessibleName(title);
    update();
}

QAbstractButton* NVNavBar::setRightButton(const QString& text, const QString& description, std::function<void()> onClick) {
    // Any previous right button is deleted before the new one is made, so at most one exists; when
    // there is none, right_ is null and the delete does nothing.
    delete right_;
    right_ = new NavBarButton(false, this);
    right_->setText(text);
    // The button is placed 84 points in from the screen width, not from the bar's own width.
    right_->setGeometry(nvui::ptRect(nvui::kScreenWidth - 84, 0, 80, kHeight));
    nvui::setAccessible(right_, text, description);
    QObject::connect(right_, &QAbstractButton::clicked, this, [onClick = std::move(onClick)] {
        if (onClick) onClick();
    });
    // A child created after its parent is already visible stays hidden until it is shown
    // explicitly.
    right_->show();
    return right_;
}

void NVNavBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The bar paints a translucent white background, a faint bottom hairline and then the title
    // centred across the whole bar, beneath the child buttons.
    p.fillRect(rect(), QColor(255, 255, 255, 220));
    p.setPen(QColor(43, 45, 66, 30));
    p.drawLine(0, height() - 1, width(), height() - 1);
    p.setPen(kInk);
    p.setFont(nvui::font(17, true));
    p.drawText(rect(), Qt::AlignCenter, title_);
}

NVProgressView::NVProgressView(QWidget* parent) : QWidget(parent) {}

void NVProgressView::setProgress(double v) {
    // Out-of-range input is clamped: 1.4 draws a full bar and -0.2 an empty one.
    progress_ = std::clamp(v, 0.0, 1.0);
    update();
}

void NVProgressView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset keeps the antialiased edges inside the widget.
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    double radius = r.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(43, 45, 66, 40));
    p.drawRoundedRect(r, radius, radius);
    // At zero progress, only the track is drawn.
    if (progress_ > 0) {
        // The fill is at least as wide as it is tall, so a tiny progress still shows a round dot.
        // For example, width 200, height 8 and progress 0.01 give a fill 8 wide instead of 2.
        QRectF f(r.left(), r.top(), std::max(r.height(), r.width() * progress_), r.height());
        QLinearGradient g(f.topLeft(), f.topRight());
        g.setColorAt(0, kAccent2);
        g.setColorAt(1, kAccent);
        p.setBrush(g);
        p.drawRoundedRect(f, radius, radius);
    }
}

NVActivityIndicator::NVActivityIndicator(QWidget* parent) : QWidget(parent) {
    // At 80 ms per step over 12 spokes, the indicator makes one full turn every 960 ms.
    timer_.setInterval(80);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        // phase_ marks the spoke that is faintest in this frame, and it wraps from 11 back to 0.
        phase_ = (phase_ + 1) % 12;
        update();
    });
}

// Starting also shows the widget and stopping hides it, so visibility follows the animation.
void NVActivityIndicator::startAnimating() {
    timer_.start();
    show();
}

void NVActivityIndicator::stopAnimating() {
    timer_.stop();
    hide();
}

void NVActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Spokes are scaled by the shorter side and drawn around the centre, from 25% to 45% of that
    // side outward.
    double s = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 12; ++i) {
        QColor c = kInk;
        // Alpha grows by 18 for each step behind the phase, which gives the fading tail. For
        // example, with phase 3, spoke 3 gets 40, spoke 4 gets 58 and spoke 2 gets 238.
        c.setAlpha(40 + ((i + 12 - phase_) % 12) * 18);
        p.setPen(QPen(c, s * 0.09, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -s * 0.25), QPointF(0, -s * 0.45));
        // Each rotation adds to the painter's current transform, placing the 12 spokes 30 degrees
        // apart.
        p.rotate(30);
    }
}

NVSlider::NVSlider(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

void NVSlider::setRange(float minimum, float maximum) {
    min_ = minimum;
    // A maximum below the minimum collapses the range to the minimum, so min_ never exceeds max_.
    max_ = std::max(minimum, maximum);
    // The current value is re-clamped into the new range without calling onValueChanged.
    setValue(value_);
}

void NVSlider::setValue(float v) {
    value_ = std::clamp(v, min_, max_);
    update();
}

QRectF NVSlider::track() const {
    // The knob diameter is 80% of the height, and the track is inset by half of it at each end, so
    // the knob stays inside the widget at both extremes.
    double knob = height() * 0.8;
    return QRectF(knob / 2, height() / 2.0 - nvui::px(2), width() - knob, nvui::px(4));
}

void NVSlider::setFromX(double x) {
    QRectF t = track();
    // The pointer is mapped to a 0..1 fraction of the track. For example, track left 10, width 100
    // and x 60 give 0.5, which is 5 in a 0..10 range. Positions past either end clamp, and a
    // zero-width track gives the minimum.
    double f = t.width() > 0 ? std::clamp((x - t.left()) / t.width(), 0.0, 1.0) : 0.0;
    float v = min_ + static_cast<float>(f) * (max_ - min_);
    // An unchanged value neither repaints nor calls onValueChanged, so a drag within one value
    // stays quiet.
    if (v == value_) return;
    setValue(v);
    // The callback receives value_ after setValue has clamped it.
    if (onValueChanged) onValueChanged(value_);
}

// Press and move events both set the value; without mouse tracking, move events arrive only while
// a button is held.
void NVSlider::mousePressEvent(QMouseEvent* e) { setFromX(e->position().x()); }
void NVSlider::mouseMoveEvent(QMouseEvent* e) { setFromX(e->position().x()); }

void NVSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF t = track();
    // With an empty range, the fill and knob sit at the left end instead of dividing by zero.
    double f = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(43, 45, 66, 40));
    p.drawRoundedRect(t, t.height() / 2, t.height() / 2);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(t.left(), t.top(), t.width() * f, t.height()), t.height() / 2, t.height() / 2);
    double knob = height() * 0.8;
    QPointF c(t.left() + t.width() * f, height() / 2.0);
    // A translucent circle 1 px lower serves as the knob's shadow; the white knob drawn over it
    // has a radius 1 px smaller so that its border fits.
    p.setBrush(QColor(43, 45, 66, 40));
    p.drawEllipse(c + QPointF(0, nvui::px(1)), knob / 2, knob / 2);
    p.setBrush(Qt::white);
    p.setPen(QPen(kAccent, nvui::px(1.5)));
    p.drawEllipse(c, knob / 2 - 1, knob / 2 - 1);
}

NVGUISegmentedControl::NVGUISegmentedControl(const QStringList& items, QWidget* parent)
    : QWidget(parent), items_(items) {
    setCursor(Qt::PointingHandCursor);
}

void NVGUISegmentedControl::setSelectedSegmentIndex(int index) {
    // Out-of-range indexes, including -1, leave no segment selected, and onValueChanged is not
    // called.
    selected_ = (index >= 0 && index < numberOfSegments()) ? index : -1;
    update();
}

void NVGUISegmentedControl::mousePressEvent(QMouseEvent* e) {
    if (items_.isEmpty()) return;
    // The width is split into equal parts; for example, width 300 with three items maps x 150 to
    // 1. Using max(1, width()) avoids dividing by zero.
    int index = static_cast<int>(e->position().x() * items_.size() / std::max(1, width()));
    // A press at or past the right edge would give items_.size(), so the index is clamped to the
    // last segment.
    index = std::clamp(index, 0, numberOfSegments() - 1);
    // Pressing the segment that is already selected neither repaints nor reports anything.
    if (index == selected_) return;
    setSelectedSegmentIndex(index);
    if (onValueChanged) onValueChanged(index);
}

void NVGUISegmentedControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A 1 px inset keeps the 1 px outline inside the widget.
    QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    double radius = r.height() / 2;
    p.setPen(QPen(kAccent, nvui::px(1)));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, radius, radius);
    // An empty control shows only its outline.
    if (items_.isEmpty()) return;
    double w = r.width() / items_.size();
    p.setFont(nvui::font(12));
    for (int i = 0; i < numberOfSegments(); ++i) {
        QRectF seg(r.left() + i * w, r.top(), w, r.height());
        if (i == selected_) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            // The selected segment gets an accent pill inset by 2 px, with the radius reduced by
            // the same amount so its curve follows the outline.
            p.drawRoundedRect(seg.adjusted(nvui::px(2), nvui::px(2), -nvui::px(2), -nvui::px(2)), radius - nvui::px(2),
                              radius - nvui::px(2));
        }
        // Selected text is white on the pill; all other segments use kInk.
        p.setPen(i == selected_ ? QColor(Qt::white) : kInk);
        p.drawText(seg, Qt::AlignCenter, items_[i]);
    }
}

}  // namespace nvapp
