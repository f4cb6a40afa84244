/*
 * Runs the painting step, where the user brushes or erases over the still frame. The drawing view
 * is created in the constructor without a parent and joins the content only when the view loads.
 * Done takes the drawing as an image, has the magic process compose the frames from it and the
 * still frame's index, and pushes the stylize screen. Changing the still opens the picker, which
 * calls updateMask back. The pen size is kept in settings across visits.
 */
#include "app/magic/PaintVC.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "app/capture/FrameCut.h"
#include "app/magic/DrawView.h"
#include "app/magic/MagicFrames.h"
#include "app/magic/MagicStylizeVC.h"
#include "app/magic/MagicView.h"
#include "app/magic/MaskPickerVC.h"
#include "app/magic/StateManager.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Controls.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"
#include "engine/magic/CMagicGifProcess.h"

namespace nvapp::magic {

PaintVC::PaintVC(AppContext& context, std::vector<QImage> frames, QImage mask)
    : context_(context),
      orientation_(context.magicState.picOrientation),
      frames_(std::move(frames)),
      still_(std::move(mask)),
      drawView_(new DrawView) {
    drawView_->setOrientation(orientation_);
    // The stored size is clamped, so an out-of-range setting never reaches the slider or the
    // drawing view.
    const double stored = context_.platform.settings->doubleValue(kPenSizeKey, kInitialPen);
    penSize_ = std::clamp(static_cast<float>(stored), kMinimumPen, kMaximumPen);
    drawView_->setPenSize(penSize_);
}

PaintVC::~PaintVC() {
    // Until the view loads the drawing view has no parent to delete it, so the screen does.
    if (drawView_ && !drawView_->parent()) delete drawView_;
}

float PaintVC::penSize() const { return penSize_; }

void PaintVC::storePenSize() {
    // Saved as text; the constructor reads it back as a double.
    context_.platform.settings->setString(kPenSizeKey, QString::asprintf("%f", static_cast<double>(penSize_)));
}

void PaintVC::back() {
    context_.clicks.increaseCountForIndex("81");
    storePenSize();
    goBack();
}

void PaintVC::penSliderChanged(float value) {
    penSizeChanged_ = true;
    penSize_ = std::clamp(value, kMinimumPen, kMaximumPen);
    drawView_->setPenSize(penSize_);
}

void PaintVC::penTypeSelected(int segment) {
    // Segment 0 is the brush; any other segment is treated as 1, the eraser.
    penType_ = segment == 0 ? 0 : 1;
    drawView_->switchPenMode(penType_);
    // Counts 84 for the eraser and 83 for the brush.
    context_.clicks.increaseCountForIndex(penType_ == 1 ? "84" : "83");
}

void PaintVC::undo() { drawView_->undoLastStroke(); }

void PaintVC::done() {
    // Code 85 is counted once for all size changes made since the last done.
    if (penSizeChanged_) {
        penSizeChanged_ = false;
        context_.clicks.increaseCountForIndex("85");
    }
    // The drawing is kept, so a rebuilt view can draw it again.
    historyImage_ = drawView_->getImageFromView();
    storePenSize();
    context_.clicks.increaseCountForIndex("82");
    // A null image is treated as nothing drawn, so the user is asked to draw and stays on this
    // screen.
    if (historyImage_.isNull()) {
        context_.platform.alerts->showAlert(QStringLiteral("NuvatGIF"), tr("请涂鸦你所想动的区域"), {QStringLiteral("OK")});
        return;
    }
    // Composing runs on this thread, so a wait cursor shows until it returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<QImage> composed = makePreview();
    QApplication::restoreOverrideCursor();
    // Fewer than two frames cannot make an animation, so the user is told to shoot again.
    if (composed.size() < 2) {
        ShowAlertViewWithString(*context_.platform.alerts, tr("无法生成魔法GIF，请重新拍摄"));
        return;
    }
    if (navigationController())
        navigationController()->pushViewController(std::make_unique<MagicStylizeVC>(context_, std::move(composed)));
}

std::vector<QImage> PaintVC::makePreview() {
    // The process works in the home's temporary directory.
    CMagicGifProcess process(context_.platform.home.tmp());
    // It is given the still frame's index, the frame count and the drawing; a failed result yields
    // an empty list, which done rejects.
    const auto composed = process.GetResultChangedImagesWithIndex(
        context_.magicState.maskCount, static_cast<int>(frames_.size()), capture::toEngineImage(historyImage_));
    return composed ? toQImages(*composed) : std::vector<QImage>{};
}

void PaintVC::changeMask() {
    context_.clicks.increaseCountForIndex("87");
    if (navigationController())
        navigationController()->presentModalViewController(
            std::make_unique<MaskPickerVC>(context_, frames_, this, context_.magicState.maskCount));
}

void PaintVC::updateMask(const QImage& still, int index) {
    // The new index becomes the still used by the next compose.
    context_.magicState.maskCount = index;
    // The zoom goes back to 1 and the old strokes are cleared before the new still is shown.
    if (magicView_) magicView_->setZoomScale(1.0);
    drawView_->clear();
    still_ = still;
    if (background_) background_->setImage(still_);
}

namespace {

// The frame view's place in points of the content, turned by the burst's orientation.
QRectF frameViewRect(int orientation, bool tallScreen) {
    // On a short screen, frames that are upright or upside down use this 240 by 320 box as it
    // stands; a tall screen scales it by 1.15 to 276 by 368.
    const QRectF base(40, 8, 240, 320);
    if (orientation == 3 || orientation == 4) {
        // On its side; on a tall screen its centre moves 50 points down.
        return turnedRect(base, orientation).translated(0, tallScreen ? 50 : 0);
    }
    // Upright or upside down; on a tall screen 1.15 times the size.
    return tallScreen ? QRectF(22, 12, 276, 368) : base;
}

}  // namespace

QWidget* PaintVC::loadView() {
    auto* frame = new NVScreenFrame(tr("涂鸦"), [this] { back(); });
    frame->navBar()->setRightButton(tr("完成"), QStringLiteral("done:"), [this] { done(); });
    QWidget* c = frame->content();
    magicView_ = new MagicView(c);
    const bool tall = nvui::screenHeight() >= 568;
    const QRectF place = frameViewRect(orientation_, tall);
    magicView_->setGeometry(nvui::ptRect(place.x(), place.y(), place.width(), place.height()));
    auto* content = new QWidget;
    background_ = new FrameBackground(content, orientation_);
    background_->setImage(still_);
    drawView_->setParent(content);
    // Draws the kept image only when a view is rebuilt after a done and the drawing view is still
    // empty.
    if (!historyImage_.isNull() && drawView_->getImageFromView().isNull()) drawView_->drawHistoryPath(historyImage_);
    magicView_->setDrawView(drawView_);
    // Setting the content last lays it out, which sizes the background and the drawing view to the
    // zoomed viewport.
    magicView_->setContentView(content);
    nvui::setAccessible(magicView_, tr("涂鸦区域"), QStringLiteral("magicView"));
    nvui::setAccessible(drawView_, tr("画布"), QStringLiteral("drawView"));

    // The controls sit below the frame view: at 390 points on tall screens and at 334 otherwise.
    const double y = tall ? 390 : 334;
    auto* pens = new NVGUISegmentedControl({tr("画笔"), tr("橡皮擦")}, c);
    pens->setGeometry(nvui::ptRect(10, y, 140, 34));
    pens->setSelectedSegmentIndex(penType_);
    pens->onValueChanged = [this](int i) { penTypeSelected(i); };
    nvui::setAccessible(pens, tr("画笔或橡皮擦"), QStringLiteral("segmentedControl:didSelectSegmentAtIndex:"));
    slider_ = new NVSlider(c);
    // Same limits as the clamp in the constructor and in penSliderChanged.
    slider_->setRange(kMinimumPen, kMaximumPen);
    slider_->setValue(penSize_);
    slider_->setGeometry(nvui::ptRect(160, y + 4, 150, 26));
    slider_->onValueChanged = [this](float v) { penSliderChanged(v); };
    nvui::setAccessible(slider_, tr("笔的粗细"), QStringLiteral("penSliderChanged:"));
    auto* still = new QPushButton(tr("更换背景"), c);
    still->setGeometry(nvui::ptRect(10, y + 40, 140, 30));
    nvui::setAccessible(still, still->text(), QStringLiteral("changeMask:"));
    QObject::connect(still, &QPushButton::clicked, still, [this] { changeMask(); });
    auto* undoButton = new QPushButton(tr("撤销"), c);
    undoButton->setGeometry(nvui::ptRect(170, y + 40, 140, 30));
    nvui::setAccessible(undoButton, undoButton->text(), QStringLiteral("undo:"));
    QObject::connect(undoButton, &QPushButton::clicked, undoButton, [this] { undo(); });
    // While the screen is shown, the platform's undo key does the same as the undo button.
    auto* shortcut = new QShortcut(QKeySequence::Undo, frame);
    QObject::connect(shortcut, &QShortcut::activated, frame, [this] { undo(); });
    return frame;
}

}  // namespace nvapp::magic
