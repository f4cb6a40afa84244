/*
 * processEffectChoice turns the frame store's per-frame callback into percent reports and a cancel
 * check. EffectChoiceRunner runs it as a job on the editor's runner, showing a busy hud until the
 * result returns on the main thread. OrderPanelFade keeps alpha at 0, 1 or 0.5 while fading, so
 * toggles during a fade are ignored.
 */
#include "app/editor/EffectChoice.h"

#include <QWidget>

#include "app/platform/MainLoop.h"
#include "app/widgets/Overlays.h"

namespace nvapp::editor {

nv::Status processEffectChoice(const nv::FrameStore& store, std::vector<nv::Image>& frames, const EffectChoice& choice,
                               nv::flow::JobProgress& progress) {
    nv::Status outcome =
        store.ProcessFrames(frames, choice.overlay, choice.index, choice.reverse, [&progress](int done, int total) {
            // Integer percent, e.g. 3 of 8 frames gives 37, and a zero total reports 100;
            // returning false asks the store to stop.
            progress.report(total > 0 ? done * 100 / total : 100, nv::flow::JobStage::Processing);
            return !progress.cancelled();
        });
    // A run that succeeded but saw the cancel is still reported as Cancelled, so its result is
    // discarded.
    if (outcome && progress.cancelled()) return nv::Status::failure(nv::ErrorCode::Cancelled, "cancelled");
    return outcome;
}

void EffectChoiceRunner::apply(QWidget* host, const nv::FrameStore& store, std::vector<nv::Image> frames,
                               EffectChoice choice, Done done) {
    // A second apply while one runs is dropped and its done is never called.
    if (processing_) return;
    processing_ = true;
    // The hud is made on the first host and reused; busy_ is a QPointer, so a destroyed hud is
    // made again.
    if (!busy_ && host) {
        busy_ = new NVProgressHud(host, busyTitle_);
        busy_->showProgress(false);
        busy_->hideButton();
        busy_->showActivity();
    }
    if (busy_) busy_->show();
    // The store is copied into the job: it names a folder, and the editor may go while the job
    // still runs (the runner then waits for the job to see its cancel).
    struct Processed {
        std::vector<nv::Image> frames;
        nv::Status outcome;
    };
    runner_.run(
        [store, frames = std::move(frames), choice = std::move(choice)](
            nv::flow::JobProgress& progress) mutable -> std::optional<Processed> {
            nv::Status outcome = processEffectChoice(store, frames, choice, progress);
            // A cancelled job yields nothing and done is not called; other failures still deliver
            // the frames with their status.
            if (outcome.code() == nv::ErrorCode::Cancelled) return std::nullopt;
            return Processed{std::move(frames), std::move(outcome)};
        },
        {},
        [this, done = std::move(done)](std::optional<Processed> processed) {
            // finished() runs first, so done may start another choice.
            finished();
            if (processed) done(std::move(processed->frames), processed->outcome);
        });
}

void EffectChoiceRunner::finished() {
    processing_ = false;
    if (busy_) busy_->hide();
}

bool OrderPanelFade::toggle(QWidget* panel) {
    if (alpha_ == 0) {
        fadeTo(panel, 1);
        return true;
    }
    if (alpha_ == 1) fadeTo(panel, 0);
    return false;
}

void OrderPanelFade::fadeTo(QWidget* panel, double to) {
    // 0.5 marks the fade, so toggle ignores calls until the scheduled end sets the target.
    alpha_ = 0.5;
    // Opening shows and raises the panel at once; closing hides it only when the fade ends.
    if (panel && to == 1) {
        panel->show();
        panel->raise();
    }
    scheduler_.callAfter(owner_, kFadeMs, [this, panel = QPointer<QWidget>(panel), to] {
        alpha_ = to;
        // If the panel was destroyed within kFadeMs, only alpha_ changes.
        if (panel && to == 0) panel->hide();
    });
}

}  // namespace nvapp::editor
