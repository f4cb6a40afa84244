/*
 * Builds a fixed-size screen widget from a navigation bar, a content widget and an optional bottom
 * toolbar. All three are placed in points by layoutParts, which the constructor, addToolbar and
 * setNavBarHidden each call after changing what is shown.
 */
#include "app/widgets/ScreenFrame.h"

#include <QPainter>

#include "app/widgets/Art.h"
#include "app/widgets/Ui.h"

namespace nvapp {

NVScreenFrame::NVScreenFrame(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), navBar_(new NVNavBar(title, std::move(onBack), this)), content_(new QWidget(this)) {
    setFixedSize(nvui::px(nvui::kScreenWidth), nvui::px(nvui::screenHeight()));
    content_->setObjectName(QStringLiteral("screenContent"));
    layoutParts();
}

QWidget* NVScreenFrame::addToolbar(double heightPoints) {
    // A second call keeps the existing toolbar and only changes its height, which also changes the
    // content height.
    if (!toolbar_) {
        toolbar_ = new QWidget(this);
        toolbar_->setObjectName(QStringLiteral("screenToolbar"));
        // Without this attribute a plain QWidget does not paint its style-sheet background.
        toolbar_->setAttribute(Qt::WA_StyledBackground);
        toolbar_->setStyleSheet(QStringLiteral("QWidget#screenToolbar { background: rgba(255,255,255,220); "
                                               "border-top: 1px solid rgba(43,45,66,30); }"));
        toolbar_->show();
    }
    toolbarHeight_ = heightPoints;
    layoutParts();
    return toolbar_;
}

double NVScreenFrame::contentHeightPoints() const {
    const double bar = navBar_->isHidden() ? 0 : NVNavBar::kHeight;
    return nvui::screenHeight() - bar - toolbarHeight_;
}

void NVScreenFrame::setNavBarHidden(bool hidden) {
    navBar_->setHidden(hidden);
    layoutParts();
}

void NVScreenFrame::layoutParts() {
    // A hidden bar still gets its geometry below; only the content's top and height depend on
    // whether it is hidden.
    const double top = navBar_->isHidden() ? 0 : NVNavBar::kHeight;
    navBar_->setGeometry(nvui::ptRect(0, 0, nvui::kScreenWidth, NVNavBar::kHeight));
    content_->setGeometry(nvui::ptRect(0, top, nvui::kScreenWidth, contentHeightPoints()));
    if (toolbar_)
        toolbar_->setGeometry(nvui::ptRect(0, nvui::screenHeight() - toolbarHeight_, nvui::kScreenWidth, toolbarHeight_));
}

void NVScreenFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    nvart::drawHomeBackground(p, rect());
}

}  // namespace nvapp
