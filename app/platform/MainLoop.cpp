/*
 * Runs delayed calls and background work for the main loop. QtScheduler keeps one single-shot
 * QTimer per call id and drops the call with its owner; ManualScheduler keeps calls in a map and
 * runs them only when a test advances its clock. performOnMain queues work onto the application's
 * thread. SerialQueue runs operations one at a time on a worker thread, and its mutex guards the
 * pending list and the running and stopping flags.
 */
#include "app/platform/MainLoop.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace nvapp {

struct QtScheduler::Impl {
    // QPointer, because a timer may already have been deleted along with its owner.
    std::map<int, QPointer<QTimer>> timers;
    int nextId = 1;
};

QtScheduler::QtScheduler() : impl_(new Impl) {}

QtScheduler::~QtScheduler() {
    // Timers still pending when the scheduler goes are deleted, so none of their calls run
    // afterwards.
    for (auto& [id, t] : impl_->timers)
        if (t) delete t.data();
    delete impl_;
}

int QtScheduler::callAfter(const QObject* owner, int delayMs, std::function<void()> fn) {
    int id = impl_->nextId++;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    Impl* impl = impl_;
    // The owner is the connection's context: when it is destroyed the connection goes with it
    // and the call is never made; the timer itself is deleted with the owner.
    const QObject* context = owner ? owner : timer;
    QObject::connect(timer, &QTimer::timeout, context, [impl, id, timer, fn = std::move(fn)] {
        // The entry is erased before fn runs, so cancel(id) from inside fn does nothing; the timer
        // is deleteLater'd because this runs inside its own signal.
        impl->timers.erase(id);
        timer->deleteLater();
        fn();
    });
    if (owner) QObject::connect(owner, &QObject::destroyed, timer, [impl, id, timer] {
        impl->timers.erase(id);
        delete timer;
    });
    impl_->timers[id] = timer;
    // Negative delays are clamped to 0, so the call still waits for the event loop.
    timer->start(std::max(0, delayMs));
    return id;
}

void QtScheduler::cancel(int id) {
    auto it = impl_->timers.find(id);
    if (it == impl_->timers.end()) return;
    if (it->second) {
        it->second->stop();
        it->second->deleteLater();
    }
    impl_->timers.erase(it);
}

int ManualScheduler::callAfter(const QObject* owner, int delayMs, std::function<void()> fn) {
    int id = nextId_++;
    calls_[id] = Call{now_ + std::max(0, delayMs), std::move(fn), owner != nullptr, owner};
    return id;
}

void ManualScheduler::cancel(int id) { calls_.erase(id); }

void ManualScheduler::advance(qint64 ms) {
    const qint64 target = now_ + ms;
    for (;;) {
        auto next = calls_.end();
        for (auto it = calls_.begin(); it != calls_.end(); ++it)
            if (it->second.due <= target && (next == calls_.end() || it->second.due < next->second.due)) next = it;
        if (next == calls_.end()) break;
        now_ = next->second.due;
        auto fn = std::move(next->second.fn);
        // A call whose owner has been destroyed is still removed from the pending list, but it is
        // not run.
        const bool ownerGone = next->second.owned && next->second.owner.isNull();
        calls_.erase(next);
        if (!ownerGone) fn();
    }
    now_ = target;
}

std::vector<qint64> ManualScheduler::pendingDueTimes() const {
    std::vector<qint64> out;
    for (const auto& [id, c] : calls_) out.push_back(c.due);
    std::sort(out.begin(), out.end());
    return out;
}

bool isMainThread() {
    auto* app = QCoreApplication::instance();
    // Without an application object, every thread counts as the main thread.
    return !app || QThread::currentThread() == app->thread();
}

void performOnMain(std::function<void()> fn) {
    auto* app = QCoreApplication::instance();
    if (!app) {
        // With no application object, fn runs at once on the calling thread.
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

SerialQueue::SerialQueue(QString name) : name_(std::move(name)) {
    worker_ = std::thread([this] { run(); });
}

SerialQueue::~SerialQueue() { stop(); }

void SerialQueue::stop() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        // Pending operations are dropped first, so the worker only finishes the one it is running
        // before it sees stopping_.
        ops_.clear();
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void SerialQueue::addOperation(std::function<void()> op) {
    {
        std::lock_guard lock(mutex_);
        ops_.push_back(std::move(op));
    }
    wake_.notify_one();
}

void SerialQueue::cancelAllOperations() {
    std::lock_guard lock(mutex_);
    ops_.clear();
    // If nothing is running, waiters are woken now, because the worker will not reach its own idle
    // notify.
    if (!running_) idle_.notify_all();
}

void SerialQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return ops_.empty() && !running_; });
}

std::size_t SerialQueue::operationCount() const {
    std::lock_guard lock(mutex_);
    // The running operation counts too: one running and two waiting gives 3.
    return ops_.size() + (running_ ? 1 : 0);
}

void SerialQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !ops_.empty(); });
        if (stopping_) return;
        auto op = std::move(ops_.front());
        ops_.pop_front();
        running_ = true;
        lock.unlock();
        // The lock is released while the operation runs, so other threads can add, cancel or count
        // meanwhile.
        op();
        lock.lock();
        running_ = false;
        if (ops_.empty()) idle_.notify_all();
    }
}

}  // namespace nvapp
