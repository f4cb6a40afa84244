#pragma once
// The magic camera: shoots a portrait burst of 240 x 320 frames at a fixed pace (the burst
// spans 4 seconds), then pushes the burst preview. A settings panel switches the output size
// (150 / 180) and the frame count.

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <optional>
#include <vector>

#include "app/shell/Navigation.h"

class QAbstractButton;
class QLabel;
class QPushButton;

namespace nvapp {
struct AppContext;
class NVProgressView;
}  // namespace nvapp

namespace nvapp::magic {

class StateManager;

class MagicGifVC final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(MagicGifVC)

public:
    explicit MagicGifVC(AppContext& context);
    ~MagicGifVC() override;
    QString screenName() const override { return QStringLiteral("MagicGifVC"); }

    // Actions (sender = true when the user pressed a control).
    void caputreStart();
    void pauseOrResumePick();
    void cancel(bool sender);
    void captureDone(bool sender);
    void back();
    void backRequested() override { back(); }
    void windowClosing() override;
    void flipClicked();
    void flashClicked();
    void tabSetting();
    void showTutorial();
    void sizeSelected(int segment);       // segmentedControl:didSelectSegmentAtIndex:
    void frameCountClicked(int index);    // buttonTabBar:clickedAtIndex:

    // The device orientation read when a burst starts. Without one set, the camera's picture
    // stands for it (a desktop has no sensor): wider than tall is landscape (orientationOfPicture).
    void setDeviceOrientation(int orientation) { deviceOrientation_ = orientation; }
    int deviceOrientation() const;

    int capturedCount() const { return static_cast<int>(frames_.size()); }
    int frameCount() const;
    double interval() const { return interval_; }
    bool isPaused() const { return paused_; }
    bool isControlPanelShown() const { return controlPanelShown_; }
    bool isSettingsShown() const { return settingsShown_; }
    bool isTipGuideShown() const { return showTip_; }
    bool isDoneEnabled() const { return capturedCount() >= 2; }
    QString counterText() const;
    double progress() const;
    const std::vector<QImage>& frames() const { return frames_; }

    void viewWillAppear() override;
    void viewWillDisappear() override;

protected:
    QWidget* loadView() override;

private:
    void onCameraPicture(const QImage& picture);
    void scheduleTick();
    void cancelTick();
    void startCamera();
    void refreshView();

    AppContext& context_;
    StateManager& state_;
    std::vector<QImage> frames_;
    double interval_;
    bool paused_ = true;
    bool controlPanelShown_ = false;
    bool settingsShown_ = false;
    bool needsReset_ = false;
    bool showTip_ = true;
    bool captureAllowed_ = false;
    std::optional<int> deviceOrientation_;
    int tick_ = -1;  // the next capture tick, cancelled by a pause, a cancel or done
    QPointer<QWidget> view_;
    QPointer<QLabel> counter_;
    QPointer<QLabel> preview_;
    QPointer<QPushButton> start_;
    QPointer<QAbstractButton> done_;
    QPointer<QWidget> settings_;
    QPointer<NVProgressView> progressBar_;
    std::vector<QPointer<QPushButton>> countButtons_;
    QImage lastPicture_;
};

}  // namespace nvapp::magic
