#pragma once
// The effect editor: the kept frames as a looping preview, four tabs of catalogue thumbnails
// (an effect index with an optional frame overlay each), the speed slider, the order panel and
// the output size and the encoding quality; done writes the GIF off the main thread behind a cancellable progress panel,
// registers it in the library and opens the save screen.
//
// Opening writes the frames to the frame store; each catalogue choice then runs the frame
// store's per-frame processing on the screen's job runner behind the busy indicator "处理中"
// (EffectChoiceRunner, shared with the magic editor) and replaces the preview list with the
// result, which is what done encodes.
//
// Opened through its typed opener with an EditSessionPtr:
//   context.screens.stylizeEditor.make(context, title, session)
// The session receives the choices (effect, overlay, order, speed, size, library name).

#include <QCoreApplication>
#include <QPointer>
#include <optional>
#include <vector>

#include "app/editor/EffectChoice.h"
#include "app/editor/StylizeCatalogue.h"
#include "app/editor/ThumbScrollView.h"
#include "app/flow/EditSession.h"
#include "app/flow/JobRunner.h"
#include "app/shell/Navigation.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Overlays.h"
#include "engine/core/Image.h"
#include "engine/flow/EffectGifJob.h"
#include "engine/store/FrameStore.h"

class QAbstractButton;
class QLabel;
class QPushButton;

namespace nvapp {

struct AppContext;
class NVProgressHud;
class NVSlider;
class NVGUISegmentedControl;

namespace editor {

class PreviewView;

class StylizeViewController final : public Screen, public ThumbScrollDelegate {
    Q_DECLARE_TR_FUNCTIONS(StylizeViewController)

public:
    enum Tab { kTabAll = 0, kTabLomo = 1, kTabFunny = 2, kTabScene = 3, kTabCount = 4 };
    static constexpr int kNoEntryCount = 451;  // statistics code when no entry was chosen
    static constexpr float kStartSpeed = 0.75f;
    static constexpr int kOrderFadeMs = OrderPanelFade::kFadeMs;
    static constexpr double kStripHeight = 80;
    static constexpr double kStripPadding = 18;
    static constexpr double kStripStartX = 10;
    // "high": one palette for the whole animation; anything else (or absent): standard.
    static constexpr const char* kGifQualityKey = "nvgif_gifQuality";

    StylizeViewController(AppContext& context, flow::EditSessionPtr session);
    ~StylizeViewController() override;
    QString screenName() const override { return QStringLiteral("StylizeViewController"); }
    void setBackTitle(const QString& title) { backTitle_ = title; }

    // Catalogue file of a tab ("StylizeThumb_lomo" for the first).
    static QString catalogueFile(int tab);
    static QString tabTitle(int tab);
    static QString tabAction(int tab);

    // Actions.
    void back();
    void backRequested() override { back(); }
    void doneAction();
    void changeOrder(int tag);
    void showOrderView();
    void timeSliderChanged(float value);
    void allStylize() { tabChosen(kTabAll); }
    void lomoStylize() { tabChosen(kTabLomo); }
    void funnyStylize() { tabChosen(kTabFunny); }
    void sceneStylize() { tabChosen(kTabScene); }
    void selectedItem(int index) override;
    void cancel();
    // The output side, 220 or 160 (the setting "nvgif_picScale").
    void setOutputSide(int side);
    int outputSide() const;
    // The encoding quality (the setting "nvgif_gifQuality"; standard unless it says "high").
    void setHighQuality(bool high);
    bool highQuality() const;
    // What done hands the encoding job: speed, size and quality as they stand.
    nv::flow::EffectGifRequest encodingRequest() const;

    // Look-ups in the shown tab's entries: the first whose "index" equals `index`.
    int findItemInScrollViewByIndex(int index) const;
    std::optional<QString> findFramePathInScrollViewByIndex(int index) const;
    int findCountIndexInScrollViewByIndex(int index) const;

    // State.
    const std::vector<nv::Image>& imageArray() const { return imageArray_; }
    int currentIndex() const { return m_index_; }
    int applyIndex() const { return applyIndex_; }
    int orderValue() const { return orderValue_; }
    int nowItem() const { return nowItem_; }
    int maxItem() const { return maxItem_; }
    int shownTab() const { return tab_; }
    const Catalogue& shownEntries() const { return shown_; }
    float timeValue() const { return timeValue_; }
    QString uniqueName() const { return uniqueName_; }
    bool isProcessing() const { return choices_.isProcessing(); }
    bool isEncoding() const { return runner_.pendingJobs() > 0; }
    // Seconds one loop of the preview lasts: (0.9 - slider value) x frames.
    double previewTotalSeconds() const;
    double orderViewAlpha() const { return orderFade_.alpha(); }
    const flow::EditSessionPtr& session() const { return session_; }
    NVProgressHud* progressPanel() const { return nvHud_; }
    NVProgressHud* busyIndicator() const { return choices_.busyPanel(); }
    ThumbScrollView* thumbScrollView() const { return strip_; }
    QAbstractButton* tabButton(int tab) const;
    // GIFs written by this screen (encodings started, not shortcuts).
    int encodingsStarted() const { return encodings_; }

    void viewWillDisappear() override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void openingSteps();
    void tabChosen(int tab);
    void processEntry(int index);
    void restartPreview();
    void startEncoding();
    void encodingProgress(int percent);
    void encodingDone(const nv::Result<nv::flow::EffectGifOutcome>& outcome);
    void pushSaveScreen(const QString& name);
    bool canTakeShortcut() const;
    void count(const QString& code);
    QWidget* overlayHost() const;

    AppContext& context_;
    flow::EditSessionPtr session_;
    nv::FrameStore store_;
    std::vector<nv::Image> imageArray_;
    QString backTitle_;
    int m_index_ = 0;
    int applyIndex_ = kNoEntryCount;
    int orderValue_ = 0;
    int nowItem_ = 0;
    int maxItem_ = -1;
    int tab_ = -1;
    int lastTab_ = -1;
    float lastTimeValue_ = 0.8f;
    int lastOrder_ = 0;
    int lastSide_ = 0;
    bool lastHigh_ = false;
    QString uniqueName_;
    bool timeValueChanged_ = false;
    float timeValue_ = kStartSpeed;
    int encodings_ = 0;
    Catalogue shown_;

    QPointer<ThumbScrollView> strip_;
    QPointer<PreviewView> preview_;
    QPointer<NVSlider> timeSlider_;
    QPointer<QLabel> timeLabel_;
    QPointer<QWidget> orderView_;
    QPointer<QPushButton> orderButton_;
    QPointer<QWidget> bottomMenuView_;
    QPointer<NVGUISegmentedControl> sizeControl_;
    QPointer<NVGUISegmentedControl> qualityControl_;
    QPushButton* tabButtons_[kTabCount] = {};
    QPointer<QAbstractButton> tapButton_;
    QPointer<NVProgressHud> nvHud_;
    flow::JobRunner runner_{this, QStringLiteral("StylizeViewController")};
    EffectChoiceRunner choices_;
    OrderPanelFade orderFade_;
};

}  // namespace editor
}  // namespace nvapp
