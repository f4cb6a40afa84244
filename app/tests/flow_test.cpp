// The job runner (work off the main thread, progress and results back on it, cancelling) and
// the edit session passed between screens.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "app/flow/EditSession.h"
#include "app/flow/JobRunner.h"
#include "engine/core/CGifDelegate.h"
#include "engine/gif/CNVGif.h"

using nv::flow::JobProgress;
using nv::flow::JobStage;
using nvapp::flow::EditSession;
using nvapp::flow::FrameOrder;
using nvapp::flow::JobRunner;
using nvapp::flow::JobTicket;

namespace {

// What loopJob returns: the steps finished and whether it stopped on a cancel.
struct LoopResult {
    int stepsDone = 0;
    bool cancelled = false;
};

// A stand-in for an engine job: `steps` units of work, progress after each, stopping when asked.
LoopResult loopJob(JobProgress& progress, int steps) {
    // Cancellation is checked before each step, so a cancelled job reports only the steps it
    // finished. Progress is an integer percent. With 50 steps it reports 2, 4, … 100. With 400
    // steps the first three steps report 0 and the 40th reports 10.
    LoopResult r;
    for (int i = 0; i < steps; ++i) {
        if (progress.cancelled()) {
            r.cancelled = true;
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        r.stepsDone = i + 1;
        progress.report((i + 1) * 100 / steps, JobStage::Processing);
    }
    return r;
}

// Spins the main loop until `done` or a generous limit (a safeguard, not a timing check).
template <typename Pred>
bool spinUntil(Pred done) {
    // Runs at most 20000 rounds, each processing events for up to 5 ms, which is where queued
    // deliveries from the runner arrive, then sleeping 1 ms if not yet done. It returns done(), so
    // a timeout fails the caller's ASSERT.
    for (int i = 0; i < 20000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!done()) QThread::msleep(1);
    }
    return done();
}

// allOnMain is ANDed on every call, so a single call off the main thread leaves it false.
struct Seen {
    std::vector<int> percents;
    bool allOnMain = true;
    std::optional<LoopResult> result;
};

JobTicket startLoop(JobRunner& runner, Seen& seen, int steps) {
    // `seen` is captured by reference and must outlive result delivery, which is why every test
    // spins until the result arrives before moving on.
    return runner.run([steps](JobProgress& p) { return loopJob(p, steps); },
                      [&seen](int percent, JobStage) {
                          seen.allOnMain &= QThread::currentThread() == qApp->thread();
                          seen.percents.push_back(percent);
                      },
                      [&seen](LoopResult r) {
                          seen.allOnMain &= QThread::currentThread() == qApp->thread();
                          seen.result = r;
                      });
}

}  // namespace

TEST(JobRunnerTest, DeliversProgressAndResultOnTheMainThreadThenCancelsAndRunsAgain) {
    JobRunner runner(QStringLiteral("test"));
    int idles = 0;
    // Counts idle signals. After the first job finishes it must have fired exactly once.
    QObject::connect(&runner, &JobRunner::idle, [&] { ++idles; });

    // To completion.
    Seen first;
    JobTicket t1 = startLoop(runner, first, 50);
    ASSERT_TRUE(spinUntil([&] { return first.result.has_value(); }));
    EXPECT_TRUE(first.allOnMain);
    EXPECT_EQ(first.result->stepsDone, 50);
    EXPECT_FALSE(first.result->cancelled);
    ASSERT_FALSE(first.percents.empty());
    EXPECT_TRUE(std::is_sorted(first.percents.begin(), first.percents.end()));
    EXPECT_EQ(first.percents.back(), 100);
    EXPECT_TRUE(t1.isFinished());
    EXPECT_EQ(runner.pendingJobs(), 0);
    EXPECT_EQ(idles, 1);

    // Cancelled midway from the progress handler: the job stops and its result still arrives,
    // and nothing is reported after the cancel.
    Seen second;
    JobTicket t2;
    // t2 is assigned after construction, so the progress handler, which holds t2 by reference, can
    // cancel the running job once it sees 10 percent. At 2 ms or more per step, 400 steps take at
    // least 0.8 s, which leaves room to cancel midway.
    t2 = runner.run([](JobProgress& p) { return loopJob(p, 400); },
                    [&](int percent, JobStage) {
                        second.percents.push_back(percent);
                        if (percent >= 10) t2.cancel();
                    },
                    [&](LoopResult r) { second.result = r; });
    ASSERT_TRUE(spinUntil([&] { return second.result.has_value(); }));
    EXPECT_TRUE(second.result->cancelled);
    EXPECT_LT(second.result->stepsDone, 400);
    EXPECT_TRUE(t2.isCancelled());
    ASSERT_FALSE(second.percents.empty());
    EXPECT_LT(second.percents.back(), 100);
    // Taken once the result is in. Running the third job afterwards checks that no further
    // progress for the second job arrives.
    const std::size_t seenAtCancel = second.percents.size();

    // Again, to completion.
    Seen third;
    startLoop(runner, third, 30);
    ASSERT_TRUE(spinUntil([&] { return third.result.has_value(); }));
    EXPECT_EQ(third.result->stepsDone, 30);
    EXPECT_EQ(second.percents.size(), seenAtCancel);
}

