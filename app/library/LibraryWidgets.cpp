#include "app/library/LibraryWidgets.h"

#include <QApplication>
#include <QBuffer>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include "app/widgets/Ui.h"

namespace nvapp {

LibraryCell::LibraryCell(int tag, std::function<QImage()> loadThumbnail, QWidget* parent)
    : QAbstractButton(parent), tag_(tag), load_(std::move(loadThumbnail)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void LibraryCell::setSelectedMark(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

void LibraryCell::mouseDoubleClickEvent(QMouseEvent* e) {
    if (onDoubleClick) {
        onDoubleClick();
        e->accept();
        return;
    }
    QAbstractButton::mouseDoubleClickEvent(e);
}

void LibraryCell::paintEvent(QPaintEvent*) {
    if (!loaded_) {
        loaded_ = true;
        if (load_) picture_ = load_();
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect r = rect();
    p.fillRect(r, QColor(0xec, 0xe8, 0xe1));
    if (!picture_.isNull()) p.drawImage(r, picture_);
    if (selected_) {
        p.fillRect(r, QColor(255, 255, 255, 110));
        p.setRenderHint(QPainter::Antialiasing);
        const double d = r.width() * 0.3;
        const QRectF badge(r.right() - d - 3, r.bottom() - d - 3, d, d);
        p.setBrush(nvui::colors::kAccent);
        p.setPen(QPen(Qt::white, 1.5));
        p.drawEllipse(badge);
        QPainterPath tick;
        tick.moveTo(badge.left() + d * 0.25, badge.center().y());
        tick.lineTo(badge.left() + d * 0.45, badge.bottom() - d * 0.28);
        tick.lineTo(badge.right() - d * 0.22, badge.top() + d * 0.3);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, d * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
    if (hasFocus() || isDown()) {
        p.setPen(QPen(nvui::colors::kAccent, 2));
        p.drawRect(r.adjusted(1, 1, -1, -1));
    }
}

GifPlayerView::GifPlayerView(const QByteArray& gif, const QString& filePath, QWidget* parent)
    : QLabel(parent), filePath_(filePath), data_(gif) {
    setAlignment(Qt::AlignCenter);
    setScaledContents(true);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* buffer = new QBuffer(&data_, this);
    buffer->open(QIODevice::ReadOnly);
    movie_ = new QMovie(buffer, QByteArray("gif"), this);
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
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(filePath)});
    mime->setData(QStringLiteral("image/gif"), gif);
    return mime;
}

}  // namespace nvapp
