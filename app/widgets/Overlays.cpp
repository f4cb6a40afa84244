/*
 * Builds panels drawn over a parent widget, plus a top banner for passing notices. NVOverlay
 * covers its parent, dims it and centres a white panel 270 points wide, and it follows the
 * parent's resizes through an event filter. The alert, progress and message panels lay out their
 * labels and buttons in points inside that panel. The two alert panels answer once, hide, run
 * their callback and then delete themselves, while the progress panel only hides when its button
 * is pressed and is deleted through close(). WidgetAlertPresenter creates message alerts and a
 * single, lazily made banner over its target widget.
 */
#include "app/widgets/Overlays.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "app/widgets/Accessible.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Ui.h"

namespace nvapp {

using namespace nvui::colors;

namespace {

// Primary buttons are bold and use kAccent, the others kInk; dividerRight adds a right border so
// that side-by-side buttons are split by a hairline.
QPushButton* makeButton(QWidget* parent, const QString& text, bool primary, bool dividerRight = false) {
    auto* b = new QPushButton(text, parent);
    b->setFont(nvui::font(15, primary));
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    // %1 receives the colour and %2 the optional right border, matching the order of the two arg
    // values.
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 0px; border-top: 1px solid rgba(43,45,66,40); "
                                    "%2 color: %1; background: transparent; } "
                                    "QPushButton:pressed { background: rgba(43,45,66,20); }")
                         .arg(primary ? kAccent.name() : kInk.name(),
                              dividerRight ? QStringLiteral("border-right: 1px solid rgba(43,45,66,40);") : QString()));
    return b;
}

QLabel* makeLabel(QWidget* parent, const QString& text, double points, bool bold) {
    auto* l = new QLabel(text, parent);
    l->setFont(nvui::font(points, bold));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    // The transparent background lets the label sit on the white panel without a fill of its own.
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kInk.name()));
    return l;
}

}  // namespace

// WA_NoSystemBackground keeps the parent visible beneath, so the translucent fill in paintEvent
// dims it rather than covering it.
NVOverlay::NVOverlay(QWidget* over) : QWidget(over), panel_(new QWidget(this)) {
    setAttribute(Qt::WA_NoSystemBackground);
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setObjectName(QStringLiteral("nvPanel"));
    // The panel draws its rounded white fill through the style sheet, which needs
    // WA_StyledBackground on a plain QWidget.
    panel_->setStyleSheet(QStringLiteral("QWidget#nvPanel { background: white; border-radius: %1px; }").arg(nvui::px(14)));
    if (over) {
        setGeometry(over->rect());
        // Without a parent there is nothing to cover or follow, so the overlay keeps its default
        // geometry.
        over->installEventFilter(this);
    }
    // The panel is placed at the default height; subclasses call setPanelHeight again with their
    // own height.
    setPanelHeight(panelHeight_);
}

void NVOverlay::setPanelHeight(double points) {
    panelHeight_ = points;
    // The panel is centred in the overlay. For example, if px(270) is 270 and the overlay is 400
    // px wide, the panel starts at x 65.
    int w = nvui::px(270), h = nvui::px(points);
    panel_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

bool NVOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The overlay is re-fitted and the panel re-centred whenever the parent resizes; every event
    // is still passed on.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        setPanelHeight(panelHeight_);
    }
    return QWidget::eventFilter(watched, event);
}

void NVOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(20, 20, 30, 110));
}

NVAlertView::NVAlertView(QWidget* over, const QString& title, const QString& cancelButton, const QString& okButton)
    : NVOverlay(over) {
    setPanelHeight(130);
    title_ = makeLabel(panel(), title, 15, false);
    // The title fills the panel above the button row, which starts at 86 of the 130 points.
    title_->setGeometry(nvui::ptRect(16, 12, 238, 70));
    // Cancel takes the left half and gets the divider; OK takes the right half with primary
    // styling.
    cancel_ = makeButton(panel(), cancelButton, false, true);
    cancel_->setGeometry(nvui::ptRect(0, 86, 135, 44));
    nvui::setAccessible(cancel_, cancelButton, QStringLiteral("cancelButton"));
    ok_ = makeButton(panel(), okButton, true);
    ok_->setGeometry(nvui::ptRect(135, 86, 135, 44));
    nvui::setAccessible(ok_, okButton, QStringLiteral("okButton"));
    QObject::connect(cancel_, &QPushButton::clicked, this, [this] { press(0); });
    QObject::connect(ok_, &QPushButton::clicked, this, [this] { press(1); });
}