TEST(JobRunnerTest, JobsRunInOrderAndACancelledQueuedJobNeverStarts) {
    JobRunner runner;
    std::vector<std::string> log;
    std::atomic<bool> thirdStarted{false};
    // The first job takes at least 40 ms (20 steps of 2 ms), so the second is still queued when
    // cancelled. It never runs and its result handler never runs, yet its ticket reports finished.
    // The third job returns void, so its result handler takes no arguments. Empty progress
    // handlers are accepted.
    runner.run([](JobProgress& p) { return loopJob(p, 20); }, {}, [&](LoopResult) { log.push_back("first"); });
    JobTicket second = runner.run([](JobProgress&) { return 2; }, {}, [&](int) { log.push_back("second"); });
    runner.run([&](JobProgress&) { thirdStarted = true; }, {}, [&] { log.push_back("third"); });
    second.cancel();
    ASSERT_TRUE(spinUntil([&] { return runner.pendingJobs() == 0; }));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    EXPECT_TRUE(thirdStarted);
    EXPECT_TRUE(second.isFinished());
}

TEST(JobRunnerTest, ARetiredRunnerCancelsItsJobAndDeliversNothing) {
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> started{false};
    bool delivered = false;
    int progressCalls = 0;
    {
        JobRunner runner;
        // The runner lives only in this block. Waiting for `started` makes the destructor meet a
        // running job, which uncancelled would need at least 10 s for 5000 steps.
        runner.run(
            [&](JobProgress& p) {
                started = true;
                LoopResult r = loopJob(p, 5000);
                sawCancel = r.cancelled;
                return r;
            },
            [&](int, JobStage) { ++progressCalls; }, [&](LoopResult) { delivered = true; });
        while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }  // the screen goes: the runner's destructor cancels and waits for the job
    EXPECT_TRUE(sawCancel);
    // Reset so that only calls made while processing events after the runner is gone are counted.
    // Neither a result nor any progress may arrive then.
    progressCalls = 0;
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
    EXPECT_EQ(progressCalls, 0);
}

