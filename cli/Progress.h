#pragma once
// A one-line progress bar on stderr for long work, drawn only when stderr is a terminal.
// Thread-safe: updates may come from a worker thread. Updates after a stop (Ctrl-C) are ignored,
// so a stopped run never shows 100 %.

#include <atomic>
#include <mutex>
#include <string>

#include "cli/Interrupt.h"
#include "engine/core/CGifDelegate.h"
#include "engine/flow/JobProgress.h"

namespace nv::cli {

class ProgressBar {
public:
    // enabled: draw at all (false for --json or --quiet); a non-terminal stderr never draws.
    ProgressBar(std::string label, bool enabled);
    ~ProgressBar();

    // percent 0..100; done/total frames (total 0 = unknown).
    void update(int percent, int done = 0, int total = 0);
    void setLabel(std::string label);
    // Ends the line (leaves the last state visible).
    void finish();

private:
    void draw();
    std::mutex mutex_;
    std::string label_;
    bool enabled_;
    bool drawn_ = false;
    int percent_ = 0, done_ = 0, total_ = 0;
};

// Feeds an engine progress delegate's percentages into a bar, with the frames they stand for.
class ProgressDelegate : public CGifDelegate {
public:
    ProgressDelegate(ProgressBar& bar, int frames) : bar_(bar), frames_(frames) {}
    void finishPercent(int percent) override { bar_.update(percent, percent * frames_ / 100, frames_); }

private:
    ProgressBar& bar_;
    int frames_;
};

// An engine job's progress on a bar, labelled by the stage the job is in; Ctrl-C (or SIGTERM)
// while it lives is the job's cancel request.
class JobBar : public flow::JobProgress {
public:
    explicit JobBar(ProgressBar& bar);
    void report(int percent, flow::JobStage stage) override;
    bool cancelled() const override { return cancel_.load(); }

private:
    ProgressBar& bar_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> stage_{-1};
    InterruptWatch watch_;  // last: its watcher thread uses cancel_
};

}  // namespace nv::cli
