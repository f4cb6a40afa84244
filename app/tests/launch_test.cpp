// The program's command line: option values refused with a one-line message and status 2, the
// zoom that fits a screen, and the modes that write a file or print text without a display.

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/shell/LaunchOptions.h"
#include "tests/support/TestSupport.h"

using namespace nvapp;

namespace {

// Each case pairs an argument text with the height it should yield, 0 marking a refusal. Only the
// exact texts "480" and "568" pass, so a decimal form, a leading space, a sign or any other number
// is refused. A refusal's message must name the option and hold no newline, because the program
// prints it as its single error line.
TEST(LaunchOptionsTest, ScreenHeightTakesOnly480Or568) {
    struct Case {
        const char* text;
        int height;  // 0: refused
    };
    const Case cases[] = {{"480", 480}, {"568", 568}, {"500", 0}, {"", 0}, {"568.0", 0}, {" 480", 0}, {"abc", 0}, {"-480", 0}};
    for (const Case& c : cases) {
        auto r = checkScreenHeight(c.text);
        EXPECT_EQ(r.ok(), c.height != 0) << c.text;
        if (r.ok()) {
            EXPECT_EQ(*r, c.height);
        }
        if (!r.ok()) {
            EXPECT_NE(r.error().find("--screen-height"), std::string::npos) << r.error();
            EXPECT_EQ(r.error().find('\n'), std::string::npos);
        }
    }
}

// Accepted values run from 1 to 4 inclusive, fractions such as 1.5 and 2.25 included. "nan",
// "inf", a trailing unit and a comma as decimal separator are all refused, and the message must
// name --zoom.
TEST(LaunchOptionsTest, ZoomIsANumberFromOneToFour) {
    struct Case {
        const char* text;
        double zoom;  // 0: refused
    };
    const Case cases[] = {{"1", 1},     {"1.5", 1.5}, {"4", 4},   {"2.25", 2.25}, {"abc", 0}, {"7", 0},  {"0.5", 0},
                          {"4.01", 0}, {"", 0},      {"nan", 0}, {"inf", 0},     {"2x", 0},  {"1,5", 0}};
    for (const Case& c : cases) {
        auto r = checkZoom(c.text);
        EXPECT_EQ(r.ok(), c.zoom != 0) << c.text;
        if (r.ok()) {
            EXPECT_DOUBLE_EQ(*r, c.zoom);
        } else {
            EXPECT_NE(r.error().find("--zoom"), std::string::npos) << r.error();
        }
    }
}

// The zoom is the largest multiple of 0.25 for which both heightPoints times zoom plus the frame
// allowance fits the available height and 320 times zoom fits the width, kept between 1 and 4. For
// example, 400 wide allows 1.25 (320 × 1.25 = 400), while 1.5 would need 480, so the width decides
// even with 4000 of height.
TEST(LaunchOptionsTest, TheFittingZoomIsTheLargestQuarterStepThatFits) {
    struct Case {
        QRect available;
        int heightPoints;
        double zoom;
    };
    const Case cases[] = {
        {QRect(0, 0, 1280, 1024 - 28), 568, 1.5},  // a 1024-pixel screen with a panel: 2 would not fit
        {QRect(0, 0, 1920, 1080 - 40), 568, 1.75},
        {QRect(0, 0, 2560, 1440), 568, 2.25},
        {QRect(0, 0, 2560, 1440), 480, 2.75},
        {QRect(0, 0, 800, 600), 568, 1.0},          // too small for 1: still 1
        {QRect(0, 0, 400, 4000), 480, 1.25},        // the width limits
        {QRect(0, 0, 7680, 4320), 568, 4.0},        // never beyond 4
    };
    for (const Case& c : cases) {
        const double z = fittingZoom(c.available, c.heightPoints);
        EXPECT_DOUBLE_EQ(z, c.zoom) << c.available.width() << "x" << c.available.height() << " at " << c.heightPoints;
        // These limits are checked only above the minimum, since the minimum is returned even when
        // it does not fit, as in the 800x600 case.
        if (z > kMinZoom) {
            EXPECT_LE(c.heightPoints * z + kWindowFrameAllowance, c.available.height());
            EXPECT_LE(320 * z, c.available.width());
        }
    }
}

// A word counts as a mode only where it is an option: after --home it is that option's value, and
// after "--" it is a plain argument, so neither case skips the window. refusesGeometry accepts
// both the spaced and the "=" form, and an unknown option alone is not a geometry refusal.
TEST(LaunchOptionsTest, OnlyTheFileAndTextModesNeedNoWindow) {
    struct Case {
        QStringList arguments;
        bool noWindow;
    };
    const Case cases[] = {
        {{"app"}, false},
        {{"app", "--zoom", "2"}, false},
        {{"app", "--icon", "x.png"}, true},
        {{"app", "--icon=x.png"}, true},
        {{"app", "--home", "h", "--screenshot", "s.png"}, true},
        {{"app", "--help"}, true},
        {{"app", "-h"}, true},
        {{"app", "--version"}, true},
        {{"app", "--home", "--icon-folder"}, false},
        {{"app", "--", "--icon"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(needsNoWindow(c.arguments), c.noWindow) << c.arguments.join(' ').toStdString();
    // A refused value only prints its message, so it needs no window either.
    EXPECT_TRUE(refusesGeometry({"app", "--zoom", "7"}));
    EXPECT_TRUE(refusesGeometry({"app", "--home", "h", "--screen-height=500"}));
    EXPECT_FALSE(refusesGeometry({"app", "--zoom", "2", "--screen-height", "480", "--unknown"}));
}

// The built program, run with no display at all.
class ProgramTest : public ::testing::Test {
protected:
    // The path is single-quoted because the command line is run through a shell.
    static std::string program() { return "'" NUVATGIF_APP_PATH "'"; }
    nv::test::CommandResult runWithoutDisplay(const std::string& arguments) {
        // The display variables are removed so the program sees no display, timeout bounds a run
        // that would otherwise wait on a window, and each fixture gets its own temporary --home.
        return nv::test::runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 60 " + program() +
                                    " --home '" + home.path().toStdString() + "' " + arguments);
    }
    QTemporaryDir home;
    QTemporaryDir out;
    std::string outFile(const char* name) const { return (out.path() + "/" + name).toStdString(); }
};

// Each case holds the arguments and the option that must follow the program prefix in the message.
// The last case shows that a refused zoom still ends the run with status 2 when --icon is given.
TEST_F(ProgramTest, RefusesBadGeometryWithOneLineAndStatus2) {
    const char* cases[][2] = {{"--screen-height 500", "--screen-height"},
                              {"--zoom abc", "--zoom"},
                              {"--zoom 7", "--zoom"},
                              {"--icon x.png --zoom 0", "--zoom"}};
    for (const auto& c : cases) {
        auto r = runWithoutDisplay(c[0]);
        EXPECT_EQ(r.status, 2) << c[0] << ": " << r.err;
        // One line of ours (Qt may add its own notes about the environment).
        const std::string ours = "nuvatgif-app: " + std::string(c[1]);
        const auto at = r.err.find(ours);
        ASSERT_NE(at, std::string::npos) << r.err;
        // Qt's own notes may come before our line, but no second line with our prefix may follow
        // it.
        EXPECT_EQ(r.err.find("nuvatgif-app:", at + 1), std::string::npos) << r.err;
        EXPECT_TRUE(r.err.find('\n', at) == r.err.size() - 1) << r.err;  // a single, final line
        EXPECT_TRUE(r.out.empty());
    }
}

// Each mode must exit with status 0 and no display: help mentions --screenshot, the icon is
// 256x256, and a screenshot at height 480 and zoom 1 comes out 320x480.
TEST_F(ProgramTest, HelpIconAndScreenshotWorkWithoutADisplay) {
    auto help = runWithoutDisplay("--help");
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("--screenshot"), std::string::npos);

    auto icon = runWithoutDisplay("--icon '" + outFile("icon.png") + "'");
    EXPECT_EQ(icon.status, 0) << icon.err;
    EXPECT_EQ(QImage(QString::fromStdString(outFile("icon.png"))).size(), QSize(256, 256));

    auto shot = runWithoutDisplay("--screen-height 480 --zoom 1 --screenshot '" + outFile("home.png") + "'");
    EXPECT_EQ(shot.status, 0) << shot.err;
    EXPECT_EQ(QImage(QString::fromStdString(outFile("home.png"))).size(), QSize(320, 480));
}

TEST_F(ProgramTest, WithADisplayTheIconIsWrittenWithoutOpeningTheWindow) {
    // xvfb-run supplies a virtual display so the program takes the displayed path; without the
    // tool the test is skipped rather than failed.
    if (nv::test::runCommand("command -v xvfb-run").status != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // The window would keep the program running until the time-out.
    auto r = nv::test::runCommand("env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY xvfb-run -a timeout 60 " + program() +
                                  " --home '" + home.path().toStdString() + "' --icon '" + outFile("icon.png") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(QImage(QString::fromStdString(outFile("icon.png"))).size(), QSize(256, 256));
}

}  // namespace
