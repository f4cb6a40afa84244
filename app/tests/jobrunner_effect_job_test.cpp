// The effect GIF job run the way a screen runs it, through its JobRunner: progress reaches the
// main thread, a cancel midway keeps nothing and gives the reserved name back, and the same
// request then runs to the end.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/flow/JobRunner.h"
#include "engine/core/AppHome.h"
#include "engine/flow/EffectGifJob.h"
#include "engine/store/GifManager.h"

namespace fs = std::filesystem;
using nv::flow::JobProgress;
using nv::flow::JobStage;
using nvapp::flow::JobRunner;
using nvapp::flow::JobTicket;
using Outcome = nv::Result<nv::flow::EffectGifOutcome>;

namespace {

// Spins the main loop until `done` or a generous limit (a safeguard, not a timing check).
template <typename Pred>
bool spinUntil(Pred done) {
    for (int i = 0; i < 60000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!done()) QThread::msleep(1);
    }
    return done();
}

// Frames that differ from each other, so every one is encoded.
std::vector<nv::Image> movingFrames(int count) {
    std::vector<nv::Image> frames;
    for (int f = 0; f < count; ++f) {
        std::vector<std::uint8_t> px(240 * 240 * 4);
        for (int i = 0; i < 240 * 240; ++i) {
            px[i * 4] = 255;
            px[i * 4 + 1] = static_cast<std::uint8_t>(i % 240 + f * 9);
            px[i * 4 + 2] = static_cast<std::uint8_t>(i / 240);
            px[i * 4 + 3] = static_cast<std::uint8_t>(f * 10);
        }
        frames.push_back(nv::Image::fromArgb(px.data(), 240, 240));
    }
    return frames;
}

// What one run delivered to the main thread.
struct Delivered {
    std::vector<int> percents;
    bool allOnMain = true;
    std::optional<Outcome> outcome;
};

// Runs the job through the runner; cancelWhen (on the main thread) decides from each progress
// value whether to cancel.
void runJob(JobRunner& runner, const nv::AppHome& home, const nv::flow::EffectGifRequest& request, Delivered& seen,
            std::function<bool(int percent, JobStage stage)> cancelWhen) {
    auto ticket = std::make_shared<JobTicket>();
    *ticket = runner.run([home, request](JobProgress& p) { return nv::flow::runEffectGifJob(home, request, p); },
                         [&seen, ticket, cancelWhen](int percent, JobStage stage) {
                             seen.allOnMain &= QThread::currentThread() == qApp->thread();
                             seen.percents.push_back(percent);
                             if (cancelWhen && cancelWhen(percent, stage)) ticket->cancel();
                         },
                         [&seen](Outcome r) {
                             seen.allOnMain &= QThread::currentThread() == qApp->thread();
                             seen.outcome = std::move(r);
                         });
    ASSERT_TRUE(spinUntil([&] { return seen.outcome.has_value(); }));
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(JobRunnerEffectJob, ProgressOnTheMainThreadACancelKeepsNothingAndTheNextRunCompletes) {
    QTemporaryDir dir;
    const nv::AppHome home(fs::path(dir.path().toStdString()) / "home");
    ASSERT_TRUE(home.ensureLayout());
    nv::flow::EffectGifRequest request;
    request.frames = movingFrames(24);
    request.effect = 3;
    const auto libraryBefore = filesIn(GifManager(home).libraryFolder());

    JobRunner runner;
    Delivered cancelled;
    runJob(runner, home, request, cancelled, [](int percent, JobStage) { return percent >= 5; });
    ASSERT_FALSE(cancelled.outcome->ok());
    EXPECT_EQ(cancelled.outcome->code(), nv::ErrorCode::Cancelled) << cancelled.outcome->error();
    EXPECT_TRUE(cancelled.allOnMain);
    ASSERT_FALSE(cancelled.percents.empty());
    EXPECT_LT(*std::max_element(cancelled.percents.begin(), cancelled.percents.end()), 100);
    // Nothing kept: no GIF, no thumbnail, no index entry, no reservation marker, no frame store.
    EXPECT_EQ(GifManager(home).getGifTotalNumber(), 0);
    EXPECT_EQ(filesIn(GifManager(home).libraryFolder()), libraryBefore);
    EXPECT_TRUE(filesIn(GifManager(home).thumbnailFolder()).empty());
    EXPECT_TRUE(fs::is_empty(home.tmp()));

    Delivered completed;
    runJob(runner, home, request, completed, {});
    ASSERT_TRUE(completed.outcome->ok()) << completed.outcome->error();
    EXPECT_TRUE(completed.allOnMain);
    EXPECT_EQ(completed.percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(completed.percents.begin(), completed.percents.end()));
    GifManager library(home);
    auto list = library.getGifList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().name, (*completed.outcome)->libraryName);
    EXPECT_TRUE(library.fileIsExist((*completed.outcome)->libraryName));
    EXPECT_FALSE(library.getSmallImage((*completed.outcome)->libraryName).isNull());
}
