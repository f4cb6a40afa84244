/*
 * Plays a GIF in a label through QMovie, and starts a copy drag of its file URL and bytes once the
 * pointer moves far enough.
 */
#include "app/library/LibraryWidgets.h"

#include <QApplication>
#include <QBuffer>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QMovie>
#include <QUrl>


namespace nvapp {

GifPlayerView::GifPlayerView(const QByteArray& gif, const QString& filePath, QWidget* parent)
    : QLabel(parent), filePath_(filePath), data_(gif) {
    setAlignment(Qt::AlignCenter);
    setScaledContents(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // The buffer reads the widget's own data_, which lives as long as the movie does.
    auto* buffer = new QBuffer(&data_, this);
    buffer->open(QIODevice::ReadOnly);
    movie_ = new QMovie(buffer, QByteArray("gif"), this);
    // Invalid bytes leave the label blank and the movie never started, so isPlaying returns false.
    if (movie_->isValid()) {
        setMovie(movie_);
        movie_->start();
    }
}

bool GifPlayerView::isPlaying() const { return movie_ && movie_->state() == QMovie::Running; }

void GifPlayerView::mousePressEvent(QMouseEvent* e) {
    pressAt_ = e->position().toPoint();
    QLabel::mousePressEvent(e);
}

void GifPlayerView::mouseMoveEvent(QMouseEvent* e) {
    // A drag starts only on a left-button move past the platform drag distance, and only when
    // there is a file path.
    if (!(e->buttons() & Qt::LeftButton) || filePath_.isEmpty() ||
        (e->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance()) {
        QLabel::mouseMoveEvent(e);
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(gifMimeData(filePath_, data_));
    if (movie_) drag->setPixmap(movie_->currentPixmap().scaled(64, 64, Qt::KeepAspectRatio));
    drag->exec(Qt::CopyAction);
}

QMimeData* gifMimeData(const QString& filePath, const QByteArray& gif) {
    // The caller owns the result; QDrag takes ownership of it when it is set as the drag's data.
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(filePath)});
    mime->setData(QStringLiteral("image/gif"), gif);
    return mime;
}

}  // namespace nvapp
