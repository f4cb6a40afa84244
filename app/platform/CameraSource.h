#pragma once
// The camera as the capture screens see it: pictures delivered on the main thread to one frame
// handler, at most maxFramesPerSecond() of them (frames that come sooner are dropped, as a
// capture output discards late frames), a torch, and a front and a back camera.
//
//   QtCameraSource     the desktop's camera through Qt Multimedia
//   FileCameraSource   a video file or a folder of photos played as the camera, looping
//   ManualCameraSource the double: a test hands it frames one by one

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QMediaPlayer;
class QVideoSink;
class QVideoFrame;

namespace nvapp {

// Admits events at most `fps` times a second given their times in milliseconds.
class FrameRateLimiter {
public:
    explicit FrameRateLimiter(int fps = 15) { setFramesPerSecond(fps); }
    void setFramesPerSecond(int fps);  // at least 1
    int framesPerSecond() const { return fps_; }
    // True when a frame at `ms` may pass (and then counts as the last one passed).
    bool admit(qint64 ms);
    void reset() { last_ = -1; }

private:
    int fps_ = 15;
    qint64 last_ = -1;
};

class CameraSource : public QObject {
    Q_OBJECT

public:
    using FrameHandler = std::function<void(const QImage&)>;
    explicit CameraSource(QObject* parent = nullptr) : QObject(parent) {}

    // Starts delivering frames. False (with errorString()) when no camera can be opened.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual QString errorString() const { return error_; }

    virtual bool hasTorch() const = 0;
    virtual void setTorchOn(bool on) = 0;
    virtual bool isTorchOn() const = 0;
    virtual bool hasFrontCamera() const = 0;
    virtual bool isFrontCamera() const = 0;
    // Switches between the front and the back camera; false when there is no other camera.
    virtual bool switchCamera() = 0;

    // The handler receives every admitted frame on the main thread. Screens use the frame()
    // signal instead, connected with themselves as context, so a screen that has gone is never
    // handed a frame and two screens never take each other's handler away.
    void setFrameHandler(FrameHandler handler) { handler_ = std::move(handler); }
    void setMaxFramesPerSecond(int fps) { limiter_.setFramesPerSecond(fps); }
    int maxFramesPerSecond() const { return limiter_.framesPerSecond(); }
    // Frames handed to the handler since the source was made.
    int deliveredFrames() const { return delivered_; }

Q_SIGNALS:
    // Every admitted frame, on the main thread, before frameDelivered().
    void frame(const QImage& picture);
    void frameDelivered();

protected:
    // Passes a frame taken at `ms` (a monotonic time) to the handler unless it comes too soon.
    // Returns whether it passed.
    bool offerFrame(const QImage& frame, qint64 ms);
    void setError(const QString& error) { error_ = error; }
    void resetRate() { limiter_.reset(); }

private:
    FrameHandler handler_;
    FrameRateLimiter limiter_;
    QString error_;
    int delivered_ = 0;
};

// The desktop camera: QCamera into a QVideoSink through a QMediaCaptureSession.
class QtCameraSource final : public CameraSource {
    Q_OBJECT

public:
    explicit QtCameraSource(QObject* parent = nullptr);
    ~QtCameraSource() override;
    bool start() override;
    void stop() override;
    bool isRunning() const override;
    bool hasTorch() const override;
    void setTorchOn(bool on) override;
    bool isTorchOn() const override;
    bool hasFrontCamera() const override;
    bool isFrontCamera() const override { return front_; }
    bool switchCamera() override;

private:
    bool open(bool front);
    void onFrame(const QVideoFrame& frame);
    // Made on first use, so that a program that never opens the camera never starts the
    // multimedia back end.
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QCamera> camera_;
    QVideoSink* sink_ = nullptr;
    QElapsedTimer clock_;
    bool front_ = false;
};

// A video file, or a folder of photos, played as the camera (at most 15 frames a second),
// looping; a stand-in for machines without a camera and for demonstrations. Neither torch nor
// front camera.
class FileCameraSource final : public CameraSource {
    Q_OBJECT

public:
    // `path` is a video file or a folder; the folder's pictures (.jpg, .jpeg, .png) play in name
    // order.
    explicit FileCameraSource(QString path, QObject* parent = nullptr);
    ~FileCameraSource() override;
    bool start() override;
    void stop() override;
    bool isRunning() const override { return running_; }
    bool hasTorch() const override { return false; }
    void setTorchOn(bool) override {}
    bool isTorchOn() const override { return false; }
    bool hasFrontCamera() const override { return false; }
    bool isFrontCamera() const override { return false; }
    bool switchCamera() override { return false; }

    static constexpr int kMaxFramesPerSecond = 15;
    // The pictures of a folder in play order.
    static QStringList picturesIn(const QString& folder);

private:
    void showNextPhoto();
    QString path_;
    QStringList photos_;
    int next_ = 0;
    QTimer photoTimer_;
    std::unique_ptr<QMediaPlayer> player_;
    QVideoSink* sink_ = nullptr;
    QElapsedTimer clock_;
    bool running_ = false;
};

// The double: frames come only from deliver(); the features are whatever the test sets.
class ManualCameraSource final : public CameraSource {
    Q_OBJECT

public:
    explicit ManualCameraSource(QObject* parent = nullptr) : CameraSource(parent) {}
    bool start() override {
        ++starts;
        running_ = available;
        if (!available) setError(QStringLiteral("no camera"));
        return available;
    }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    bool hasTorch() const override { return torch; }
    void setTorchOn(bool on) override { torchOn_ = torch && on; }
    bool isTorchOn() const override { return torchOn_; }
    bool hasFrontCamera() const override { return frontCamera; }
    bool isFrontCamera() const override { return front_; }
    bool switchCamera() override {
        if (!frontCamera) return false;
        front_ = !front_;
        return true;
    }
    // Offers a frame taken at `ms`; ignored while stopped.
    void deliver(const QImage& frame, qint64 ms) {
        if (running_) offerFrame(frame, ms);
    }

    bool available = true;
    bool torch = false;
    bool frontCamera = false;
    int starts = 0;

private:
    bool running_ = false;
    bool torchOn_ = false;
    bool front_ = false;
};

}  // namespace nvapp
