#include "app/magic/MagicStylizeVC.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "app/magic/MagicFrames.h"
#include "app/magic/StateManager.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"
#include "engine/flow/EffectGifJob.h"

namespace nvapp::magic {

MagicStylizeVC::MagicStylizeVC(AppContext& context, std::vector<QImage> composed) : context_(context) {
    const int orientation = context_.magicState.picOrientation;
    rotatedImageArray_.reserve(composed.size());
    for (const QImage& f : composed) rotatedImageArray_.push_back(uprightFrame(f, orientation));
}

QSize MagicStylizeVC::outputSize() const {
    const QSize first = rotatedImageArray_.empty() ? QSize(kFrameWidth, kFrameHeight) : rotatedImageArray_[0].size();
    return magicOutputSize(context_.magicState.picSize(), first);
}

void MagicStylizeVC::selectedItem(int effect) {
    if (effect == effect_) return;
    effect_ = effect;
    changedSinceWrite_ = true;
}

void MagicStylizeVC::timeSliderChanged(float speed) {
    speed_ = speed;
    speedChanged_ = true;
    changedSinceWrite_ = true;
}

void MagicStylizeVC::changeOrder(int tag) {
    const auto wanted = tag == 0 ? nv::flow::FrameOrder::Forward : nv::flow::FrameOrder::Reverse;
    if (tag != 0 && tag != 1) return;
    context_.clicks.increaseCountForIndex(tag == 0 ? "94" : "95");
    if (wanted == order_) return;
    order_ = wanted;
    std::reverse(rotatedImageArray_.begin(), rotatedImageArray_.end());
    changedSinceWrite_ = true;
    refreshPreview();
}

void MagicStylizeVC::back() {
    context_.clicks.increaseCountForIndex("91");
    goBack();
}

void MagicStylizeVC::cancel() {
    context_.clicks.increaseCountForIndex("90");
    runner_.cancelAll();
}

void MagicStylizeVC::doneAction() {
    if (isWriting()) return;
    context_.clicks.increaseCountForIndex(speedChanged_ ? "93" : "92");
    if (!changedSinceWrite_ && !libraryName_.isEmpty()) return openSaveScreen();
    nv::flow::EffectGifRequest request;
    request.frames = toNvImages(rotatedImageArray_);
    request.effect = effect_;
    request.delay = std::max(1, nv::flow::delayForSpeed(speed_));
    request.outputSize = nv::SizeF{static_cast<float>(outputSize().width()), static_cast<float>(outputSize().height())};
    request.librarySize = librarySize();
    if (isViewLoaded()) {
        hud_ = new NVProgressHud(view(), tr("正在生成魔术GIF"));
        hud_->setProgress(0);
        hud_->onCancel = [this](NVProgressHud*) { cancel(); };
        hud_->show();
    }
    runner_.run([home = context_.platform.home, request](nv::flow::JobProgress& p) {
                    return nv::flow::runEffectGifJob(home, request, p);
                },
                [this](int percent, nv::flow::JobStage) {
                    if (hud_) hud_->setProgress(percent / 100.0);
                },
                [this](const nv::Result<nv::flow::EffectGifOutcome>& outcome) {
                    if (hud_) hud_->close();
                    if (!outcome) {
                        lastError_ = QString::fromStdString(outcome.error());
                        if (outcome.code() != nv::ErrorCode::Cancelled)
                            ShowAlertViewWithString(*context_.platform.alerts, lastError_);
                        return;
                    }
                    lastError_.clear();
                    libraryName_ = QString::fromStdString(outcome.value().libraryName);
                    changedSinceWrite_ = false;
                    context_.data.addSaveImageTimes();
                    context_.clicks.increaseCountForIndex(QString::number(effect_ == 0 ? 451 : effect_));
                    openSaveScreen();
                });
}

void MagicStylizeVC::openSaveScreen() {
    if (!navigationController() || !context_.screens.has(screens::kSaveScreen)) return;
    navigationController()->pushViewController(context_.screens.make(screens::kSaveScreen, libraryName_, context_));
}

void MagicStylizeVC::refreshPreview() {
    if (preview_ && !rotatedImageArray_.empty())
        preview_->setPixmap(QPixmap::fromImage(
            rotatedImageArray_.front().scaled(preview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QWidget* MagicStylizeVC::loadView() {
    auto* frame = new NVScreenFrame(tr("魔法GIF"), [this] { back(); });
    frame->navBar()->setRightButton(tr("完成"), QStringLiteral("doneAction"), [this] { doneAction(); });
    QWidget* c = frame->content();
    const bool upright = !rotatedImageArray_.empty() && rotatedImageArray_[0].width() <= rotatedImageArray_[0].height();
    preview_ = new QLabel(c);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setGeometry(upright ? nvui::ptRect(48, 9, 225, 300) : nvui::ptRect(10, 39, 300, 225));
    nvui::setAccessible(preview_, tr("预览"), QStringLiteral("gifImageView"));
    auto* speed = new NVSlider(c);
    speed->setRange(0.1f, 0.9f);
    speed->setValue(speed_);
    speed->setGeometry(nvui::ptRect(20, 320, 280, 26));
    speed->onValueChanged = [this](float v) { timeSliderChanged(v); };
    nvui::setAccessible(speed, tr("速度"), QStringLiteral("timeSliderChanged:"));
    auto* order = new NVGUISegmentedControl({tr("顺序"), tr("倒序")}, c);
    order->setGeometry(nvui::ptRect(60, 354, 200, 32));
    order->onValueChanged = [this](int i) { changeOrder(i); };
    nvui::setAccessible(order, tr("顺序"), QStringLiteral("changeOrder:"));
    refreshPreview();
    return frame;
}

}  // namespace nvapp::magic
