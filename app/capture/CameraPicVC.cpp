/*
 * Runs the burst camera screen. viewDidLoad reads the settings and schedules initCapture on the
 * next main-loop turn; initCapture picks the camera side, connects camera frames to captureOutput
 * and starts the camera, or shows an alert that leads back. Each frame updates the preview, and
 * while the control board is up and a pick is armed, one frame goes to m_queue to be cut.
 * appendCut adds results until capturePicCount_ is reached, then captureDone pushes the frame
 * selection screen. Album pictures or a dropped video are cut on the same queue and open the
 * editor. Each change ends in refreshView, so the view re-reads every getter.
 */
#include "app/capture/CameraPicVC.h"

#include "app/capture/CameraPicView.h"
#include "app/capture/CaptureSettings.h"
#include "app/capture/CapturedPicSetVC.h"
#include "app/capture/FrameCut.h"
#include "app/platform/MainLoop.h"
#include "app/shell/AppContext.h"
#include "engine/flow/Pictures.h"

namespace nvapp {

namespace {
// Settings keys are Latin-1 C string constants, and the settings store takes QString keys.
QString key(const char* k) { return QString::fromLatin1(k); }
}  // namespace

CameraPicVC::CameraPicVC(AppContext& context)
    : context_(context), capturePicCount_(capture::captureCountSetting(*context.platform.settings)) {
    // A full burst holds exactly capturePicCount_ images, so one reserve covers it.
    imageArray_.reserve(static_cast<std::size_t>(capturePicCount_));
}

// The pacing calls, the cutting jobs and the frame connection belong to this screen and go
// with it; the camera itself is shared and is stopped here only if this screen still feeds on
// it (a screen left through its back action has stopped it already).
CameraPicVC::~CameraPicVC() {
    if (activeToken_) context_.platform.notifications->removeObserver(activeToken_);
    if (frames_) {
        QObject::disconnect(frames_);
        camera().stop();
    }
}

CameraSource& CameraPicVC::camera() const { return *context_.platform.camera; }

QWidget* CameraPicVC::loadView() {
    auto* view = new capture::CameraPicView(*this);
    view_ = view;
    return view;
}

void CameraPicVC::viewDidLoad() {
    SettingsStore& settings = *context_.platform.settings;
    activeToken_ = context_.platform.notifications->addObserver(QStringLiteral("AppBecomeActive"),
                                                                 [this](const QVariantMap&) { turnOffTorch(); });
    timeValueChanged_ = false;
    picSize_ = static_cast<float>(settings.doubleValue(key(capture::kPicScale), capture::kDefaultPicScale));
    // Any stored mode other than 1 counts as automatic (0).
    caputeMode_ = settings.intValue(key(capture::kCaptureMode), 0) == 1 ? 1 : 0;
    cpatureShadowOn_ = static_cast<int>(settings.intValue(key(capture::kCaptureShadowOn), 1));
    durationValue_ = static_cast<float>(capture::captureTimeSetting(settings));
    // The interval spreads the frames so the first and last are the total time apart. For example,
    // 4 s over 24 frames gives 4 / 23, about 0.174 s between picks.
    capturedRate_ = durationValue_ / static_cast<float>(capturePicCount_ - 1);
    refreshView();
    checkCameraAuthorization();
}

// The desktop asks no permission: the camera (or the file played as one) is tried on the next
// turn of the main loop, and a camera that cannot be opened gets the alert.
void CameraPicVC::checkCameraAuthorization() {
    context_.platform.scheduler->callAfter(this, 0, [this] { initCapture(); });
}

void CameraPicVC::initCapture() {
    SettingsStore& settings = *context_.platform.settings;
    isFlashOn_ = false;
    // The back camera is used unless the stored value, trimmed, is exactly "0". A missing value
    // defaults to "1".
    isBackCamera_ = settings.stringValue(key(capture::kIsBackCamera), QStringLiteral("1")).trimmed() != QLatin1String("0");
    positionButtonShown_ = camera().hasFrontCamera();
    // These two lines bring the shared camera to the stored side. It switches to the front only
    // when a front camera exists and is not already active, and it switches back only when the
    // front is active.
    if (!isBackCamera_ && camera().hasFrontCamera() && !camera().isFrontCamera()) camera().switchCamera();
    if (isBackCamera_ && camera().isFrontCamera()) camera().switchCamera();
    // The connection is made only when none is held, so a repeated call does not deliver each
    // frame twice.
    if (!frames_) frames_ = QObject::connect(&camera(), &CameraSource::frame, this, [this](const QImage& picture) { captureOutput(picture); });
    if (!camera().start()) {
        const QString source = cameraSourceSetting(settings);
        // With no source configured, the message explains how to supply one. Otherwise it names
        // the source and the camera's own error text.
        const QString message =
            source.isEmpty()
                ? tr("没有找到可用的摄像头。可以选择一个视频文件或照片文件夹当作相机：启动时加上 --camera-source 路径，"
                     "或在设置 nvgif_camera_source 中填写路径。")
                : tr("无法打开相机来源“%1”：%2").arg(source, camera().errorString());
        context_.platform.alerts->showAlert(tr("无法启动相机"), message, {tr("我知道了")}, boundTo(this, [this](int) { back(); }));
        refreshView();
        return;
    }
    // The torch button is offered only on the back camera, and only when that camera has a torch.
    flashButtonShown_ = camera().hasTorch() && isBackCamera_;
    refreshView();
}

void CameraPicVC::captureOutput(const QImage& picture) {
    preview_ = picture;
    if (view_) view_->showPreview(picture);
    // A frame is taken only while the board is up and a pick is armed. Disarming at once means one
    // armed pick yields at most one frame, whatever the camera's frame rate.
    if (!isControlBoardShowed_ || !bCapturedEnabled_) return;
    bCapturedEnabled_ = false;
    if (capturePicCount_ < capturedPicCount_) return;
    // The mirror flag is read when the frame arrives, not when the job runs, so a later camera
    // flip does not change this cut.
    const bool mirror = camera().isFrontCamera();
    m_queue.run([picture, mirror](nv::flow::JobProgress&) { return capture::cutCameraFrame(picture, mirror); }, {},
                [this](const QImage& frame) { appendCut(frame); });
}

void CameraPicVC::appendCut(const QImage& frame) {
    // A failed cut is dropped without re-arming. In automatic mode the next paced pick still
    // comes.
    if (frame.isNull()) {
        qWarning("could not scale image");
        return;
    }
    // The board goes down on cancel, and cuts already queued then finish into nothing here.
    if (!isControlBoardShowed_) return;
    if (static_cast<int>(imageArray_.size()) < capturePicCount_) {
        imageArray_.push_back(capture::toEngineImage(frame));
        lastFrame_ = frame;
        ++capturedPicCount_;
        updateUI();
    }
    // Reaching the count ends the burst on its own. For example, the 18th cut of an 18-frame burst
    // calls captureDone(false), which counts no click.
    if (static_cast<int>(imageArray_.size()) == capturePicCount_) {
        bCapturedEnabled_ = false;
        captureDone(false);
    }
}

void CameraPicVC::updateUI() { refreshView(); }

QString CameraPicVC::picNumberTitle() const {
    // The title counts frames still to take during a burst and the full count otherwise. For
    // example, 24 with 5 taken shows "19张".
    return tr("%1张").arg(capturePicCount_ - (isControlBoardShowed_ ? capturedPicCount_ : 0));
}

// The width grows linearly with the frames taken. For example, 6 of 24 gives 6 * 216 / 24 = 54
// points.
double CameraPicVC::progressWidth() const { return capturedPicCount_ * kProgressWidth / capturePicCount_; }

QImage CameraPicVC::shadowImage() const {
    // The ghost of the last frame helps line up shots, and it appears only in manual mode with the
    // shadow setting on.
    if (caputeMode_ == 1 && capturedPicCount_ >= 1 && cpatureShadowOn_ == 1) return lastFrame_;
    return {};
}

QString CameraPicVC::startButtonTitle() const {
    return isControlBoardShowed_ && !isCaputrePaused_ && caputeMode_ == 0 ? tr("暂停") : tr("拍摄");
}

void CameraPicVC::pickPicWithRate() {
    // Pacing stops while an automatic burst is paused and once the burst is full. In manual mode
    // only fullness stops a pick.
    if ((isCaputrePaused_ && caputeMode_ == 0) || capturedPicCount_ >= capturePicCount_) return;
    bCapturedEnabled_ = true;
    if (caputeMode_ != 0) return;
    // The interval is rounded to whole milliseconds. For example, 0.1739 s becomes 174 ms.
    const int delayMs = static_cast<int>(capturedRate_ * 1000.0f + 0.5f);
    // At most one paced call is pending at a time.
    cancelPacing();
    pacingCall_ = context_.platform.scheduler->callAfter(this, delayMs, [this] {
        // The id is cleared before re-arming, so the cancelPacing inside the next pickPicWithRate
        // does not cancel the call that is already running.
        pacingCall_ = 0;
        pickPicWithRate();
    });
}

void CameraPicVC::cancelPacing() {
    // A zero id means nothing is pending.
    if (pacingCall_) context_.platform.scheduler->cancel(pacingCall_);
    pacingCall_ = 0;
}

void CameraPicVC::caputreStart() {
    context_.clicks.increaseCountForIndex(QStringLiteral("27"));
    picNumberViewShown_ = false;
    isControlBoardShowed_ = true;
    refreshView();
    startRecord();
}

void CameraPicVC::startRecord() {
    // Each press first drops the pending pick and any queued cuts, so a cut still in flight when
    // pausing is lost and is never appended.
    cancelPacing();
    m_queue.cancelAll();
    if (!isControlBoardShowed_) return;
    if (!camera().isRunning()) camera().start();
    // Settings stay locked from the first press until resetPick.
    settingEnabled_ = false;
    // In automatic mode each press toggles pause. The first press after caputreStart turns the
    // initial paused state into running.
    if (caputeMode_ == 0) pauseOrResumePick();
    // A fresh burst starts from an empty list. A resumed one keeps its frames.
    if (capturedPicCount_ == 0) imageArray_.clear();
    pickPicWithRate();
    refreshView();
}

void CameraPicVC::pauseOrResumePick() {
    // A click is counted only when a running burst is paused, not when it resumes.
    if (!isCaputrePaused_) context_.clicks.increaseCountForIndex(QStringLiteral("28"));
    isCaputrePaused_ = !isCaputrePaused_;
}

void CameraPicVC::resetPick() {
    isCaputrePaused_ = true;
    capturedPicCount_ = 0;
    imageArray_.clear();
    lastFrame_ = QImage();
    settingEnabled_ = true;
    refreshView();
}

void CameraPicVC::cancel(bool byUser) {
    if (byUser) context_.clicks.increaseCountForIndex(QStringLiteral("29"));
    // Hiding the board first makes appendCut discard cuts still queued, since cancel does not
    // clear m_queue.
    isControlBoardShowed_ = false;
    bCapturedEnabled_ = false;
    cancelPacing();
    resetPick();
}

void CameraPicVC::captureDone(bool byUser) {
    // The same two-frame minimum as isDoneEnabled also guards the automatic call from appendCut.
    if (imageArray_.size() < 2) return;
    if (byUser) context_.clicks.increaseCountForIndex(QStringLiteral("22"));
    if (timeValueChanged_) {
        context_.clicks.increaseCountForIndex(QStringLiteral("2104"));
        timeValueChanged_ = false;
    }
    if (isFlashOn_) swapTorch();
    // The flag makes viewWillAppear reset the burst and restart the camera when this screen shows
    // again.
    isNeedReset_ = true;
    camera().stop();
    cancelPacing();
    m_queue.cancelAll();
    bCapturedEnabled_ = false;
    refreshView();
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(std::make_unique<CapturedPicSetVC>(context_, imageArray_));
}

void CameraPicVC::viewWillAppear() {
    if (isNeedReset_) {
        // Passing false resets without counting a cancel click.
        cancel(false);
        isNeedReset_ = false;
        if (!camera().isRunning()) camera().start();
    }
    // After the album's pictures went to the editor, coming back reopens the picker on the next
    // loop turn.
    if (isNeededRestartAlbum_) context_.platform.scheduler->callAfter(this, 0, [this] { pickFromAlbum(); });
}

void CameraPicVC::showPicNumberView() {
    context_.clicks.increaseCountForIndex(QStringLiteral("25"));
    // The click is counted even when refused. During a burst the panel can be closed but not
    // opened.
    if (!picNumberViewShown_ && isControlBoardShowed_) return;
    picNumberViewShown_ = !picNumberViewShown_;
    refreshView();
}

void CameraPicVC::changePicNumber(int tag) {
    static constexpr int kCounts[] = {18, 21, 24};
    static const char* const kCodes[] = {"251", "252", "253"};
    // The count is fixed during a burst. Tags outside 0 to 2 are ignored, and 0, 1 and 2 map to
    // 18, 21 and 24 frames.
    if (isControlBoardShowed_ || tag < 0 || tag > 2) return;
    context_.clicks.increaseCountForIndex(QString::fromLatin1(kCodes[tag]));
    capturePicCount_ = kCounts[tag];
    context_.platform.settings->setString(key(capture::kCaptureCount), QString::number(capturePicCount_));
    picNumberViewShown_ = false;
    refreshView();
}

void CameraPicVC::silderValueChanged(float value) {
    timeValueChanged_ = true;
    durationValue_ = value;
    // The rate uses the current count. For example, 6 s over 21 frames gives 0.3 s.
    capturedRate_ = value / static_cast<float>(capturePicCount_ - 1);
    context_.platform.settings->setValue(key(capture::kCaptureTime), QVariant(static_cast<double>(value)));
    refreshView();
}

void CameraPicVC::tabSetting() {
    // A click is counted only when opening the panel.
    if (!settingViewShown_) context_.clicks.increaseCountForIndex(QStringLiteral("210"));
    settingViewShown_ = !settingViewShown_;
    refreshView();
}

void CameraPicVC::segmentedControl(int control, int index) {
    SettingsStore& settings = *context_.platform.settings;
    if (control == kSizeControl) {
        // For the size control, index 1 chooses 220 points and any other index chooses 160. Every
        // control other than kSizeControl is treated as the mode control.
        context_.clicks.increaseCountForIndex(index == 1 ? QStringLiteral("2102") : QStringLiteral("2101"));
        picSize_ = index == 1 ? 220.0f : 160.0f;
        settings.setValue(key(capture::kPicScale), QVariant(static_cast<double>(picSize_)));
    } else {
        context_.clicks.increaseCountForIndex(index == 1 ? QStringLiteral("2105") : QStringLiteral("2103"));
        caputeMode_ = index == 1 ? 1 : 0;
        settings.setInt(key(capture::kCaptureMode), caputeMode_);
    }
    refreshView();
}

void CameraPicVC::flipClicked() {
    context_.clicks.increaseCountForIndex(QStringLiteral("24"));
    swapCamera();
}

void CameraPicVC::swapCamera() {
    // Without a front camera there is nothing to switch to, and the button is hidden by
    // initCapture.
    if (!camera().hasFrontCamera()) return;
    isBackCamera_ = !isBackCamera_;
    const bool wasFront = camera().isFrontCamera();
    camera().stop();
    // The setting records the side being switched to. Leaving the back camera stores "0", leaving
    // the front stores "1".
    if (!wasFront) {
        flashButtonShown_ = false;
        context_.platform.settings->setString(key(capture::kIsBackCamera), QStringLiteral("0"));
    } else {
        context_.platform.settings->setString(key(capture::kIsBackCamera), QStringLiteral("1"));
    }
    camera().switchCamera();
    // The torch button reappears only when switching back to a back camera that has a torch.
    if (wasFront) flashButtonShown_ = camera().hasTorch() && isBackCamera_;
    camera().start();
    refreshView();
}

void CameraPicVC::flashClicked() {
    context_.clicks.increaseCountForIndex(QStringLiteral("23"));
    swapTorch();
}

void CameraPicVC::swapTorch() {
    // On the front camera or without a torch, the flag stays unchanged.
    if (camera().isFrontCamera() || !camera().hasTorch()) return;
    isFlashOn_ = !isFlashOn_;
    camera().setTorchOn(isFlashOn_);
    refreshView();
}

void CameraPicVC::turnOffTorch() {
    // This runs on the AppBecomeActive notification, and it turns the torch off only when the
    // torch button is offered.
    if (!flashButtonShown_) return;
    isFlashOn_ = false;
    camera().setTorchOn(false);
    refreshView();
}

void CameraPicVC::pickFromAlbum() {
    context_.clicks.increaseCountForIndex(QStringLiteral("26"));
    if (isFlashOn_) swapTorch();
    camera().stop();
    resetPick();
    // The flag is cleared here and set again only when chosen pictures reach the editor.
    isNeededRestartAlbum_ = false;
    context_.platform.photoPicker->pickPhotos(this, capture::kMaxAlbumPhotos,
                                              [this](const QStringList& paths) { picturesChosen(paths); });
}

void CameraPicVC::picturesChosen(const QStringList& paths) {
    // A cancelled picker restarts the camera, unless the screen is being left.
    if (paths.isEmpty()) {  // the picker was cancelled
        isNeededRestartAlbum_ = false;
        if (!leaving_ && !camera().isRunning()) camera().start();
        return;
    }
    resetPick();
    const QStringList chosen = paths.mid(0, capture::kMaxAlbumPhotos);
    // A video gives a burst as the automatic mode would shoot it: the chosen number of frames
    // spread over the chosen total time.
    const bool video = chosen.size() == 1 && nv::flow::isVideoPath(chosen.front().toStdString());
    // The count and the time are copied now, so changes made while the job runs do not affect it.
    const int count = capturePicCount_;
    const double seconds = durationValue_;
    m_queue.run(
        [chosen, video, count, seconds](nv::flow::JobProgress& progress) {
            if (video) return capture::cutVideoFile(chosen.front(), count, seconds);
            std::vector<nv::Image> frames;
            for (const QString& path : chosen) {
                if (progress.cancelled()) break;
                nv::Image frame = capture::cutPictureFile(path);
                // Unreadable pictures are skipped, and the job returns what it has when cancelled.
                if (!frame.isNull()) frames.push_back(std::move(frame));
            }
            return frames;
        },
        {},
        [this](std::vector<nv::Image> frames) {
            imageArray_ = std::move(frames);
            // Fewer than two usable frames make no GIF, so the camera resumes.
            if (imageArray_.size() < 2) {
                imageArray_.clear();
                if (!camera().isRunning()) camera().start();
                refreshView();
                return;
            }
            context_.data.addOpenImageTimes();
            isNeededRestartAlbum_ = true;
            capture::openEditor(context_, *this, imageArray_);
        });
}

void CameraPicVC::back() {
    context_.clicks.increaseCountForIndex(QStringLiteral("21"));
    // This stops a late picker cancel from restarting the camera.
    leaving_ = true;
    cancelPacing();
    QObject::disconnect(frames_);
    // Clearing the connection tells the destructor that the camera is already stopped.
    frames_ = {};
    camera().stop();
    goBack();
}

// Closing the window leaves the camera as the back button would, without counting a click.
void CameraPicVC::windowClosing() {
    // frames_ stays connected, so the destructor still disconnects it and stops the camera.
    leaving_ = true;
    cancelPacing();
    camera().stop();
    Screen::windowClosing();
}

void CameraPicVC::refreshView() {
    // view_ is null before loadView and after the view is destroyed.
    if (view_) view_->sync();
}

}  // namespace nvapp
