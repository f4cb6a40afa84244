#pragma once
// The library grid: one 75 x 75 toggle thumbnail (ToggleImageView) per GIF in library order,
// four to a row. Browse mode opens the detail of a tapped GIF; edit mode selects cells and
// deletes the selection after a confirmation. Only the small thumbnails are read for the grid,
// and only for cells drawn.

#include <QCoreApplication>
#include <QPointer>
#include <QRectF>
#include <memory>
#include <vector>

#include "app/capture/ToggleImageView.h"
#include "app/shell/Navigation.h"
#include "engine/store/GifManager.h"

namespace nvapp {

struct AppContext;
class NVAlertView;
class NVProgressHud;

class GifManagerVC final : public Screen, private ToggleImageViewDelegate {
    Q_DECLARE_TR_FUNCTIONS(GifManagerVC)

public:
    explicit GifManagerVC(AppContext& context);
    ~GifManagerVC() override;
    QString screenName() const override { return QStringLiteral("GifManagerVC"); }

    void setBackTitle(const QString& title) { backTitle_ = title; }
    void setBackTitle(const QString& title, bool isBackHome) {
        backTitle_ = title;
        isBackHome_ = isBackHome;
    }

    // Geometry, in points of the scrolling content.
    static QRectF cellFrame(int position);
    static double firstFillContentHeight(int count);  // 0 for an empty library
    static double rebuildContentHeight(int count);

    // Actions.
    void loadData();
    void reloadData();
    void back();
    void backRequested() override { back(); }
    void edit();
    void deleteGif();
    void toggleImageClicked(int tag);   // a cell tapped: opens the detail (browse) or toggles it (edit)
    void cellDoubleClicked();           // edit mode: clear every cell when fewer than two are clear, else select all
    void buttonClicked(int index);      // the delete confirmation: 0 cancel, 1 OK
    void viewWillAppear() override;

    // State.
    const std::vector<GifEntry>& entries() const { return entries_; }
    bool isEditing() const { return editing_; }
    bool isSelected(int tag) const;
    int selectedCount() const;
    bool cellsSelectable() const { return cellsSelectable_; }
    QString topTitle() const { return title_; }
    QString editButtonTitle() const { return editing_ ? tr("取消") : tr("编辑"); }
    QString editButtonImage(bool highlighted) const;
    bool isDeleteEnabled() const { return deleteEnabled_; }
    bool isBackVisible() const { return !editing_; }
    double infoAlpha() const { return infoAlpha_; }
    double contentHeight() const { return contentHeight_; }
    bool needReload() const { return needReload_; }
    bool isConfirmShown() const { return confirmShown_; }
    bool isLoading() const { return loading_; }
    QString backTitle() const { return backTitle_; }
    bool isBackHome() const { return isBackHome_; }

    // The thumbnail of a cell, read from the library's thumbnail folder when the cell is first
    // drawn; thumbnailReads() counts the reads (the grid never reads a GIF file).
    QImage thumbnail(int tag);
    int thumbnailReads() const { return thumbnailReads_; }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    struct View;
    void setEditing(bool editing);
    // The cells: browse-mode taps arrive here; edit-mode cells select themselves (a double tap
    // selects or clears the whole grid) and then report the change.
    void toggleImageClicked(ToggleImageView* cell) override { toggleImageClicked(cell->tag()); }
    void updateCountLabel() override;
    void selectionChanged();
    void fillCells(double contentHeight, bool selectable);
    void changed(bool cellsRebuilt = false);

    AppContext& context_;
    GifManager store_;
    std::vector<GifEntry> entries_;
    std::vector<bool> selected_;
    std::vector<QImage> thumbnails_;
    std::vector<bool> thumbnailRead_;
    bool editing_ = false;
    bool cellsSelectable_ = false;
    bool deleteEnabled_ = false;
    bool needReload_ = false;
    bool confirmShown_ = false;
    bool loading_ = false;
    int fileTotal_ = 0;
    int thumbnailReads_ = 0;
    double infoAlpha_ = 0;
    double contentHeight_ = 0;
    QString title_;
    QString backTitle_;
    bool isBackHome_ = true;
    std::unique_ptr<View> view_;
};

}  // namespace nvapp
