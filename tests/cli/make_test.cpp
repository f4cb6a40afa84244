// Whole-command tests of `nuvatgif make` and `nuvatgif magic` on the bundled sample burst
// (samples/street: 8 photos of 320 x 240). GIFs are read back with Pillow (tests/cli/gifcheck.py),
// a decoder independent of the engine's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include "engine/core/AppHome.h"
#include "engine/core/ImageFile.h"
#include "engine/store/GifManager.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using nv::test::runCommand;
using nv::test::TempDir;

namespace {

// The tool's path in single quotes, ready to be pasted into a shell command.
std::string cli() { return "'" + nv::test::cliPath().string() + "'"; }
std::string samples() { return "'" + nv::test::sourcePath("samples/street").string() + "'"; }

// The independent checks need python3 at this fixed path with Pillow importable. Tests that depend
// on them skip otherwise.
bool haveGifCheck() { return fs::exists("/usr/bin/python3") && runCommand("/usr/bin/python3 -c 'import PIL'").status == 0; }

// Runs the checker script and records a failure if it exits non-zero. It returns stdout with
// trailing newlines cut. If the output is only newlines, find_last_not_of gives npos, and npos + 1
// wraps to 0, so the result is empty.
std::string gifcheck(const std::string& args) {
    auto r = runCommand("/usr/bin/python3 '" + nv::test::sourcePath("tests/cli/gifcheck.py").string() + "' " + args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.substr(0, r.out.find_last_not_of('\n') + 1);
}

// Every file below a folder with its bytes, to show a command left it alone.
std::map<std::string, std::vector<std::uint8_t>> snapshot(const fs::path& dir) {
    // Keys are full path strings. Only regular files are recorded, so a folder that is created
    // empty goes unnoticed.
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files[e.path().string()] = nv::test::readAll(e.path());
    return files;
}

}  // namespace

TEST(MakeCommand, SampleBurstBecomesALoopingGifRegisteredInTheLibrary) {
    if (!haveGifCheck()) GTEST_SKIP() << "Pillow not installed";
    TempDir dir;
    struct Case { std::string options; std::string expected; };
    // frames, width, height, delays, loop (0 = forever)
    const Case cases[] = {
        {"", "8 220 220 15,15,15,15,15,15,15,15 0"},
        {"--size 160 --speed 0.5 --effect 3", "8 160 160 40,40,40,40,40,40,40,40 0"},
        {"--keep 1-3,8", "4 220 220 15,15,15,15 0"},
        {"--keep 1-4 --order pingpong", "6 220 220 15,15,15,15,15,15 0"},
        {"--effect None --speed 0.89", "8 220 220 1,1,1,1,1,1,1,1 0"},
    };
    // The counter gives each case its own output file, out0.gif to out4.gif. The keep cases follow
    // from the options: "--keep 1-3,8" keeps 4 frames, and pingpong over 4 frames plays
    // 1,2,3,4,3,2, which is 6.
    int made = 0;
    for (const Case& c : cases) {
        const fs::path out = dir / ("out" + std::to_string(made) + ".gif");
        // Every case shares one home, so each successful make adds one more entry to the same
        // library.
        auto r = runCommand(cli() + " make --home '" + (dir / "home").string() + "' " + c.options + " -o '" +
                            out.string() + "' " + samples());
        ASSERT_EQ(r.status, 0) << c.options << ": " << r.err;
        ++made;
        // The checker prints, in this order, the frame count, width, height, per-frame delays and
        // loop count.
        EXPECT_EQ(gifcheck("info '" + out.string() + "'"), c.expected) << c.options;
    }
    // Each GIF is in the library with its size and thumbnail.
    GifManager library(nv::AppHome(dir / "home"));
    auto list = library.getGifList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), std::size(cases));
    // Entries follow the order in which the GIFs were made, so index 1 is the "--size 160" case.
    EXPECT_EQ((*list)[1].sizeValue(), 160);
    for (const GifEntry& e : *list) {
        EXPECT_TRUE(library.fileIsExist(e.name)) << e.name;
        EXPECT_FALSE(library.getSmallImage(e.name).isNull()) << e.name;
    }
}

TEST(MakeCommand, ReverseGivesTheFramesInTheOppositeOrder) {
    if (!haveGifCheck()) GTEST_SKIP() << "Pillow not installed";
    TempDir dir;
    // Options shared by both runs. The --no-library option is what the final check on the index
    // file relies on.
    const std::string home = " --home '" + (dir / "home").string() + "' --no-library -q";
    ASSERT_EQ(runCommand(cli() + " make" + home + " -o '" + (dir / "f.gif").string() + "' " + samples()).status, 0);
    ASSERT_EQ(runCommand(cli() + " make" + home + " --reverse -o '" + (dir / "r.gif").string() + "' " + samples()).status, 0);
    const std::string pair = "'" + (dir / "f.gif").string() + "' '" + (dir / "r.gif").string() + "' ";
    // Paired in reverse the frames agree up to dithering; paired as they stand they do not.
    const double reversed = std::stod(gifcheck("pair " + pair + "reversed"));
    const double same = std::stod(gifcheck("pair " + pair + "same"));
    EXPECT_LT(reversed * 1.5, same) << reversed << " vs " << same;
    // No index file at all shows that neither run registered anything.
    EXPECT_FALSE(fs::exists(dir / "home" / "Documents" / "gif" / GifManager::kIndexFileName)) << "--no-library";
}

