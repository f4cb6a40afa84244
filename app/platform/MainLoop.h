#pragma once
// The main run loop and operation queues.
//
// Scheduler: delayed calls on the main thread (QtScheduler over QTimer; ManualScheduler is the
// double whose time moves only when a test advances it).
// SerialQueue: an operation queue limited to one operation at a time, on its own worker thread,
// used for frame cutting, encoding and alignment. Workers hand results back with
// performOnMainAndWait.

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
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
    // Unowned form, being retired: every caller moves to the owned form above.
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

// True on the thread that runs the Qt main loop (or when there is no application object).
bool isMainThread();
// Runs fn on the main thread and waits for it (runs it directly when already there).
void performOnMainAndWait(const std::function<void()>& fn);
// Queues fn for the main thread and returns at once.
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
    // operation runs afterwards. On the main thread, events are served while waiting (the
    // running operation may wait for the main thread). Safe to call more than once.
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
    std::atomic<bool> finished_{false};
    std::thread worker_;
};

}  // namespace nvapp
