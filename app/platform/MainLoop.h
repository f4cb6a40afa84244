#pragma once
// The main run loop and operation queues.
//
// Scheduler: delayed calls on the main thread (QtScheduler over QTimer; ManualScheduler is the
// double whose time moves only when a test advances it).
// SerialQueue: an operation queue limited to one operation at a time, on its own worker thread,
// used for frame cutting, encoding and alignment. Workers hand results back with performOnMain
// (or a queued call to a receiver) and never wait for the main thread, so stopping a queue is a
// plain wait for the running operation: no events are served meanwhile.
//
// boundTo: a callback that runs only while its receiver exists, for services that keep a
// callback and may call it after the receiver has gone (an alert's answer, a picker's choice).

#include <QObject>
#include <QPointer>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace nvapp {

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs fn on the main thread after delayMs milliseconds, unless `owner` has been destroyed
    // by then: the call belongs to its owner and is dropped with it. Returns an id for cancel().
    virtual int callAfter(const QObject* owner, int delayMs, std::function<void()> fn) = 0;
    // Unowned form, being retired: every caller moves to the owned form above. Nothing in the
    // screens uses it.
    int callAfter(int delayMs, std::function<void()> fn) { return callAfter(nullptr, delayMs, std::move(fn)); }
    virtual void cancel(int id) = 0;
};

class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    using Scheduler::callAfter;
    int callAfter(const QObject* owner, int delayMs, std::function<void()> fn) override;
    void cancel(int id) override;

private:
    struct Impl;
    Impl* impl_;
};

class ManualScheduler final : public Scheduler {
public:
    using Scheduler::callAfter;
    int callAfter(const QObject* owner, int delayMs, std::function<void()> fn) override;
    void cancel(int id) override;
    // Moves time forward, running every call that falls due, in due order.
    void advance(qint64 ms);
    qint64 elapsed() const { return now_; }
    std::size_t pending() const { return calls_.size(); }
    // Due times (from the start of the scheduler) of the pending calls.
    std::vector<qint64> pendingDueTimes() const;

private:
    struct Call {
        qint64 due;
        std::function<void()> fn;
        bool owned = false;
        QPointer<const QObject> owner;
    };
    std::map<int, Call> calls_;
    qint64 now_ = 0;
    int nextId_ = 1;
};

// Wraps `fn` so that calling the result calls fn only while `receiver` still exists; once the
// receiver is destroyed the call does nothing. The check runs where the call is made, so call
// the result on the receiver's thread (the main thread for screens).
template <typename Fn>
auto boundTo(const QObject* receiver, Fn fn) {
    return [guard = QPointer<const QObject>(receiver), fn = std::move(fn)](auto&&... args) mutable {
        if (guard) fn(std::forward<decltype(args)>(args)...);
    };
}

// True on the thread that runs the Qt main loop (or when there is no application object).
bool isMainThread();
// Queues fn for the main thread and returns at once. There is deliberately no "perform and
// wait": a worker that waited for the main thread would make every wait for the worker a
// nested event loop.
void performOnMain(std::function<void()> fn);

class SerialQueue {
public:
    explicit SerialQueue(QString name = {});
    // Calls stop().
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& name() const { return name_; }
    void addOperation(std::function<void()> op);
    // Drops the operations not yet started; the running one completes.
    void cancelAllOperations();
    // Blocks until the queue is empty and idle. Must not be called from an operation.
    void waitUntilAllOperationsAreFinished();
    std::size_t operationCount() const;
    // Drops the operations not yet started, waits for the running one and ends the worker; no
    // operation runs afterwards. The wait serves no events: an operation never waits for the
    // main thread, so the running one ends on its own. Safe to call more than once.
    void stop();

private:
    void run();
    QString name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> ops_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace nvapp