QString NVAlertView::title() const { return title_->text(); }

void NVAlertView::press(int index) {
    // answered_ makes any later press, such as a second click before deletion, do nothing.
    if (answered_) return;
    answered_ = true;
    hide();
    // Any index other than 0 is reported as 1, meaning OK.
    if (buttonClicked) buttonClicked(this, index == 0 ? 0 : 1);
    // deleteLater takes effect only after the callback has returned, so the callback can still use
    // the alert pointer.
    deleteLater();
}

NVProgressHud::NVProgressHud(QWidget* over, const QString& title) : NVOverlay(over) {
    // The button row starts at 106 of the 150 points; the bar and the activity indicator share the
    // space under the title.
    setPanelHeight(150);
    title_ = makeLabel(panel(), title, 15, true);
    title_->setGeometry(nvui::ptRect(16, 14, 238, 40));
    bar_ = new NVProgressView(panel());
    bar_->setGeometry(nvui::ptRect(24, 62, 222, 8));
    activity_ = new NVActivityIndicator(panel());
    activity_->setGeometry(nvui::ptRect(120, 52, 30, 30));
    activity_->hide();
    button_ = makeButton(panel(), QString(), false);
    button_->setGeometry(nvui::ptRect(0, 106, 270, 44));
    // The panel starts in cancel mode, and the meaning of its single button follows okMode_.
    changeButtonToCancel();
    QObject::connect(button_, &QPushButton::clicked, this, [this] { pressButton(); });
    // QWidget::hide is called directly, so the panel starts hidden without touching the indicator;
    // show() makes it visible.
    QWidget::hide();
}

void NVProgressHud::setTitle(const QString& t) { title_->setText(t); }
QString NVProgressHud::title() const { return title_->text(); }
void NVProgressHud::setProgress(double p) { bar_->setProgress(p); }
double NVProgressHud::progress() const { return bar_->progress(); }
void NVProgressHud::showProgress(bool show) { bar_->setVisible(show); }
void NVProgressHud::showActivity() { activity_->startAnimating(); }
void NVProgressHud::hideActivity() { activity_->stopAnimating(); }
bool NVProgressHud::isActivityShown() const { return activity_->isAnimating(); }
// isHidden reads the bar's own flag, so this stays true while the whole panel is hidden.
bool NVProgressHud::isProgressShown() const { return !bar_->isHidden(); }

void NVProgressHud::changeButtonToCancel() {
    okMode_ = false;
    setButtonTitle(tr("取消"));
    // The accessible description names the action the button runs in each mode.
    button_->setAccessibleDescription(QStringLiteral("cancel:"));
}

void NVProgressHud::changeButtonToOK() {
    okMode_ = true;
    setButtonTitle(tr("确定"));
    button_->setAccessibleDescription(QStringLiteral("nvprogressHub:clickedOnOk:"));
}

void NVProgressHud::setButtonTitle(const QString& t) {
    button_->setText(t);
    button_->setAccessibleName(t);
}
void NVProgressHud::showButton() { button_->show(); }
void NVProgressHud::hideButton() { button_->hide(); }

void NVProgressHud::show() {
    // The panel is re-fitted to the parent and re-centred at 150 points, then raised above any
    // siblings created after it.
    if (parentWidget()) setGeometry(parentWidget()->rect());
    setPanelHeight(150);
    QWidget::show();
    raise();
}

void NVProgressHud::hide() {
    // Stopping the indicator here also stops its timer, so a hidden panel does not keep animating.
    hideActivity();
    QWidget::hide();
}

void NVProgressHud::close() {
    hide();
    deleteLater();
}

// The panel is hidden before the callback but not deleted; the callback can show it again or call
// close().
void NVProgressHud::pressButton() {
    hide();
    if (okMode_) {
        if (onOk) onOk(this);
    } else {
        if (onCancel) onCancel(this);
    }
}