namespace {

// Forwards the GIF writer's progress to the job and stops the writer once the job is cancelled.
class WriterProgress final : public CGifDelegate {
public:
    WriterProgress(CNVGif& gif, JobProgress& progress) : gif_(gif), progress_(progress) {}
    // Called with the writer's progress. It relays the percent as the Encoding stage and stops the
    // writer once the job is cancelled.
    void finishPercent(int percent) override {
        progress_.report(percent, JobStage::Encoding);
        if (progress_.cancelled()) gif_.Stop();
    }

private:
    CNVGif& gif_;
    JobProgress& progress_;
};

bool writeGif(const std::vector<nv::Image>& frames, const std::string& path, JobProgress& progress) {
    // The relay is attached before saving, with delay 15 and a 160×160 size. A cancelled job
    // deletes whatever was written and returns false, even if the writer reported success.
    CNVGif gif;
    WriterProgress relay(gif, progress);
    gif.setDelegate(&relay);
    const bool ok = gif.GifSaveUIImage(frames, path, 15, nv::SizeF{160, 160});
    if (progress.cancelled()) {
        std::remove(path.c_str());
        return false;
    }
    return ok;
}

std::vector<nv::Image> gradientFrames(int count) {
    // Builds 240×240 frames at 4 bytes a pixel. The first byte of each pixel is 255, and the
    // others come from column, row and frame number, wrapping modulo 256 in the cast, so every
    // frame differs. Forty such frames give the writer enough work to be cancelled partway.
    std::vector<nv::Image> frames;
    for (int f = 0; f < count; ++f) {
        std::vector<std::uint8_t> px(240 * 240 * 4);
        for (int i = 0; i < 240 * 240; ++i) {
            px[i * 4] = 255;
            px[i * 4 + 1] = static_cast<std::uint8_t>(i % 240 + f * 9);
            px[i * 4 + 2] = static_cast<std::uint8_t>(i / 240);
            px[i * 4 + 3] = static_cast<std::uint8_t>(f * 20);
        }
        frames.push_back(nv::Image::fromArgb(px.data(), 240, 240));
    }
    return frames;
}

}  // namespace

TEST(JobRunnerTest, RunsTheGifWriterAndStopsItWhenCancelled) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/out.gif").toStdString();
    const auto frames = gradientFrames(40);
    JobRunner runner;

    std::optional<bool> written;
    std::vector<int> percents;
    // The first run completes: the result is true, the last percent is 100 and the file is
    // non-empty.
    runner.run([&](JobProgress& p) { return writeGif(frames, path, p); },
               [&](int percent, JobStage) { percents.push_back(percent); }, [&](bool ok) { written = ok; });
    ASSERT_TRUE(spinUntil([&] { return written.has_value(); }));
    EXPECT_TRUE(*written);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 0);

    QFile::remove(QString::fromStdString(path));
    std::optional<bool> stopped;
    JobTicket ticket;
    // The second run cancels on its first progress report, so the result is false and the file is
    // gone.
    ticket = runner.run([&](JobProgress& p) { return writeGif(frames, path, p); },
                        [&](int, JobStage) { ticket.cancel(); }, [&](bool ok) { stopped = ok; });
    ASSERT_TRUE(spinUntil([&] { return stopped.has_value(); }));
    EXPECT_FALSE(*stopped);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
}

TEST(EditSessionTest, KeptFramesPlayInTheChosenOrder) {
    auto frames = gradientFrames(4);
    EditSession s;
    s.setFrames(frames);
    EXPECT_EQ(s.keptCount(), 4);
    // setKept returns false for the out-of-range position 9. framesToEncode keeps only kept frames
    // in position order and reverses them under Reverse, so 0, 2, 3 becomes 3, 2, 0.
    EXPECT_TRUE(s.setKept(1, false));
    EXPECT_FALSE(s.setKept(9, false));
    EXPECT_EQ(s.framesToEncode(), (std::vector<nv::Image>{frames[0], frames[2], frames[3]}));
    s.order = FrameOrder::Reverse;
    EXPECT_EQ(s.framesToEncode(), (std::vector<nv::Image>{frames[3], frames[2], frames[0]}));
    s.setKept(0, false);
    s.setKept(2, false);
    // With only frame 3 kept no GIF can be made. After one frame is appended, canMakeGif is true.
    EXPECT_FALSE(s.canMakeGif());
    s.appendFrame(frames[1]);
    EXPECT_TRUE(s.canMakeGif());

    struct Case {
        int asked, stored;
    } sizes[] = {{160, 160}, {220, 220}, {0, 220}, {240, 220}};
    // setOutputSize keeps 160 and 220 and stores 220 for anything else, including 0 and 240.
    for (const auto& c : sizes) {
        s.setOutputSize(c.asked);
        EXPECT_EQ(s.outputSize, c.stored) << c.asked;
    }
}
