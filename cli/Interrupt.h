#pragma once
// Ctrl-C handling for long commands. While an InterruptWatch lives, SIGINT, SIGTERM and SIGHUP do
// not kill the process: the first one calls onInterrupt on a watcher thread (so it may take
// locks, e.g. to stop a GIF writer), later ones are ignored until the watch ends. The command
// then removes what it had not finished, so no stop leaves a temporary file.

#include <atomic>
#include <functional>
#include <thread>

namespace nv::cli {

class InterruptWatch {
public:
    explicit InterruptWatch(std::function<void()> onInterrupt);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    bool interrupted() const;
    // Whether a stop arrived during the current (or last) watch of the process; progress
    // displays use it to never show completion after a stop.
    static bool stopRequested();

private:
    std::function<void()> onInterrupt_;
    std::thread watcher_;
};

}  // namespace nv::cli
