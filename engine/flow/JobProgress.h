#pragma once
// The one progress reporter of a long engine job (making an effect GIF, a magic GIF). The job
// calls report() from whatever thread it runs on with its overall percentage (0..100, never
// going back) and the stage it is in; it asks cancelled() between units of work and, once it
// answers true, stops, removes what it had written and returns ErrorCode::Cancelled.
// The command-line tool draws a progress bar from it; the app forwards it to the main thread.

#include <atomic>
#include <string_view>

namespace nv::flow {

enum class JobStage {
    Reading,     // decoding pictures or a video
    Storing,     // writing frames to the frame store
    Processing,  // effect and overlay per frame
    Aligning,    // magic: aligning the burst
    Composing,   // magic: composing the moving region
    Encoding,    // the GIF writer
    Saving,      // library registration, output copy
};

class JobProgress {
public:
    virtual ~JobProgress() = default;
    virtual void report(int percent, JobStage stage) = 0;
    virtual bool cancelled() const = 0;
};

// A reporter that shows nothing and can be cancelled from any thread.
class SilentProgress : public JobProgress {
public:
    void report(int, JobStage) override {}
    bool cancelled() const override { return cancel_.load(std::memory_order_relaxed); }
    void cancel() { cancel_.store(true, std::memory_order_relaxed); }

private:
    std::atomic<bool> cancel_{false};
};

}  // namespace nv::flow
