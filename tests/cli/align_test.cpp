// nuvatgif align and compose, run as commands.

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ImageFile.h"
#include "engine/frame/MatConvert.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using nv::test::runCommand;

// Puts single quotes around the path so that the shell command line built for runCommand keeps a
// path with spaces as one word.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Each test gets three 240x320 frames, cut at known shifts from one 480x360 photo and saved as
// PNGs in a fresh temporary folder. Their quoted paths are gathered in frames_, ready to append to
// a command line. home_ is given to every command as --home, which is where align leaves its
// temporary files.
class AlignCommand : public testing::Test {
protected:
    void SetUp() override {
        auto picture = nv::loadImageFile(nv::test::fixture("magic/street_01_480x360.jpg"));
        // An ASSERT inside SetUp ends the test before its body runs, so no test works with an
        // empty picture_.
        ASSERT_TRUE(picture) << picture.error();
        picture_ = *picture;
        // Frame i shows the scene moved so that it must be drawn at shifts_[i].
        for (std::size_t i = 0; i < shifts_.size(); ++i) {
            const fs::path f = dir_ / ("f" + std::to_string(i) + ".png");
            // Frame i is the window at shifts_[i]. The frame files are named f0.png, f1.png and so
            // on, and are passed to the command in that order, so a frame's position on the
            // command line is its index.
            ASSERT_TRUE(nv::savePng(window(shifts_[i]), f));
            frames_ += " " + quoted(f);
        }
        home_ = dir_ / "home";
    }
    // The window's top-left corner is (120 + dx, 20 + dy). With the shifts used here, x runs from
    // 115 to 365 and y from 15 to 344, so every window stays inside the 480x360 picture. For
    // example, shift (-5, 4) cuts Rect(115, 24, 240, 320).
    nv::Image window(cv::Point shift) const {
        return nv::imageFromArgbMat(nv::argbMatConstView(picture_)(cv::Rect(120 + shift.x, 20 + shift.y, 240, 320)));
    }
    nv::test::CommandResult run(const std::string& args) const {
        return runCommand(quoted(nv::test::cliPath()) + " " + args);
    }

    nv::test::TempDir dir_;
    nv::Image picture_;
    std::vector<cv::Point> shifts_{{0, 0}, {3, -2}, {-5, 4}};
    std::string frames_;
    fs::path home_;
};

TEST_F(AlignCommand, PrintsTheOffsetsAndLeavesTheTemporaryFiles) {
    // With --still 0, each output line is "index dx dy" and must equal the shift the frame was cut
    // at. Each frame's temporary file must hold 8 bytes more than the 240 * 320 * 4 = 307200 bytes
    // of its pixels, which is 307208.
    const auto r = run("align --still 0 -q --home " + quoted(home_) + frames_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0 0 0\n1 3 -2\n2 -5 4\n");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fs::file_size(home_ / "tmp" / (std::to_string(i) + ".magifgiftemp")), 8u + 240 * 320 * 4);

    // With --still 1, the offsets are taken relative to frame 1's shift (3, -2). Frame 0, cut at
    // (0, 0), is therefore reported as dx = 0 - 3 = -3 and dy = 0 + 2 = 2.
    const auto json = run("align --still 1 --json --home " + quoted(home_) + frames_);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"still\":1,\"width\":240,\"height\":320"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("{\"index\":0,\"dx\":-3,\"dy\":2}"), std::string::npos) << json.out;
}

