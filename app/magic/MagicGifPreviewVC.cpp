/*
 * Plays the burst in a loop and handles its three exits: back asks for confirmation before
 * leaving, the chooser replaces the frames through updateImageArray, and next aligns the burst
 * once and pushes the painting screen. aligned_ and the shared still index (magicState.maskCount)
 * always describe the current frames_, so each replacement clears the first and recomputes the
 * second. The chooser state is created on the first visit and then kept, so it always lists the
 * burst this screen started with.
 */
#include "app/platform/MainLoop.h"
#include "app/magic/MagicGifPreviewVC.h"

#include <QPushButton>

#include "app/magic/MagicFrames.h"
#include "app/magic/MagicGifPicSetVC.h"
#include "app/magic/PaintVC.h"
#include "app/magic/StateManager.h"
#include "app/magic/TurnedFrameView.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

namespace nvapp::magic {

MagicGifPreviewVC::MagicGifPreviewVC(AppContext& context, std::vector<QImage> frames)
    : context_(context), frames_(std::move(frames)), aligner_(context.platform.home, this) {
    context_.magicState.maskCount = stillIndexFor(static_cast<int>(frames_.size()));
}

MagicGifPreviewVC::~MagicGifPreviewVC() = default;

void MagicGifPreviewVC::back() {
    context_.clicks.increaseCountForIndex("71");
    context_.platform.alerts->showAlert(QStringLiteral("NuvatGIF"), tr("是否放弃当前GIF图像?"), {tr("确定"), tr("取消")},
                                        boundTo(this, [this](int button) {
                                            // Only the first button, the confirm, leaves the
                                            // screen; cancel keeps the preview open.
                                            if (button == 0) goBack();
                                        }));
}

void MagicGifPreviewVC::doneAction() {
    context_.clicks.increaseCountForIndex("72");
    // aligned_ is checked before isRunning. It is set before the aligner starts and cleared only
    // on failure, so a failed run lets the next tap retry.
    if (aligned_) return pushPainting();
    if (aligner_.isRunning()) return;
    aligned_ = true;
    // The view is passed only once it is loaded; before that the aligner receives null.
    aligner_.start(isViewLoaded() ? view() : nullptr, frames_, context_.magicState.maskCount,
                   [this](const nv::Status& status) {
                       if (!status) {
                           aligned_ = false;
                           ShowAlertViewWithString(*context_.platform.alerts, QString::fromStdString(status.error()));
                           return;
                       }
                       pushPainting();
                   });
}

void MagicGifPreviewVC::pushPainting() {
    if (!navigationController() || frames_.empty()) return;
    const int still = context_.magicState.maskCount;
    // maskCount is used as an index into frames_ to pick the still frame.
    navigationController()->pushViewController(
        std::make_unique<PaintVC>(context_, frames_, frames_[static_cast<std::size_t>(still)]));
}

void MagicGifPreviewVC::changePicSet() {
    context_.clicks.increaseCountForIndex("73");
    // Created once with the frames from the first visit; later visits reuse its frames and
    // selection, even after frames_ has been replaced.
    if (!chooser_) {
        chooser_ = std::make_shared<ChooserState>();
        chooser_->frames = frames_;
    }
    if (navigationController())
        navigationController()->presentModalViewController(std::make_unique<MagicGifPicSetVC>(context_, chooser_, this));
}

void MagicGifPreviewVC::updateImageArray(std::vector<QImage> frames) {
    frames_ = std::move(frames);
    aligned_ = false;
    context_.magicState.maskCount = stillIndexFor(static_cast<int>(frames_.size()));
    restartLoop();
}

void MagicGifPreviewVC::restartLoop() {
    // Before loadView, player_ is null and this does nothing. The duration follows the new frame
    // count: 12 frames play in 1.8 s.
    if (player_) player_->animate(frames_, animationDuration());
}

QWidget* MagicGifPreviewVC::loadView() {
    auto* frame = new NVScreenFrame(tr("预览"), [this] { back(); });
    frame->navBar()->setRightButton(tr("下一步"), QStringLiteral("doneAction"), [this] { doneAction(); });
    const bool tall = nvui::screenHeight() >= 568;
    const int orientation = context_.magicState.picOrientation;
    player_ = new TurnedFrameView(orientation, frame->content());
    // Screens at least 568 points tall get a 288 x 384 player, moved down 50 points for
    // orientations 3 and 4; shorter screens get 240 x 320.
    player_->place(tall ? QRectF(16, 31 + ((orientation == 3 || orientation == 4) ? 50 : 0), 288, 384)
                        : QRectF(40, 20, 240, 320));
    nvui::setAccessible(player_, tr("连拍预览"), QStringLiteral("gifImageView"));
    auto* choose = new QPushButton(tr("选择图片"), frame->content());
    choose->setGeometry(nvui::ptRect(100, tall ? 424 : 352, 120, 36));
    nvui::setAccessible(choose, choose->text(), QStringLiteral("changePicSet:"));
    QObject::connect(choose, &QPushButton::clicked, choose, [this] { changePicSet(); });
    restartLoop();
    return frame;
}

}  // namespace nvapp::magic
