#pragma once
// Helpers of the job tests: a progress reporter that records what it is told and can cancel
// when a condition is first met, and a look into a library folder.

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/flow/JobProgress.h"

namespace nv::test {

struct ProgressReport {
    int percent;
    flow::JobStage stage;
};

class RecordingProgress : public flow::JobProgress {
public:
    // Cancels (before recording the report) the first time cancelWhen answers true.
    explicit RecordingProgress(std::function<bool(const ProgressReport&)> cancelWhen = {})
        : cancelWhen_(std::move(cancelWhen)) {}

    void report(int percent, flow::JobStage stage) override {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back({percent, stage});
        if (!cancel_ && cancelWhen_ && cancelWhen_(reports_.back())) {
            cancel_ = true;
            cancelledAt_ = reports_.size();
        }
    }
    bool cancelled() const override { return cancel_.load(); }

    std::vector<ProgressReport> reports() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_;
    }
    // Reports received after the one that cancelled.
    std::size_t reportsAfterCancel() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return cancel_ ? reports_.size() - cancelledAt_ : 0;
    }

private:
    std::function<bool(const ProgressReport&)> cancelWhen_;
    mutable std::mutex mutex_;
    std::vector<ProgressReport> reports_;
    std::atomic<bool> cancel_{false};
    std::size_t cancelledAt_ = 0;
};

// The files of `folder` whose extension is `extension` (".gif"); none when it does not exist.
inline std::vector<std::filesystem::path> filesWithExtension(const std::filesystem::path& folder,
                                                             const std::string& extension) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == extension) found.push_back(e.path());
    return found;
}

// Percentages never go back; 100 comes only as the last report.
inline ::testing::AssertionResult progressIsOrderly(const std::vector<ProgressReport>& reports) {
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (reports[i].percent < 0 || reports[i].percent > 100)
            return ::testing::AssertionFailure() << "report " << i << " is " << reports[i].percent;
        if (i > 0 && reports[i].percent < reports[i - 1].percent)
            return ::testing::AssertionFailure() << "report " << i << " goes back from " << reports[i - 1].percent
                                                 << " to " << reports[i].percent;
        if (reports[i].percent == 100 && i + 1 != reports.size())
            return ::testing::AssertionFailure() << "100 before the end, at report " << i;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace nv::test
