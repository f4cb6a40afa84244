/*
 * Runs a timed burst capture over the shared camera. A repeating scheduler tick grants one
 * capture, and the next camera picture spends it by appending a magic frame to frames_. Camera
 * pictures arrive through a signal connection made in the constructor, and they feed the
 * viewfinder whether or not a burst is running. Start, pause, cancel and done change the paused_,
 * controlPanelShown_ and captureAllowed_ flags, and refreshView copies the counts and flags onto
 * the widgets once loadView has created them. Done, whether pressed or reached at the frame count,
 * stops the camera and pushes the preview with a copy of the burst; needsReset_ then makes the
 * next appearance clear it.
 */
#include "app/magic/MagicGifVC.h"

#include <QLabel>
#include <QPushButton>

#include "app/capture/CaptureSettings.h"
#include "app/magic/MagicFrames.h"
#include "app/magic/MagicGifPreviewVC.h"
#include "app/magic/StateManager.h"
#include "app/platform/CameraSource.h"
#include "app/platform/MainLoop.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Controls.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

namespace nvapp::magic {

MagicGifVC::MagicGifVC(AppContext& context)
    : context_(context), state_(context.magicState), interval_(captureInterval(state_.magicGifFrameNum())) {
    showTip_ = context_.platform.settings->boolValue(kTipRemindKey, true);
    // A negative count reserves nothing.
    frames_.reserve(static_cast<std::size_t>(std::max(0, frameCount())));
    // The frames reach this screen through a connection that goes with it.
    QObject::connect(context_.platform.camera, &CameraSource::frame, this,
                     [this](const QImage& picture) { onCameraPicture(picture); });
}

MagicGifVC::~MagicGifVC() = default;

int MagicGifVC::frameCount() const { return state_.magicGifFrameNum(); }

QString MagicGifVC::counterText() const { return QStringLiteral("%1/%2").arg(capturedCount()).arg(frameCount()); }

// A zero frame count returns 0 instead of dividing; 5 of 20 gives 0.25.
double MagicGifVC::progress() const { return frameCount() > 0 ? double(capturedCount()) / frameCount() : 0; }

void MagicGifVC::startCamera() {
    CameraSource* camera = context_.platform.camera;
    // Nothing happens if the camera is already running or starts now; only a failed start raises
    // the permission alert, whose button leaves the screen.
    if (camera->isRunning() || camera->start()) return;
    context_.platform.alerts->showAlert(tr("无法启动相机"),
                                        tr("请为NuvatGIF开放相机权限：手机设置-隐私-相机-NuvatGIF（打开）"),
                                        {tr("我知道了")}, boundTo(this, [this](int) { back(); }));
}

void MagicGifVC::viewWillAppear() {
    startCamera();
    // needsReset_ is set only by captureDone, so returning from the preview clears the old burst
    // and resets the controls.
    if (needsReset_) cancel(false);
}

// Only the tick stops here; the camera keeps running.
void MagicGifVC::viewWillDisappear() { cancelTick(); }

void MagicGifVC::caputreStart() {
    context_.clicks.increaseCountForIndex("65");
    // The first start turns the tip off permanently.
    if (showTip_) {
        context_.platform.settings->setString(kTipRemindKey, "0");
        showTip_ = false;
    }
    state_.picOrientation = deviceOrientation();
    paused_ = false;
    controlPanelShown_ = true;
    // Allowing capture immediately makes the very next camera picture a frame, with no wait for a
    // full interval; pressing again mid-burst grants one more frame and restarts the interval.
    captureAllowed_ = true;
    scheduleTick();
    refreshView();
}

int MagicGifVC::deviceOrientation() const {
    if (deviceOrientation_) return *deviceOrientation_;
    // An orientation set explicitly wins; otherwise the last camera picture decides, and with no
    // picture yet the result is 1.
    return lastPicture_.isNull() ? 1 : orientationOfPicture(lastPicture_);
}

void MagicGifVC::pauseOrResumePick() {
    // Ignored until a burst has started. Resuming grants no capture by itself: the next frame
    // comes from the rescheduled tick, or from an allowance left unspent when the burst was
    // paused.
    if (!controlPanelShown_) return;
    paused_ = !paused_;
    if (paused_) cancelTick();
    else scheduleTick();
    refreshView();
}

// Returns to the state before any start: no frames, paused, control panel hidden, and no pending
// capture or reset.
void MagicGifVC::cancel(bool sender) {
    (void)sender;  // counted whether pressed or run on return from the preview
    context_.clicks.increaseCountForIndex("67");
    cancelTick();
    frames_.clear();
    paused_ = true;
    controlPanelShown_ = false;
    needsReset_ = false;
    captureAllowed_ = false;
    refreshView();
}

void MagicGifVC::captureDone(bool sender) {
    // With fewer than two frames this does nothing, matching isDoneEnabled; an automatic done
    // (sender false) counts no click.
    if (capturedCount() < 2) return;
    if (sender) context_.clicks.increaseCountForIndex("62");
    CameraSource* camera = context_.platform.camera;
    if (camera->isTorchOn()) camera->setTorchOn(false);
    // Set before pushing so that the next viewWillAppear, on return from the preview, resets this
    // screen.
    needsReset_ = true;
    cancelTick();
    captureAllowed_ = false;
    camera->stop();
    if (navigationController())
        navigationController()->pushViewController(std::make_unique<MagicGifPreviewVC>(context_, frames_));
}

void MagicGifVC::back() {
    context_.clicks.increaseCountForIndex("61");
    cancelTick();
    context_.platform.camera->stop();
    goBack();
}

// Closing the window leaves the camera as the back button would, without counting a click.
void MagicGifVC::windowClosing() {
    cancelTick();
    context_.platform.camera->stop();
    Screen::windowClosing();
}

void MagicGifVC::flipClicked() {
    context_.clicks.increaseCountForIndex("64");
    CameraSource* camera = context_.platform.camera;
    // Stored as the burst camera stores it ("0" front, "1" back), which is where it is read.
    if (camera->switchCamera())
        context_.platform.settings->setString(capture::kIsBackCamera,
                                              camera->isFrontCamera() ? QStringLiteral("0") : QStringLiteral("1"));
}

void MagicGifVC::flashClicked() {
    context_.clicks.increaseCountForIndex("63");
    CameraSource* camera = context_.platform.camera;
    camera->setTorchOn(!camera->isTorchOn());
}

void MagicGifVC::tabSetting() {
    settingsShown_ = !settingsShown_;
    // The click is counted only when the panel opens.
    if (settingsShown_) context_.clicks.increaseCountForIndex("66");
    refreshView();
}

void MagicGifVC::showTutorial() {
    context_.platform.camera->setTorchOn(false);
    context_.platform.settings->setString(kTipRemindKey, "0");
    showTip_ = false;
    context_.clicks.increaseCountForIndex("68");
    if (navigationController())
        navigationController()->presentModalViewController(
            context_.screens.tutorial.make(context_, tr("教程")));
    refreshView();
}

void MagicGifVC::sizeSelected(int segment) {
    // Any segment other than 0 selects the larger size.
    state_.setPicSize(segment == 0 ? 150.0f : 180.0f);
    context_.clicks.increaseCountForIndex(segment == 0 ? "661" : "662");
}

void MagicGifVC::frameCountClicked(int index) {
    // Indexes outside the options table are ignored.
    if (index < 0 || index >= state_.magicGifOptionsLength()) return;
    state_.setMagicGifFrameNum(state_.options()[static_cast<std::size_t>(index)]);
    // The pace stays as computed when the screen loaded.
    refreshView();
}

void MagicGifVC::onCameraPicture(const QImage& picture) {
    // Every picture updates lastPicture_ and the viewfinder, even while paused or idle.
    lastPicture_ = picture;
    QImage frame = magicFrameFromPicture(picture, context_.platform.camera->isFrontCamera());
    // The viewfinder shows the frame the way the later screens will turn it.
    if (preview_ && !frame.isNull())
        preview_->setPixmap(QPixmap::fromImage(uprightFrame(frame, orientationOfPicture(picture))
                                                   .scaled(preview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    if (paused_ || !captureAllowed_ || capturedCount() >= frameCount()) return;
    // The allowance is spent before the null check, so a frame that fails to scale loses its tick.
    captureAllowed_ = false;
    if (frame.isNull()) {
        qWarning("could not scale image");
        return;
    }
    frames_.push_back(std::move(frame));
    refreshView();
    // Reaching the frame count ends the burst as if done were pressed, but counts no click.
    if (capturedCount() >= frameCount()) captureDone(false);
}

void MagicGifVC::scheduleTick() {
    cancelTick();
    // The delay is rounded to the nearest millisecond: an interval of 0.2 s gives 200.5, which
    // truncates to 200 ms.
    tick_ = context_.platform.scheduler->callAfter(this, static_cast<int>(interval_ * 1000 + 0.5), [this] {
        // The tick has already fired, so its id is dropped before anything can try to cancel it.
        tick_ = -1;
        if (paused_) return;
        // This is a flag, not a counter, so ticks that pass with no camera picture do not
        // accumulate captures.
        captureAllowed_ = true;
        scheduleTick();
    });
}

void MagicGifVC::cancelTick() {
    if (tick_ >= 0) context_.platform.scheduler->cancel(tick_);
    tick_ = -1;
}

QWidget* MagicGifVC::loadView() {
    auto* frame = new NVScreenFrame(tr("魔法GIF"), [this] { back(); });
    // Setting view_ enables refreshView, which returns immediately before loadView has run.
    view_ = frame;
    done_ = frame->navBar()->setRightButton(tr("完成"), QStringLiteral("captureDone:"), [this] { captureDone(true); });
    QWidget* c = frame->content();
    auto* previewLabel = new QLabel(c);
    previewLabel->setGeometry(nvui::ptRect(40, 18, 240, 320));
    previewLabel->setStyleSheet("background:#222");
    previewLabel->setAlignment(Qt::AlignCenter);
    nvui::setAccessible(previewLabel, tr("取景"), QStringLiteral("previewLayer"));
    preview_ = previewLabel;

    counter_ = new QLabel(c);
    counter_->setGeometry(nvui::ptRect(40, 342, 120, 20));
    nvui::setAccessible(counter_, tr("已拍张数"), QStringLiteral("countLabel"));
    progressBar_ = new NVProgressView(c);
    progressBar_->setGeometry(nvui::ptRect(160, 350, 120, 6));
    nvui::setAccessible(progressBar_, tr("进度"), QStringLiteral("progressView"));

    struct ButtonLayout {
        QString text;
        const char* field;
        void (MagicGifVC::*action)();
        QRect rect;
    };
    // The cancel row has no action because cancel takes a bool; the loop wires it to cancel(true)
    // instead.
    const ButtonLayout buttons[] = {
        {tr("开始"), "caputreStart:", &MagicGifVC::caputreStart, nvui::ptRect(120, 366, 80, 40)},
        {tr("暂停"), "startRecord:", &MagicGifVC::pauseOrResumePick, nvui::ptRect(210, 366, 50, 40)},
        {tr("取消"), "cancel:", nullptr, nvui::ptRect(60, 366, 50, 40)},
        {tr("翻转"), "flipClicked:", &MagicGifVC::flipClicked, nvui::ptRect(230, 22, 46, 30)},
        {tr("闪光灯"), "flashClicked:", &MagicGifVC::flashClicked, nvui::ptRect(44, 22, 56, 30)},
        {tr("设置"), "tabSetting:", &MagicGifVC::tabSetting, nvui::ptRect(266, 366, 50, 40)},
        {tr("教程"), "showTutorial:", &MagicGifVC::showTutorial, nvui::ptRect(4, 366, 50, 40)},
    };
    for (const ButtonLayout& s : buttons) {
        auto* b = new QPushButton(s.text, c);
        b->setGeometry(s.rect);
        nvui::setAccessible(b, s.text, QString::fromLatin1(s.field));
        if (s.action) QObject::connect(b, &QPushButton::clicked, b, [this, a = s.action] { (this->*a)(); });
        else QObject::connect(b, &QPushButton::clicked, b, [this] { cancel(true); });
        // The start button is identified by its accessibility name so that refreshView can relabel
        // it.
        if (QString::fromLatin1(s.field) == "caputreStart:") start_ = b;
    }

    settings_ = new QWidget(c);
    settings_->setGeometry(nvui::ptRect(20, 200, 280, 130));
    settings_->setStyleSheet("background:rgba(255,255,255,230); border-radius:8px");
    auto* sizes = new NVGUISegmentedControl({tr("小图(150*200)"), tr("大图(180*240)")}, settings_);
    sizes->setGeometry(nvui::ptRect(10, 10, 260, 40));
    sizes->setSelectedSegmentIndex(state_.picSize() == 150 ? 0 : 1);
    sizes->onValueChanged = [this](int i) { sizeSelected(i); };
    nvui::setAccessible(sizes, tr("图片大小"), QStringLiteral("segmentedControl:didSelectSegmentAtIndex:"));
    const auto& options = state_.options();
    // The 260-point row is split evenly: with four options, each slot is 65 points and each button
    // 61 points wide.
    const double w = 260.0 / static_cast<double>(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto* b = new QPushButton(tr("%1张").arg(options[i]), settings_);
        b->setCheckable(true);
        b->setGeometry(nvui::ptRect(10 + w * static_cast<double>(i), 70, w - 4, 40));
        nvui::setAccessible(b, b->text(), QStringLiteral("buttonTabBar:clickedAtIndex:"));
        QObject::connect(b, &QPushButton::clicked, b, [this, i] { frameCountClicked(static_cast<int>(i)); });
        countButtons_.push_back(b);
    }
    refreshView();
    return frame;
}

void MagicGifVC::refreshView() {
    if (!view_) return;
    counter_->setText(counterText());
    progressBar_->setProgress(progress());
    // Once a burst has started, the start button is relabelled as the shoot button.
    start_->setText(controlPanelShown_ ? tr("拍摄") : tr("开始"));
    settings_->setVisible(settingsShown_);
    if (done_) done_->setEnabled(isDoneEnabled());
    // Only the button whose option equals the current frame count stays checked.
    for (std::size_t i = 0; i < countButtons_.size(); ++i)
        if (countButtons_[i]) countButtons_[i]->setChecked(state_.options()[i] == frameCount());
}

}  // namespace nvapp::magic
