/*
 * Shows a dialog for choosing up to maxCount pictures from a folder as a grid of thumbnails.
 * Clicking a thumbnail adds or removes its path in chosen_, in click order, and updateState
 * redraws the numbers, highlights, count and Done button from that list. Another folder can be
 * picked through a read-only Qt folder chooser, which resets the choice. FolderPhotoPicker opens
 * the dialog without blocking and gives the chosen paths to the caller's callback, unless the
 * receiver has gone.
 */
#include "app/platform/PhotoPicker.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "app/platform/CameraSource.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Overlays.h"

namespace nvapp {

namespace {
constexpr int kThumb = 72;

QIcon thumbnail(const QString& path) {
    QImageReader reader(path);
    // Auto-transform applies the image's orientation tag. Scaling is set before reading, so a
    // 4000×3000 photo is decoded straight to 72×54.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // When the size cannot be read, the image is read at full size and only the icon size limits
    // it on screen.
    if (size.isValid()) reader.setScaledSize(size.scaled(kThumb, kThumb, Qt::KeepAspectRatio));
    return QIcon(QPixmap::fromImage(reader.read()));
}
}  // namespace

PhotoPickerDialog::PhotoPickerDialog(const QString& folder, int maxCount, QWidget* parent, AlertPresenter* alerts)
    : QDialog(parent),
      maxCount_(std::max(1, maxCount)),
      list_(new QListWidget(this)),
      count_(new QLabel(this)),
      alerts_(alerts) {
    // Without a presenter from the caller, the dialog makes and owns one for itself.
    if (!alerts_) {
        ownAlerts_ = std::make_unique<WidgetAlertPresenter>(this);
        alerts_ = ownAlerts_.get();
    }
    setWindowTitle(tr("选择照片"));
    list_->setViewMode(QListView::IconMode);
    list_->setIconSize(QSize(kThumb, kThumb));
    list_->setResizeMode(QListView::Adjust);
    // List selection is turned off; what is chosen lives only in chosen_, and clicks toggle it.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    nvui::setAccessible(list_, tr("照片"), QStringLiteral("photoList"));
    QObject::connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { toggle(list_->row(item)); });

    auto* folderButton = new QPushButton(tr("其他文件夹…"), this);
    nvui::setAccessible(folderButton, folderButton->text(), QStringLiteral("chooseFolder:"));
    QObject::connect(folderButton, &QPushButton::clicked, this, [this] { chooseFolder(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(tr("完成"));
    nvui::setAccessible(ok_, ok_->text(), QStringLiteral("doneAction"));
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(tr("取消"));
    nvui::setAccessible(cancel, cancel->text(), QStringLiteral("cancelAction"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(count_, 1);
    top->addWidget(folderButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(520, 480);
    setFolder(folder);
}

void PhotoPickerDialog::setFolder(const QString& folder) {
    folder_ = folder;
    paths_ = FileCameraSource::picturesIn(folder);
    // A new folder starts with nothing chosen, since the old paths would not match its rows.
    chosen_.clear();
    list_->clear();
    for (const QString& p : paths_) {
        auto* item = new QListWidgetItem(thumbnail(p), QFileInfo(p).fileName(), list_);
        // The size hint leaves room under the icon for the file name and its order number.
        item->setSizeHint(QSize(kThumb + 24, kThumb + 36));
    }
    updateState();
}

void PhotoPickerDialog::toggle(int row) {
    if (row < 0 || row >= paths_.size()) return;
    const QString& path = paths_[row];
    // A second click on a chosen picture unchooses it; beyond maxCount a click is refused.
    if (!chosen_.removeOne(path)) {
        // For example, with maxCount 3 and three pictures already chosen, a fourth click shows the
        // alert and changes nothing.
        if (chosen_.size() >= maxCount_) {
            alerts_->showAlert(QStringLiteral("NuvatGIF"), tr("最多只能选择%1张照片哦").arg(maxCount_), {QStringLiteral("OK")});
            return;
        }
        chosen_ << path;
    }
    updateState();
}

PhotoPickerDialog::~PhotoPickerDialog() = default;

QStringList PhotoPickerDialog::folderChooserFilters() {
    return {tr("图片和视频 (%1)")
                .arg(QStringLiteral("*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG *.mp4 *.mov *.m4v *.avi *.mkv *.webm "
                                    "*.mpg *.mpeg *.3gp *.MP4 *.MOV *.M4V *.AVI *.MKV *.WEBM *.MPG *.MPEG *.3GP"))};
}

void PhotoPickerDialog::chooseFolder() {
    // If folderChooser_ is still set, that chooser is raised instead of opening a second one.
    if (folderChooser_) return folderChooser_->raise();
    // Qt's own dialog (a desktop's native one may offer to delete, rename or make folders),
    // read-only, opened without a nested event loop.
    auto* chooser = new QFileDialog(this, tr("选择文件夹"), folder_);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setOption(QFileDialog::ReadOnly);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setNameFilters(folderChooserFilters());
    QObject::connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& dir) {
        // An empty selection is ignored and the current folder is kept.
        if (!dir.isEmpty()) setFolder(dir);
    });
    folderChooser_ = chooser;
    chooser->open();
}

void PhotoPickerDialog::updateState() {
    for (int row = 0; row < list_->count(); ++row) {
        // The position in chosen_ gives the number shown: with chosen_ [b, a], the row for a reads
        // "2 · a".
        const int order = static_cast<int>(chosen_.indexOf(paths_[row]));
        QListWidgetItem* item = list_->item(row);
        const QString name = QFileInfo(paths_[row]).fileName();
        item->setText(order >= 0 ? QStringLiteral("%1 · %2").arg(order + 1).arg(name) : name);
        item->setBackground(order >= 0 ? QColor(0xff, 0x6b, 0x5a, 90) : QColor(Qt::transparent));
    }
    count_->setText(tr("已选 %1 / %2 张").arg(chosen_.size()).arg(maxCount_));
    // Done stays disabled until at least one picture is chosen.
    ok_->setEnabled(!chosen_.isEmpty());
}

void FolderPhotoPicker::pickPhotos(const QObject* receiver, int maxCount, Done done) {
    QString folder = startFolder_;
    // With no start folder set, the user's Pictures folder is used.
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The dialog's parent is whatever window is active; if there is none, it opens as a top-level
    // window.
    auto* dialog = new PhotoPickerDialog(folder, maxCount, QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The answer goes through a connection whose context is the receiver: once the receiver has
    // gone Qt drops it, and the dialog closes without answering.
    const QObject* context = receiver ? receiver : dialog;
    QObject::connect(dialog, &QDialog::finished, context, [dialog, done = std::move(done)](int result) {
        // Any close other than Done, such as Cancel or the window's close button, answers with an
        // empty list.
        if (done) done(result == QDialog::Accepted ? dialog->chosen() : QStringList());
    });
    if (receiver) {
        QObject::connect(receiver, &QObject::destroyed, dialog, [dialog] {
            // The answer connection is removed before closing, because closing emits finished and
            // the callback must not run.
            QObject::disconnect(dialog, &QDialog::finished, nullptr, nullptr);
            dialog->close();
        });
    }
    // open() is window-modal and returns at once, so the answer arrives later through finished.
    dialog->open();
}

}  // namespace nvapp
