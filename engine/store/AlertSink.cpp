/*
 * Keeps one process-wide alert sink behind a mutex. setAlertSink replaces it, and alertSink hands
 * out a shared reference to it.
 */
#include "engine/store/AlertSink.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<AlertSink>& currentSink() {
    static std::shared_ptr<AlertSink> sink;
    return sink;
}

}  // namespace

void StderrAlertSink::showAlert(const std::string& title, const std::string& message, const std::string&) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
}

void setAlertSink(std::shared_ptr<AlertSink> sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    currentSink() = std::move(sink);
}

std::shared_ptr<AlertSink> alertSink() {
    std::lock_guard<std::mutex> lock(sinkMutex());
    // An empty sink (never set, or cleared with null) is filled here on first request, so callers
    // always get a usable sink.
    if (!currentSink()) currentSink() = std::make_shared<StderrAlertSink>();
    return currentSink();
}
