// nuvatgif effect and nuvatgif effects, run as commands.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/ImageFile.h"
#include "engine/effects/CGifEffect.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using nv::test::runCommand;

// Puts single quotes around the path so that it stays one shell word in the command line passed to
// runCommand.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }
std::string cli() { return quoted(nv::test::cliPath()); }

class EffectCommand : public testing::Test {
protected:
    // A fresh temporary folder per test, so output files from earlier tests cannot satisfy the
    // existence checks.
    nv::test::TempDir dir;
    const fs::path photo = nv::test::fixture("effects/astronaut64.png");
};

TEST_F(EffectCommand, WritesTheSameBytesAsTheEngineAsPng) {
    auto input = nv::loadImageFile(photo);
    ASSERT_TRUE(input) << input.error();
    // Index 0 is one of the values tried, so the lowest index is covered too. For each index, the
    // PNG the command writes must match, byte for byte, the decoded photo after
    // CGifEffect::EffectProcess has worked on it in place in this process.
    for (int index : {3, 19, 45, 0}) {
        SCOPED_TRACE(index);
        const fs::path out = dir / ("out" + std::to_string(index) + ".png");
        auto r = runCommand(cli() + " effect --index " + std::to_string(index) + " " + quoted(photo) + " " + quoted(out));
        ASSERT_EQ(r.status, 0) << r.err;
        auto written = nv::loadImageFile(out);
        ASSERT_TRUE(written) << written.error();
        nv::PixelBuffer expected = input->toBuffer();
        CGifEffect::EffectProcess(expected.data(), expected.width, expected.height, index);
        EXPECT_EQ(written->toBuffer().bytes, expected.bytes);
    }
}

TEST_F(EffectCommand, RejectsBadUsageAndUnreadableInput) {
    const std::string out = quoted(dir / "o.png");
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    // The bad --index values 57, -1 and "three" all fail as usage errors with status 2, as does a
    // missing OUTPUT or an unknown option. Only an input file that is not there gives status 1,
    // and its message names that file.
    const Case cases[] = {
        {quoted(photo) + " " + out, 2, "--index"},
        {"--index 57 " + quoted(photo) + " " + out, 2, "--index"},
        {"--index -1 " + quoted(photo) + " " + out, 2, "--index"},
        {"--index three " + quoted(photo) + " " + out, 2, "--index"},
        {"--index 3 " + quoted(photo), 2, "OUTPUT"},
        {"--index 3 --bogus " + quoted(photo) + " " + out, 2, "--bogus"},
        {"--index 3 " + quoted(dir / "missing.jpg") + " " + out, 1, "missing.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = runCommand(cli() + " effect " + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // No case, not even the one that got as far as trying to read its input, may leave o.png
    // behind.
    EXPECT_FALSE(fs::exists(dir / "o.png"));
}

TEST_F(EffectCommand, HelpDescribesTheOptions) {
    for (const char* command : {"effect", "effects"}) {
        auto r = runCommand(cli() + " " + command + " --help");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("usage: nuvatgif " + std::string(command)), std::string::npos);
    }
}

TEST_F(EffectCommand, ListsEveryIndexWithItsNames) {
    auto r = runCommand(cli() + " effects");
    ASSERT_EQ(r.status, 0) << r.err;
    // The list must have exactly 56 lines, and the samples below fix the spacing of two of them
    // and require the Chinese name to appear.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 56);
    EXPECT_NE(r.out.find("45    Cartoon"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("卡通"), std::string::npos);
    EXPECT_NE(r.out.find("32  - None"), std::string::npos) << r.out;
}

TEST_F(EffectCommand, RendersAContactSheetOfAllIndices) {
    const fs::path sheet = dir / "sheet.png";
    auto r = runCommand(cli() + " effects --sheet " + quoted(sheet) + " " + quoted(photo));
    ASSERT_EQ(r.status, 0) << r.err;
    auto image = nv::loadImageFile(sheet);
    ASSERT_TRUE(image) << image.error();
    // The sheet is a grid of 240-pixel cells, 8 across and 7 down: 56 cells, giving 1920x1680
    // pixels.
    EXPECT_EQ(image->width(), 8 * 240);
    EXPECT_EQ(image->height(), 7 * 240);

    // Leaving out the photo is a usage error (status 2). A photo that is not there is status 1,
    // and the message names it.
    r = runCommand(cli() + " effects --sheet " + quoted(sheet));
    EXPECT_EQ(r.status, 2);
    r = runCommand(cli() + " effects --sheet " + quoted(dir / "s2.png") + " " + quoted(dir / "nope.jpg"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nope.jpg"), std::string::npos) << r.err;
}

}  // namespace
