#include "app/flow/JobRunner.h"

#include <algorithm>
#include <QMetaObject>

namespace nvapp::flow {

void JobState::report(int percent, nv::flow::JobStage stage) {
    if (cancelled()) return;
    const int stageValue = static_cast<int>(stage);
    // Only changes travel: a job may report the same value for every line it writes.
    if (lastPercent_.exchange(percent) == percent && lastStage_.exchange(stageValue) == stageValue) return;
    lastStage_.store(stageValue);
    if (forward_) forward_(percent, stage);
}

JobRunner::JobRunner(const QString& name, QObject* parent) : QObject(parent), queue_(name) {}

JobRunner::~JobRunner() {
    retired_ = true;
    cancelAll();
    // Drops the queued jobs and waits for the running one while every member is still whole:
    // the wait serves main-thread events, a delivery among them. Deliveries posted later are
    // dropped with this object (their context).
    queue_.stop();
}

// The worker uses `this` freely: the queue is a member, so the destructor waits for the running
// job before the object goes, and events posted to the object are dropped with it.
std::shared_ptr<JobState> JobRunner::makeState(ProgressHandler onProgress) {
    auto state = std::make_shared<JobState>();
    if (onProgress) {
        std::weak_ptr<JobState> weak = state;
        state->setForward([this, weak, onProgress = std::move(onProgress)](int percent, nv::flow::JobStage stage) {
            QMetaObject::invokeMethod(
                this,
                [weak, onProgress, percent, stage] {
                    auto s = weak.lock();
                    if (s && !s->cancelled()) onProgress(percent, stage);
                },
                Qt::QueuedConnection);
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
        QMetaObject::invokeMethod(this, [this, state, done] { deliver(state, done); }, Qt::QueuedConnection);
    });
}

void JobRunner::deliver(const std::shared_ptr<JobState>& state, std::function<void()> done) {
    state->markFinished();
    if (retired_) return;
    --pending_;
    if (done) done();
    if (pending_ == 0) Q_EMIT idle();
}

void JobRunner::cancelAll() {
    for (const auto& weak : jobs_)
        if (auto s = weak.lock()) s->cancel();
}

}  // namespace nvapp::flow
