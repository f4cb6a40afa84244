/*
 * Runs the effect editor: the session's kept frames become imageArray_, which is what the preview
 * loops, what entry processing replaces and what encoding copies. Choosing a tab loads its
 * catalogue into the strip; tapping an entry processes imageArray_ on runner_ through choices_,
 * while the speed, order, size and quality controls write to the session or the settings. Done
 * either reuses the last GIF when no choice changed or encodes a new one on runner_, then pushes
 * the save screen. Opening steps wait for a scheduler turn after viewDidLoad, and the destructor,
 * back and cancel all cancel runner_.
 */
#include "app/editor/StylizeViewController.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/capture/CaptureSettings.h"
#include "app/capture/FrameCut.h"
#include "app/editor/SaveViewController.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"
#include "engine/flow/EditChoices.h"
#include "engine/store/GifManager.h"

namespace nvapp::editor {

namespace {

// A 240-point square, centred across 320 points at x = 40.
constexpr double kPreviewSide = 240;
constexpr double kTabHeight = 30;

}  // namespace

// The looping preview: draws the current frame, advanced by a timer.
class PreviewView final : public QWidget {
public:
    explicit PreviewView(QWidget* parent) : QWidget(parent) {
        // Each tick steps to the next frame and wraps around; with no frames the tick does
        // nothing.
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if (frames_.empty()) return;
            shown_ = (shown_ + 1) % frames_.size();
            update();
        });
    }
    // animationImages + animationDuration: the frames shown in turn, the loop lasting `total` s.
    void animate(const std::vector<nv::Image>& frames, double total) {
        // Converts every frame again and restarts from the first; the tick is total / frame count,
        // so 10 frames over 5 s tick every 500 ms, never under 1 ms.
        frames_.clear();
        for (const nv::Image& f : frames) frames_.push_back(capture::toQImage(f));
        shown_ = 0;
        timer_.stop();
        // No frames or a non-positive total leaves the timer stopped, showing a still or empty
        // view.
        if (!frames_.empty() && total > 0)
            timer_.start(std::max(1, static_cast<int>(std::lround(total * 1000 / static_cast<double>(frames_.size())))));
        update();
    }
    void stopAnimating() { timer_.stop(); }
    int intervalMs() const { return timer_.interval(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The current frame is scaled into the whole widget.
        if (!frames_.empty()) p.drawImage(QRectF(rect()), frames_[shown_]);
    }

private:
    std::vector<QImage> frames_;
    std::size_t shown_ = 0;
    QTimer timer_;
};

// A null session is replaced by an empty one, so every member may use session_ without checks.
StylizeViewController::StylizeViewController(AppContext& context, flow::EditSessionPtr session)
    : context_(context), session_(session ? std::move(session) : std::make_shared<flow::EditSession>()),
      store_(context.platform.home), choices_(runner_, tr("处理中")), orderFade_(*context.platform.scheduler, this) {
    // Frames past the end of kept count as kept: 5 frames with kept {1, 0, 1} give frames 0, 2, 3
    // and 4.
    for (std::size_t i = 0; i < session_->frames.size(); ++i)
        if (i >= session_->kept.size() || session_->kept[i]) imageArray_.push_back(session_->frames[i]);
    // The frame store holds the frames as received before anything else happens.
    if (const nv::Status stored = store_.StoreFrames(imageArray_); !stored)
        context_.platform.alerts->showNotice(QString::fromStdString(stored.error()));
    // Each editing choice starts over: forward order, no effect, no overlay, the start speed and
    // the side read from the settings.
    session_->order = flow::FrameOrder::Forward;
    session_->effectIndex = 0;
    session_->overlayName.clear();
    session_->speed = kStartSpeed;
    session_->setOutputSize(outputSide());
}

StylizeViewController::~StylizeViewController() {
    // Jobs are cancelled and the strip's delegate, which points at this screen, is cleared before
    // members go away.
    runner_.cancelAll();
    if (strip_) strip_->setDelegate(nullptr);
}

QString StylizeViewController::catalogueFile(int tab) {
    static const char* const files[kTabCount] = {"StylizeThumb_lomo", "StylizeThumb_keai", "StylizeThumb_gaoxiao",
                                                 "StylizeThumb_changjing"};
    // A tab outside the four gives an empty name.
    return tab >= 0 && tab < kTabCount ? QString::fromLatin1(files[tab]) : QString();
}

