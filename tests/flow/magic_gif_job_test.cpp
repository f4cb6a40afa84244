// The magic GIF job on the bundled sample burst (eight 320 x 240 pictures): what it makes, its
// refusals and its cancelling.

#include <gtest/gtest.h>

#include "engine/core/AppHome.h"
#include "engine/flow/MagicGifJob.h"
#include "engine/magic/AlignmentRecord.h"
#include "engine/magic/CMagicGifProcess.h"
#include "engine/flow/Pictures.h"
#include "engine/gif/CNVGif.h"
#include "engine/store/GifManager.h"
#include "tests/flow/JobTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using nv::ErrorCode;
using nv::flow::JobStage;
using nv::flow::MagicGifRequest;
using nv::test::RecordingProgress;
using nv::test::TempDir;

namespace {

// Loads the bundled street burst only on the first call, into a function-local static, so every
// test gets a fresh request holding copies of the same eight pictures. If loading fails, the
// failure is recorded and an empty vector is kept, so the callers' size checks fail rather than
// indexing into nothing.
MagicGifRequest streetBurst() {
    static const std::vector<nv::Image> pictures = [] {
        std::vector<std::string> sources;
        auto loaded = nv::flow::loadPicturesFrom({nv::test::sourcePath("samples/street").string()}, 64, sources);
        EXPECT_TRUE(loaded.ok()) << loaded.error();
        return loaded.ok() ? *loaded : std::vector<nv::Image>{};
    }();
    MagicGifRequest r;
    r.pictures = pictures;
    // A default region inside the 320 x 240 frames makes the request valid, because a request with
    // neither a mask nor a region is refused. Cases that want a mask must reset it.
    r.region = nv::RectF{60, 40, 120, 100};
    return r;
}

}  // namespace

TEST(MagicGifJob, ALandscapeBurstBecomesAWideGifRegisteredInTheLibrary) {
    struct Case {
        int width;
        int still;
        nv::SizeF expectedSize;
        int expectedStill;
    };
    // The output keeps the 4:3 landscape shape, with the chosen width as its height: 180 gives 240
    // x 180 and 150 gives 200 x 150. Still -1 leaves the choice to the job, which is expected to
    // pick 4 of the eight pictures; still 2 is kept as given.
    const Case cases[] = {{180, -1, {240, 180}, 4}, {150, 2, {200, 150}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // Each case gets its own temporary home, so the library count of 1 below counts only this
        // run's GIF.
        TempDir dir;
        const nv::AppHome home(dir / "home");
        ASSERT_TRUE(home.ensureLayout());
        MagicGifRequest r = streetBurst();
        ASSERT_EQ(r.pictures.size(), 8u);
        r.width = c.width;
        r.still = c.still;
        r.framesFolder = dir / "frames";
        RecordingProgress progress;
        auto outcome = nv::flow::runMagicGifJob(home, r, progress);
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        EXPECT_EQ(outcome->still, c.expectedStill);
        EXPECT_EQ(outcome->frameCount, 8);
        EXPECT_EQ(outcome->offsets.size(), 8u);
        // The still picture is the one the others are aligned to, so its own horizontal offset is
        // zero.
        EXPECT_EQ(outcome->offsets[static_cast<std::size_t>(c.expectedStill)].x, 0);
        EXPECT_EQ(outcome->outputSize.width, c.expectedSize.width);
        EXPECT_EQ(outcome->outputSize.height, c.expectedSize.height);
        // The size is read back from the written GIF, so the file itself is checked, not only the
        // size the job reports.
        const nv::SizeF written = CNVGif().GetGifSizeWithFilePath(outcome->libraryFile.string());
        EXPECT_EQ(written.width, c.expectedSize.width);
        EXPECT_EQ(written.height, c.expectedSize.height);
        EXPECT_EQ(GifManager(home).getGifTotalNumber(), 1);
        // One PNG is left in the frames folder for each of the eight pictures.
        EXPECT_EQ(nv::test::filesWithExtension(r.framesFolder, ".png").size(), 8u);

        const auto reports = progress.reports();
        EXPECT_TRUE(nv::test::progressIsOrderly(reports));
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().percent, 100);
        // This reports whether any progress report carried the given stage; the three stages need
        // not appear in one report.
        const auto saw = [&](JobStage stage) {
            return std::any_of(reports.begin(), reports.end(), [&](const auto& p) { return p.stage == stage; });
        };
        EXPECT_TRUE(saw(JobStage::Aligning) && saw(JobStage::Composing) && saw(JobStage::Encoding));
    }
}

