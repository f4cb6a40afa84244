#pragma once
// The painting screen: the still frame under a transparent drawing layer inside a zoomable
// surface; pen or eraser with an adjustable width. "Done" composes the burst through the
// painting (alpha >= 128 moves) and pushes the magic editor. Another still frame can be picked,
// which aligns the burst again and clears the painting.

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <vector>

#include "app/magic/DrawView.h"
#include "app/magic/MagicView.h"
#include "app/shell/Navigation.h"
#include "app/widgets/Controls.h"

namespace nvapp {
struct AppContext;
}

namespace nvapp::magic {

class PaintVC final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(PaintVC)

public:
    PaintVC(AppContext& context, std::vector<QImage> frames, QImage mask);
    ~PaintVC() override;
    QString screenName() const override { return QStringLiteral("PaintVC"); }

    void back();
    void backRequested() override { back(); }
    void done();
    void changeMask();
    void penSliderChanged(float value);
    void penTypeSelected(int segment);  // segmentedControl:didSelectSegmentAtIndex:
    void updateMask(const QImage& still, int index);
    void undo();

    // The composed frames (what the editor receives), empty when composing failed.
    std::vector<QImage> makePreview();

    DrawView* drawView() const { return drawView_; }
    MagicView* magicView() const { return magicView_; }
    const std::vector<QImage>& frames() const { return frames_; }
    const QImage& stillImage() const { return still_; }
    const QImage& historyImage() const { return historyImage_; }
    int penType() const { return penType_; }
    float penSize() const;
    // The burst's orientation, by which the frame view is turned.
    int orientation() const { return orientation_; }

    static constexpr float kMinimumPen = 2;
    static constexpr float kMaximumPen = 40;
    static constexpr float kInitialPen = 10;

protected:
    QWidget* loadView() override;

private:
    void storePenSize();

    AppContext& context_;
    int orientation_;
    std::vector<QImage> frames_;
    QImage still_;
    QImage historyImage_;
    int penType_ = 0;
    bool penSizeChanged_ = false;
    float penSize_;
    // The drawing layer lives as long as the screen so that a painting survives view rebuilds.
    QPointer<DrawView> drawView_;
    QPointer<MagicView> magicView_;
    QPointer<FrameBackground> background_;
    QPointer<NVSlider> slider_;
};

}  // namespace nvapp::magic
