/*
 * Keeps the frame chooser's selection in shown_, with one flag per frame of the shared
 * ChooserState, and mirrors it with the tiles in both directions. toggle and viewWillAppear push
 * the flags to the tiles, and updateCountLabel pulls them back after a tile has changed itself.
 * The shared selection is read each time the screen appears and written only by a successful done,
 * so edits abandoned without done are forgotten. Done hands the chosen frames, in burst order, to
 * the preview screen underneath and pops back.
 */
#include "app/magic/MagicGifPicSetVC.h"

#include <QLabel>
#include <QScrollArea>

#include "app/capture/CapturedPicSetVC.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

namespace nvapp::magic {

MagicGifPicSetVC::MagicGifPicSetVC(AppContext& context, std::shared_ptr<ChooserState> state,
                                   MagicGifPreviewVC* preview)
    : context_(context), state_(std::move(state)), preview_(preview) {
    // Cuts the burst to the selection's length (60 entries by default) so every selection index
    // used below stays in range; a 70-frame burst keeps its first 60.
    state_->frames.resize(std::min<std::size_t>(state_->frames.size(), state_->selection.size()));
    viewWillAppear();
}

// The same grid as the frame selection screen.
QRect MagicGifPicSetVC::thumbnailRect(int i) { return CapturedPicSetVC::tileRect(i); }

int MagicGifPicSetVC::contentHeight(int n) { return CapturedPicSetVC::contentHeight(n); }

// Restores the last confirmed selection, dropping any toggles from a visit that did not end in a
// valid done; tiles exist only after loadView, so before that only shown_ is set.
void MagicGifPicSetVC::viewWillAppear() {
    shown_.assign(state_->frames.size(), false);
    for (std::size_t i = 0; i < shown_.size(); ++i) shown_[i] = state_->selection[i] == 1;
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i]) shown_[i] ? tiles_[i]->select() : tiles_[i]->unSelect();
    showCount();
}

ToggleImageView* MagicGifPicSetVC::tile(int i) const {
    return i >= 0 && i < static_cast<int>(tiles_.size()) ? tiles_[static_cast<std::size_t>(i)].data() : nullptr;
}

// Works in the opposite direction from toggle: the tiles changed their own overlays, so their
// state is copied into shown_, bounded by the shorter of the two vectors.
void MagicGifPicSetVC::updateCountLabel() {
    for (std::size_t i = 0; i < tiles_.size() && i < shown_.size(); ++i)
        if (tiles_[i]) shown_[i] = tiles_[i]->isSelected();
    showCount();
}

bool MagicGifPicSetVC::isSelected(int i) const {
    return i >= 0 && i < static_cast<int>(shown_.size()) && shown_[static_cast<std::size_t>(i)];
}

void MagicGifPicSetVC::toggle(int i) {
    if (i < 0 || i >= static_cast<int>(shown_.size())) return;
    const bool on = !shown_[static_cast<std::size_t>(i)];
    shown_[static_cast<std::size_t>(i)] = on;
    if (ToggleImageView* t = tile(i)) on ? t->select() : t->unSelect();
    showCount();
}

QString MagicGifPicSetVC::countLabelText() const {
    return QString::number(std::count(shown_.begin(), shown_.end(), true));
}

void MagicGifPicSetVC::showCount() {
    if (countLabel_) countLabel_->setText(countLabelText());
}

void MagicGifPicSetVC::doneAction() {
    // Frames come from the chooser's own copy of the burst, not from the preview's current frames,
    // so indexes always match the original burst.
    std::vector<QImage> chosen;
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i]) chosen.push_back(state_->frames[i]);
    // With fewer than two frames chosen, the screen stays open and the stored selection is left
    // unchanged.
    if (chosen.size() < 2) {
        context_.platform.alerts->showAlert(QStringLiteral("NuvatGIF"), tr("请至少选择2张图片"), {QStringLiteral("OK")});
        return;
    }
    // Written only after the check passes, so reopening the chooser shows this confirmed set.
    for (std::size_t i = 0; i < shown_.size(); ++i) state_->selection[i] = shown_[i] ? 1 : 0;
    context_.data.addOpenImageTimes();
    if (preview_) preview_->updateImageArray(std::move(chosen));
    goBack();
}

QWidget* MagicGifPicSetVC::loadView() {
    auto* frame = new NVScreenFrame(tr("选择图片"), [this] { back(); });
    frame->navBar()->setRightButton(tr("完成"), QStringLiteral("doneAction"), [this] { doneAction(); });
    auto* scroll = new QScrollArea(frame->content());
    // The grid scrolls in all but the bottom 30 points, which the count label occupies.
    scroll->setGeometry(nvui::ptRect(0, 0, 320, frame->contentHeightPoints() - 30));
    scroll->setFrameShape(QFrame::NoFrame);
    auto* grid = new QWidget;
    const int n = static_cast<int>(state_->frames.size());
    grid->resize(nvui::px(320), nvui::px(contentHeight(n)));
    for (int i = 0; i < n; ++i) {
        const QRect r = thumbnailRect(i);
        auto* t = new ToggleImageView(nvui::ptRect(r.x(), r.y(), r.width(), r.height()), this,
                                      context_.magicState.picOrientation, grid);
        t->setImage(state_->frames[static_cast<std::size_t>(i)]);
        t->setTag(i);
        nvui::setAccessible(t, tr("第%1张").arg(i + 1), QStringLiteral("ToggleImageView"));
        tiles_.push_back(t);
    }
    scroll->setWidget(grid);
    countLabel_ = new QLabel(frame->content());
    countLabel_->setGeometry(nvui::ptRect(0, frame->contentHeightPoints() - 28, 320, 24));
    countLabel_->setAlignment(Qt::AlignCenter);
    nvui::setAccessible(countLabel_, tr("已选张数"), QStringLiteral("countLabel"));
    // Syncs the new tiles with shown_ and fills the count label, which showCount skips while the
    // label is null.
    viewWillAppear();
    return frame;
}

}  // namespace nvapp::magic
