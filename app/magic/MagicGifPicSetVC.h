#pragma once
// The frame chooser: a three-column grid of the burst's frames, each a toggle; "done" hands the
// selected frames (at least 2) to the preview and remembers the selection.

#include <QCoreApplication>
#include <QPointer>
#include <memory>
#include <vector>

#include "app/magic/MagicGifPreviewVC.h"

class QAbstractButton;
class QLabel;

namespace nvapp::magic {

class MagicGifPicSetVC final : public Screen {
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

    // Thumbnail i's place in points, and the grid's content height.
    static QRect thumbnailRect(int index);
    static int contentHeight(int count);

protected:
    QWidget* loadView() override;

private:
    void updateCountLabel();

    AppContext& context_;
    std::shared_ptr<ChooserState> state_;
    MagicGifPreviewVC* preview_;
    std::vector<bool> shown_;  // the thumbnails' overlays
    std::vector<QPointer<QAbstractButton>> thumbs_;
    QPointer<QLabel> countLabel_;
};

}  // namespace nvapp::magic
