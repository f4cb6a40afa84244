#pragma once
// Runs long engine work off the main thread for a screen.
//
// A JobRunner belongs to one screen (a member of the controller, or a child of its view). Jobs
// run one at a time, in order, on the runner's own worker thread. The job receives an
// nv::flow::JobProgress: what it reports reaches onProgress on the main thread (queued, the
// worker never waits for the user interface; a value equal to the last one is not sent again),
// and its result reaches onDone on the main thread. Cancelling a job (its JobTicket, or
// cancelAll) makes progress.cancelled() answer true; engine jobs then stop (CNVGif::Stop) and
// return their "cancelled" result, which is still delivered. When the runner goes (the screen
// was retired), every job is cancelled, nothing more is delivered, and the destructor waits
// for the running job to notice the cancel.
//
//   runner_.run([request, home](nv::flow::JobProgress& p) { return runEffectGifJob(home, request, p); },
//               [this](int percent, nv::flow::JobStage) { hud->setProgress(percent / 100.0); },
//               [this](const EffectGifResult& r) { ... });

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "app/platform/MainLoop.h"
#include "engine/flow/JobProgress.h"

namespace nvapp::flow {

// The shared state of one job: its cancel flag and the last progress value sent.
class JobState final : public nv::flow::JobProgress {
public:
    using Forward = std::function<void(int percent, nv::flow::JobStage stage)>;
    // Set before the job is queued; called on the worker thread.
    void setForward(Forward forward) { forward_ = std::move(forward); }
    // From the worker: passes a new value on (see Forward), unless cancelled.
    void report(int percent, nv::flow::JobStage stage) override;
    bool cancelled() const override { return cancelled_.load(std::memory_order_acquire); }
    void cancel() { cancelled_.store(true, std::memory_order_release); }
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    void markFinished() { finished_.store(true, std::memory_order_release); }

private:
    Forward forward_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> lastPercent_{-1};
    std::atomic<int> lastStage_{-1};
};

// A handle on one job; a default-made ticket refers to none.
class JobTicket {
public:
    JobTicket() = default;
    explicit JobTicket(std::shared_ptr<JobState> state) : state_(std::move(state)) {}
    void cancel() {
        if (state_) state_->cancel();
    }
    bool isCancelled() const { return state_ && state_->cancelled(); }
    // True once the job's result has been delivered (or dropped because it was cancelled
    // before it started).
    bool isFinished() const { return state_ && state_->finished(); }

private:
    std::shared_ptr<JobState> state_;
};

class JobRunner final : public QObject {
    Q_OBJECT

public:
    using ProgressHandler = std::function<void(int percent, nv::flow::JobStage stage)>;

    explicit JobRunner(const QString& name = QStringLiteral("jobs"), QObject* parent = nullptr);
    // Cancels every job, drops what is not delivered yet, waits for the running job to end.
    ~JobRunner() override;

    // Queues `work` (callable as R(nv::flow::JobProgress&)); onDone(R) runs on the main thread
    // with its result (onDone() for work returning void). A job cancelled before it starts is
    // skipped and delivers nothing.
    template <typename Work, typename Done>
    JobTicket run(Work work, ProgressHandler onProgress, Done onDone);

    // Cancels every queued and running job.
    void cancelAll();
    // Jobs queued or running whose result is not delivered yet.
    int pendingJobs() const { return pending_; }

Q_SIGNALS:
    // Emitted on the main thread after a job's result was delivered and no job is left.
    void idle();

private:
    std::shared_ptr<JobState> makeState(ProgressHandler onProgress);
    void enqueue(const std::shared_ptr<JobState>& state, std::function<std::function<void()>()> work);
    void deliver(const std::shared_ptr<JobState>& state, std::function<void()> done);

    SerialQueue queue_;
    // Set once the runner is going: results that reach the main thread afterwards (while the
    // destructor serves events waiting for the worker) are dropped.
    bool retired_ = false;
    // Every job's state, so the destructor and cancelAll() reach them.
    std::vector<std::weak_ptr<JobState>> jobs_;
    int pending_ = 0;
};

template <typename Work, typename Done>
JobTicket JobRunner::run(Work work, ProgressHandler onProgress, Done onDone) {
    using Result = std::invoke_result_t<Work&, nv::flow::JobProgress&>;
    auto state = makeState(std::move(onProgress));
    // The work runs on the worker and returns the delivery to run on the main thread.
    enqueue(state, [state, work = std::move(work), onDone = std::move(onDone)]() mutable -> std::function<void()> {
        if constexpr (std::is_void_v<Result>) {
            work(static_cast<nv::flow::JobProgress&>(*state));
            return [onDone = std::move(onDone)]() mutable { onDone(); };
        } else {
            auto result = std::make_shared<Result>(work(static_cast<nv::flow::JobProgress&>(*state)));
            return [onDone = std::move(onDone), result]() mutable { onDone(std::move(*result)); };
        }
    });
    return JobTicket(state);
}

}  // namespace nvapp::flow