QString StylizeViewController::tabTitle(int tab) {
    switch (tab) {
    case kTabAll: return tr("经典");
    case kTabLomo: return tr("可爱");
    case kTabFunny: return tr("搞笑");
    case kTabScene: return tr("场景");
    default: return {};
    }
}

QString StylizeViewController::tabAction(int tab) {
    static const char* const actions[kTabCount] = {"allStylize:", "lomoStylize:", "funnyStylize:", "sceneStylize:"};
    return tab >= 0 && tab < kTabCount ? QString::fromLatin1(actions[tab]) : QString();
}

void StylizeViewController::count(const QString& code) { context_.clicks.increaseCountForIndex(code); }

// view() is non-const, hence the cast; HUDs and processing overlays attach to the root view.
QWidget* StylizeViewController::overlayHost() const { return const_cast<StylizeViewController*>(this)->view(); }

// ---- View -------------------------------------------------------------------------------------

QWidget* StylizeViewController::loadView() {
    auto* frame = new NVScreenFrame(tr("编辑GIF"), [this] { back(); });
    frame->navBar()->setRightButton(tr("完成"), QStringLiteral("doneAction"), [this] { doneAction(); });
    // A back title, when one is set, replaces the back button's text.
    if (!backTitle_.isEmpty()) frame->navBar()->backButton()->setText(backTitle_);
    QWidget* c = frame->content();
    const double h = frame->contentHeightPoints();

    preview_ = new PreviewView(c);
    preview_->setGeometry(nvui::ptRect((320 - kPreviewSide) / 2, 6, kPreviewSide, kPreviewSide));
    nvui::setAccessible(preview_, tr("预览"), QStringLiteral("gifAnimationView"));

    auto* speed = new QLabel(tr("速度"), c);
    speed->setFont(nvui::font(13));
    speed->setGeometry(nvui::ptRect(10, 252, 40, 26));
    nvui::setAccessible(speed, speed->text(), QStringLiteral("speedTitle"));
    timeLabel_ = new QLabel(c);
    timeLabel_->setFont(nvui::font(13, true));
    timeLabel_->setGeometry(nvui::ptRect(48, 252, 32, 26));
    timeSlider_ = new NVSlider(c);
    // The speed range 0.1 to 0.85 keeps the per-frame preview time, 0.9 minus the value, between
    // 0.8 s and 0.05 s.
    timeSlider_->setRange(0.1f, 0.85f);
    timeSlider_->setGeometry(nvui::ptRect(82, 252, 150, 26));
    timeSlider_->onValueChanged = [this](float v) { timeSliderChanged(v); };
    nvui::setAccessible(timeSlider_, tr("速度"), QStringLiteral("timeSlider"));

    auto* order = new QPushButton(tr("顺序"), c);
    order->setGeometry(nvui::ptRect(240, 250, 70, 30));
    QObject::connect(order, &QPushButton::clicked, this, [this] { showOrderView(); });
    nvui::setAccessible(order, order->text(), QStringLiteral("showOrderView:"));
    orderButton_ = order;

    auto* sizeTitle = new QLabel(tr("尺寸"), c);
    sizeTitle->setFont(nvui::font(13));
    sizeTitle->setGeometry(nvui::ptRect(10, 284, 40, 26));
    nvui::setAccessible(sizeTitle, sizeTitle->text(), QStringLiteral("sizeTitle"));
    sizeControl_ = new NVGUISegmentedControl({QStringLiteral("220 × 220"), QStringLiteral("160 × 160")}, c);
    sizeControl_->setGeometry(nvui::ptRect(82, 284, 150, 26));
    // The small side selects the second segment and anything else the first, matching outputSide's
    // rule.
    sizeControl_->setSelectedSegmentIndex(outputSide() == flow::EditSession::kSmallOutput ? 1 : 0);
    sizeControl_->onValueChanged = [this](int i) {
        setOutputSide(i == 1 ? flow::EditSession::kSmallOutput : flow::EditSession::kLargeOutput);
    };
    nvui::setAccessible(sizeControl_, tr("GIF尺寸"), QStringLiteral("picScaleControl"));

    auto* qualityTitle = new QLabel(tr("画质"), c);
    qualityTitle->setFont(nvui::font(13));
    qualityTitle->setGeometry(nvui::ptRect(10, 316, 60, 26));
    nvui::setAccessible(qualityTitle, qualityTitle->text(), QStringLiteral("qualityTitle"));
    qualityControl_ = new NVGUISegmentedControl({tr("标准"), tr("高画质")}, c);
    qualityControl_->setGeometry(nvui::ptRect(82, 316, 150, 26));
    qualityControl_->setSelectedSegmentIndex(highQuality() ? 1 : 0);
    qualityControl_->onValueChanged = [this](int i) { setHighQuality(i == 1); };
    nvui::setAccessible(qualityControl_, tr("GIF画质"), QStringLiteral("gifQualityControl"));

    bottomMenuView_ = new QWidget(c);
    // Pinned to the bottom of the content: the tab row sits above the strip, 30 points plus the
    // strip height in all.
    bottomMenuView_->setGeometry(nvui::ptRect(0, h - kTabHeight - kStripHeight, 320, kTabHeight + kStripHeight));
    bottomMenuView_->setStyleSheet(QStringLiteral("background: #2b2d42;"));
    bottomMenuView_->setAutoFillBackground(true);
    nvui::setAccessible(bottomMenuView_, tr("效果"), QStringLiteral("bottomMenuView"));
    for (int t = 0; t < kTabCount; ++t) {
        auto* b = new QPushButton(tabTitle(t), bottomMenuView_);
        b->setCheckable(true);
        // Four 80-point checkable tabs fill the 320-point width; checked state is set by
        // tabChosen.
        b->setGeometry(nvui::ptRect(t * 80.0, 0, 80, kTabHeight));
        b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #3d405b; border: none; }"
                                        "QPushButton:checked { background: #ff6b5a; }"));
        QObject::connect(b, &QPushButton::clicked, this, [this, t] { tabChosen(t); });
        nvui::setAccessible(b, b->text(), tabAction(t));
        tabButtons_[t] = b;
    }
    strip_ = new ThumbScrollView(bottomMenuView_);
    strip_->setHeightPoints(kStripHeight);
    strip_->setGeometry(nvui::ptRect(0, kTabHeight, 320, kStripHeight));

    orderView_ = new QWidget(c);
    // The order popover sits just above the order button, hidden until orderFade_ shows it.
    orderView_->setGeometry(nvui::ptRect(240, 176, 70, 72));
    orderView_->setStyleSheet(QStringLiteral("background: white; border-radius: 6px;"));
    orderView_->hide();
    nvui::setAccessible(orderView_, tr("顺序"), QStringLiteral("orderView"));
    const QString texts[2] = {tr("顺序"), tr("倒序")};
    // Tag 0 means forward and tag 1 reverse, as changeOrder expects.
    for (int tag = 0; tag < 2; ++tag) {
        auto* b = new QPushButton(texts[tag], orderView_);
        b->setGeometry(nvui::ptRect(4, 4 + tag * 34.0, 62, 30));
        QObject::connect(b, &QPushButton::clicked, this, [this, tag] { changeOrder(tag); });
        nvui::setAccessible(b, b->text(), QStringLiteral("changeOrder:"));
    }
    return frame;
}

