#pragma once
// The burst camera screen. A live square preview; a burst takes g_capturePicCount frames,
// automatically at an even interval over the chosen total time or one per press (manual
// mode), each cut to 240 x 240 (mirrored for the front camera) on the screen's one-at-a-time
// cutting queue and appended on the main thread. A full burst, or done with at least two
// frames, opens the frame selection screen; the photo library (or photos or a video dropped on
// the window) goes to the editor directly.
//
// The burst length is a member here (capturePicCount), not process-wide state: it is read from
// the settings when the screen is made and changed by the count panel.

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "app/capture/CaptureSettings.h"
#include "app/flow/JobRunner.h"
#include "app/shell/Navigation.h"
#include "engine/core/Image.h"

class QAbstractButton;
class QLabel;

namespace nvapp {

struct AppContext;
class CameraSource;
class NVGUISegmentedControl;
class NVSlider;

namespace capture {
class CameraPreview;
class CameraPicView;
}  // namespace capture

class CameraPicVC final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(CameraPicVC)

public:
    explicit CameraPicVC(AppContext& context);
    ~CameraPicVC() override;
    QString screenName() const override { return QStringLiteral("CameraPicVC"); }

    static constexpr double kProgressWidth = 216;  // points, a full burst
    static constexpr double kShadowAlpha = 0.25;
    static constexpr float kMinCaptureTime = 2.0f;
    static constexpr float kMaxCaptureTime = static_cast<float>(capture::kMaxCaptureTime);
    static constexpr int kSizeControl = 0;  // which segmented control reports
    static constexpr int kModeControl = 1;

    // Actions.
    void caputreStart();
    void startRecord();
    void cancel(bool byUser = true);
    void captureDone(bool byUser = true);
    void pickFromAlbum();
    void showPicNumberView();
    void changePicNumber(int tag);
    void silderValueChanged(float value);
    void tabSetting();
    void flipClicked();
    void flashClicked();
    void back();
    void backRequested() override { back(); }
    void windowClosing() override;
    void segmentedControl(int control, int index);
    // Frames from the camera (main thread).
    void captureOutput(const QImage& picture);
    // Pictures (photo files) chosen in the picker or dropped on the window, in order; or one
    // video dropped on the window, which gives a burst of capturePicCount frames over the
    // automatic mode's total time.
    void picturesChosen(const QStringList& paths);

    // State, for the view and for tests.
    int capturePicCount() const { return capturePicCount_; }
    int capturedPicCount() const { return capturedPicCount_; }
    float capturedRate() const { return capturedRate_; }
    int caputeMode() const { return caputeMode_; }
    float picSize() const { return picSize_; }
    bool isCaputrePaused() const { return isCaputrePaused_; }
    bool isControlBoardShowed() const { return isControlBoardShowed_; }
    bool isCaptureEnabled() const { return bCapturedEnabled_; }
    bool isFlashOn() const { return isFlashOn_; }
    bool isBackCamera() const { return isBackCamera_; }
    bool isNeededRestartAlbum() const { return isNeededRestartAlbum_; }
    const std::vector<nv::Image>& imageArray() const { return imageArray_; }
    bool isDoneEnabled() const { return imageArray_.size() > 1; }
    // The count button's title: "%d张" with the frames still to take.
    QString picNumberTitle() const;
    double progressWidth() const;  // points
    // The ghost picture over the preview (null when none is shown).
    QImage shadowImage() const;
    bool isPicNumberViewShown() const { return picNumberViewShown_; }
    bool isSettingViewShown() const { return settingViewShown_; }
    bool isFlashButtonShown() const { return flashButtonShown_; }
    bool isPositionButtonShown() const { return positionButtonShown_; }
    bool isSettingButtonEnabled() const { return settingEnabled_; }
    int pendingCuts() const { return m_queue.pendingJobs(); }
    QString startButtonTitle() const;
    // The latest camera picture (the preview).
    const QImage& previewImage() const { return preview_; }

    void viewWillAppear() override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    friend class capture::CameraPicView;
    void checkCameraAuthorization();
    void initCapture();
    void pickPicWithRate();
    void pauseOrResumePick();
    void resetPick();
    void updateUI();
    void cancelPacing();
    void turnOffTorch();
    void swapCamera();
    void swapTorch();
    void appendCut(const QImage& frame);
    void refreshView();
    CameraSource& camera() const;

    AppContext& context_;
    int capturePicCount_;
    std::vector<nv::Image> imageArray_;
    QImage lastFrame_;
    QImage preview_;
    int capturedPicCount_ = 0;
    bool bCapturedEnabled_ = false;
    float capturedRate_ = 0.2f;
    float picSize_ = 220;
    int caputeMode_ = 0;
    int cpatureShadowOn_ = 1;
    bool timeValueChanged_ = false;
    bool isFlashOn_ = false;
    bool isBackCamera_ = true;
    bool isCaputrePaused_ = true;
    bool isNeedReset_ = false;
    bool isControlBoardShowed_ = false;
    bool isNeededRestartAlbum_ = false;
    bool picNumberViewShown_ = false;
    bool settingViewShown_ = false;
    bool flashButtonShown_ = false;
    bool positionButtonShown_ = false;
    bool settingEnabled_ = true;
    bool leaving_ = false;
    float durationValue_ = 4.0f;
    int pacingCall_ = 0;  // the next paced frame, cancelled by a pause, a cancel or done
    int activeToken_ = 0;
    QMetaObject::Connection frames_;  // the camera's frames to captureOutput, while capturing
    flow::JobRunner m_queue{this, QStringLiteral("cutQueue")};
    QPointer<capture::CameraPicView> view_;
};

}  // namespace nvapp