TEST(MagicGifJob, BadBurstsAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::function<void(MagicGifRequest&)> spoil;
        const char* mentions;
    };
    // Each case spoils one part of an otherwise valid request and names a piece of text the error
    // message must contain.
    const Case cases[] = {
        {"one picture", [](MagicGifRequest& r) { r.pictures.resize(1); }, "at least 2"},
        {"pictures of two sizes",
         [](MagicGifRequest& r) {
             // Picture 5 becomes a 240 x 320 portrait buffer among 320 x 240 pictures. Sources are
             // filled in so that the error can name the odd file.
             r.pictures[5] = nv::Image(nv::PixelBuffer(240, 320));
             r.sources.assign(8, "");
             r.sources[5] = "odd.jpg";
         },
         "odd.jpg"},
        {"still out of range", [](MagicGifRequest& r) { r.still = 8; }, "still"},
        {"mask and region", [](MagicGifRequest& r) { r.mask = nv::Image(nv::PixelBuffer(320, 240)); }, "mask"},
        {"neither mask nor region", [](MagicGifRequest& r) { r.region.reset(); }, "mask"},
        {"mask of the portrait size",
         [](MagicGifRequest& r) {
             r.region.reset();
             r.mask = nv::Image(nv::PixelBuffer(240, 320));
         },
         "mask is 240x320, frames are 320x240"},
        {"another width", [](MagicGifRequest& r) { r.width = 220; }, "150 or 180"},
        {"region outside the frame", [](MagicGifRequest& r) { r.region = nv::RectF{400, 10, 50, 50}; },
         "region 400,10,50,50 lies outside the 320x240 frame; nothing would move"},
        {"mask without alpha",
         [](MagicGifRequest& r) {
             r.region.reset();
             r.mask = nv::Image(nv::PixelBuffer(320, 240));
             r.maskSource = "clear.png";
         },
         "clear.png: mask has no pixel with alpha 128 or more; nothing would move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const nv::AppHome home(dir / "home");
        MagicGifRequest r = streetBurst();
        c.spoil(r);
        RecordingProgress progress;
        auto outcome = nv::flow::runMagicGifJob(home, r, progress);
        // `ensureLayout` is never called in this test. A missing home root therefore shows the job
        // refused the request before creating any folder, and the absence of progress reports
        // shows it never started a stage.
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.code(), ErrorCode::InvalidArgument);
        EXPECT_NE(outcome.error().find(c.mentions), std::string::npos) << outcome.error();
        EXPECT_FALSE(fs::exists(home.root()));
        EXPECT_TRUE(progress.reports().empty());
    }
}

TEST(MagicGifJob, CancellingAtAnyStageKeepsNothing) {
    const JobStage stages[] = {JobStage::Aligning, JobStage::Composing, JobStage::Encoding};
    for (JobStage stage : stages) {
        SCOPED_TRACE(static_cast<int>(stage));
        TempDir dir;
        const nv::AppHome home(dir / "home");
        ASSERT_TRUE(home.ensureLayout());
        // The predicate returns true for the first report of the chosen stage, which the test then
        // expects to end the job as Cancelled.
        RecordingProgress progress([stage](const nv::test::ProgressReport& p) { return p.stage == stage; });
        auto outcome = nv::flow::runMagicGifJob(home, streetBurst(), progress);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.code(), ErrorCode::Cancelled) << outcome.error();
        // Every step stops at its next frame: no more than a writer's stop message follows.
        EXPECT_LE(progress.reportsAfterCancel(), 2u);
        EXPECT_TRUE(nv::test::progressIsOrderly(progress.reports()));
        // No report reaches 100, so the job never reported itself finished.
        for (const auto& report : progress.reports()) EXPECT_LT(report.percent, 100);
        GifManager library(home);
        // Neither the library's count nor its folder may keep a GIF from the cancelled run.
        EXPECT_EQ(library.getGifTotalNumber(), 0);
        EXPECT_TRUE(nv::test::filesWithExtension(library.libraryFolder(), ".gif").empty());
    }
}

TEST(MagicGifJob, TheAlignmentRecordDescribesTheFilesTheRunLeft) {
    TempDir dir;
    const nv::AppHome home(dir / "home");
    ASSERT_TRUE(home.ensureLayout());
    // A record of an earlier, other alignment.
    ASSERT_TRUE(nv::magic::saveAlignmentRecord(home.tmp(), {3, 1, 100, 100}));
    nv::flow::SilentProgress progress;
    auto outcome = nv::flow::runMagicGifJob(home, streetBurst(), progress);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    // The record left by the run replaces the earlier one: eight pictures, still 4, and 240 x 320,
    // not the saved 3, 1, 100, 100.
    auto record = nv::magic::loadAlignmentRecord(home.tmp());
    ASSERT_TRUE(record.ok()) << record.error();
    EXPECT_EQ(record->count, 8);
    EXPECT_EQ(record->still, 4);
    EXPECT_EQ(record->width, 240);   // the frames stand portrait while aligned
    EXPECT_EQ(record->height, 320);
    // A later compositing run over those files with a mask of the recorded size succeeds.
    nv::PixelBuffer mask(record->width, record->height);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) mask.pixel(x, y)[0] = 255;
    // The compositing reads the aligned files from the same tmp folder the record was loaded from.
    CMagicGifProcess process(home.tmp());
    auto composed = process.GetResultChangedImagesWithIndex(record->still, record->count, nv::Image(std::move(mask)));
    ASSERT_TRUE(composed.has_value());
    EXPECT_EQ(composed->size(), 8u);
}

TEST(MagicGifJob, AnOutputThatCannotBeWrittenLeavesTheLibraryEmpty) {
    TempDir dir;
    const nv::AppHome home(dir / "home");
    ASSERT_TRUE(home.ensureLayout());
    MagicGifRequest r = streetBurst();
    // The folder `missing` is never created, so the output file cannot be opened for writing.
    r.output = dir / "missing" / "out.gif";
    nv::flow::SilentProgress progress;
    auto outcome = nv::flow::runMagicGifJob(home, r, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_NE(outcome.error().find("out.gif"), std::string::npos) << outcome.error();
    GifManager library(home);
    EXPECT_EQ(library.getGifTotalNumber(), 0);
    EXPECT_TRUE(nv::test::filesWithExtension(library.libraryFolder(), ".gif").empty());
    // The failed write must also leave no thumbnail that the helper lists.
    EXPECT_TRUE(nv::test::filesWithExtension(library.thumbnailFolder(), "").empty());
}
