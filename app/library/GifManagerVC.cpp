/*
 * Drives the library grid: it loads the GIF list from the store, keeps per-entry selection and
 * lazily read thumbnails in vectors indexed by cell tag, and redraws everything through changed().
 * Loading is deferred: viewDidLoad shows a busy HUD and schedules loadData for a later loop turn,
 * and changed closes the HUD once loading_ is clear. Edit mode turns taps into selection toggles
 * and shows a delete bar; confirmed deletions are removed from the store and the list, then the
 * cells are rebuilt. Opening a detail records the GIF count, so viewWillAppear rebuilds the grid
 * on return only when that count has changed.
 */
#include "app/platform/MainLoop.h"
#include "app/library/GifManagerVC.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "app/library/GifManagerDetailVC.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

namespace nvapp {

namespace {
constexpr double kCellSide = 75;
constexpr double kCellStep = 79;
constexpr double kBottomViewHeight = 49;
}  // namespace

// The widgets belong to the Qt parent tree under frame. The alert and the HUD are held as
// QPointer, so they read null once destroyed and a new one can be created.
struct GifManagerVC::View {
    NVScreenFrame* frame = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* grid = nullptr;
    std::vector<ToggleImageView*> cells;
    QLabel* infoLabel = nullptr;
    QWidget* bottomView = nullptr;
    QPushButton* deleteButton = nullptr;
    QPointer<NVAlertView> alert;
    QPointer<NVProgressHud> hud;
};

GifManagerVC::GifManagerVC(AppContext& context)
    : context_(context), store_(context.platform.home), title_(tr("GIF相册")) {}

GifManagerVC::~GifManagerVC() = default;

// Four columns on a 79-point step with a 4-point margin; position 5 is column 1, row 1, giving
// (83, 83, 75, 75).
QRectF GifManagerVC::cellFrame(int position) {
    return QRectF(4 + kCellStep * (position % 4), 4 + kCellStep * (position / 4), kCellSide, kCellSide);
}

// Every row above the last takes one step, and the last row adds a fixed height; 9 GIFs give 79 *
// 2 + 124 = 282.
double GifManagerVC::firstFillContentHeight(int count) {
    return count <= 0 ? 0 : kCellStep * ((count - 1) / 4) + 124;
}

// Same rows as firstFillContentHeight but 5 points shorter: 9 GIFs give 79 * 2 + 119 = 277.
double GifManagerVC::rebuildContentHeight(int count) {
    return count <= 0 ? 0 : kCellStep * ((count - 1) / 4) + 119;
}

QString GifManagerVC::editButtonImage(bool highlighted) const {
    if (editing_) return highlighted ? QStringLiteral("album_cancelbtn_b.png") : QStringLiteral("album_cancelbtn_a.png");
    return highlighted ? QStringLiteral("album_editbtn_b.png") : QStringLiteral("album_editbtn_a.png");
}

// Any tag outside the selection vector reads as unselected instead of indexing past its end.
bool GifManagerVC::isSelected(int tag) const {
    return tag >= 0 && tag < static_cast<int>(selected_.size()) && selected_[static_cast<std::size_t>(tag)];
}

int GifManagerVC::selectedCount() const { return static_cast<int>(std::count(selected_.begin(), selected_.end(), true)); }

// Each index is read at most once. The flag is set before reading, so an entry with no thumbnail
// path or an unreadable file stays an empty image and is not retried, and thumbnailReads_ counts
// those attempts too. Out-of-range tags return an empty image.
QImage GifManagerVC::thumbnail(int tag) {
    if (tag < 0 || tag >= static_cast<int>(entries_.size())) return {};
    const auto i = static_cast<std::size_t>(tag);
    if (!thumbnailRead_[i]) {
        thumbnailRead_[i] = true;
        ++thumbnailReads_;
        const auto path = store_.thumbnailPath(entries_[i].name);
        if (!path.empty()) thumbnails_[i] = QImage(QString::fromStdString(path.string()));
    }
    return thumbnails_[i];
}

// Resets selection and the thumbnail cache to one slot per entry, so every cell rereads its
// thumbnail after a refill, then rebuilds the cell widgets.
void GifManagerVC::fillCells(double contentHeight, bool selectable) {
    const std::size_t n = entries_.size();
    selected_.assign(n, false);
    thumbnails_.assign(n, QImage());
    thumbnailRead_.assign(n, false);
    contentHeight_ = contentHeight;
    cellsSelectable_ = selectable;
    changed(true);
}

// Clearing loading_ first lets the changed() inside fillCells close the loading HUD. A store that
// returns no list counts as an empty library, which shows the info label, and the cells start in
// browse mode.
void GifManagerVC::loadData() {
    loading_ = false;
    needReload_ = false;
    entries_ = store_.getGifList().value_or(std::vector<GifEntry>{});
    infoAlpha_ = entries_.empty() ? 1 : 0;
    fillCells(firstFillContentHeight(static_cast<int>(entries_.size())), false);
}

void GifManagerVC::reloadData() {
    // selectable is read before needReload_ is cleared. A reload scheduled by viewWillAppear after
    // the detail comes back in browse mode, while one run after a deletion keeps the cells
    // selectable.
    fillCells(rebuildContentHeight(static_cast<int>(entries_.size())), !needReload_);
    needReload_ = false;
    changed();
}

void GifManagerVC::viewWillAppear() {
    const int count = store_.getGifTotalNumber();
    infoAlpha_ = count <= 0 ? 1 : 0;
    // Rebuild only when a detail was opened since the last load and the GIF count differs from the
    // one recorded then. The list is reread now, and the cells are rebuilt on a later loop turn.
    if (needReload_ && count != fileTotal_) {
        entries_ = store_.getGifList().value_or(std::vector<GifEntry>{});
        context_.platform.scheduler->callAfter(this, 0, [this] { reloadData(); });
    } else {
        needReload_ = false;
    }
    changed();
}

void GifManagerVC::back() {
    // The back button is hidden while editing, so a back request in edit mode does nothing.
    if (!isBackVisible()) return;
    context_.clicks.increaseCountForIndex(QStringLiteral("1201"));
    goBack();
}

void GifManagerVC::setEditing(bool editing) {
    editing_ = editing;
    title_ = editing ? tr("选择图片") : tr("GIF相册");
    selected_.assign(entries_.size(), false);
    cellsSelectable_ = editing;
}

void GifManagerVC::edit() {
    deleteEnabled_ = false;
    // The click key is chosen from the mode being left, before setEditing flips it; setEditing
    // also clears the selection.
    context_.clicks.increaseCountForIndex(editing_ ? QStringLiteral("12021") : QStringLiteral("1202"));
    setEditing(!editing_);
    changed();
}

void GifManagerVC::deleteGif() {
    // The click is counted even when nothing is selected, but no confirmation is shown in that
    // case.
    if (!editing_) return;
    context_.clicks.increaseCountForIndex(QStringLiteral("12022"));
    if (selectedCount() == 0) return;
    confirmShown_ = true;
    // Only one alert exists at a time. Without a view the confirm flag is still set, but nothing
    // appears.
    if (view_ && !view_->alert) {
        view_->alert = new NVAlertView(view_->frame, tr("删除所有选中的GIF照片?"), tr("取消"), tr("确定"));
        view_->alert->buttonClicked = boundTo(this, [this](NVAlertView*, int index) { buttonClicked(index); });
        view_->alert->show();
    }
}

void GifManagerVC::buttonClicked(int index) {
    // Any button closes the confirmation; only OK deletes, and only in edit mode.
    confirmShown_ = false;
    if (index != 1 || !editing_) return;
    std::vector<int> deleted;
    for (std::size_t tag = 0; tag < entries_.size(); ++tag) {
        // Only entries the store actually deleted are dropped from the list, so a failed deletion
        // keeps its entry.
        if (selected_[tag] && store_.deleteGif(entries_[tag].name)) deleted.push_back(static_cast<int>(tag));
    }
    // Erasing from the highest tag down keeps the lower tags valid. With tags 1 and 5, 5 goes
    // first; erasing 1 first would shift the old 5 to 4 and erase the wrong entry.
    std::sort(deleted.rbegin(), deleted.rend());
    for (int tag : deleted) entries_.erase(entries_.begin() + tag);
    title_ = tr("选择图片");
    // The rebuild clears the selection, so entries whose deletion failed come back unselected.
    reloadData();
    // An emptied library shows the info label and leaves edit mode through edit(), since there is
    // nothing left to select.
    if (entries_.empty()) {
        infoAlpha_ = 1;
        edit();
    }
    deleteEnabled_ = false;
    changed();
}

void GifManagerVC::toggleImageClicked(int tag) {
    if (tag < 0 || tag >= static_cast<int>(entries_.size())) return;
    // Edit-mode taps only toggle the selection; browse-mode taps open the detail.
    if (cellsSelectable_) {
        selected_[static_cast<std::size_t>(tag)] = !selected_[static_cast<std::size_t>(tag)];
        selectionChanged();
        return;
    }
    const QString name = QString::fromStdString(entries_[static_cast<std::size_t>(tag)].name);
    if (name.isEmpty()) return;
    // Recording needReload_ and the current count lets viewWillAppear rebuild the grid on return
    // only if the number of GIFs changed meanwhile.
    needReload_ = true;
    fileTotal_ = store_.getGifTotalNumber();
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::make_unique<GifManagerDetailVC>(context_, name));
}

