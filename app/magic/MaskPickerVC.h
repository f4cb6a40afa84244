#pragma once
// The still-frame picker: a large view of the chosen frame over a strip of every frame. Picking
// another frame and confirming aligns the burst to it again and hands it to the painting screen.

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <vector>

#include "app/magic/MagicAlignment.h"
#include "app/magic/TurnedFrameView.h"
#include "app/shell/Navigation.h"

class QScrollArea;

namespace nvapp {
struct AppContext;
}

namespace nvapp::magic {

class PaintVC;

class MaskPickerVC final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(MaskPickerVC)

public:
    MaskPickerVC(AppContext& context, std::vector<QImage> frames, PaintVC* painting, int index);
    QString screenName() const override { return QStringLiteral("MaskPickerVC"); }

    void imageClicked(int tag);
    void doneAction();
    void back() { goBack(); }

    int historyIndex() const { return historyIndex_; }
    int currentIndex() const { return currentIndex_; }
    bool isAligning() const { return aligner_.isRunning(); }
    BurstAligner& aligner() { return aligner_; }
    // The border's place in the strip, in points, and the strip's content size.
    QPoint borderOrigin() const { return {50 * currentIndex_ + 1, 2}; }
    QSize stripContentSize() const { return {50 * static_cast<int>(frames_.size()) + 5, 55}; }
    int stripScroll() const;
    // The large view of the current frame, turned by the burst's orientation (null before the
    // view loads).
    TurnedFrameView* largeView() const { return large_; }

protected:
    QWidget* loadView() override;

private:
    AppContext& context_;
    std::vector<QImage> frames_;
    QPointer<PaintVC> painting_;  // the screen under this modal one
    int historyIndex_;
    int currentIndex_;
    BurstAligner aligner_;
    QPointer<TurnedFrameView> large_;
    QPointer<QWidget> border_;
    QPointer<QScrollArea> strip_;
};

}  // namespace nvapp::magic
