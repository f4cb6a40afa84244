#pragma once
// Pieces the jobs build their progress from: a span that maps a part of the work (0..100) onto
// a slice of the whole job's percentage, and a bridge that feeds an engine delegate's messages
// (GIF writer, alignment) into a span and turns a cancel request into a stop of the work.

#include <algorithm>
#include <functional>
#include <mutex>

#include "engine/core/CGifDelegate.h"
#include "engine/flow/JobProgress.h"

namespace nv::flow {

// Reports `percent` of a part as from + percent * (to - from) / 100 to the whole job, never
// going back (a part that restarts its own count does not move the whole backwards).
// cancelled() is the whole job's. Safe to report from one thread at a time.
class ProgressSpan : public JobProgress {
public:
    ProgressSpan(JobProgress& whole, int from, int to) : whole_(whole), from_(from), to_(to) {}

    void report(int percent, JobStage stage) override {
        const int clamped = std::clamp(percent, 0, 100);
        const int overall = from_ + clamped * (to_ - from_) / 100;
        if (overall < last_) return;
        last_ = overall;
        whole_.report(overall, stage);
    }
    bool cancelled() const override { return whole_.cancelled(); }

private:
    JobProgress& whole_;
    const int from_, to_;
    int last_ = -1;
};

// The delegate of one engine step: each message goes to `span` as `stage`, and once the job is
// cancelled `stop` is called (once) so the step ends at its next stop point. Messages come on
// the step's own thread.
class StageDelegate : public CGifDelegate {
public:
    StageDelegate(ProgressSpan& span, JobStage stage, std::function<void()> stop = {})
        : span_(span), stage_(stage), stop_(std::move(stop)) {}

    void finishPercent(int percent) override {
        // A stopped step still sends its closing 100; it is not passed on as progress.
        if (!span_.cancelled()) span_.report(percent, stage_);
        if (!stopped_ && stop_ && span_.cancelled()) {
            stopped_ = true;
            stop_();
        }
    }

private:
    ProgressSpan& span_;
    const JobStage stage_;
    std::function<void()> stop_;
    bool stopped_ = false;
};

}  // namespace nv::flow