void GifManagerVC::cellDoubleClicked() {
    if (!cellsSelectable_) return;
    // Counts the unselected cells. With 9 cells and 8 selected, 1 is clear, so all are cleared;
    // with 7 selected, 2 are clear, so all are selected.
    const int clear = static_cast<int>(selected_.size()) - selectedCount();
    selected_.assign(selected_.size(), clear >= 2);
    selectionChanged();
}

void GifManagerVC::updateCountLabel() {
    if (view_) {
        // Copies each cell's own selection into selected_. Cell tags index that vector, which
        // fillCells and setEditing size to the entry list.
        for (const ToggleImageView* c : view_->cells) selected_[static_cast<std::size_t>(c->tag())] = c->isSelected();
    }
    selectionChanged();
}

void GifManagerVC::selectionChanged() {
    const int k = selectedCount();
    title_ = k > 0 ? tr("已选择 %1 张照片").arg(k) : tr("选择图片");
    deleteEnabled_ = k > 0;
    changed();
}

// --- View --------------------------------------------------------------------------------------

QWidget* GifManagerVC::loadView() {
    view_ = std::make_unique<View>();
    View& v = *view_;
    v.frame = new NVScreenFrame(title_, [this] { back(); });
    QAbstractButton* backButton = v.frame->navBar()->backButton();
    if (!backTitle_.isEmpty()) backButton->setText(backTitle_);
    nvui::setAccessible(backButton, backButton->text(), QStringLiteral("back:"));
    QAbstractButton* editButton = v.frame->navBar()->setRightButton(tr("编辑"), QStringLiteral("edit:"), [this] { edit(); });
    editButton->setObjectName(QStringLiteral("editButton"));

    QWidget* content = v.frame->content();
    v.scroll = new QScrollArea(content);
    v.scroll->setFrameShape(QFrame::NoFrame);
    v.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v.scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    // The grid keeps the size changed() gives it from contentHeight_, so the area scrolls over it
    // instead of resizing it to fit.
    v.scroll->setWidgetResizable(false);
    v.grid = new QWidget;
    v.scroll->setWidget(v.grid);
    nvui::setAccessible(v.scroll, tr("GIF相册"), QStringLiteral("scrollView"));

    v.infoLabel = new QLabel(tr("相册中还没有GIF，快去制作一个吧！"), content);
    v.infoLabel->setAlignment(Qt::AlignCenter);
    v.infoLabel->setWordWrap(true);
    v.infoLabel->setFont(nvui::font(15));
    v.infoLabel->setStyleSheet(QStringLiteral("color: #8a8377;"));
    nvui::setAccessible(v.infoLabel, v.infoLabel->text(), QStringLiteral("infoLabel"));

    v.bottomView = new QWidget(content);
    v.bottomView->setAutoFillBackground(true);
    QPalette pal = v.bottomView->palette();
    pal.setColor(QPalette::Window, nvui::colors::kInk);
    v.bottomView->setPalette(pal);
    nvui::setAccessible(v.bottomView, tr("删除栏"), QStringLiteral("bottomView"));
    v.deleteButton = new QPushButton(tr("删除"), v.bottomView);
    v.deleteButton->setFont(nvui::font(15, true));
    v.deleteButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: #ff6b5a; border-radius: 6px; }"
        "QPushButton:disabled { color: #ddd; background: #8f8a99; }"));
    nvui::setAccessible(v.deleteButton, tr("删除"), QStringLiteral("deleteGif:"));
    QObject::connect(v.deleteButton, &QPushButton::clicked, this, [this] { deleteGif(); });
    // Builds cells for whatever entries are already loaded; before loadData has run, that is none.
    changed(true);
    return v.frame;
}

