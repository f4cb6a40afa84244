/*
 * Makes SIGINT, SIGTERM and SIGHUP run a callback on a watcher thread instead of inside the signal
 * handler. The process-wide pipe and flag allow one live watch at a time. The handler writes 'i'
 * to the pipe only for the first signal. The destructor restores the previous handlers, wakes the
 * watcher with 'q' if no signal came, joins it and closes the pipe.
 */
#include "cli/Interrupt.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace nv::cli {

namespace {

// The signal handler may only touch async-signal-safe state: an atomic flag and a pipe write.
std::atomic<bool> g_interrupted{false};
// Index 1 is the end the handler writes to, and index 0 is the end the watcher thread reads from.
// -1 means no watch is active.
int g_pipe[2] = {-1, -1};

void onSignal(int) {
    // exchange lets only the first signal write, so later signals cannot queue more bytes or
    // callbacks.
    if (!g_interrupted.exchange(true)) {
        const char byte = 'i';
        [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
    }
}

struct sigaction g_oldInt, g_oldTerm, g_oldHup;

}  // namespace

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt) : onInterrupt_(std::move(onInterrupt)) {
    // The flag is cleared at the start of each watch, so stopRequested reflects only the current
    // or last watch.
    g_interrupted = false;
    // If the pipe cannot be made, no handlers or thread are set up, and the destructor sees -1 and
    // does nothing.
    if (::pipe2(g_pipe, O_CLOEXEC) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, &g_oldInt);
    ::sigaction(SIGTERM, &sa, &g_oldTerm);
    ::sigaction(SIGHUP, &sa, &g_oldHup);
    watcher_ = std::thread([this] {
        char byte = 0;
        // A read cut short by a signal is retried until a byte arrives.
        while (::read(g_pipe[0], &byte, 1) < 0 && errno == EINTR) {
        }
        if (byte == 'i' && onInterrupt_) onInterrupt_();
    });
}

InterruptWatch::~InterruptWatch() {
    if (g_pipe[1] < 0) return;
    ::sigaction(SIGINT, &g_oldInt, nullptr);
    ::sigaction(SIGTERM, &g_oldTerm, nullptr);
    ::sigaction(SIGHUP, &g_oldHup, nullptr);
    // After an interrupt the 'i' byte has already woken the watcher, so only the quiet case needs
    // 'q'.
    if (!g_interrupted) {
        const char byte = 'q';  // wakes the watcher without calling back
        [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
    }
    if (watcher_.joinable()) watcher_.join();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool InterruptWatch::interrupted() const { return g_interrupted; }

bool InterruptWatch::stopRequested() { return g_interrupted; }

}  // namespace nv::cli
