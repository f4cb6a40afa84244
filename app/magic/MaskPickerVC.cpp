/*
 * Lets the user pick which burst frame serves as the painting's still background. The large view
 * and the highlight border follow currentIndex_, which starts at the frame already in use.
 * Confirming a different frame runs the aligner on it; on success the picker leaves and hands the
 * frame and its index to the painting screen. Confirming the same frame just leaves.
 */
#include "app/magic/MaskPickerVC.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/magic/MagicFrames.h"
#include "app/magic/PaintVC.h"
#include "app/magic/TurnedFrameView.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

namespace nvapp::magic {

MaskPickerVC::MaskPickerVC(AppContext& context, std::vector<QImage> frames, PaintVC* painting, int index)
    : context_(context),
      frames_(std::move(frames)),
      painting_(painting),
      historyIndex_(index),
      currentIndex_(index),
      aligner_(context.platform.home, this) {}

// The strip's starting scroll comes from the current index and the frame count, and is applied
// once when the view loads.
int MaskPickerVC::stripScroll() const { return pickerInitialScroll(currentIndex_, static_cast<int>(frames_.size())); }

void MaskPickerVC::imageClicked(int tag) {
    // Out-of-range tags are ignored and leave the current frame in place.
    if (tag < 0 || tag >= static_cast<int>(frames_.size())) return;
    currentIndex_ = tag;
    if (large_) large_->setImage(frames_[static_cast<std::size_t>(tag)]);
    // The border sits four points left of its thumbnail: frame 2 puts it at x = 101, next to a
    // thumbnail at 105.
    if (border_) border_->move(nvui::px(borderOrigin().x()), nvui::px(borderOrigin().y()));
}

void MaskPickerVC::doneAction() {
    // The choice is unchanged, so there is nothing to align and the picker just leaves.
    if (currentIndex_ == historyIndex_) return goBack();
    // A second tap while the alignment runs is ignored.
    if (aligner_.isRunning()) return;
    // The index is captured, so a tap during alignment does not change which frame is handed over.
    const int index = currentIndex_;
    aligner_.start(isViewLoaded() ? view() : nullptr, frames_, index, [this, index](const nv::Status& status) {
        if (!status) {
            // On failure the picker stays open behind the alert.
            ShowAlertViewWithString(*context_.platform.alerts, QString::fromStdString(status.error()));
            return;
        }
        // Both are copied out before goBack, so nothing of this screen is read after it leaves.
        // painting_ is a QPointer and is null if the painting screen is already gone.
        PaintVC* painting = painting_;
        const QImage still = frames_[static_cast<std::size_t>(index)];
        goBack();
        if (painting) painting->updateMask(still, index);
    });
}

QWidget* MaskPickerVC::loadView() {
    auto* frame = new NVScreenFrame(tr("选择背景"), [this] { back(); });
    frame->navBar()->setRightButton(tr("完成"), QStringLiteral("doneAction"), [this] { doneAction(); });
    QWidget* c = frame->content();
    const bool tall = nvui::screenHeight() >= 568;
    const int orientation = context_.magicState.picOrientation;
    large_ = new TurnedFrameView(orientation, c);
    // On a tall screen the large view is 288 by 384 and sits 50 points lower for a landscape
    // burst; otherwise it is 240 by 320.
    large_->place(tall ? QRectF(16, 31 + ((orientation == 3 || orientation == 4) ? 50 : 0), 288, 384)
                       : QRectF(40, 8, 240, 320));
    nvui::setAccessible(large_, tr("背景图"), QStringLiteral("largeImageView"));

    strip_ = new QScrollArea(c);
    // The strip is 55 points tall and starts 60 points above the bottom of the content.
    strip_->setGeometry(nvui::ptRect(0, frame->contentHeightPoints() - 60, 320, 55));
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    nvui::setAccessible(strip_, tr("图片列表"), QStringLiteral("scrollView"));
    auto* row = new QWidget;
    // Each thumbnail takes 50 points plus 5 overall, so 3 frames give a row 155 points wide.
    row->resize(nvui::px(stripContentSize().width()), nvui::px(55));
    border_ = new QWidget(row);
    border_->setGeometry(nvui::ptRect(borderOrigin().x(), 2, 53, 54));
    border_->setStyleSheet("background:#ff6b5a; border-radius:4px");
    for (int i = 0; i < static_cast<int>(frames_.size()); ++i) {
        auto* b = new QPushButton(row);
        b->setGeometry(nvui::ptRect(5 + 50 * i, 5, 45, 45));
        // Thumbnails are turned upright here, while the large view turns its frame itself.
        b->setIcon(QIcon(QPixmap::fromImage(uprightFrame(frames_[static_cast<std::size_t>(i)], orientation))));
        b->setIconSize(b->size());
        b->setFlat(true);
        nvui::setAccessible(b, tr("第%1张").arg(i + 1), QStringLiteral("imageClicked:"));
        QObject::connect(b, &QPushButton::clicked, b, [this, i] { imageClicked(i); });
        auto* number = new QLabel(QString::number(i + 1), row);
        number->setGeometry(nvui::ptRect(1 + 50 * i, 33, 21, 20));
        number->setAlignment(Qt::AlignCenter);
        number->setStyleSheet(QStringLiteral("color:white; background:transparent; font-size:%1px").arg(nvui::px(9)));
        // The number labels overlap the buttons, so they pass mouse events through to them.
        number->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    strip_->setWidget(row);
    strip_->horizontalScrollBar()->setValue(nvui::px(stripScroll()));
    // Places the border and fills the large view for the starting frame.
    imageClicked(currentIndex_);
    return frame;
}

}  // namespace nvapp::magic
