#pragma once
// The frame chooser: a three-column grid of the burst's frames, each a toggle tile
// (ToggleImageView, turned by the burst's orientation); "done" hands the selected frames (at
// least 2) to the preview and remembers the selection.

#include <QCoreApplication>
#include <QPointer>
#include <memory>
#include <vector>

#include "app/capture/ToggleImageView.h"
#include "app/magic/MagicGifPreviewVC.h"

class QLabel;

namespace nvapp::magic {

class MagicGifPicSetVC final : public Screen, public ToggleImageViewDelegate {
    Q_DECLARE_TR_FUNCTIONS(MagicGifPicSetVC)

public:
    MagicGifPicSetVC(AppContext& context, std::shared_ptr<ChooserState> state, MagicGifPreviewVC* preview);
    QString screenName() const override { return QStringLiteral("MagicGifPicSetVC"); }

    void toggle(int index);
    bool isSelected(int index) const;
    void doneAction();
    void back() { goBack(); }
    QString countLabelText() const;
    void viewWillAppear() override;
    // A tile was tapped (one flipped, or all set by a double tap): the selection follows the
    // tiles' overlays and the label counts it.
    void updateCountLabel() override;
    // The tile of frame i (null before the view loads).
    ToggleImageView* tile(int index) const;

    // Thumbnail i's place in points, and the grid's content height.
    static QRect thumbnailRect(int index);
    static int contentHeight(int count);

protected:
    QWidget* loadView() override;

private:
    void showCount();

    AppContext& context_;
    std::shared_ptr<ChooserState> state_;
    QPointer<MagicGifPreviewVC> preview_;  // the screen under this modal one
    std::vector<bool> shown_;  // the thumbnails' overlays
    std::vector<QPointer<ToggleImageView>> tiles_;
    QPointer<QLabel> countLabel_;
};

}  // namespace nvapp::magic
