/*
 * Sends each log line at or above the threshold to the installed sink, or to standard error when
 * none is set, with one mutex guarding sink, threshold and output.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace nv {

namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
LogSink& sink() {
    static LogSink s;
    return s;
}
LogLevel& threshold() {
    static LogLevel level = [] {
        const char* d = std::getenv("NUVATGIF_DEBUG");
        // Any non-empty value not starting with '0' enables Debug; it is read once, on first use.
        return (d && *d && *d != '0') ? LogLevel::Debug : LogLevel::Info;
    }();
    return level;
}

}  // namespace

void setLogSink(LogSink s) {
    std::lock_guard lock(logMutex());
    sink() = std::move(s);
}

void setLogLevel(LogLevel level) {
    std::lock_guard lock(logMutex());
    threshold() = level;
}

void logLine(LogLevel level, std::string_view line) {
    std::lock_guard lock(logMutex());
    if (level < threshold()) return;
    if (sink()) {
        // The sink runs while the mutex is held, so a sink that logs would block itself.
        sink()(level, line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace nv
