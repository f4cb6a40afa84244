// The effect GIF job end to end: what it writes and registers, its refusals, its progress and
// its cancelling.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/AppHome.h"
#include "engine/core/ImageFile.h"
#include "engine/flow/EffectGifJob.h"
#include "engine/gif/CNVGif.h"
#include "engine/store/GifManager.h"
#include "tests/flow/JobTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using nv::ErrorCode;
using nv::flow::EffectGifRequest;
using nv::flow::FrameOrder;
using nv::flow::JobStage;
using nv::test::RecordingProgress;
using nv::test::TempDir;

namespace {

// Eight 240 x 240 frames: the four street fixtures twice.
std::vector<nv::Image> streetFrames() {
    // Built once, on first call, and kept for the whole test program; C++ makes this
    // initialisation thread-safe, which the concurrent-run test needs because its threads call
    // streetRequest at the same time. Each caller gets its own copy of the vector.
    static const std::vector<nv::Image> frames = [] {
        std::vector<nv::Image> out;
        // Two rounds of the four fixtures give eight frames, so frame i and frame i + 4 are the
        // same picture, loaded from the same file.
        for (int round = 0; round < 2; ++round)
            for (int i = 1; i <= 4; ++i) {
                auto img = nv::loadImageFile(nv::test::fixture("effects/street240_" + std::to_string(i) + ".jpg"));
                // EXPECT rather than ASSERT, because googletest's ASSERT macros can only be used
                // in functions that return void, and this lambda returns the vector.
                EXPECT_TRUE(img.ok()) << img.error();
                out.push_back(*img);
            }
        return out;
    }();
    return frames;
}

// Only the frames are set; every other field keeps its default, and each test overwrites just the
// fields it exercises.
EffectGifRequest streetRequest() {
    EffectGifRequest r;
    r.frames = streetFrames();
    return r;
}

// The bytes the writer alone gives for these frames and settings.
std::vector<std::uint8_t> writerBytes(const std::vector<nv::Image>& frames, const EffectGifRequest& r,
                                      const fs::path& file) {
    // Encodes the given frames straight through CNVGif with the request's delay and output size.
    // The tests compare the job's file with these bytes exactly, so the job must hand the writer
    // the same frames in the same order with the same settings.
    CNVGif writer;
    EXPECT_TRUE(writer.GifSaveUIImage(frames, file.string(), r.delay, r.outputSize));
    return nv::test::readAll(file);
}

}  // namespace

TEST(EffectGifJob, WithoutEffectTheGifIsTheWritersOfTheKeptFramesInOrder) {
    // An empty kept list means every frame is kept; expected lists source frame indices in GIF
    // order.
    struct Case {
        const char* name;
        FrameOrder order;
        std::vector<bool> kept;
        std::vector<int> expected;  // source frames in GIF order
        float side;
    };
    // Ping-pong runs forward, then back without repeating either end: for eight frames that is 0
    // to 7, then 6 down to 1, 14 frames. Kept {0, 2, 3, 7} gives 0 2 3 7 3 2, and with only two
    // kept the way back is empty. Reverse with kept {1, 2, 6} gives 6 2 1.
    const Case cases[] = {
        {"all forward", FrameOrder::Forward, {}, {0, 1, 2, 3, 4, 5, 6, 7}, 220},
        {"all reversed, small", FrameOrder::Reverse, {}, {7, 6, 5, 4, 3, 2, 1, 0}, 160},
        {"some kept", FrameOrder::Forward, {true, false, true, true, false, false, false, true}, {0, 2, 3, 7}, 220},
        {"some kept, reversed", FrameOrder::Reverse, {false, true, true, false, false, false, true, false}, {6, 2, 1},
         220},
        {"ping-pong", FrameOrder::PingPong, {}, {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1}, 220},
        {"some kept, ping-pong", FrameOrder::PingPong, {true, false, true, true, false, false, false, true},
         {0, 2, 3, 7, 3, 2}, 160},
        {"two kept, ping-pong has no way back", FrameOrder::PingPong,
         {false, true, false, false, true, false, false, false}, {1, 4}, 220},
    };
    // Each case gets a fresh folder and home, so the library starts empty and the count of 1 below
    // belongs to this case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const nv::AppHome home(dir / "home");
        ASSERT_TRUE(home.ensureLayout());
        EffectGifRequest r = streetRequest();
        r.order = c.order;
        r.kept = c.kept;
        r.outputSize = {c.side, c.side};
        // The library size is the output side cut to an int; getSizeByIndex(0) below must give
        // back this value.
        r.librarySize = static_cast<int>(c.side);
        r.output = dir / "copy.gif";
        RecordingProgress progress;
        // Runs with a recording reporter and no cancel predicate, so the job runs to the end.
        auto outcome = nv::flow::runEffectGifJob(home, r, progress);
        ASSERT_TRUE(outcome.ok()) << outcome.error();

        std::vector<nv::Image> expected;
        for (int i : c.expected) expected.push_back(r.frames[static_cast<std::size_t>(i)]);
        EXPECT_EQ(outcome->frameCount, static_cast<int>(expected.size()));
        const auto bytes = nv::test::readAll(outcome->libraryFile);
        // The library file must be byte for byte what the writer alone gives for the expected
        // frames. It is written under a different name, so the two files do not clash.
        EXPECT_EQ(bytes, writerBytes(expected, r, dir / "direct.gif"));
        // The output file is a second copy of the same bytes.
        EXPECT_EQ(nv::test::readAll(outcome->outputFile), bytes);

        GifManager library(home);
        EXPECT_EQ(library.getGifTotalNumber(), 1);
        EXPECT_TRUE(library.fileIsExist(outcome->libraryName));
        EXPECT_EQ(library.getSizeByIndex(0), static_cast<int>(c.side));
        EXPECT_FALSE(library.getSmallImage(outcome->libraryName).isNull());
        // Percentages stay within 0 to 100, never go back, and the run must end with a 100 report.
        EXPECT_TRUE(nv::test::progressIsOrderly(progress.reports()));
        ASSERT_FALSE(progress.reports().empty());
        EXPECT_EQ(progress.reports().back().percent, 100);
    }
}

