/*
 * Every frame, whether from a real camera, a video file or a photo folder, goes through
 * offerFrame. offerFrame drops frames that arrive within one interval of the last admitted one and
 * hands the rest to the handler and the frame signal. QtCameraSource builds its capture session
 * and sink lazily on first open and swaps the QCamera on each open or switch. FileCameraSource
 * either ticks a timer over the folder's photos or loops a media player into a sink. Both queue
 * sink frames onto the main thread and time them with an elapsed timer that start restarts
 * together with the rate limit.
 */
#include "app/platform/CameraSource.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>

namespace nvapp {

// Clamped so that zero or negative values still admit one frame a second.
void FrameRateLimiter::setFramesPerSecond(int fps) { fps_ = std::max(1, fps); }

bool FrameRateLimiter::admit(qint64 ms) {
    // A frame passes when at least one frame interval has gone by since the last one passed;
    // the interval is compared in microseconds so 15 fps means 66.67 ms, not 66 or 67.
    if (last_ >= 0 && (ms - last_) * 1000 * fps_ < 1000 * 1000) return false;
    last_ = ms;
    return true;
}

bool CameraSource::offerFrame(const QImage& frame, qint64 ms) {
    // Null images are rejected before the limiter, so they never become the last admitted frame.
    if (frame.isNull() || !limiter_.admit(ms)) return false;
    ++delivered_;
    if (handler_) handler_(frame);
    // this-> names the signal, which the parameter called frame hides.
    Q_EMIT this->frame(frame);
    Q_EMIT frameDelivered();
    return true;
}

namespace {

QCameraDevice deviceAt(bool front) {
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    for (const QCameraDevice& d : devices)
        if ((d.position() == QCameraDevice::FrontFace) == front) return d;
    // When every device faces front, a back request falls back to the default input.
    if (!front && !devices.isEmpty()) return QMediaDevices::defaultVideoInput();
    return {};
}

}  // namespace

QtCameraSource::QtCameraSource(QObject* parent) : CameraSource(parent) {}

QtCameraSource::~QtCameraSource() {
    stop();
    // camera_ is destroyed before session_, so detaching it here keeps the session from pointing
    // at a destroyed camera.
    if (session_) session_->setCamera(nullptr);
}

bool QtCameraSource::open(bool front) {
    const QCameraDevice device = deviceAt(front);
    if (device.isNull()) {
        setError(tr("没有可用的摄像头"));
        return false;
    }
    if (!session_) {
        session_ = std::make_unique<QMediaCaptureSession>();
        sink_ = new QVideoSink(this);
        session_->setVideoSink(sink_);
        // The sink may signal from the media thread; `this` as context queues the frame to
        // the main thread.
        QObject::connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) { onFrame(f); },
                         Qt::QueuedConnection);
    }
    // The old camera is detached before the unique_ptr replaces it, for the same reason as in the
    // destructor.
    session_->setCamera(nullptr);
    camera_ = std::make_unique<QCamera>(device);
    session_->setCamera(camera_.get());
    front_ = device.position() == QCameraDevice::FrontFace;
    return true;
}

bool QtCameraSource::start() {
    // Starting without a prior open opens the back camera.
    if (!camera_ && !open(false)) return false;
    resetRate();
    clock_.start();
    camera_->start();
    // Only an error already reported when start returns is caught here.
    if (camera_->error() != QCamera::NoError) {
        setError(camera_->errorString());
        return false;
    }
    return true;
}

void QtCameraSource::stop() {
    if (camera_) camera_->stop();
}

bool QtCameraSource::isRunning() const { return camera_ && camera_->isActive(); }

bool QtCameraSource::hasTorch() const { return camera_ && camera_->isTorchModeSupported(QCamera::TorchOn); }

void QtCameraSource::setTorchOn(bool on) {
    if (hasTorch()) camera_->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
}

bool QtCameraSource::isTorchOn() const { return camera_ && camera_->torchMode() == QCamera::TorchOn; }