void StylizeViewController::viewDidLoad() {
    // No entry chosen yet, so applyIndex_ holds the no-entry code, and the speed counts as
    // unchanged.
    applyIndex_ = kNoEntryCount;
    timeValueChanged_ = false;
    // The remaining setup waits for a later scheduler turn, after the widgets from loadView exist.
    context_.platform.scheduler->callAfter(this, 0, [this] { openingSteps(); });
}

void StylizeViewController::openingSteps() {
    if (strip_) {
        // The strip reports taps through this screen as its delegate, which the destructor
        // detaches.
        strip_->setDelegate(this);
        strip_->setHighlightSelectedItem(true);
        strip_->setThumbHPadding(kStripPadding);
        strip_->setStartXPosition(kStripStartX);
    }
    tapButton_ = nullptr;
    allStylize();
    timeValue_ = kStartSpeed;
    if (timeSlider_) timeSlider_->setValue(timeValue_);
    // The label shows the speed with one decimal, for example "0.5".
    if (timeLabel_) timeLabel_->setText(QString::asprintf("%.1f", static_cast<double>(timeValue_)));
    restartPreview();
}

QAbstractButton* StylizeViewController::tabButton(int tab) const {
    return tab >= 0 && tab < kTabCount ? tabButtons_[tab] : nullptr;
}

