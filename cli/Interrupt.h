#pragma once
// Ctrl-C handling for long commands. While an InterruptWatch lives, SIGINT (and SIGTERM) do not
// kill the process: the first one calls onInterrupt on a watcher thread (so it may take locks,
// e.g. to stop a GIF writer), later ones are ignored until the watch ends.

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

private:
    std::function<void()> onInterrupt_;
    std::thread watcher_;
};

}  // namespace nv::cli
