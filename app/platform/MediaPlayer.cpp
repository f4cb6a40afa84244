/*
 * Plays a video file through Qt Multimedia with sound and shows it in a video widget. The player
 * and audio output are created on first use, and end of media or a playback error is reported
 * through onFinished. Until then, stop does nothing and isPlaying is false.
 */
#include "app/platform/MediaPlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

namespace nvapp {

QtMediaPlayer::QtMediaPlayer(QObject* parent) : QObject(parent) {}

QMediaPlayer& QtMediaPlayer::player() {
    if (player_) return *player_;
    player_ = std::make_unique<QMediaPlayer>();
    audio_ = std::make_unique<QAudioOutput>();
    player_->setAudioOutput(audio_.get());
    // The connections use this object as their context, so they end when it is destroyed.
    QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia && onFinished) onFinished();
    });
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        // The error text is kept for errorString(), and a failure also ends playback as far as
        // onFinished is concerned.
        error_ = text;
        if (onFinished) onFinished();
    });
    return *player_;
}

QtMediaPlayer::~QtMediaPlayer() {
    if (!player_) return;
    player_->stop();
    // Playback is stopped and the video output detached before the player is destroyed.
    player_->setVideoOutput(nullptr);
}

QWidget* QtMediaPlayer::videoWidget(QWidget* parent) {
    // Later calls return the first widget and ignore their parent; if that widget has been
    // deleted, the QPointer is null and a new one is made and attached.
    if (!video_) {
        video_ = new QVideoWidget(parent);
        player().setVideoOutput(video_);
    }
    return video_;
}

bool QtMediaPlayer::play(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        error_ = tr("找不到视频文件");
        return false;
    }
    // An earlier error is cleared only once the file is known to exist.
    error_.clear();
    player().setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    player_->play();
    return true;
}

void QtMediaPlayer::stop() {
    if (player_) player_->stop();
}

bool QtMediaPlayer::isPlaying() const { return player_ && player_->playbackState() == QMediaPlayer::PlayingState; }

}  // namespace nvapp
