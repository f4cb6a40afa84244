#pragma once
// Playing a video file (the tutorial) in a widget.
//
//   QtMediaPlayer       Qt Multimedia: QMediaPlayer into a QVideoWidget, with sound
//   RecordingMediaPlayer the double: keeps what it was asked to play

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QMediaPlayer;
class QAudioOutput;
class QVideoWidget;

namespace nvapp {

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    // The widget the video shows in, made on the first call as a child of `parent`.
    virtual QWidget* videoWidget(QWidget* parent) = 0;
    // Starts playing the file from its start; false (with errorString()) when it does not exist.
    virtual bool play(const QString& path) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual QString errorString() const = 0;
    // Runs on the main thread when the video has played to its end or failed.
    std::function<void()> onFinished;
};

class QtMediaPlayer final : public QObject, public MediaPlayer {
    Q_OBJECT

public:
    explicit QtMediaPlayer(QObject* parent = nullptr);
    ~QtMediaPlayer() override;
    QWidget* videoWidget(QWidget* parent) override;
    bool play(const QString& path) override;
    void stop() override;
    bool isPlaying() const override;
    QString errorString() const override { return error_; }

private:
    // Made on first use (starting the multimedia back end only when a video is shown).
    QMediaPlayer& player();
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> audio_;
    QPointer<QVideoWidget> video_;
    QString error_;
};

class RecordingMediaPlayer final : public MediaPlayer {
public:
    QWidget* videoWidget(QWidget* parent) override {
        if (!widget_) widget_ = new QWidget(parent);
        return widget_;
    }
    bool play(const QString& path) override {
        played.push_back(path);
        playing_ = true;
        return true;
    }
    void stop() override { playing_ = false; }
    bool isPlaying() const override { return playing_; }
    QString errorString() const override { return {}; }
    // Ends the video as the real player does at its end.
    void finish() {
        playing_ = false;
        if (onFinished) onFinished();
    }
    std::vector<QString> played;

private:
    QWidget* widget_ = nullptr;
    bool playing_ = false;
};

}  // namespace nvapp