TEST(MakeCommand, EstimatePrintsThePredictedSizeAndWritesNoGif) {
    TempDir dir;
    const fs::path out = dir / "never.gif";
    // A prediction writes nothing, so it needs no output name even outside the library.
    for (const std::string destination : {"-o '" + out.string() + "'", std::string("--no-library")}) {
        SCOPED_TRACE(destination);
        auto r = runCommand(cli() + " make --home '" + (dir / "home").string() + "' --estimate --json --order pingpong " +
                            destination + " " + samples());
        ASSERT_EQ(r.status, 0) << r.err;
        // The JSON object must be the very first thing on stdout.
        const auto at = r.out.find("{\"estimated_bytes\": ");
        ASSERT_EQ(at, 0u) << r.out;
        // The prefix `{"estimated_bytes": ` is 20 characters long, so stol starts at the number.
        // Pingpong over the 8 samples gives 2 × 8 − 2 = 14 frames.
        EXPECT_GT(std::stol(r.out.substr(20)), 14 * 788) << r.out;  // 14 frames, each at least its tables
        EXPECT_NE(r.out.find("\"frames\": 14"), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(out));
    // An estimate registers nothing in the library.
    EXPECT_EQ(GifManager(nv::AppHome(dir / "home")).getGifTotalNumber(), 0);
}

TEST(MakeCommand, VideoInputTakesAPacedBurst) {
    // Both ffmpeg, to build the clip, and Pillow, to read the result, are required.
    if (!haveGifCheck() || runCommand("command -v ffmpeg").status != 0) GTEST_SKIP() << "ffmpeg or Pillow missing";
    TempDir dir;
    const fs::path video = dir / "walk.avi";
    // 8 pictures at 2 per second: a 4-second clip.
    auto v = runCommand("ffmpeg -v error -framerate 2 -pattern_type glob -i " + samples() +
                        "'/*.jpg' -c:v mjpeg -q:v 3 '" + video.string() + "'");
    ASSERT_EQ(v.status, 0) << v.err;
    const fs::path out = dir / "v.gif";
    // The clip was built from only 8 pictures, yet 18 frames are requested from it.
    auto r = runCommand(cli() + " make --home '" + (dir / "home").string() + "' --no-library --count 18 -o '" +
                        out.string() + "' '" + video.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // The first 11 characters, "18 220 220 ", cover the frame count and size but not the delays.
    EXPECT_EQ(gifcheck("info '" + out.string() + "'").substr(0, 11), "18 220 220 ");
}

TEST(MakeAndMagicCommands, AVideoOfOnePictureIsRefused) {
    if (runCommand("command -v ffmpeg").status != 0) GTEST_SKIP() << "ffmpeg missing";
    TempDir dir;
    const fs::path video = dir / "still.avi";
    // The clip holds a single picture, so neither command can produce two distinct frames from it.
    auto v = runCommand("ffmpeg -v error -i '" + nv::test::sourcePath("samples/street/street_01.jpg").string() +
                        "' -c:v mjpeg -frames:v 1 '" + video.string() + "'");
    ASSERT_EQ(v.status, 0) << v.err;
    for (const std::string command : {"make", "magic --region 60,40,120,100"}) {
        auto r = runCommand(cli() + " " + command + " -q --home '" + (dir / "home").string() + "' '" +
                            video.string() + "'");
        EXPECT_EQ(r.status, 1) << command << "\n" << r.err;
        EXPECT_NE(r.err.find("1 different frame(s); a GIF needs at least 2"), std::string::npos) << r.err;
    }
}

TEST(MakeAndMagicCommands, BadInputGivesOneLineAndLeavesTheLibraryAlone) {
    TempDir dir;
    const fs::path home = dir / "home";
    // Constructing the manager sets up the library, so the snapshot has real files to compare.
    GifManager library{nv::AppHome(home)};  // an existing, empty library
    const auto before = snapshot(home);
    fs::create_directories(dir / "empty");
    std::ofstream(dir / "broken.jpg") << "\xff\xd8\xff\xe0 not really a JPEG";
    const std::string one = nv::test::sourcePath("samples/street/street_01.jpg").string();
    // A 10 x 10 mask, much smaller than the 320 x 240 frames, for the magic case that must name
    // mask.png.
    nv::PixelBuffer small(10, 10);
    ASSERT_TRUE(nv::savePng(nv::Image(small), dir / "mask.png"));
    ASSERT_TRUE(nv::savePng(nv::Image(nv::PixelBuffer(320, 240)), dir / "clear.png"));  // no alpha anywhere

    struct Case { std::string args; std::string mentions; int status; };
    const Case cases[] = {
        {"make '" + one + "'", "at least 2", 1},
        {"make '" + (dir / "empty").string() + "'", "no pictures", 1},
        {"make '" + one + "' '" + (dir / "broken.jpg").string() + "'", "broken.jpg", 1},
        {"make '" + (dir / "missing.jpg").string() + "' '" + one + "'", "missing.jpg", 1},
        // Pictures load on two threads; the first bad one in input order is the one reported.
        {"make '" + one + "' '" + one + "' '" + (dir / "broken.jpg").string() + "' '" + (dir / "missing.jpg").string() + "'",
         "broken.jpg", 1},
        {"make --effect sparkly-unicorn " + samples(), "unknown effect", 2},
        {"make --effect 99 " + samples(), "unknown effect", 2},
        {"make --effect Japanese " + samples(), "shared by indices 5, 10, 46", 2},
        {"make --speed 0.895 " + samples(), "from 0 to 0.89", 2},
        {"make --duration 601 " + samples(), "at most 600", 2},
        {"make --size 300 " + samples(), "--size", 2},
        {"make --order sideways " + samples(), "--order", 2},
        {"make --reverse --order pingpong " + samples(), "--reverse", 2},
        {"make --frobnicate " + samples(), "unknown option", 2},
        {"magic --mask '" + (dir / "mask.png").string() + "' " + samples(), "mask.png", 1},
        {"magic --region 0,0,10,10 '" + one + "'", "at least 2", 1},
        {"magic " + samples(), "--mask", 2},
        {"magic --region 400,10,50,50 " + samples(), "nothing would move", 1},
        {"magic --mask '" + (dir / "clear.png").string() + "' " + samples(), "nothing would move", 1},
    };
    for (const Case& c : cases) {
        // Every case gets the same home appended. A failure must print nothing on stdout and
        // exactly one line on stderr.
        auto r = runCommand(cli() + " " + c.args + " --home '" + home.string() + "'");
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
    // No case, whether a usage error or a failure, may change any file in the library.
    EXPECT_EQ(snapshot(home), before);
}

TEST(MagicCommand, OutsideTheRegionEveryFrameIsTheStillFrame) {
    TempDir dir;
    // The sample pictures are wider than tall: frames are turned upright to 320 x 240.
    auto r = runCommand(cli() + " magic --home '" + (dir / "home").string() + "' --region 100,60,120,100 --still 3 " +
                        "--frames '" + (dir / "frames").string() + "' -o '" + (dir / "m.gif").string() + "' " +
                        samples());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nv::Image> frames;
    for (int i = 0; i < 8; ++i) {
        // The names are built as "frame_0" plus the digit, which only works for the eight frames,
        // 0 to 7.
        auto f = nv::loadImageFile(dir / "frames" / ("frame_0" + std::to_string(i) + ".png"));
        ASSERT_TRUE(f) << f.error();
        frames.push_back(*f);
    }
    ASSERT_EQ(frames[0].width(), 320);
    ASSERT_EQ(frames[0].height(), 240);
    // Feathering reaches a few pixels past the painted box; beyond that the still frame rules.
    constexpr int kFeather = 8;
    // Counts pixels that differ from the still frame inside the widened box, summed over all eight
    // frames.
    int insideDiffers = 0;
    for (const nv::Image& f : frames) {
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                // The region 100,60,120,100 covers x from 100 up to 220 and y from 60 up to 160.
                // The box is widened by kFeather on every side, and only pixels beyond it count as
                // outside.
                const bool outside = x < 100 - kFeather || x >= 220 + kFeather || y < 60 - kFeather || y >= 160 + kFeather;
                // Each pixel is 4 bytes in row-major order. frames[3] is the one chosen by --still
                // 3, so outside the box every frame must match it byte for byte.
                const bool same = std::memcmp(f.argb() + (y * 320 + x) * 4, frames[3].argb() + (y * 320 + x) * 4, 4) == 0;
                if (outside) {
                    ASSERT_TRUE(same) << "pixel " << x << "," << y;
                } else {
                    insideDiffers += !same;
                }
            }
    }
    // More than 1000 differing pixels inside the box show that the region really animates.
    EXPECT_GT(insideDiffers, 1000) << "the painted region should move";
    if (haveGifCheck()) {
        // The GIF is 240 x 180, three quarters of the 320 x 240 saved frames. The first 10
        // characters check the frame count and that size.
        EXPECT_EQ(gifcheck("info '" + (dir / "m.gif").string() + "'").substr(0, 10), "8 240 180 ");
    }
}
