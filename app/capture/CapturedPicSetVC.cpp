/*
 * Builds the frame selection screen: a nav bar with back and done, a toolbar showing the selected
 * count, and a scroll area holding one tile per frame. Each tile is tagged with its frame index
 * and starts selected. The screen is the tiles' delegate, so every tap ends in updateCountLabel,
 * which recounts the tiles. doneAction collects the selected frames by tag and passes them to the
 * editor.
 */
#include "app/capture/CapturedPicSetVC.h"

#include <QHBoxLayout>
#include <QScrollArea>

#include "app/capture/CaptureSettings.h"
#include "app/capture/FrameCut.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

namespace nvapp {

CapturedPicSetVC::CapturedPicSetVC(AppContext& context, std::vector<nv::Image> imageArray)
    : context_(context), imageArray_(std::move(imageArray)) {}

// Three columns of 100-point tiles on a 105-point pitch. Tile 4 sits at column 1, row 1, which is
// (110, 113).
QRect CapturedPicSetVC::tileRect(int index) { return QRect((index % 3) * 105 + 5, (index / 3) * 105 + 8, 100, 100); }

// For 7 frames there are 3 rows, giving (6 / 3) * 105 + 112 = 322 points.
int CapturedPicSetVC::contentHeight(int frameCount) { return ((frameCount - 1) / 3) * 105 + 112; }

QWidget* CapturedPicSetVC::loadView() {
    auto* frame = new NVScreenFrame(tr("选择图片"), [this] { back(); });
    nvui::setAccessible(frame->navBar()->backButton(), tr("返回"), QStringLiteral("back:"));
    frame->navBar()->setRightButton(tr("完成"), QStringLiteral("doneAction"), [this] { doneAction(); });
    QWidget* bar = frame->addToolbar(36);
    auto* caption = new QLabel(tr("已选择"), bar);
    caption->setFont(nvui::font(14));
    selectCountLabel_ = new QLabel(bar);
    selectCountLabel_->setFont(nvui::font(14, true));
    nvui::setAccessible(selectCountLabel_, tr("已选择"), QStringLiteral("selectCountLabel"));
    auto* row = new QHBoxLayout(bar);
    row->addStretch(1);
    row->addWidget(caption);
    row->addWidget(selectCountLabel_);
    row->addStretch(1);
    buildGrid(frame->content());
    return frame;
}

void CapturedPicSetVC::buildGrid(QWidget* parent) {
    scrollView_ = new QScrollArea(parent);
    // The height is the screen height minus the 36-point toolbar and a further 44 points.
    scrollView_->setGeometry(0, 0, nvui::px(320), nvui::px(nvui::screenHeight() - 44 - 36));
    scrollView_->setFrameShape(QFrame::NoFrame);
    scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView_->setStyleSheet(QStringLiteral("background: transparent;"));
    nvui::setAccessible(scrollView_, tr("图片"), QStringLiteral("scrollView"));
    // With no frames no grid is made, so tiles() stays empty and the count label is never filled
    // in.
    if (imageArray_.empty()) return;
    grid_ = new QWidget;
    const int n = static_cast<int>(imageArray_.size());
    grid_->resize(nvui::px(320), nvui::px(contentHeight(n)));
    for (int i = 0; i < n; ++i) {
        const QRect r = tileRect(i);
        // tileRect is in points; ptRect converts it to the pixels the tile's frame expects.
        auto* tile = new ToggleImageView(nvui::ptRect(r.x(), r.y(), r.width(), r.height()), this, grid_);
        tile->setImage(capture::toQImage(imageArray_[static_cast<std::size_t>(i)]));
        tile->setTag(i);
        tile->select();
        nvui::setAccessible(tile, tr("第%1张").arg(i + 1), QStringLiteral("ToggleImageView"));
    }
    scrollView_->setWidget(grid_);
    // Called once after all tiles exist, because select() alone does not refresh the count.
    updateCountLabel();
}

std::vector<ToggleImageView*> CapturedPicSetVC::tiles() const {
    // grid_ is a QPointer, so a grid that has been destroyed also yields the empty list.
    return grid_ ? ToggleImageView::tilesIn(grid_) : std::vector<ToggleImageView*>{};
}

void CapturedPicSetVC::updateCountLabel() {
    int selected = 0;
    for (auto* t : tiles()) selected += t->isSelected() ? 1 : 0;
    if (selectCountLabel_) selectCountLabel_->setText(QString::number(selected));
}

void CapturedPicSetVC::back() {
    context_.clicks.increaseCountForIndex(QStringLiteral("31"));
    goBack();
}

void CapturedPicSetVC::doneAction() {
    std::vector<nv::Image> chosen;
    for (auto* t : tiles()) {
        // Tiles come in child order, which is creation order, so the chosen frames keep capture
        // order. The range check skips any tag that is not an index of imageArray_.
        if (t->isSelected() && t->tag() >= 0 && t->tag() < static_cast<int>(imageArray_.size()))
            chosen.push_back(imageArray_[static_cast<std::size_t>(t->tag())]);
    }
    // With fewer than two frames chosen, an alert is shown and the screen stays open.
    if (chosen.size() < 2) {
        context_.platform.alerts->showAlert(QStringLiteral("NuvatGIF"), tr("请至少选择2张图片"), {QStringLiteral("OK")});
        return;
    }
    context_.clicks.increaseCountForIndex(QStringLiteral("32"));
    context_.data.addOpenImageTimes();
    capture::openEditor(context_, *this, std::move(chosen));
}

}  // namespace nvapp
