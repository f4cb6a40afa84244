/*
 * Takes the painted frames to a written GIF. The constructor turns the composed frames upright and
 * stores them. After the view loads, deferred opening steps fill the thumbnail strip and start the
 * looping preview. Choosing a thumbnail runs per-frame processing on the job runner and swaps in
 * the result; the order panel reverses the list in place; the slider sets the per-frame time used
 * by both the preview and the write. Done either reuses the last written GIF when nothing changed
 * or starts a write job, and a successful outcome opens the save screen. Busy flags from
 * processing and writing keep selection, order changes and done from overlapping with them.
 */
#include "app/magic/MagicStylizeVC.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "app/editor/SaveViewController.h"
#include "app/magic/MagicFrames.h"
#include "app/magic/StateManager.h"
#include "app/magic/TurnedFrameView.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"
#include "engine/core/Log.h"
#include "engine/store/GifManager.h"

namespace nvapp::magic {

namespace {

// Height of the top row, which holds the category button, the speed label, the slider and the
// order button.
constexpr double kRowHeight = 28;
// A four-point top margin, the row, a two-point gap, the strip and a ten-point bottom margin: 4 +
// 28 + 2 + 80 + 10 = 124 points.
constexpr double kBottomMenuHeight = 4 + kRowHeight + 2 + MagicStylizeVC::kStripHeight + 10;

}  // namespace

// orientation_ is read once from the magic state and the frames are turned with it here, so
// storing, processing, previewing and writing all work on upright frames.
MagicStylizeVC::MagicStylizeVC(AppContext& context, std::vector<QImage> composed)
    : context_(context), orientation_(context.magicState.picOrientation), store_(context.platform.home),
      choices_(runner_, tr("处理中")), orderFade_(*context.platform.scheduler, this) {
    // Reserving first avoids reallocation as each turned frame is pushed; a failure to store them
    // only raises a notice, and the frames stay in memory.
    rotatedImageArray_.reserve(composed.size());
    for (const QImage& f : composed) rotatedImageArray_.push_back(uprightFrame(f, orientation_));
    // The frame store holds the upright frames before anything else happens.
    if (const nv::Status stored = store_.StoreFrames(toNvImages(rotatedImageArray_)); !stored)
        context_.platform.alerts->showNotice(QString::fromStdString(stored.error()));
}

// Cancels the runner's jobs before the members their callbacks use go away, and clears the strip's
// delegate so the strip no longer points at this screen.
MagicStylizeVC::~MagicStylizeVC() {
    runner_.cancelAll();
    if (strip_) strip_->setDelegate(nullptr);
}

void MagicStylizeVC::count(const QString& code) { context_.clicks.increaseCountForIndex(code); }

QSize MagicStylizeVC::outputSize() const {
    // With no frames, kFrameWidth by kFrameHeight is used in place of the first frame's size; the
    // magic size setting and that size together give the output size.
    const QSize first = rotatedImageArray_.empty() ? QSize(kFrameWidth, kFrameHeight) : rotatedImageArray_[0].size();
    return magicOutputSize(context_.magicState.picSize(), first);
}

double MagicStylizeVC::previewTotalSeconds() const {
    // Per-frame time is 0.9 minus the speed, so a faster slider gives shorter frames. At the
    // starting 0.75 with 10 frames the loop lasts 0.15 × 10 = 1.5 seconds. The slider's 0.1 to
    // 0.85 range keeps each frame between 0.05 and 0.8 seconds.
    return (0.9 - static_cast<double>(timeValue_)) * static_cast<double>(rotatedImageArray_.size());
}

void MagicStylizeVC::restartPreview() {
    // preview_ is a QPointer and is null before the view loads and after the widget is destroyed,
    // so a restart then does nothing.
    if (preview_) preview_->animate(rotatedImageArray_, previewTotalSeconds());
}

void MagicStylizeVC::viewWillDisappear() {
    if (preview_) preview_->stopAnimating();
}

// ---- View -------------------------------------------------------------------------------------

QRectF MagicStylizeVC::previewRect(int orientation, bool tallScreen) {
    // Frames shot upside down stand upright once turned, so they take the upright place too.
    const bool onSide = orientation == 3 || orientation == 4;
    // Landscape bursts get a 300 by 225 box, placed 50 points lower on screens at least 568 points
    // tall; every other orientation gets a portrait box, 288 by 384 when tall and 225 by 300
    // otherwise.
    if (onSide) return tallScreen ? QRectF(10, 89, 300, 225) : QRectF(10, 39, 300, 225);
    return tallScreen ? QRectF(16, 11, 288, 384) : QRectF(48, 9, 225, 300);
}

QWidget* MagicStylizeVC::loadView() {
    auto* frame = new NVScreenFrame(tr("魔法GIF"), [this] { back(); });
    frame->navBar()->setRightButton(tr("完成"), QStringLiteral("doneAction"), [this] { doneAction(); });
    if (!backTitle_.isEmpty()) frame->navBar()->backButton()->setText(backTitle_);
    QWidget* c = frame->content();
    // The frames in rotatedImageArray_ are already upright, so the preview is given orientation 1
    // rather than the burst's orientation.
    preview_ = new TurnedFrameView(1, c);
    preview_->place(previewRect(orientation_, nvui::screenHeight() >= 568));
    nvui::setAccessible(preview_, tr("预览"), QStringLiteral("gifAnimationView"));
    buildControls(c, frame->contentHeightPoints());
    return frame;
}

// The bottom menu: the category button, speed and order on one row over the thumbnail strip;
// the order panel opens above the order button.
void MagicStylizeVC::buildControls(QWidget* c, double h) {
    // The menu is pinned to the bottom of the content: with a 124-point menu and, say, 460 points
    // of content, it starts at 336.
    const double top = h - kBottomMenuHeight;
    auto* menu = new QWidget(c);
    menu->setGeometry(nvui::ptRect(0, top, 320, kBottomMenuHeight));
    menu->setStyleSheet(QStringLiteral("background: #2b2d42;"));
    menu->setAutoFillBackground(true);
    nvui::setAccessible(menu, tr("效果"), QStringLiteral("bottomMenuView"));

    auto* category = new QPushButton(tr("魔法"), menu);
    category->setGeometry(nvui::ptRect(10, 4, 60, kRowHeight));
    category->setCheckable(true);
    category->setChecked(true);
    category->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #ff6b5a; border: none; }"));
    QObject::connect(category, &QPushButton::clicked, category, [this, category] {
        // Clicking a checkable button toggles it, so the check is put back to keep the single
        // category shown as selected.
        category->setChecked(true);
        allStylize();
    });
    nvui::setAccessible(category, category->text(), QStringLiteral("allStylize:"));

    timeLabel_ = new QLabel(menu);
    timeLabel_->setFont(nvui::font(13, true));
    timeLabel_->setStyleSheet(QStringLiteral("color: white;"));
    timeLabel_->setGeometry(nvui::ptRect(78, 4, 30, kRowHeight));
    nvui::setAccessible(timeLabel_, tr("速度"), QStringLiteral("timeLabel"));
    timeSlider_ = new NVSlider(menu);
    timeSlider_->setRange(0.1f, 0.85f);
    timeSlider_->setValue(timeValue_);
    timeSlider_->setGeometry(nvui::ptRect(108, 5, 128, 26));
    timeSlider_->onValueChanged = [this](float v) { timeSliderChanged(v); };
    nvui::setAccessible(timeSlider_, tr("速度"), QStringLiteral("timeSliderChanged:"));
    orderButton_ = new QPushButton(orderValue_ == 0 ? tr("顺序") : tr("倒序"), menu);
    orderButton_->setGeometry(nvui::ptRect(244, 4, 66, kRowHeight));
    QObject::connect(orderButton_, &QPushButton::clicked, orderButton_, [this] { showOrderView(); });
    nvui::setAccessible(orderButton_, orderButton_->text(), QStringLiteral("showOrderView:"));

    strip_ = new editor::ThumbScrollView(menu);
    strip_->setHeightPoints(kStripHeight);
    strip_->setGeometry(nvui::ptRect(0, 4 + kRowHeight + 2, 320, kStripHeight));
    nvui::setAccessible(strip_, tr("效果"), QStringLiteral("thumbScrollView"));

    orderView_ = new QWidget(c);
    // The panel is 72 points tall and starts 74 points above the menu, which leaves a two-point
    // gap; its two buttons sit at 4 and 38 points.
    orderView_->setGeometry(nvui::ptRect(240, top - 74, 70, 72));
    orderView_->setStyleSheet(QStringLiteral("background: white; border-radius: 6px;"));
    orderView_->hide();
    nvui::setAccessible(orderView_, tr("顺序"), QStringLiteral("orderView"));
    const QString texts[2] = {tr("顺序"), tr("倒序")};
    for (int tag = 0; tag < 2; ++tag) {
        auto* b = new QPushButton(texts[tag], orderView_);
        b->setGeometry(nvui::ptRect(4, 4 + tag * 34.0, 62, 30));
        // Tag 0 is the forward order and tag 1 the reverse, matching orderValue_ and order().
        QObject::connect(b, &QPushButton::clicked, b, [this, tag] { changeOrder(tag); });
        nvui::setAccessible(b, b->text(), QStringLiteral("changeOrder:"));
    }
}

void MagicStylizeVC::viewDidLoad() {
    // Each load starts with no entry code and no pending speed change, so the statistics sent on
    // done start fresh.
    applyIndex_ = kNoEntryCount;
    timeValueChanged_ = false;
    // The opening steps run later from the scheduler, not inside viewDidLoad itself.
    context_.platform.scheduler->callAfter(this, 0, [this] { openingSteps(); });
}

void MagicStylizeVC::openingSteps() {
    if (strip_) {
        // Setting the delegate here is what routes taps in the strip to selectedItem.
        strip_->setDelegate(this);
        strip_->setHighlightSelectedItem(true);
        strip_->setThumbHPadding(kStripPadding);
        strip_->setStartXPosition(kStripStartX);
    }
    allStylize();
    // The speed is reset to the starting 0.75 after the catalogue loads, and the slider, the label
    // (one decimal) and the preview follow it.
    timeValue_ = kStartSpeed;
    if (timeSlider_) timeSlider_->setValue(timeValue_);
    if (timeLabel_) timeLabel_->setText(QString::asprintf("%.1f", static_cast<double>(timeValue_)));
    restartPreview();
}

// ---- Catalogue ----------------------------------------------------------------------------------

// The one category: pressing it again reloads the list and shows the current entry again.
void MagicStylizeVC::allStylize() {
    // shown_ is what all three look-ups read, so it is reloaded before the position is searched.
    shown_ = editor::loadCatalogue(QString::fromLatin1(kCatalogue));
    // A position of -1 means m_index_ has no entry in the catalogue. The strip then starts at the
    // first thumbnail with nothing highlighted, and nowItem_ falls back to 0.
    const int position = findItemInScrollViewByIndex(m_index_);
    if (strip_) {
        strip_->setThumbImages(shown_);
        strip_->setContentStartAtIndex(position == -1 ? 0 : position);
        if (position == -1) strip_->changeItemStateToNormal();
        else strip_->setCurrentSelectedItem(position);
    }
    nowItem_ = position == -1 ? 0 : position;
}

int MagicStylizeVC::findItemInScrollViewByIndex(int index) const { return editor::positionOfIndex(shown_, index); }

std::optional<QString> MagicStylizeVC::findFramePathInScrollViewByIndex(int index) const {
    return editor::overlayOfIndex(shown_, index);
}

int MagicStylizeVC::findCountIndexInScrollViewByIndex(int index) const { return editor::overlayCountOfIndex(shown_, index); }

void MagicStylizeVC::selectedItem(int index) {
    // Taps are dropped when the entry is already chosen or while processing or writing is running,
    // so at most one processing job is started from here and the frames are not replaced during a
    // write.
    if (index == m_index_ || isProcessing() || writing_) return;
    m_index_ = index;
    // An index missing from the catalogue leaves the highlight where it was, but the entry is
    // still processed.
    if (const int position = findItemInScrollViewByIndex(index); position != -1) {
        nowItem_ = position;
        if (strip_) strip_->setCurrentSelectedItem(position);
    }
    processEntry(index);
}

// The frame store's processing of the chosen entry, on the screen's job runner: every stored
// frame with the effect and the entry's overlay, in the chosen order.
void MagicStylizeVC::processEntry(int index) {
    // Playback stops while the frames are being replaced; the completion handler restarts it.
    if (preview_) preview_->stopAnimating();
    // An entry without an overlay path gives an empty overlay string.
    const std::string overlay = findFramePathInScrollViewByIndex(index).value_or(QString()).toStdString();
    // applyIndex_ becomes this entry's statistics code, which is sent only when a write succeeds.
    applyIndex_ = findCountIndexInScrollViewByIndex(index);
    // When the view is loaded it hosts the busy indicator. The current frame list, the entry, its
    // overlay and the order go to the frame store's processing.
    choices_.apply(isViewLoaded() ? view() : nullptr, store_, toNvImages(rotatedImageArray_),
                   editor::EffectChoice{index, overlay, orderValue_},
                   [this](std::vector<nv::Image> processed, const nv::Status& outcome) {
                       // On failure the list stays as it was (the frames without the entry).
                       if (!outcome) nv::logWarning(outcome.error());
                       // The returned list replaces the frames after success and failure alike,
                       // and becomes what the preview plays and done writes.
                       rotatedImageArray_ = toQImages(processed);
                       restartPreview();
                   });
}

// ---- Speed and order ----------------------------------------------------------------------------

void MagicStylizeVC::timeSliderChanged(float speed) {
    // Marks the speed as moved, so the next done counts code 93 once.
    timeValueChanged_ = true;
    timeValue_ = speed;
    // The comparison avoids setting the slider again when the change came from the slider itself.
    if (timeSlider_ && timeSlider_->value() != speed) timeSlider_->setValue(speed);
    restartPreview();
}

void MagicStylizeVC::changeOrder(int tag) {
    if (isProcessing()) return;  // the list being processed is replaced when it is done
    if ((tag == 0 || tag == 1) && tag != orderValue_) {
        orderValue_ = tag;
        // Reversing the current list is enough because it already holds the processed frames: A B
        // C becomes C B A, and the preview restarts with it.
        rotatedImageArray_ = std::vector<QImage>(rotatedImageArray_.rbegin(), rotatedImageArray_.rend());
        restartPreview();
    }
    // Either valid tag counts 94 or 95 even when the order did not change; any other tag only
    // toggles the panel.
    if (tag == 0 || tag == 1) {
        if (orderButton_) {
            orderButton_->setText(tag == 0 ? tr("顺序") : tr("倒序"));
            nvui::setAccessible(orderButton_, orderButton_->text(), QStringLiteral("showOrderView:"));
        }
        count(tag == 0 ? QStringLiteral("94") : QStringLiteral("95"));
    }
    // When this is called from the panel's buttons the panel is open, so this toggle closes it.
    showOrderView();
}

// Opening the panel counts nothing on this screen.
void MagicStylizeVC::showOrderView() { orderFade_.toggle(orderView_); }

// ---- Done, writing, cancel ----------------------------------------------------------------------

bool MagicStylizeVC::canTakeShortcut() const {
    // Reuses the last GIF only when the entry, the speed (within 0.01) and the order match the
    // last write and its library file still exists. uniqueName_ is empty until a write succeeds,
    // so the first done always writes.
    return m_index_ == lastTab_ && std::fabs(lastTimeValue_ - timeValue_) <= 0.01f && orderValue_ == lastOrder_ &&
           !uniqueName_.isEmpty() && GifManager(context_.platform.home).fileIsExist(uniqueName_.toStdString());
}

void MagicStylizeVC::doneAction() {
    // Ignored while processing or a write is running, so only one write runs at a time.
    if (isProcessing() || writing_) return;
    // Code 92 is counted on every accepted done, and 93 at most once per speed change.
    count(QStringLiteral("92"));
    if (timeValueChanged_) {
        timeValueChanged_ = false;
        count(QStringLiteral("93"));
    }
    // The shortcut opens the save screen under the existing name, with no new write and no change
    // to encodings_.
    if (canTakeShortcut()) return pushSaveScreen();
    lastOrder_ = orderValue_;
    // The progress panel is made once, on the first done with a loaded view, and then reused; its
    // cancel button calls cancel().
    if (!nvHud_ && isViewLoaded()) {
        nvHud_ = new NVProgressHud(view(), tr("正在生成魔术GIF"));
        nvHud_->onCancel = [this](NVProgressHud*) { cancel(); };
    }
    // Each write resets the panel to a progress bar at 0 with a cancel button.
    if (nvHud_) {
        nvHud_->hideActivity();
        nvHud_->showProgress(true);
        nvHud_->changeButtonToCancel();
        nvHud_->showButton();
        nvHud_->setProgress(0);
        nvHud_->show();
    }
    startWriting();
}

// Writes the frames as they play (upright, processed, ordered) at the magic size.
void MagicStylizeVC::startWriting() {
    nv::flow::EffectGifRequest request;
    const QSize size = outputSize();
    // The delay comes from the same speed value the preview uses.
    request.delay = nv::flow::delayForSpeed(static_cast<double>(timeValue_));
    request.outputSize = nv::SizeF{static_cast<float>(size.width()), static_cast<float>(size.height())};
    // The library size is the output width, for example 150 for a 150 by 200 output.
    request.librarySize = librarySize();
    request.addToLibrary = true;
    // writing_ blocks selection and done until written() clears it.
    writing_ = true;
    ++encodings_;
    // The job captures its own copy of the frames and of the request, so later changes to the list
    // do not reach a write in progress.
    runner_.run(
        [home = context_.platform.home, frames = rotatedImageArray_, request](nv::flow::JobProgress& progress) {
            return nv::flow::writeEffectGifJob(home, toNvImages(frames), request, progress);
        },
        [this](int percent, nv::flow::JobStage) {
            // Progress arrives as 0 to 100 and the panel takes 0 to 1, so 40 becomes 0.4.
            if (nvHud_) nvHud_->setProgress(percent / 100.0);
        },
        [this](const nv::Result<nv::flow::EffectGifOutcome>& outcome) { written(outcome); });
}

void MagicStylizeVC::written(const nv::Result<nv::flow::EffectGifOutcome>& outcome) {
    // Cleared first, so done and selection work again whatever the outcome.
    writing_ = false;
    if (nvHud_) nvHud_->hide();
    if (!outcome) {
        lastError_ = QString::fromStdString(outcome.error());
        // A cancelled write keeps its error text but shows no alert.
        if (outcome.code() != nv::ErrorCode::Cancelled) ShowAlertViewWithString(*context_.platform.alerts, lastError_);
        return;
    }
    lastError_.clear();
    context_.data.addSaveImageTimes();
    // The statistics code is the entry's count index as text, or 451 when no entry was processed
    // since the view loaded.
    count(QString::asprintf("%d", applyIndex_));
    // Together with lastOrder_, these are the values canTakeShortcut compares on the next done.
    lastTab_ = m_index_;
    lastTimeValue_ = timeValue_;
    uniqueName_ = QString::fromStdString(outcome->libraryName);
    pushSaveScreen();
}

void MagicStylizeVC::cancel() {
    // Counts 90, stops every job on the runner (including a processing job), then hides the panel.
    count(QStringLiteral("90"));
    runner_.cancelAll();
    if (nvHud_) nvHud_->hide();
}

// Without a navigation controller nothing opens.
void MagicStylizeVC::pushSaveScreen() {
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::make_unique<editor::SaveViewController>(context_, uniqueName_));
}

void MagicStylizeVC::back() {
    // Counts 91 and cancels the running jobs before going back.
    count(QStringLiteral("91"));
    runner_.cancelAll();
    goBack();
}

}  // namespace nvapp::magic
