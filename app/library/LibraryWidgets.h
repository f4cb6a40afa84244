#pragma once
// The library's own widget: the detail's GIF player, and the payload of a GIF dragged or copied out.

#include <QByteArray>
#include <QLabel>
#include <QPoint>
#include <QString>

class QMimeData;
class QMovie;

namespace nvapp {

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
