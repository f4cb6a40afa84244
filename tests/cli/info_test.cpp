// Whole-command tests of `nuvatgif info`.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using nv::test::runCommand;

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Two frames are encoded at 180x240 with delay 25. Plain `info` prints only the size, while --json
// also gives the frame count and one delay per frame, in order.
TEST(InfoCommand, ReportsSizeFramesAndDelaysOfAWrittenGif) {
    nv::test::TempDir dir;
    const fs::path gif = dir / "a.gif";
    const std::string cli = quoted(nv::test::cliPath());
    auto made = runCommand(cli + " encode --delay 25 --size 180x240 -o " + quoted(gif) + " " +
                           quoted(nv::test::fixture("gif/street_01.jpg")) + " " +
                           quoted(nv::test::fixture("gif/street_05.jpg")));
    ASSERT_EQ(made.status, 0) << made.err;

    auto plain = runCommand(cli + " info " + quoted(gif));
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "180x240\n");
    auto json = runCommand(cli + " info --json " + quoted(gif));
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, "{\"width\":180,\"height\":240,\"frames\":2,\"delays\":[25,25]}\n");
}

// A missing file and a JPEG both fail with status 1. Each produces a single stderr line that
// includes the file's name.
TEST(InfoCommand, RefusesWhatIsNotAReadableGif) {
    nv::test::TempDir dir;
    const std::string cli = quoted(nv::test::cliPath());
    // Writing the second element as fs::path lets the braced list deduce a single element type.
    for (const fs::path& p : {dir / "missing.gif", fs::path(nv::test::fixture("gif/street_01.jpg"))}) {
        auto r = runCommand(cli + " info " + quoted(p));
        EXPECT_EQ(r.status, 1) << p;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(p.filename().string()), std::string::npos) << r.err;
    }
}

}  // namespace
