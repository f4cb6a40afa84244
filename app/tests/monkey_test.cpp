// The safety net of the random-input run: the check that only the sandbox folder is writable
// (and the program's refusal without one), and the log of the last actions printed on a crash.

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "app/tests/monkey/ActionLog.h"
#include "app/tests/monkey/Sandbox.h"
#include "tests/support/TestSupport.h"

using namespace nvmonkey;

namespace {

TEST(MonkeySandboxTest, MountInfoGivesMountPointsAndTheirPerMountReadOnlyFlag) {
    // The per-mount options (sixth field) decide; the filesystem's own options come after " - ".
    const std::string text =
        "46 45 254:0 / / ro,relatime - ext4 /dev/vda rw,discard\n"
        "48 46 0:20 / /proc rw,nosuid - proc proc rw\n"
        "70 46 0:50 / /tmp/nuvatgif-monkey.x rw,relatime - tmpfs sb rw,mode=700\n"
        "71 46 0:51 / /mnt/with\\040space rw - tmpfs t rw\n"
        "72 46 0:52 / /mnt/error rw,errors=remount-ro - ext4 /dev/vdb rw\n"
        "73 46 0:53 / /mnt/old ro - ext4 /dev/vdc rw\n"
        "garbage line\n";
    const auto mounts = parseMountInfo(text);
    ASSERT_EQ(mounts.size(), 6u);
    const std::pair<const char*, bool> expected[] = {{"/", true},
                                                     {"/proc", false},
                                                     {"/tmp/nuvatgif-monkey.x", false},
                                                     {"/mnt/with space", false},
                                                     {"/mnt/error", false},  // "remount-ro" is not "ro"
                                                     {"/mnt/old", true}};
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        EXPECT_EQ(mounts[i].mountPoint, expected[i].first) << i;
        EXPECT_EQ(mounts[i].readOnly, expected[i].second) << mounts[i].mountPoint;
    }
}

TEST(MonkeySandboxTest, OnlyMountsInsideTheSandboxMayBeWritable) {
    struct Case {
        const char* path;
        const char* folder;
        bool under;
    };
    const Case cases[] = {{"/tmp/sb", "/tmp/sb", true},        {"/tmp/sb/home", "/tmp/sb", true},
                          {"/tmp/sb2", "/tmp/sb", false},      {"/tmp", "/tmp/sb", false},
                          {"/tmp/sb/x", "/tmp/sb/", true},     {"/", "/tmp/sb", false},
                          {"/tmp/s", "/tmp/sb", false},        {"/etc", "/", true}};
    for (const Case& c : cases) EXPECT_EQ(isUnder(c.path, c.folder), c.under) << c.path << " in " << c.folder;

    const std::vector<MountEntry> mounts = {{"/", true},           {"/dev", true},         {"/tmp/sb", false},
                                            {"/tmp/sb/inner", false}, {"/tmp/sb2", false}, {"/proc", false}};
    EXPECT_EQ(writableOutside(mounts, "/tmp/sb"), (std::vector<std::string>{"/tmp/sb2", "/proc"}));
    EXPECT_TRUE(writableOutside({{"/", true}, {"/tmp/sb", false}}, "/tmp/sb").empty());
}

TEST(MonkeySandboxTest, TheProgramRefusesToRunOutsideASandbox) {
    // This process's own mounts are writable, so a plain start must stop before it acts; the
    // canary file in the would-be sandbox shows that nothing was set up there either.
    QTemporaryDir dir;
    ASSERT_NE(sandboxProblem(dir.path().toStdString()), "");
    const auto r = nv::test::runCommand("env QT_QPA_PLATFORM=offscreen timeout 60 '" NUVATGIF_MONKEY_PATH
                                        "' --seconds 1 --sandbox '" + dir.path().toStdString() + "'");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("refusing to run outside a sandbox"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("writable outside the sandbox"), std::string::npos) << r.err;
    EXPECT_FALSE(QDir(dir.path() + "/home").exists());
}

TEST(MonkeyActionLogTest, KeepsTheLastLinesInOrderAndDumpsThemWithTheHeader) {
    ActionLog log;
    EXPECT_TRUE(log.last().empty());
    const std::size_t total = ActionLog::kLines + 5;
    for (std::size_t i = 0; i < total; ++i) log.add("action " + std::to_string(i));
    log.add(std::string(ActionLog::kWidth + 50, 'x'));  // too long: cut, not spilled into the next slot
    const auto lines = log.last();
    ASSERT_EQ(lines.size(), ActionLog::kLines);
    EXPECT_EQ(lines.front(), "action 6");
    EXPECT_EQ(lines[lines.size() - 2], "action " + std::to_string(total - 1));
    EXPECT_EQ(lines.back(), std::string(ActionLog::kWidth - 1, 'x'));
    EXPECT_EQ(log.total(), total + 1);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    log.dump(fds[1], "seed 7 failed:");
    close(fds[1]);
    std::string dumped;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) dumped.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    std::string expected = "seed 7 failed:\n";
    for (const std::string& line : lines) expected += line + "\n";
    EXPECT_EQ(dumped, expected);
}

}  // namespace
