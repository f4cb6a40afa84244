// The real media player on the installed multimedia back end: the bundled tutorial video must
// demux and decode (a missing decoder plugin shows only as a black widget in the app), so the
// test plays it and counts the frames that reach the video widget.
#include <QApplication>
#include <QElapsedTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/platform/MediaPlayer.h"
#include "engine/core/Resources.h"

using namespace nvapp;

TEST(MediaPlayerTest, TheTutorialVideoPlaysAndItsFramesReachTheWidget) {
    QWidget window;
    QtMediaPlayer player;
    auto* video = qobject_cast<QVideoWidget*>(player.videoWidget(&window));
    ASSERT_NE(video, nullptr);
    ASSERT_NE(video->videoSink(), nullptr);

    int frames = 0;
    QSize frameSize;
    QObject::connect(video->videoSink(), &QVideoSink::videoFrameChanged, &window, [&](const QVideoFrame& f) {
        if (!f.isValid()) return;
        ++frames;
        frameSize = f.size();
    });
    bool finished = false;
    player.onFinished = [&] { finished = true; };

    const QString path = QString::fromStdString(nv::resourcePath("tutorial.mp4").string());
    ASSERT_TRUE(player.play(path)) << player.errorString().toStdString();
    // Until a handful of frames have come, the video ended or failed; the bound only keeps a
    // broken back end from hanging the test.
    QElapsedTimer waited;
    waited.start();
    while (frames < 5 && !finished && waited.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    player.stop();

    EXPECT_GE(frames, 5) << "player error: " << player.errorString().toStdString();
    EXPECT_TRUE(player.errorString().isEmpty()) << player.errorString().toStdString();
    EXPECT_EQ(frameSize, QSize(320, 320));
}
