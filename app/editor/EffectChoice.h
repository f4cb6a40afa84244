#pragma once
// What the effect editor and the magic editor share: a catalogue choice applied to the stored
// frames on the screen's job runner behind a busy panel, and the order panel's fade.
//
// Both editors keep their frames in a frame store made when they open; a choice runs the
// store's per-frame processing (effect and overlay, in the chosen order) off the main thread and
// replaces the editor's list with the result. While it runs, the editor takes no other choice
// and no order change (the result would replace a list already changed).

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/flow/JobRunner.h"
#include "engine/core/Image.h"
#include "engine/store/FrameStore.h"

class QObject;
class QWidget;

namespace nvapp {

class NVProgressHud;
class Scheduler;

namespace editor {

// One catalogue choice: the entry's effect index, its overlay resource ("" for none) and the
// frame order (1 reversed).
struct EffectChoice {
    int index = 0;
    std::string overlay;
    int reverse = 0;
};

// For the worker: the frame store's processing of `choice`, reporting each frame as progress
// and stopping when the job is cancelled (ErrorCode::Cancelled). On any failure `frames` is
// unchanged and the status says why.
nv::Status processEffectChoice(const nv::FrameStore& store, std::vector<nv::Image>& frames, const EffectChoice& choice,
                               nv::flow::JobProgress& progress);

// Runs one choice at a time on an editor's job runner with the busy panel over the editor's
// view. The frames reach `done` on the main thread, in the editor's context (the runner's
// receiver), with the processing's outcome (the frames unchanged when it failed), or nothing
// when the job was cancelled.
class EffectChoiceRunner {
public:
    using Done = std::function<void(std::vector<nv::Image> frames, const nv::Status& outcome)>;
    // `busyTitle` is the panel's title in the editor's language.
    EffectChoiceRunner(flow::JobRunner& runner, QString busyTitle) : runner_(runner), busyTitle_(std::move(busyTitle)) {}

    // Queues the processing of the frames in `store` (as many as `frames` holds) and shows the
    // busy panel over `host` (none without a host). Does nothing while a choice is processed.
    void apply(QWidget* host, const nv::FrameStore& store, std::vector<nv::Image> frames, EffectChoice choice, Done done);
    bool isProcessing() const { return processing_; }
    NVProgressHud* busyPanel() const { return busy_; }

private:
    void finished();

    flow::JobRunner& runner_;
    QString busyTitle_;
    QPointer<NVProgressHud> busy_;
    bool processing_ = false;
};

// The order panel fades in or out over half a second; while it fades its alpha counts as
// neither 0 nor 1 and a toggle does nothing. The fade's end belongs to `owner` (the screen).
class OrderPanelFade {
public:
    static constexpr int kFadeMs = 500;
    OrderPanelFade(Scheduler& scheduler, const QObject* owner) : scheduler_(scheduler), owner_(owner) {}

    // Opens a closed panel or closes an open one; true when it starts opening.
    bool toggle(QWidget* panel);
    double alpha() const { return alpha_; }

private:
    void fadeTo(QWidget* panel, double to);

    Scheduler& scheduler_;
    const QObject* owner_;
    double alpha_ = 0;
};

}  // namespace editor
}  // namespace nvapp
