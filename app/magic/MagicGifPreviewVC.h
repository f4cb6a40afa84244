#pragma once
// The burst preview: plays the burst in a loop (0.15 s a frame), lets the user drop frames
// (the frame chooser) and, on "next", aligns the burst to its still frame once and pushes the
// painting screen. Replacing the frames makes them unaligned again.

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <memory>
#include <vector>

#include "app/magic/MagicAlignment.h"
#include "app/magic/TurnedFrameView.h"
#include "app/shell/Navigation.h"

namespace nvapp {
struct AppContext;
}

namespace nvapp::magic {


// What the frame chooser keeps for the preview's lifetime: the burst it was first opened with
// and its selection (1 selected), all selected at first.
struct ChooserState {
    std::vector<QImage> frames;
    std::vector<int> selection = std::vector<int>(60, 1);
};

class MagicGifPreviewVC final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(MagicGifPreviewVC)

public:
    MagicGifPreviewVC(AppContext& context, std::vector<QImage> frames);
    ~MagicGifPreviewVC() override;
    QString screenName() const override { return QStringLiteral("MagicGifPreviewVC"); }

    void back();
    void backRequested() override { back(); }
    void doneAction();
    void changePicSet();
    void updateImageArray(std::vector<QImage> frames);

    const std::vector<QImage>& frames() const { return frames_; }
    bool isAligned() const { return aligned_; }
    bool isAligning() const { return aligner_.isRunning(); }
    double animationDuration() const { return static_cast<double>(frames_.size()) * 0.15; }
    // The looping view, turned by the burst's orientation (null before the view loads).
    TurnedFrameView* player() const { return player_; }
    BurstAligner& aligner() { return aligner_; }
    const ChooserState* chooserState() const { return chooser_.get(); }

protected:
    QWidget* loadView() override;

private:
    void pushPainting();
    void restartLoop();

    AppContext& context_;
    std::vector<QImage> frames_;
    bool aligned_ = false;
    BurstAligner aligner_;
    std::shared_ptr<ChooserState> chooser_;
    QPointer<TurnedFrameView> player_;
};

}  // namespace nvapp::magic