// Effect 6 plus an overlay, with the library turned off. The result then has no library name, and
// its output file is the requested path.
TEST(EffectGifJob, EffectAndOverlayChangeTheFramesAndOnlyTheOutputFileIsWrittenWithoutLibrary) {
    TempDir dir;
    const nv::AppHome home(dir / "home");
    ASSERT_TRUE(home.ensureLayout());
    EffectGifRequest r = streetRequest();
    r.effect = 6;
    r.overlay = "overlay_hearts.gifbk";
    r.addToLibrary = false;
    r.output = dir / "only.gif";
    nv::flow::SilentProgress progress;
    auto outcome = nv::flow::runEffectGifJob(home, r, progress);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_TRUE(outcome->libraryName.empty());
    EXPECT_EQ(outcome->outputFile, r.output);
    // The job's bytes must differ from the plain writer's bytes for the same frames, which shows
    // that the effect or overlay changed the frames. This also leaves plain.gif beside the output,
    // hence the count of two below.
    EXPECT_NE(nv::test::readAll(r.output), writerBytes(r.frames, r, dir / "plain.gif"));
    EXPECT_EQ(GifManager(home).getGifTotalNumber(), 0);
    // Nothing but the output and the comparison file beside it (no temporary left).
    EXPECT_EQ(nv::test::filesWithExtension(dir.path(), ".gif").size(), 2u);
    EXPECT_TRUE(nv::test::filesWithExtension(GifManager(home).libraryFolder(), ".gif").empty());
}