void GifManagerVC::viewDidLoad() {
    // Hides the empty-library text up front when the store has GIFs, so it doesn't show under the
    // HUD before the list is read.
    if (store_.getGifTotalNumber() > 0) infoAlpha_ = 0;
    // loading_ keeps the HUD open through every changed() call until loadData clears it. loadData
    // itself runs on a later loop turn, after this method returns.
    loading_ = true;
    view_->hud = new NVProgressHud(view_->frame, tr("加载中"));
    view_->hud->hideButton();
    view_->hud->showProgress(false);
    view_->hud->showActivity();
    view_->hud->show();
    context_.platform.scheduler->callAfter(this, 0, [this] { loadData(); });
    changed();
}

void GifManagerVC::changed(bool cellsRebuilt) {
    // Does nothing until loadView has built the widgets.
    if (!view_ || !view_->frame) return;
    View& v = *view_;
    const double contentH = v.frame->contentHeightPoints();
    v.frame->navBar()->setTitle(title_);
    v.frame->navBar()->backButton()->setVisible(isBackVisible());
    if (QAbstractButton* eb = v.frame->navBar()->rightButton()) {
        eb->setText(editButtonTitle());
        nvui::setAccessible(eb, editButtonTitle(), QStringLiteral("edit:"));
        // The edit button is hidden for an empty library, but it stays visible while editing so
        // edit mode can still be left.
        eb->setVisible(!entries_.empty() || editing_);
    }
    v.scroll->setGeometry(nvui::ptRect(0, 0, nvui::kScreenWidth, contentH));
    // Cell widgets are replaced only on a rebuild; other calls just sync each cell's mode and
    // selection.
    if (cellsRebuilt) {
        for (ToggleImageView* c : v.cells) delete c;
        v.cells.clear();
        v.grid->resize(nvui::px(nvui::kScreenWidth), nvui::px(contentHeight_));
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const int tag = static_cast<int>(i);
            const QRectF f = cellFrame(tag);
            auto* cell = new ToggleImageView(nvui::ptRect(f.x(), f.y(), f.width(), f.height()), this, v.grid);
            cell->setTag(tag);
            // The loader goes through thumbnail(), so a cell's image is read when the cell first
            // asks for it and is cached after that.
            cell->setImageLoader([this, tag] { return thumbnail(tag); });
            cell->setCursor(Qt::PointingHandCursor);
            nvui::setAccessible(cell, tr("GIF %1").arg(tag + 1), QStringLiteral("toggleImageClicked:"));
            cell->show();
            v.cells.push_back(cell);
        }
    }
    for (ToggleImageView* c : v.cells) {
        c->toggleMode = cellsSelectable_ ? 0 : 1;
        if (isSelected(c->tag())) c->select();
        else c->unSelect();
    }
    v.infoLabel->setGeometry(nvui::ptRect(20, contentH / 2 - 40, 280, 80));
    v.infoLabel->setVisible(infoAlpha_ > 0);
    // Out of edit mode, the bar is placed just below the visible content as well as hidden.
    const double bottomY = editing_ ? contentH - kBottomViewHeight : contentH;
    v.bottomView->setGeometry(nvui::ptRect(0, bottomY, nvui::kScreenWidth, kBottomViewHeight));
    v.bottomView->setVisible(editing_);
    // Raised so it stays above the scroll area that shares its parent.
    v.bottomView->raise();
    v.deleteButton->setGeometry(nvui::ptRect(110, 7, 100, 35));
    v.deleteButton->setEnabled(deleteEnabled_);
    // Closes the HUD once loading has finished; the QPointer is null after the HUD is gone.
    if (!loading_ && v.hud) v.hud->close();
}

}  // namespace nvapp
