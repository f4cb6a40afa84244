#pragma once
// The magic editor: the composed frames turned upright (rotatedImageArray), a looping preview,
// one category of catalogue thumbnails ("StylizeThumb_vuraveve"), the speed slider and the
// order panel; "done" writes the GIF (150 x 200 / 180 x 240, on its side for a landscape burst)
// into the library and opens the save screen.
//
// Opening writes the upright frames to the frame store. A catalogue choice runs the frame
// store's per-frame processing (effect and overlay, in the chosen order) on the screen's job
// runner behind a busy indicator (EffectChoiceRunner, shared with the effect editor) and
// replaces rotatedImageArray with the result, which is what the preview plays and done writes.

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <optional>
#include <vector>

#include "app/editor/EffectChoice.h"
#include "app/editor/StylizeCatalogue.h"
#include "app/editor/ThumbScrollView.h"
#include "app/flow/JobRunner.h"
#include "app/magic/TurnedFrameView.h"
#include "app/shell/Navigation.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Overlays.h"
#include "engine/core/Result.h"
#include "engine/flow/EditChoices.h"
#include "engine/flow/EffectGifJob.h"
#include "engine/store/FrameStore.h"

class QAbstractButton;
class QLabel;
class QPushButton;

namespace nvapp {
struct AppContext;
}  // namespace nvapp

namespace nvapp::magic {


class MagicStylizeVC final : public Screen, public editor::ThumbScrollDelegate {
    Q_DECLARE_TR_FUNCTIONS(MagicStylizeVC)

public:
    static constexpr const char* kCatalogue = "StylizeThumb_vuraveve";
    static constexpr int kNoEntryCount = 451;  // statistics code when no entry was chosen
    static constexpr float kStartSpeed = 0.75f;
    static constexpr int kOrderFadeMs = editor::OrderPanelFade::kFadeMs;
    static constexpr double kStripHeight = 80;
    static constexpr double kStripPadding = 18;
    static constexpr double kStripStartX = 10;

    MagicStylizeVC(AppContext& context, std::vector<QImage> composed);
    ~MagicStylizeVC() override;
    QString screenName() const override { return QStringLiteral("MagicStylizeVC"); }
    void setBackTitle(const QString& title) { backTitle_ = title; }

    // Actions.
    void selectedItem(int index) override;
    void allStylize();  // the one category button: (re)loads the catalogue into the strip
    void timeSliderChanged(float speed);
    void changeOrder(int tag);
    void showOrderView();
    void doneAction();
    void back();
    void backRequested() override { back(); }
    void cancel();

    // Look-ups in the catalogue: the first entry whose "index" equals `index`.
    int findItemInScrollViewByIndex(int index) const;
    std::optional<QString> findFramePathInScrollViewByIndex(int index) const;
    int findCountIndexInScrollViewByIndex(int index) const;

    // State.
    const std::vector<QImage>& rotatedImageArray() const { return rotatedImageArray_; }
    QSize outputSize() const;
    int librarySize() const { return outputSize().width(); }
    int effect() const { return m_index_; }
    int applyIndex() const { return applyIndex_; }
    int nowItem() const { return nowItem_; }
    nv::flow::FrameOrder order() const {
        return orderValue_ == 1 ? nv::flow::FrameOrder::Reverse : nv::flow::FrameOrder::Forward;
    }
    float timeValue() const { return timeValue_; }
    double previewTotalSeconds() const;
    double orderViewAlpha() const { return orderFade_.alpha(); }
    bool isProcessing() const { return choices_.isProcessing(); }
    bool isWriting() const { return writing_; }
    // GIFs written by this screen (writes started, not shortcuts).
    int encodingsStarted() const { return encodings_; }
    const QString& libraryName() const { return uniqueName_; }
    // Set when the last write failed.
    const QString& lastError() const { return lastError_; }
    const editor::Catalogue& shownEntries() const { return shown_; }
    editor::ThumbScrollView* thumbScrollView() const { return strip_; }
    NVProgressHud* busyIndicator() const { return choices_.busyPanel(); }
    TurnedFrameView* preview() const { return preview_; }
    // The preview's place in points of the content, by the burst's orientation.
    static QRectF previewRect(int orientation, bool tallScreen);

    void viewWillDisappear() override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void openingSteps();
    void processEntry(int index);
    void restartPreview();
    bool canTakeShortcut() const;
    void startWriting();
    void written(const nv::Result<nv::flow::EffectGifOutcome>& outcome);
    void pushSaveScreen();
    void count(const QString& code);
    void buildControls(QWidget* content, double height);

    AppContext& context_;
    int orientation_;
    std::vector<QImage> rotatedImageArray_;
    nv::FrameStore store_;
    editor::Catalogue shown_;
    QString backTitle_;
    int m_index_ = 0;
    int applyIndex_ = kNoEntryCount;
    int orderValue_ = 0;
    int nowItem_ = 0;
    int lastTab_ = -1;
    float lastTimeValue_ = 0.8f;
    int lastOrder_ = 0;
    float timeValue_ = kStartSpeed;
    bool timeValueChanged_ = false;
    bool writing_ = false;
    int encodings_ = 0;
    QString uniqueName_;
    QString lastError_;
    flow::JobRunner runner_{this, QStringLiteral("MagicStylizeVC")};
    editor::EffectChoiceRunner choices_;
    editor::OrderPanelFade orderFade_;
    QPointer<TurnedFrameView> preview_;
    QPointer<editor::ThumbScrollView> strip_;
    QPointer<NVSlider> timeSlider_;
    QPointer<QLabel> timeLabel_;
    QPointer<QPushButton> orderButton_;
    QPointer<QWidget> orderView_;
    QPointer<NVProgressHud> nvHud_;
};

}  // namespace nvapp::magic