double StylizeViewController::previewTotalSeconds() const {
    // Seconds for one loop: (0.9 − speed) × frame count, so speed 0.5 with 10 frames gives 4 s, or
    // 400 ms per frame.
    return (0.9 - static_cast<double>(timeValue_)) * static_cast<double>(imageArray_.size());
}

void StylizeViewController::restartPreview() {
    if (preview_) preview_->animate(imageArray_, previewTotalSeconds());
}

void StylizeViewController::viewWillDisappear() {
    if (preview_) preview_->stopAnimating();
}

// ---- Tabs and entries ---------------------------------------------------------------------------

void StylizeViewController::tabChosen(int tab) {
    // Every tab button is rechecked first, so choosing the current tab again only fixes the check
    // marks before returning.
    for (int t = 0; t < kTabCount; ++t)
        if (tabButtons_[t]) tabButtons_[t]->setChecked(t == tab);
    if (tab == tab_ && tab >= 0) return;
    tab_ = tab;
    shown_ = loadCatalogue(catalogueFile(tab));
    if (strip_) strip_->setThumbImages(shown_);
    // The last valid position, or −1 for an empty catalogue.
    maxItem_ = static_cast<int>(shown_.size()) - 1;
    // The current effect keeps its highlight when this tab lists it; otherwise the strip starts at
    // the first item with nothing selected.
    const int position = findItemInScrollViewByIndex(m_index_);
    if (strip_) {
        strip_->setContentStartAtIndex(position == -1 ? 0 : position);
        if (position == -1) strip_->changeItemStateToNormal();
        else strip_->setCurrentSelectedItem(position);
    }
    nowItem_ = position == -1 ? 0 : position;
    tapButton_ = tabButtons_[tab];
}

int StylizeViewController::findItemInScrollViewByIndex(int index) const { return positionOfIndex(shown_, index); }

std::optional<QString> StylizeViewController::findFramePathInScrollViewByIndex(int index) const {
    return overlayOfIndex(shown_, index);
}

int StylizeViewController::findCountIndexInScrollViewByIndex(int index) const { return overlayCountOfIndex(shown_, index); }

void StylizeViewController::selectedItem(int index) {
    // Tapping the current effect again, or tapping while processing, is ignored.
    if (index == m_index_ || isProcessing()) return;
    m_index_ = index;
    // The strip moves only when this tab lists the index; the effect is processed either way.
    if (const int position = findItemInScrollViewByIndex(index); position != -1) {
        nowItem_ = position;
        if (strip_) strip_->setCurrentSelectedItem(position);
    }
    processEntry(index);
}

// The frame store's processing of the chosen entry, on the screen's job runner: every stored
// frame with the effect and the entry's overlay, in the chosen order.
void StylizeViewController::processEntry(int index) {
    // The preview stops until processing finishes and restartPreview runs again.
    if (preview_) preview_->stopAnimating();
    const std::optional<QString> frame = findFramePathInScrollViewByIndex(index);
    // The entry's statistics code waits in applyIndex_ and is counted only when an encoding
    // succeeds.
    applyIndex_ = findCountIndexInScrollViewByIndex(index);
    // The session records the choice before processing ends.
    session_->effectIndex = index;
    session_->overlayName = frame.value_or(QString());
    choices_.apply(overlayHost(), store_, imageArray_,
                   EffectChoice{index, frame.value_or(QString()).toStdString(), orderValue_},
                   [this](std::vector<nv::Image> processed, const nv::Status& outcome) {
                       // A failure shows a notice, but the frames handed back still replace
                       // imageArray_ and restart the preview.
                       if (!outcome) context_.platform.alerts->showNotice(QString::fromStdString(outcome.error()));
                       imageArray_ = std::move(processed);
                       restartPreview();
                   });
}

// ---- Speed, order, size -------------------------------------------------------------------------