bool QtCameraSource::hasFrontCamera() const { return !deviceAt(true).isNull(); }


bool QtCameraSource::switchCamera() {
    const bool wanted = !front_;
    if (deviceAt(wanted).isNull()) return false;
    const bool running = isRunning();
    if (!open(wanted)) return false;
    // The running state is kept: a camera that was running is started again on the new device, and
    // a stopped one stays stopped.
    return running ? start() : true;
}

void QtCameraSource::onFrame(const QVideoFrame& frame) {
    // A frame arriving before start has started the clock starts it here, so elapsed() is
    // meaningful.
    if (!clock_.isValid()) clock_.start();
    offerFrame(frame.toImage(), clock_.elapsed());
}

FileCameraSource::FileCameraSource(QString path, QObject* parent) : CameraSource(parent), path_(std::move(path)) {
    setMaxFramesPerSecond(kMaxFramesPerSecond);
    photoTimer_.setTimerType(Qt::PreciseTimer);
    // 1000/15 + 1 = 67 ms, just over the limiter's 66.67 ms interval, so timer ticks are normally
    // admitted.
    photoTimer_.setInterval(1000 / kMaxFramesPerSecond + 1);
    QObject::connect(&photoTimer_, &QTimer::timeout, this, [this] { showNextPhoto(); });
}

FileCameraSource::~FileCameraSource() { stop(); }

QStringList FileCameraSource::picturesIn(const QString& folder) {
    QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
                                             QStringLiteral("*.JPG"), QStringLiteral("*.JPEG"), QStringLiteral("*.PNG")},
                                            QDir::Files, QDir::Name);
    QStringList paths;
    for (const QString& n : names) paths << dir.filePath(n);
    return paths;
}

bool FileCameraSource::start() {
    // A second start while running does nothing and reports success.
    if (running_) return true;
    const QFileInfo info(path_);
    resetRate();
    clock_.start();
    if (info.isDir()) {
        photos_ = picturesIn(path_);
        if (photos_.isEmpty()) {
            setError(tr("文件夹中没有照片"));
            return false;
        }
        next_ = 0;
        running_ = true;
        photoTimer_.start();
        // The first photo is offered at once instead of after one timer interval.
        showNextPhoto();
        return true;
    }
    // A path that is neither a folder nor a file fails before any player is made.
    if (!info.isFile()) {
        setError(tr("找不到视频文件"));
        return false;
    }
    if (!player_) {
        player_ = std::make_unique<QMediaPlayer>();
        sink_ = new QVideoSink(this);
        player_->setVideoSink(sink_);
        player_->setLoops(QMediaPlayer::Infinite);
        QObject::connect(
            sink_, &QVideoSink::videoFrameChanged, this,
            [this](const QVideoFrame& f) {
                // running_ filters out frames still queued after stop.
                if (running_) offerFrame(f.toImage(), clock_.elapsed());
            },
            Qt::QueuedConnection);
    }
    player_->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    // running_ is set before play so that frames queued by play are not discarded by the sink
    // handler.
    running_ = true;
    player_->play();
    // If play reports an error immediately, running_ is reset so isRunning stays false.
    if (player_->error() != QMediaPlayer::NoError) {
        setError(player_->errorString());
        running_ = false;
        return false;
    }
    return true;
}

void FileCameraSource::stop() {
    running_ = false;
    photoTimer_.stop();
    if (player_) player_->stop();
}

void FileCameraSource::showNextPhoto() {
    if (!running_ || photos_.isEmpty()) return;
    QImageReader reader(photos_[next_]);
    reader.setAutoTransform(true);
    // A tick that comes a little early is dropped by the rate limit; the same photo is then
    // offered again on the next one, so none is skipped.
    if (offerFrame(reader.read(), clock_.elapsed()) || reader.error() != QImageReader::UnknownError)
        next_ = (next_ + 1) % photos_.size();
}

}  // namespace nvapp