NVMessageAlert::NVMessageAlert(QWidget* over, const QString& title, const QString& message, const QStringList& buttons,
                               std::function<void(int)> done)
    : NVOverlay(over), done_(std::move(done)) {
    // Without a title, the message moves up from 46 to 18 points and the panel shrinks to match:
    // 164 points with a title, 136 without.
    const bool hasTitle = !title.isEmpty();
    const double messageTop = hasTitle ? 46 : 18;
    setPanelHeight(messageTop + 74 + 44);
    if (hasTitle) {
        auto* t = makeLabel(panel(), title, 16, true);
        t->setGeometry(nvui::ptRect(16, 14, 238, 28));
    }
    auto* m = makeLabel(panel(), message, 13.5, false);
    m->setGeometry(nvui::ptRect(16, messageTop, 238, 70));
    // An empty button list still gives one button, so the alert can always be answered.
    const QStringList labels = buttons.isEmpty() ? QStringList{tr("确定")} : buttons;
    // Buttons share the 270-point width equally; two buttons, for example, get 135 points each.
    const double w = 270.0 / labels.size();
    for (int i = 0; i < labels.size(); ++i) {
        // The last button is primary, and every button except the last gets a right divider.
        auto* b = makeButton(panel(), labels[i], i == labels.size() - 1, i + 1 < labels.size());
        b->setGeometry(nvui::ptRect(i * w, messageTop + 74, w, 44));
        nvui::setAccessible(b, labels[i], QStringLiteral("clickedButtonAtIndex:%1").arg(i));
        // Each button reports its own position in labels through done_.
        QObject::connect(b, &QPushButton::clicked, this, [this, i] { press(i); });
    }
}

void NVMessageAlert::press(int index) {
    if (answered_) return;
    answered_ = true;
    hide();
    if (done_) done_(index);
    deleteLater();
}

NVNoticeBanner::NVNoticeBanner(QWidget* over) : QWidget(over), label_(new QLabel(this)), timer_(new QTimer(this)) {
    setAccessibleName(QCoreApplication::translate("NVNoticeBanner", "问题提示"));
    setAccessibleDescription(QStringLiteral("noticeBanner"));
    setCursor(Qt::PointingHandCursor);
    label_->setFont(nvui::font(12));
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Clicks pass through the label to the banner, so a click anywhere on the banner dismisses it.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Being single-shot, the timer hides the banner once, kShownMs after each showMessage.
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { hide(); });
    hide();
}

void NVNoticeBanner::showMessage(const QString& message) {
    label_->setText(message);
    label_->setToolTip(message);
    // The banner spans its parent's width, or the screen width when it has no parent, and the
    // label keeps a 10-point margin on each side.
    const int width = parentWidget() ? parentWidget()->width() : nvui::px(nvui::kScreenWidth);
    const int margin = nvui::px(10);
    label_->setGeometry(margin, 0, width - 2 * margin, nvui::px(48));
    setGeometry(0, 0, width, nvui::px(48));
    show();
    raise();
    // Restarting the timer gives each new message the full kShownMs.
    timer_->start(kShownMs);
}

QString NVNoticeBanner::message() const { return label_->text(); }

void NVNoticeBanner::mousePressEvent(QMouseEvent*) {
    // The timer is stopped so that a pending timeout does not fire after the click.
    timer_->stop();
    hide();
}

void NVNoticeBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(43, 45, 66, 230));
    // A 3 px accent strip runs along the bottom edge.
    p.fillRect(QRect(0, height() - nvui::px(3), width(), nvui::px(3)), kAccent);
}

void WidgetAlertPresenter::showNotice(const QString& message) {
    if (!over_) return;
    // One banner is created lazily and reused; because banner_ is a QPointer, a deleted banner
    // reads as null and is recreated.
    if (!banner_) banner_ = new NVNoticeBanner(over_);
    banner_->showMessage(message);
}

void WidgetAlertPresenter::showAlert(const QString& title, const QString& message, const QStringList& buttons,
                                     std::function<void(int)> done) {
    if (!over_) return;  // no window: nothing is shown and nothing is answered
    auto* alert = new NVMessageAlert(over_, title, message, buttons, std::move(done));
    alert->show();
    alert->raise();
    // current_ is a QPointer, so it becomes null once the alert is answered and deletes itself.
    current_ = alert;
}

}  // namespace nvapp