// Each case spoils one thing: too few frames, fewer than two kept, kept flags whose count does not
// match the frames, frames of unequal size, an unknown effect or overlay, a zero delay, or no
// library and no output path.
TEST(EffectGifJob, BadRequestsAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::function<void(EffectGifRequest&)> spoil;
    };
    const Case cases[] = {
        {"one frame", [](EffectGifRequest& r) { r.frames.resize(1); }},
        {"one kept", [](EffectGifRequest& r) { r.kept = {false, false, true, false, false, false, false, false}; }},
        {"flags for another count", [](EffectGifRequest& r) { r.kept = {true, true}; }},
        {"frames of two sizes", [](EffectGifRequest& r) { r.frames[3] = nv::Image(nv::PixelBuffer(100, 240)); }},
        {"no such effect", [](EffectGifRequest& r) { r.effect = 57; }},
        {"no such overlay", [](EffectGifRequest& r) { r.overlay = "overlay_missing.gifbk"; }},
        {"no delay", [](EffectGifRequest& r) { r.delay = 0; }},
        {"nowhere to write", [](EffectGifRequest& r) { r.addToLibrary = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The layout is not created here, so the home root must still be missing afterwards. That
        // proves the checks come before anything is written.
        const nv::AppHome home(dir / "home");
        EffectGifRequest r = streetRequest();
        c.spoil(r);
        RecordingProgress progress;
        auto outcome = nv::flow::runEffectGifJob(home, r, progress);
        ASSERT_FALSE(outcome.ok());
        // Either code is accepted; the test does not tie a case to one of them.
        EXPECT_TRUE(outcome.code() == ErrorCode::InvalidArgument || outcome.code() == ErrorCode::NotFound)
            << outcome.error();
        EXPECT_FALSE(outcome.error().empty());
        EXPECT_FALSE(fs::exists(home.root())) << "the job wrote before refusing";
        // A refused request reports no progress at all.
        EXPECT_TRUE(progress.reports().empty());
    }
}

// The output's folder does not exist. The job must fail with an Io error whose text names the file
// and contains "cannot create".
TEST(EffectGifJob, AnOutputThatCannotBeCreatedFailsWithTheWritersReason) {
    TempDir dir;
    const nv::AppHome home(dir / "home");
    ASSERT_TRUE(home.ensureLayout());
    EffectGifRequest r = streetRequest();
    r.addToLibrary = false;
    r.output = dir / "no-such-folder" / "out.gif";
    RecordingProgress progress;
    auto outcome = nv::flow::runEffectGifJob(home, r, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.code(), ErrorCode::Io);
    EXPECT_NE(outcome.error().find("out.gif"), std::string::npos) << outcome.error();
    EXPECT_NE(outcome.error().find("cannot create"), std::string::npos) << outcome.error();
    EXPECT_TRUE(nv::test::progressIsOrderly(progress.reports()));
    // Because the run failed, no report may reach 100.
    for (const auto& report : progress.reports()) EXPECT_LT(report.percent, 100);
}

TEST(EffectGifJob, CancellingLeavesNoFileReleasesTheNameAndSaysCancelled) {
    struct Case {
        const char* name;
        bool addToLibrary;
        std::function<bool(const nv::test::ProgressReport&)> cancelWhen;
    };
    // Cancels at the first encoding report at or above 40 percent.
    const auto whileEncoding = [](const nv::test::ProgressReport& r) {
        return r.stage == JobStage::Encoding && r.percent >= 40;
    };
    const Case cases[] = {
        {"while encoding into the library", true, whileEncoding},
        {"while encoding to a file", false, whileEncoding},
        {"after storing", true, [](const nv::test::ProgressReport& r) { return r.stage == JobStage::Storing && r.percent > 0; }},
        {"while the effect is applied", true,
         [](const nv::test::ProgressReport& r) { return r.stage == JobStage::Processing; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const nv::AppHome home(dir / "home");
        ASSERT_TRUE(home.ensureLayout());
        EffectGifRequest r = streetRequest();
        r.effect = 3;
        r.addToLibrary = c.addToLibrary;
        if (!c.addToLibrary) r.output = dir / "out.gif";
        // The reporter turns cancelled the first time the case's predicate answers true; the job
        // is expected to see that flag and stop.
        RecordingProgress progress(c.cancelWhen);
        auto outcome = nv::flow::runEffectGifJob(home, r, progress);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.code(), ErrorCode::Cancelled) << outcome.error();
        ASSERT_TRUE(progress.cancelled());
        // The writer stops at its next frame: a stop message and its closing 100 at most.
        EXPECT_LE(progress.reportsAfterCancel(), 3u);
        EXPECT_TRUE(nv::test::progressIsOrderly(progress.reports()));
        for (const auto& report : progress.reports()) EXPECT_LT(report.percent, 100);

        GifManager library(home);
        // Whatever stage the cancel came in, including after storing, the library must keep no
        // entry and no GIF file.
        EXPECT_EQ(library.getGifTotalNumber(), 0);
        EXPECT_TRUE(nv::test::filesWithExtension(library.libraryFolder(), ".gif").empty());
        // Beside the home, no output and no temporary file.
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename(), "home") << e.path();

        // The same request runs to the end afterwards.
        nv::flow::SilentProgress again;
        // A second run on the same home with the same request must succeed. The cancelled run
        // therefore left nothing behind that blocks it.
        auto second = nv::flow::runEffectGifJob(home, r, again);
        ASSERT_TRUE(second.ok()) << second.error();
        if (c.addToLibrary) EXPECT_EQ(GifManager(home).getGifTotalNumber(), 1);
        else EXPECT_TRUE(fs::exists(r.output));
    }
}

// The reporter is cancelled before the job starts, and the home's layout was never created.
TEST(EffectGifJob, ACancelBeforeTheStartDoesNothing) {
    TempDir dir;
    const nv::AppHome home(dir / "home");
    nv::flow::SilentProgress progress;
    progress.cancel();
    auto outcome = nv::flow::runEffectGifJob(home, streetRequest(), progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.code(), ErrorCode::Cancelled);
    // The cancelled job must not even create the home root.
    EXPECT_FALSE(fs::exists(home.root()));
}

namespace {

// Every file under `folder` with its size: what a failed run must leave as it was.
std::map<std::string, std::uintmax_t> listing(const fs::path& folder) {
    // Keyed by path relative to the folder, so two listings of the same folder compare equal only
    // if they hold the same files with the same sizes.
    std::map<std::string, std::uintmax_t> files;
    std::error_code ec;
    // With the error_code overload, a folder that does not exist gives an empty map instead of
    // throwing.
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file()) files[fs::relative(e.path(), folder).string()] = e.file_size();
    return files;
}

// Opens a temporary stream in binary mode, which replaces the file's contents; whether the write
// succeeds is not checked.
void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

}  // namespace

