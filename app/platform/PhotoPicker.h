#pragma once
// Choosing pictures from the user's photos: up to `maxCount` picture files, returned in the
// order the user chose them (an empty list when the user cancels). Nothing waits for the answer:
// the picker opens its window and returns; the answer goes to the receiver that asked, and is
// dropped when the receiver has gone by then. A picker only picks: it never deletes, renames or
// makes files or folders.
//
//   FolderPhotoPicker  a dialog listing the pictures of a folder as thumbnails
//   PresetPhotoPicker  the double: answers with preset paths

#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QListWidget;
class QLabel;
class QPushButton;

namespace nvapp {

class PhotoPicker {
public:
    using Done = std::function<void(const QStringList& paths)>;
    virtual ~PhotoPicker() = default;
    // Asks for up to maxCount pictures for `receiver`; `done` runs on the main thread, once,
    // unless the receiver is destroyed first (then the picker closes without answering).
    virtual void pickPhotos(const QObject* receiver, int maxCount, Done done) = 0;
};

class AlertPresenter;

// The dialog of FolderPhotoPicker: the pictures of a folder, chosen by clicking; the order of
// the clicks is the order of the answer, and no more than maxCount can be chosen: one more is
// refused with the alert "最多只能选择%d张照片哦" (title "NuvatGIF", button "OK"), shown through
// `alerts`, or over the dialog itself when none is given. "其他文件夹…" opens a read-only folder
// chooser (folders, pictures and videos only; nothing can be deleted, renamed or made there).
class PhotoPickerDialog final : public QDialog {
    Q_OBJECT

public:
    PhotoPickerDialog(const QString& folder, int maxCount, QWidget* parent = nullptr, AlertPresenter* alerts = nullptr);
    ~PhotoPickerDialog() override;
    void setFolder(const QString& folder);
    QString folder() const { return folder_; }
    // The chosen pictures in the order they were chosen.
    QStringList chosen() const { return chosen_; }
    // Chooses or unchooses the picture in row `row` as a click does.
    void toggle(int row);
    // Opens the folder chooser over this dialog and returns; a chosen folder replaces the list.
    void chooseFolder();
    // The folder chooser while it is open, else null.
    QFileDialog* folderChooser() const { return folderChooser_; }
    // The name filters of the folder chooser: pictures and videos.
    static QStringList folderChooserFilters();

private:
    void updateState();
    QString folder_;
    int maxCount_;
    QStringList paths_;
    QStringList chosen_;
    QListWidget* list_;
    QLabel* count_;
    QPushButton* ok_;
    std::unique_ptr<AlertPresenter> ownAlerts_;
    AlertPresenter* alerts_;
    QPointer<QFileDialog> folderChooser_;
};

class FolderPhotoPicker final : public PhotoPicker {
public:
    // `startFolder` empty: the user's Pictures folder.
    explicit FolderPhotoPicker(QString startFolder = {}) : startFolder_(std::move(startFolder)) {}
    // Opens the dialog (window-modal over the active window) and returns at once.
    void pickPhotos(const QObject* receiver, int maxCount, Done done) override;

private:
    QString startFolder_;
};

class PresetPhotoPicker final : public PhotoPicker {
public:
    void pickPhotos(const QObject*, int maxCount, Done done) override {
        requests.push_back(maxCount);
        if (done) done(paths.mid(0, std::max(0, maxCount)));
    }
    QStringList paths;         // the answer (cut to maxCount); empty = the user cancelled
    std::vector<int> requests;  // maxCount of every call
};

}  // namespace nvapp
