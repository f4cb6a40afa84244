#include "app/library/SaveFileChooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace nvapp {

void DialogSaveFileChooser::chooseSavePath(QWidget* parent, const QString& suggestedName,
                                           std::function<void(const QString&)> done) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString path = QFileDialog::getSaveFileName(
        parent, QCoreApplication::translate("GifManagerDetailVC", "另存为"), QDir(folder).filePath(suggestedName),
        QCoreApplication::translate("GifManagerDetailVC", "GIF 图片 (*.gif)"));
    done(path);
}

}  // namespace nvapp
