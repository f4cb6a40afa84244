#pragma once
// The library's own widgets: the grid's toggle cell and the detail's GIF player.

#include <QAbstractButton>
#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <functional>

class QMimeData;
class QMovie;

namespace nvapp {

// A 75 x 75 thumbnail cell. The picture is asked for on the first paint only, so cells scrolled
// out of sight never read their thumbnail. In selection mode a selected cell shows a tick over
// a light veil.
class LibraryCell : public QAbstractButton {
public:
    LibraryCell(int tag, std::function<QImage()> loadThumbnail, QWidget* parent = nullptr);
    int tag() const { return tag_; }
    void setSelectedMark(bool selected);
    std::function<void()> onDoubleClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    int tag_;
    std::function<QImage()> load_;
    QImage picture_;
    bool loaded_ = false;
    bool selected_ = false;
};

// Plays one GIF from its bytes (Qt's GIF reader). A drag started on it carries the GIF file's
// URL (and the bytes as "image/gif"), so it can be dropped into a file manager or another
// program.
class GifPlayerView : public QLabel {
public:
    GifPlayerView(const QByteArray& gif, const QString& filePath, QWidget* parent = nullptr);
    QString filePath() const { return filePath_; }
    bool isPlaying() const;

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    QString filePath_;
    QByteArray data_;
    QMovie* movie_ = nullptr;
    QPoint pressAt_;
};

// The clipboard and drag payload of a library GIF: its file URL, and its bytes as "image/gif".
QMimeData* gifMimeData(const QString& filePath, const QByteArray& gif);

}  // namespace nvapp
