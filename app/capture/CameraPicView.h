#pragma once
// The camera screen's widgets, laid out in points. The view only shows the controller's state
// (sync) and passes the user's actions on; dropping photos on it starts the album flow.

#include <QImage>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace nvapp {

class CameraPicVC;
class NVGUISegmentedControl;
class NVScreenFrame;
class NVSlider;

namespace capture {

// The live picture (aspect fill) with the ghost of the last frame over it.
class CameraPreview final : public QWidget {
public:
    explicit CameraPreview(QWidget* parent);
    void setPicture(const QImage& picture);
    void setShadow(const QImage& shadow, double alpha);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage picture_;
    QImage shadow_;
    double alpha_ = 0.25;
};

class CameraPicView final : public QWidget {
public:
    explicit CameraPicView(CameraPicVC& controller);
    void sync();
    void showPreview(const QImage& picture);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPreview(QWidget* content);
    void buildIdleControls(QWidget* content);
    void buildCaptureControls(QWidget* content);
    void buildSettings();
    CameraPicVC& vc_;
    NVScreenFrame* frame_;
    QAbstractButton* settingButton_ = nullptr;
    CameraPreview* captureContentView_ = nullptr;
    QWidget* progressView_ = nullptr;
    QAbstractButton* positionButton_ = nullptr;
    QAbstractButton* flashButton_ = nullptr;
    QAbstractButton* picNumberButton_ = nullptr;
    QWidget* picNumberView_ = nullptr;
    QAbstractButton* showConrolButton_ = nullptr;
    QAbstractButton* albumButton_ = nullptr;
    QWidget* captureControlView_ = nullptr;
    QAbstractButton* startButton_ = nullptr;
    QAbstractButton* doneButton_ = nullptr;
    QWidget* settingView_ = nullptr;
    NVGUISegmentedControl* sizeSegCtrl_ = nullptr;
    NVGUISegmentedControl* modeSegCtrl_ = nullptr;
    QWidget* timeControlView_ = nullptr;
    NVSlider* durationSlider_ = nullptr;
    QLabel* captureTimeLabel_ = nullptr;
    QLabel* manualLabel_ = nullptr;
};

}  // namespace capture
}  // namespace nvapp