TEST_F(AlignCommand, ComposeMovesOnlyTheMaskedRegion) {
    // compose reads what align left under home_, so align has to run first. The mask is drawn in
    // the frames' own size, 240x320.
    ASSERT_EQ(run("align --still 0 -q --home " + quoted(home_) + frames_).status, 0);
    nv::PixelBuffer mask(240, 320);
    cv::Mat view = nv::argbMatView(mask);
    // The mask is white in the rectangle from (60, 80) to (180, 240). The points checked below at
    // (10, 10) and (230, 310) lie well outside it, and (120, 160) lies in its middle.
    cv::rectangle(view, cv::Rect(60, 80, 120, 160), cv::Scalar::all(255), cv::FILLED);
    ASSERT_TRUE(nv::savePng(nv::Image(mask), dir_ / "mask.png"));

    const fs::path out = dir_ / "out";
    const auto r = run("compose --still 0 --mask " + quoted(dir_ / "mask.png") + " --home " + quoted(home_) +
                       " -o " + quoted(out));
    ASSERT_EQ(r.status, 0) << r.err;
    // One stdout line is expected for each of the three composed frames.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
    const nv::PixelBuffer still = window({0, 0}).toBuffer();
    for (int i = 0; i < 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "composed-%02d.png", i);
        auto composed = nv::loadImageFile(out / name);
        ASSERT_TRUE(composed) << composed.error();
        const nv::PixelBuffer c = composed->toBuffer();
        // Outside the painted region (and its soft edge) every frame shows the still frame.
        EXPECT_EQ(std::memcmp(c.pixel(10, 10), still.pixel(10, 10), 4), 0) << i;
        EXPECT_EQ(std::memcmp(c.pixel(230, 310), still.pixel(230, 310), 4), 0) << i;
        // Inside, the aligned frame: the same scene point, so the still frame's pixel again
        // (the frames are exact shifted windows of one picture).
        EXPECT_EQ(std::memcmp(c.pixel(120, 160), still.pixel(120, 160), 4), 0) << i;
    }
}

// Each row holds bad arguments, the exit status expected (2 for a usage error, 1 for a file or
// data error) and text the single stderr line must contain. big.png is the whole 480x360 picture,
// so its size differs from the other frames. compose run before any align fails whatever the mask
// is.
TEST_F(AlignCommand, BadInputIsOneLineAndTheRightStatus) {
    ASSERT_TRUE(nv::savePng(picture_, dir_ / "big.png"));
    ASSERT_TRUE(nv::savePng(nv::Image(nv::PixelBuffer(10, 10)), dir_ / "small-mask.png"));
    const std::string home = " --home " + quoted(home_);
    struct Case {
        std::string args;
        int status;
        std::string says;
    } cases[] = {
        {"align" + home + frames_, 2, "--still"},
        {"align --still x" + home + frames_, 2, "--still"},
        {"align --still 0 --bogus" + home + frames_, 2, "--bogus"},
        {"align --still 0" + home, 2, "no frames"},
        {"align --still 3" + home + frames_, 1, "beyond"},
        {"align --still 0" + home + frames_ + " " + quoted(dir_ / "big.png"), 1, "big.png"},
        {"align --still 0" + home + " " + quoted(dir_ / "missing.png"), 1, "missing.png"},
        {"compose --still 0 --mask " + quoted(dir_ / "small-mask.png") + home, 1, "run 'nuvatgif align' first"},
        {"compose --still 0" + home, 2, "--mask"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // Once aligned: a mask of another size, or a still index past the frames.
    ASSERT_EQ(run("align --still 0 -q" + home + frames_).status, 0);
    const auto wrongMask = run("compose --still 0 --mask " + quoted(dir_ / "small-mask.png") + home);
    EXPECT_EQ(wrongMask.status, 1);
    EXPECT_NE(wrongMask.err.find("10x10"), std::string::npos) << wrongMask.err;
    EXPECT_EQ(run("compose --still 7 --mask " + quoted(dir_ / "small-mask.png") + home).status, 1);
}

TEST_F(AlignCommand, HelpDescribesBothCommands) {
    for (const char* command : {"align", "compose"}) {
        const auto r = run(std::string(command) + " --help");
        EXPECT_EQ(r.status, 0);
        // rfind at position 0 only matches at the start, so the help text must begin with "usage:
        // nuvatgif <command>".
        EXPECT_EQ(r.out.rfind(std::string("usage: nuvatgif ") + command, 0), 0u) << r.out;
    }
}

}  // namespace