void StylizeViewController::timeSliderChanged(float value) {
    // The flag makes the next Done count "43" once.
    timeValueChanged_ = true;
    timeValue_ = value;
    // The slider is set only when it differs, so a value that came from the slider isn't written
    // back to it.
    if (timeSlider_ && timeSlider_->value() != value) timeSlider_->setValue(value);
    session_->speed = value;
    restartPreview();
}

void StylizeViewController::changeOrder(int tag) {
    // While busy, the popover stays as it is and nothing is counted.
    if (isProcessing()) return;  // the list being processed replaces this one when it is done
    if ((tag == 0 || tag == 1) && tag != orderValue_) {
        orderValue_ = tag;
        // The shown list is reversed in place because the order flips; a tag matching the current
        // order leaves the frames alone.
        imageArray_ = std::vector<nv::Image>(imageArray_.rbegin(), imageArray_.rend());
        session_->order = tag == 1 ? flow::FrameOrder::Reverse : flow::FrameOrder::Forward;
        restartPreview();
    }
    // Choosing the current order again still relabels the button and counts its code.
    if (tag == 0 || tag == 1) {
        if (orderButton_) {
            orderButton_->setText(tag == 0 ? tr("顺序") : tr("倒序"));
            nvui::setAccessible(orderButton_, orderButton_->text(), QStringLiteral("showOrderView:"));
        }
        count(tag == 0 ? QStringLiteral("441") : QStringLiteral("442"));
    }
    // The popover is toggled here, so after a choice it closes and does not count "44".
    showOrderView();
}

// Opening the panel counts "44".
void StylizeViewController::showOrderView() {
    // toggle reports true only when it opens the popover, and only then is "44" counted.
    if (orderFade_.toggle(orderView_)) count(QStringLiteral("44"));
}

int StylizeViewController::outputSide() const {
    // The stored side sizes the encoder's frames: anything but the small side means the large one.
    const qint64 side = context_.platform.settings->intValue(QString::fromLatin1(capture::kPicScale),
                                                             flow::EditSession::kLargeOutput);
    return side == flow::EditSession::kSmallOutput ? flow::EditSession::kSmallOutput : flow::EditSession::kLargeOutput;
}

void StylizeViewController::setOutputSide(int side) {
    // Any side other than the small one is stored as the large one, then the session and the
    // segment follow.
    const int s = side == flow::EditSession::kSmallOutput ? side : flow::EditSession::kLargeOutput;
    context_.platform.settings->setInt(QString::fromLatin1(capture::kPicScale), s);
    session_->setOutputSize(s);
    if (sizeControl_) sizeControl_->setSelectedSegmentIndex(s == flow::EditSession::kSmallOutput ? 1 : 0);
}

bool StylizeViewController::highQuality() const {
    const QString text = context_.platform.settings->stringValue(QString::fromLatin1(kGifQualityKey));
    // Stored text that doesn't parse as high counts as standard.
    return nv::gif::gifQualityFromText(text.toStdString()) == nv::gif::GifQuality::High;
}

void StylizeViewController::setHighQuality(bool high) {
    context_.platform.settings->setString(QString::fromLatin1(kGifQualityKey),
                                          high ? QStringLiteral("high") : QStringLiteral("standard"));
    if (qualityControl_) qualityControl_->setSelectedSegmentIndex(high ? 1 : 0);
}

// ---- Done, encoding, cancel ---------------------------------------------------------------------

bool StylizeViewController::canTakeShortcut() const {
    // The last GIF is reused only when effect, speed within 0.01, order, side and quality all
    // match the last encoding and its file is still in the library; lastTab_ holds the effect
    // index of the last success.
    return m_index_ == lastTab_ && std::fabs(lastTimeValue_ - timeValue_) <= 0.01f && orderValue_ == lastOrder_ &&
           lastSide_ == outputSide() && lastHigh_ == highQuality() && !uniqueName_.isEmpty() &&
           GifManager(context_.platform.home).fileIsExist(uniqueName_.toStdString());
}

