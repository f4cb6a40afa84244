/*
 * Draws a one-line text progress bar on stderr when stderr is a terminal, and lets a job report
 * its stage and percent into it. ProgressBar guards its label and numbers with a mutex, so writer
 * callbacks and the main thread can both update it. JobBar relabels the bar only when the stage
 * changes, and its own InterruptWatch turns a signal into a cancel flag for the job.
 */
#include "cli/Progress.h"

#include "cli/Interrupt.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace nv::cli {

ProgressBar::ProgressBar(std::string label, bool enabled)
    : label_(std::move(label)), enabled_(enabled && ::isatty(STDERR_FILENO)) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::setLabel(std::string label) {
    std::lock_guard lock(mutex_);
    label_ = std::move(label);
    // The label is redrawn only if the bar is already on screen.
    if (drawn_) draw();
}

void ProgressBar::update(int percent, int done, int total) {
    std::lock_guard lock(mutex_);
    // After Ctrl-C the writer still sends its closing 100: the bar keeps the last real state.
    if (!enabled_ || InterruptWatch::stopRequested()) return;
    percent_ = std::clamp(percent, 0, 100);
    done_ = done;
    total_ = total;
    draw();
}

// draw is only called with mutex_ already held, by setLabel and update.
void ProgressBar::draw() {
    constexpr int kWidth = 30;
    // At 50 percent this gives 15 '#' and 15 '.' in the 30-wide bar.
    const int filled = percent_ * kWidth / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '.');
    // The frame counter appears only when a positive total was given.
    if (total_ > 0)
        std::fprintf(stderr, "\r%-18s [%s] %3d%%  %d/%d frames", label_.c_str(), bar.c_str(), percent_, done_, total_);
    else
        std::fprintf(stderr, "\r%-18s [%s] %3d%%", label_.c_str(), bar.c_str(), percent_);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::finish() {
    std::lock_guard lock(mutex_);
    if (drawn_) {
        // The newline ends the bar's line so the next output starts on a fresh line; drawn_ is
        // cleared so a second finish prints nothing.
        std::fputc('\n', stderr);
        drawn_ = false;
    }
}

namespace {

const char* stageLabel(flow::JobStage stage) {
    switch (stage) {
        case flow::JobStage::Reading: return "reading";
        case flow::JobStage::Storing: return "storing frames";
        case flow::JobStage::Processing: return "effect";
        case flow::JobStage::Aligning: return "aligning";
        case flow::JobStage::Composing: return "composing";
        case flow::JobStage::Encoding: return "writing GIF";
        case flow::JobStage::Saving: return "saving";
    }
    return "";
}

}  // namespace

// The watch lives as long as the JobBar, and a signal sets cancel_ from the watcher thread.
JobBar::JobBar(ProgressBar& bar) : bar_(bar), watch_([this] { cancel_.store(true); }) {}

void JobBar::report(int percent, flow::JobStage stage) {
    // exchange swaps in the new stage and relabels only when it differs from the last one
    // reported.
    if (stage_.exchange(static_cast<int>(stage)) != static_cast<int>(stage)) bar_.setLabel(stageLabel(stage));
    bar_.update(percent);
}

}  // namespace nv::cli
