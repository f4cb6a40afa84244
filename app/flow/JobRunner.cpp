#include "app/flow/JobRunner.h"

#include <algorithm>
#include <QMetaObject>
#include <QPointer>

namespace nvapp::flow {

void JobState::report(int percent, nv::flow::JobStage stage) {
    if (cancelled()) return;
    const int stageValue = static_cast<int>(stage);
    // Only changes travel: a job may report the same value for every line it writes.
    if (lastPercent_.exchange(percent) == percent && lastStage_.exchange(stageValue) == stageValue) return;
    lastStage_.store(stageValue);
    if (forward_) forward_(percent, stage);
}

JobRunner::JobRunner(QObject* receiver, const QString& name) : receiver_(receiver ? receiver : this), queue_(name) {}

JobRunner::JobRunner(const QString& name) : JobRunner(nullptr, name) {}

JobRunner::~JobRunner() {
    cancelAll();
    // Drops the queued jobs and waits for the running one, which sees the cancel. Deliveries
    // already posted name the receiver as context and check this runner (see post()), so none
    // of them runs once the runner has gone.
    queue_.stop();
    for (const auto& weak : jobs_)
        if (auto s = weak.lock()) s->releaseForward();
}

// The worker reaches the main thread only through this: a queued call in the receiver's context.
// The runner's guard is made here on the worker while the runner exists (the destructor waits
// for the worker), and is read on the main thread, where the runner is destroyed.
void JobRunner::post(std::function<void(JobRunner&)> call) {
    QMetaObject::invokeMethod(
        receiver_,
        [self = QPointer<JobRunner>(this), call = std::move(call)] {
            if (self) call(*self);
        },
        Qt::QueuedConnection);
}

std::shared_ptr<JobState> JobRunner::makeState(ProgressHandler onProgress) {
    auto state = std::make_shared<JobState>();
    if (onProgress) {
        std::weak_ptr<JobState> weak = state;
        state->setForward([this, weak, onProgress = std::move(onProgress)](int percent, nv::flow::JobStage stage) {
            post([weak, onProgress, percent, stage](JobRunner&) {
                auto s = weak.lock();
                if (s && !s->cancelled()) onProgress(percent, stage);
            });
        });
    }
    jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [](const auto& w) { return w.expired(); }), jobs_.end());
    jobs_.push_back(state);
    return state;
}

void JobRunner::enqueue(const std::shared_ptr<JobState>& state, std::function<std::function<void()>()> work) {
    ++pending_;
    queue_.addOperation([this, state, work = std::move(work)] {
        std::function<void()> done;
        if (!state->cancelled()) done = work();
        // Posted, never awaited: the worker goes on while the main thread delivers.
        post([state, done](JobRunner& runner) { runner.deliver(state, done); });
    });
}

void JobRunner::deliver(const std::shared_ptr<JobState>& state, std::function<void()> done) {
    state->releaseForward();
    state->markFinished();
    --pending_;
    if (done) done();
    if (pending_ == 0) Q_EMIT idle();
}

void JobRunner::cancelAll() {
    for (const auto& weak : jobs_)
        if (auto s = weak.lock()) s->cancel();
}

}  // namespace nvapp::flow
