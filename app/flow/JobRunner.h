#pragma once
// Runs long engine work off the main thread for a screen.
//
// A JobRunner belongs to one screen: a member of the controller, made with the screen as its
// receiver. Jobs run one at a time, in order, on the runner's own worker thread. The job
// receives an nv::flow::JobProgress: what it reports reaches onProgress on the main thread
// (queued, the worker never waits for the user interface; a value equal to the last one is not
// sent again), and its result reaches onDone on the main thread. Both are delivered as queued
// calls with the receiver as their context, so a receiver that has been destroyed is never
// called: Qt drops the call with it. Cancelling a job (its JobTicket, or cancelAll) makes
// progress.cancelled() answer true; engine jobs then stop (CNVGif::Stop) and return their
// "cancelled" result, which is still delivered. When the runner goes (its screen is being
// destroyed), every job is cancelled, nothing more is delivered, and the destructor waits for
// the running job to notice the cancel. The wait serves no events: a job never needs the main
// thread to finish.
//
//   flow::JobRunner runner_{this, QStringLiteral("editor")};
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
    // Once the job can report no more (its work has returned, or it will never run): drops the
    // progress handler, which may hold the job's own ticket, so that the state can go.
    void releaseForward() { forward_ = nullptr; }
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

    // Deliveries go to `receiver` (the screen that owns the runner and outlives it).
    explicit JobRunner(QObject* receiver, const QString& name = QStringLiteral("jobs"));
    // A runner that is its own receiver (tests, and work not tied to a screen).
    explicit JobRunner(const QString& name = QStringLiteral("jobs"));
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

    // Queues `call` for the main thread with the receiver as its context; the call is dropped
    // when the receiver or this runner is gone by then. Called from the worker.
    void post(std::function<void(JobRunner&)> call);

    QObject* receiver_;
    SerialQueue queue_;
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
