#pragma once
// The frame selection screen: every frame of a burst as a tile of a three-column grid, all
// selected at first. Tapping drops or keeps a frame, a double tap selects or clears all; done
// opens the editor with the selected frames (at least two) in capture order.

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <vector>

#include "app/capture/ToggleImageView.h"
#include "app/shell/Navigation.h"
#include "engine/core/Image.h"

class QScrollArea;

namespace nvapp {

struct AppContext;

class CapturedPicSetVC final : public Screen, public ToggleImageViewDelegate {
    Q_DECLARE_TR_FUNCTIONS(CapturedPicSetVC)

public:
    // initWithNibName:bundle:array:
    CapturedPicSetVC(AppContext& context, std::vector<nv::Image> imageArray);
    QString screenName() const override { return QStringLiteral("CapturedPicSetVC"); }

    // Grid geometry in points: tile i and the content height for n frames.
    static QRect tileRect(int index);
    static int contentHeight(int frameCount);

    void back();
    void backRequested() override { back(); }
    void doneAction();
    void updateCountLabel() override;

    const std::vector<nv::Image>& imageArray() const { return imageArray_; }
    // The tiles in grid order (empty until the view is loaded or when there are no frames).
    std::vector<ToggleImageView*> tiles() const;
    QString countText() const { return selectCountLabel_ ? selectCountLabel_->text() : QString(); }
    QWidget* gridContent() const { return grid_; }

protected:
    QWidget* loadView() override;

private:
    void buildGrid(QWidget* scrollParent);
    AppContext& context_;
    std::vector<nv::Image> imageArray_;
    QPointer<QScrollArea> scrollView_;
    QPointer<QWidget> grid_;
    QPointer<QLabel> selectCountLabel_;
};

}  // namespace nvapp