TEST(EffectGifJob, AFailedOutputCopyOrRegistrationLeavesTheLibraryAsItWasAndNoFile) {
    struct Case {
        const char* name;
        // Prepares the home (which holds one earlier GIF) and the folder; gives the output file.
        std::function<fs::path(const fs::path& dir, GifManager& library)> prepare;
        const char* reason;
    };
    // The output cases fail on the copy to the output file. The index cases leave the output empty
    // and spoil the library's index so that registration fails; the reason must then mention
    // "library".
    const Case cases[] = {
        {"output is a folder", [](const fs::path& dir, GifManager&) {
             // A folder taking the output's name makes opening it as a file fail, and the system's
             // reason "Is a directory" must reach the error text.
             fs::create_directory(dir / "folder.gif");
             return dir / "folder.gif";
         }, "Is a directory"},
        {"output in a missing folder", [](const fs::path& dir, GifManager&) { return dir / "missing" / "out.gif"; },
         "out.gif"},
        {"output in a read-only folder", [](const fs::path& dir, GifManager&) {
             fs::create_directory(dir / "locked");
             ::chmod((dir / "locked").c_str(), 0555);
             return dir / "locked" / "out.gif";
         }, "out.gif"},
        {"corrupt index", [](const fs::path&, GifManager& library) {
             // The index is replaced by a cut-off XML plist, broken in the middle of a key.
             writeText(library.indexPath(), "<?xml version=\"1.0\"?><plist><array><dict><key>na");
             return fs::path();
         }, "library"},
        {"truncated index", [](const fs::path&, GifManager& library) {
             const auto bytes = nv::test::readAll(library.indexPath());
             // Keeps the first half of the index's bytes, so it ends part way through.
             writeText(library.indexPath(), std::string(bytes.begin(), bytes.begin() + bytes.size() / 2));
             return fs::path();
         }, "library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const nv::AppHome home(dir / "home");
        ASSERT_TRUE(home.ensureLayout());
        nv::flow::SilentProgress first;
        // One successful run first, so the home holds an earlier GIF and a real index for the
        // cases to spoil or protect.
        ASSERT_TRUE(nv::flow::runEffectGifJob(home, streetRequest(), first).ok());
        GifManager library(home);
        EffectGifRequest r = streetRequest();
        r.output = c.prepare(dir.path(), library);
        // When the folder is still writable after chmod 0555, as it is for root, the read-only
        // case cannot fail, so it is skipped.
        if (std::string(c.name) == "output in a read-only folder" && ::access((dir / "locked").c_str(), W_OK) == 0)
            continue;  // the user can write anywhere (root)
        const auto libraryBefore = listing(library.libraryFolder());
        // The recursive listing of the test folder includes the home, so it covers both the
        // library and any stray output or temporary file.
        const auto outsideBefore = listing(dir.path());

        RecordingProgress progress;
        auto outcome = nv::flow::runEffectGifJob(home, r, progress);
        ASSERT_FALSE(outcome.ok());
        EXPECT_NE(outcome.error().find(c.reason), std::string::npos) << outcome.error();
        EXPECT_EQ(listing(library.libraryFolder()), libraryBefore);
        EXPECT_EQ(listing(dir.path()), outsideBefore);
        // A run that failed may never have reported 100.
        for (const auto& report : progress.reports()) EXPECT_LT(report.percent, 100);
        ::chmod((dir / "locked").c_str(), 0755);
    }
}

TEST(EffectGifJob, RunsAtOnceOnOneHomeEachUseTheirOwnFrameStoreAndAreAllRegistered) {
    TempDir dir;
    const nv::AppHome home(dir / "home");
    ASSERT_TRUE(home.ensureLayout());
    constexpr int kRuns = 4;
    // An empty optional marks a thread that never stored a result, which the check below reports
    // as "no result".
    std::vector<std::optional<nv::Result<nv::flow::EffectGifOutcome>>> outcomes(kRuns);
    {
        std::vector<std::thread> runs;
        for (int i = 0; i < kRuns; ++i)
            runs.emplace_back([&, i] {
                EffectGifRequest r = streetRequest();
                // Effects 3 to 6, so every run applies an effect and needs a frame store of its
                // own.
                r.effect = 3 + i;  // every run processes its frames through its store
                nv::flow::SilentProgress progress;
                outcomes[static_cast<std::size_t>(i)] = nv::flow::runEffectGifJob(home, r, progress);
            });
        for (auto& t : runs) t.join();
    }
    for (const auto& o : outcomes) ASSERT_TRUE(o && o->ok()) << (o ? o->error() : "no result");
    // The count must equal the number of runs, so no registration was lost while the runs
    // overlapped. The loop after it checks that tmp has no entry whose name starts with "nvgif-";
    // rfind from position 0 matches only at the start of the name.
    EXPECT_EQ(GifManager(home).getGifTotalNumber(), kRuns);
    // Each run's frame store went with it.
    for (const auto& e : fs::directory_iterator(home.tmp()))
        EXPECT_NE(e.path().filename().string().rfind("nvgif-", 0), 0u) << e.path();
}

TEST(EffectGifJob, SizeEstimateIsNearTheRealFileAndWritesNoGif) {
    struct Case {
        const char* name;
        int effect;
        FrameOrder order;
        nv::gif::GifQuality quality;
    };
    const Case cases[] = {
        {"plain", 0, FrameOrder::Forward, nv::gif::GifQuality::Standard},
        {"effect, ping-pong", 6, FrameOrder::PingPong, nv::gif::GifQuality::Standard},
        {"high quality", 0, FrameOrder::Forward, nv::gif::GifQuality::High},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const nv::AppHome home(dir / "home");
        ASSERT_TRUE(home.ensureLayout());
        EffectGifRequest r = streetRequest();
        r.effect = c.effect;
        r.order = c.order;
        r.quality = c.quality;
        r.output = dir / "real.gif";
        // The estimate is made first, on a fresh home, so the checks below see only what the
        // estimate itself left behind.
        auto estimate = nv::flow::estimateEffectGifSize(home, r);
        ASSERT_TRUE(estimate.ok()) << estimate.error();
        EXPECT_FALSE(fs::exists(r.output));
        EXPECT_EQ(GifManager(home).getGifTotalNumber(), 0);
        // No .gif file anywhere under the home: the estimate must not write a GIF, even a
        // temporary one.
        for (const auto& e : fs::recursive_directory_iterator(home.root()))
            EXPECT_NE(e.path().extension(), ".gif") << e.path();

        nv::flow::SilentProgress progress;
        auto outcome = nv::flow::runEffectGifJob(home, r, progress);
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        EXPECT_EQ(estimate->frameCount, outcome->frameCount);
        const double real = static_cast<double>(fs::file_size(r.output));
        // The estimate must be within 10 percent of the real size. For example, 95,000 against
        // 100,000 gives 0.95 and passes, while 89,000 gives 0.89 and fails.
        EXPECT_NEAR(static_cast<double>(estimate->bytes) / real, 1.0, 0.10) << estimate->bytes << " vs " << real;
    }

    EffectGifRequest tooFew = streetRequest();
    tooFew.frames.resize(1);
    TempDir dir;
    // The estimate refuses one frame the same way the job does, with InvalidArgument, on a home
    // whose layout was never created.
    EXPECT_EQ(nv::flow::estimateEffectGifSize(nv::AppHome(dir / "home"), tooFew).code(), ErrorCode::InvalidArgument);
}
