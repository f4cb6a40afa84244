#include "app/library/SaveFileChooser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace nvapp {

// Opened with open(), never exec(): no event loop of its own runs on the main thread while the
// dialog is up. The dialog is a child of `parent` (the screen's view), so it goes with the
// screen, and deletes itself once answered.
void DialogSaveFileChooser::chooseSavePath(QWidget* parent, const QString& suggestedName,
                                           std::function<void(const QString&)> done) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    auto* dialog = new QFileDialog(parent, QCoreApplication::translate("GifManagerDetailVC", "另存为"),
                                   QDir(folder).filePath(suggestedName),
                                   QCoreApplication::translate("GifManagerDetailVC", "GIF 图片 (*.gif)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done](const QString& path) { done(path); });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [done] { done(QString()); });
    dialog->open();
}

}  // namespace nvapp
