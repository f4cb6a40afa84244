/*
 * Builds a pop-up alert panel over a host widget, with labels for the title, subtitle and message
 * and up to two flat buttons, placed in points on a panel of fixed width. The constructor builds
 * the widgets, lays them out once and stays hidden. show() then stretches the overlay over its
 * parent, lays out again and animates the panel from 80 % scale. A button press reaches press(),
 * which hides the view, reports the index through the callback once and schedules deletion.
 * noticeAlertHost() picks the window an alert covers.
 */
#include "app/notices/NVCustomAlertView.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>
#include <algorithm>

#include "app/widgets/Accessible.h"
#include "app/widgets/Ui.h"

namespace nvapp {

namespace {

// Panel width in points; labels use it minus a 16-point margin on each side, giving an inner width
// of 238.
constexpr double kPanelWidth = 270;
constexpr double kButtonHeight = 44;

// Word wrap is what lets messageHeight ask heightForWidth for a multi-line height.
QLabel* addLabel(QWidget* parent, const QString& text, double points, bool bold, Qt::Alignment align) {
    auto* l = new QLabel(text, parent);
    l->setFont(nvui::font(points, bold));
    l->setAlignment(align);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(nvui::colors::kInk.name()));
    return l;
}

// Confirm buttons are bold and in the accent colour; each button draws a thin top border that
// separates it from the message above.
QPushButton* addButton(QWidget* parent, const QString& text, bool confirm) {
    auto* b = new QPushButton(text, parent);
    b->setFont(nvui::font(15, confirm));
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-top: 1px solid rgba(43,45,66,40); color: %1; "
                                    "background: transparent; } QPushButton:pressed { background: rgba(43,45,66,20); }")
                         .arg(confirm ? nvui::colors::kAccent.name() : nvui::colors::kInk.name()));
    return b;
}

// Height in points the message needs at the panel's inner width.
double messageHeight(QLabel* label) {
    const int w = nvui::px(kPanelWidth - 32);
    // Divides the label's pixel height at the inner width by the zoom to get points, adds 4 of
    // slack and clamps to 20..220. At zoom 2, a 100 px label gives 54 points; a very long message
    // stops at 220.
    return std::clamp(label->heightForWidth(w) / nvui::zoom() + 4, 20.0, 220.0);
}

}  // namespace

NVCustomAlertView::NVCustomAlertView(QWidget* over, const NVCustomAlert& alert, std::function<void(int)> clicked)
    : NVOverlay(over), alert_(alert), clicked_(std::move(clicked)) {
    title_ = addLabel(panel(), alert.mainTitle, 16, true, Qt::AlignCenter);
    subtitle_ = addLabel(panel(), alert.subTitle, 12, false, Qt::AlignCenter);
    QString shown = alert.message;
    // CR LF becomes LF so each numbered line breaks once in the label.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    message_ = addLabel(panel(), shown, 13, false, Qt::AlignLeft | Qt::AlignTop);
    nvui::setAccessible(title_, alert.mainTitle, QStringLiteral("mainTitleLabel"));
    nvui::setAccessible(subtitle_, alert.subTitle, QStringLiteral("subTitleLabel"));
    nvui::setAccessible(message_, shown, QStringLiteral("messageLabel"));
    // A button exists only for a non-empty title; left reports 0 and right reports 1 through
    // press().
    if (!alert.leftTitle.isEmpty()) {
        left_ = addButton(panel(), alert.leftTitle, true);
        nvui::setAccessible(left_, alert.leftTitle, QStringLiteral("alertView:clickedButtonAtIndex:0"));
        QObject::connect(left_, &QPushButton::clicked, this, [this] { press(0); });
    }
    if (!alert.rightTitle.isEmpty()) {
        right_ = addButton(panel(), alert.rightTitle, false);
        nvui::setAccessible(right_, alert.rightTitle, QStringLiteral("alertView:clickedButtonAtIndex:1"));
        QObject::connect(right_, &QPushButton::clicked, this, [this] { press(1); });
    }
    // Run here so the panel has a height before show() runs.
    layoutButtons();
    QWidget::hide();
}

void NVCustomAlertView::layoutButtons() {
    // Vertical stack: 14 top, 24 title, 20 or 0 subtitle, 8 gap, message, 10 gap, then a 44-point
    // button row if any button exists. With no subtitle, a 60-point message and buttons, buttonsY
    // = 116 and the total is 160.
    const double subtitleH = alert_.subTitle.isEmpty() ? 0 : 20;
    const double msgH = messageHeight(message_);
    const double buttonsY = 14 + 24 + subtitleH + 8 + msgH + 10;
    const double total = buttonsY + (numberOfButtons() > 0 ? kButtonHeight : 0);
    setPanelHeight(total);
    title_->setGeometry(nvui::ptRect(16, 14, kPanelWidth - 32, 24));
    subtitle_->setGeometry(nvui::ptRect(16, 38, kPanelWidth - 32, subtitleH));
    // An empty subtitle is hidden and the message moves up to y 46.
    subtitle_->setVisible(subtitleH > 0);
    message_->setGeometry(nvui::ptRect(16, 38 + subtitleH + 8, kPanelWidth - 32, msgH));
    const double half = kPanelWidth / 2;
    // A lone button spans the full 270 points; two buttons split at 135.
    if (left_) left_->setGeometry(nvui::ptRect(0, buttonsY, right_ ? half : kPanelWidth, kButtonHeight));
    if (right_) right_->setGeometry(nvui::ptRect(left_ ? half : 0, buttonsY, left_ ? half : kPanelWidth, kButtonHeight));
}

void NVCustomAlertView::show() {
    if (parentWidget()) setGeometry(parentWidget()->rect());
    layoutButtons();
    QWidget::show();
    raise();
    // A pop-up scale: the panel grows from 80 % to its full size.
    const QRect full = panel()->geometry();
    popUp_ = new QVariantAnimation(this);
    popUp_->setDuration(200);
    popUp_->setStartValue(0.8);
    popUp_->setEndValue(1.0);
    QObject::connect(popUp_, &QVariantAnimation::valueChanged, this, [this, full](const QVariant& v) {
        const double s = v.toDouble();
        // At s = 0.8 a 270x160 panel becomes 216x128, centred on the same point.
        const QSize size(static_cast<int>(full.width() * s), static_cast<int>(full.height() * s));
        panel()->setGeometry(QRect(QPoint(0, 0), size).translated(full.center() - QPoint(size.width() / 2, size.height() / 2)));
    });
    QObject::connect(popUp_, &QVariantAnimation::finished, this, [this, full] { panel()->setGeometry(full); });
    popUp_->start(QAbstractAnimation::DeleteWhenStopped);
}

void NVCustomAlertView::press(int index) {
    // Guards against a second click reaching the callback before the deferred deletion runs.
    if (answered_) return;
    answered_ = true;
    hide();
    if (clicked_) clicked_(index == 0 ? 0 : 1);
    // Deferred because this runs inside the button's own clicked signal.
    deleteLater();
}

QWidget* noticeAlertHost() {
    // The active window comes first, else the first visible top-level of plain Window type; null
    // means the caller shows nothing.
    if (QWidget* w = QApplication::activeWindow()) return w;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        if (w->isVisible() && !w->isHidden() && w->windowType() == Qt::Window) return w;
    return nullptr;
}

}  // namespace nvapp