void StylizeViewController::doneAction() {
    // Done is ignored while frames are processing or a GIF is encoding.
    if (isProcessing() || isEncoding()) return;
    count(QStringLiteral("42"));
    if (timeValueChanged_) {
        timeValueChanged_ = false;
        count(QStringLiteral("43"));
    }
    if (canTakeShortcut()) {
        pushSaveScreen(uniqueName_);
        return;
    }
    // The order is recorded when an encoding starts, whereas side and quality are recorded when it
    // ends, and effect and speed only on success.
    lastOrder_ = orderValue_;
    // Built once; its cancel button calls cancel().
    if (!nvHud_) {
        nvHud_ = new NVProgressHud(overlayHost(), tr("正在生成GIF"));
        nvHud_->onCancel = [this](NVProgressHud*) { cancel(); };
    }
    nvHud_->hideActivity();
    nvHud_->showProgress(true);
    nvHud_->changeButtonToCancel();
    nvHud_->showButton();
    nvHud_->setProgress(0);
    nvHud_->show();
    startEncoding();
}

nv::flow::EffectGifRequest StylizeViewController::encodingRequest() const {
    nv::flow::EffectGifRequest request;
    const int side = outputSide();
    // The frame delay is derived from the speed value; the output is a square of the stored side,
    // which also sizes the library entry.
    request.delay = nv::flow::delayForSpeed(static_cast<double>(timeValue_));
    request.outputSize = {static_cast<float>(side), static_cast<float>(side)};
    request.quality = highQuality() ? nv::gif::GifQuality::High : nv::gif::GifQuality::Standard;
    request.librarySize = side;
    request.addToLibrary = true;
    return request;
}

void StylizeViewController::startEncoding() {
    // Any earlier job is cancelled before the new one starts.
    runner_.cancelAll();
    const nv::flow::EffectGifRequest request = encodingRequest();
    const int side = request.librarySize;
    const bool high = request.quality == nv::gif::GifQuality::High;
    ++encodings_;
    runner_.run(
        [home = context_.platform.home, frames = imageArray_, request](nv::flow::JobProgress& progress) {
            return nv::flow::writeEffectGifJob(home, frames, request, progress);
        },
        [this](int percent, nv::flow::JobStage) { encodingProgress(percent); },
        [this, side, high](const nv::Result<nv::flow::EffectGifOutcome>& outcome) {
            // Side and quality are stored from the values at start, even when the job fails.
            lastSide_ = side;
            lastHigh_ = high;
            encodingDone(outcome);
        });
}

void StylizeViewController::encodingProgress(int percent) {
    if (nvHud_) nvHud_->setProgress(percent / 100.0);
}

void StylizeViewController::encodingDone(const nv::Result<nv::flow::EffectGifOutcome>& outcome) {
    // A cancelled job returns silently, since cancel() has already hidden the HUD.
    if (!outcome && outcome.code() == nv::ErrorCode::Cancelled) return;
    if (nvHud_) nvHud_->hide();
    if (!outcome) {
        context_.platform.alerts->showAlert(QStringLiteral("NuvatGIF"),
                                            tr("GIF生成失败：%1").arg(QString::fromStdString(outcome.error())),
                                            {tr("确定")}, {});
        return;
    }
    context_.data.addSaveImageTimes();
    // The chosen entry's statistics code is counted as text, so an entry whose count is 7 counts
    // "7".
    count(QString::asprintf("%d", applyIndex_));
    lastTab_ = m_index_;
    lastTimeValue_ = timeValue_;
    // The library name is kept for the shortcut and passed to the session and the save screen.
    uniqueName_ = QString::fromStdString(outcome->libraryName);
    session_->libraryName = uniqueName_;
    pushSaveScreen(uniqueName_);
}

void StylizeViewController::cancel() {
    // Counts "49", stops the job and hides the HUD; the finished-job callback then sees a
    // cancelled outcome and returns silently.
    count(QStringLiteral("49"));
    runner_.cancelAll();
    if (nvHud_) nvHud_->hide();
}

void StylizeViewController::pushSaveScreen(const QString& name) {
    // A new save screen is pushed on each call, named by the library file.
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::make_unique<SaveViewController>(context_, name));
}

void StylizeViewController::back() {
    count(QStringLiteral("41"));
    // Jobs are cancelled before leaving so none finishes after the screen is gone.
    runner_.cancelAll();
    goBack();
}

}  // namespace nvapp::editor
