// The tool with damaged inputs, two runs at once, stops and unwritable places: nothing lost,
// nothing invented, no temporary file left, one exit-status rule with the reason of a failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/AppHome.h"
#include "engine/core/ImageFile.h"
#include "engine/store/GifManager.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using nv::test::runCommand;

// Wraps a path in single quotes for the shell; this assumes the path holds no quote of its own.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs a bash script (written to a file beside, so its own quotes stay as they are).
nv::test::CommandResult runScript(const fs::path& folder, const std::string& script) {
    // The script lives in the given folder and is removed after it runs. Its exit status and
    // output come back as those of bash.
    const fs::path file = folder / "script.sh";
    std::ofstream(file) << script << "\n";
    auto r = runCommand("bash " + quoted(file));
    fs::remove(file);
    return r;
}
// The tool's path, quoted for use in shell commands.
std::string cli() { return quoted(nv::test::cliPath()); }

// The search restarts one character after each match, so overlapping occurrences are counted too.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Names in a folder that start with "." (temporary files, reservations).
std::vector<std::string> hiddenFiles(const fs::path& folder) {
    // Only direct children are checked, not subfolders.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string()[0] == '.') out.push_back(e.path().filename().string());
    return out;
}

// Offset of the LZW minimum code size byte of the first image of a GIF.
std::size_t firstCodeSizeOffset(const std::vector<std::uint8_t>& gif) {
    // The 13 bytes skipped are the 6-byte signature and the 7-byte logical screen descriptor. If
    // the global colour table flag 0x80 of byte 10 is set, the table takes 3 << (n + 1) bytes,
    // where n is the low 3 bits; n = 7 gives 768.
    std::size_t at = 13;
    if (gif[10] & 0x80) at += 3u << ((gif[10] & 7) + 1);
    while (at < gif.size()) {
        // An extension is 0x21 and a label, then length-prefixed sub-blocks ending in a zero byte.
        // The loop skips each block by its length plus one.
        if (gif[at] == 0x21) {  // extension: label, then sub-blocks
            at += 2;
            while (gif[at] != 0) at += gif[at] + 1u;
            ++at;
        } else if (gif[at] == 0x2C) {
            const std::uint8_t packed = gif[at + 9];
            return at + 10 + ((packed & 0x80) ? (3u << ((packed & 7) + 1)) : 0);
        } else {
            ++at;
        }
    }
    // 0 means no image descriptor was found; the test asserts that this does not happen.
    return 0;
}

// Each test gets a small two-frame GIF, in.gif, made by the tool's own encode command at 40 x 30.
class Robustness : public ::testing::Test {
protected:
    nv::test::TempDir dir;
    fs::path home = dir / "home";
    fs::path gif = dir / "in.gif";

    void SetUp() override {
        auto made = runCommand(cli() + " encode --delay 7 --size 40x30 -o " + quoted(gif) + " " +
                               quoted(nv::test::fixture("gif/street_01.jpg")) + " " +
                               quoted(nv::test::fixture("gif/street_05.jpg")));
        ASSERT_EQ(made.status, 0) << made.err;
    }
};

}  // namespace

// Eight background subshells each add the same GIF three times into one home, all at once. Any add
// that fails prints FAILED, and every one of the 24 adds must then appear as its own line in the
// listing.
TEST_F(Robustness, ParallelLibraryAddsAreAllListed) {
    constexpr int kProcesses = 8, kRounds = 3;
    const std::string add = cli() + " library --home " + quoted(home) + " add " + quoted(gif) + " >/dev/null || echo FAILED";
    std::string script = "for p in $(seq " + std::to_string(kProcesses) + "); do (for r in $(seq " +
                         std::to_string(kRounds) + "); do " + add + "; done) & done; wait";
    auto r = runScript(dir.path(), script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out << r.err;
    auto list = runCommand(cli() + " library --home " + quoted(home) + " list");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(count(list.out, "\n"), static_cast<std::size_t>(kProcesses * kRounds)) << list.out;
    // No listed entry may show as missing, so every entry points to a GIF that exists.
    EXPECT_EQ(count(list.out, "missing"), 0u);
    // No temporary file or reservation may be left behind in the library folder.
    EXPECT_EQ(hiddenFiles(home / "Documents" / "gif"), std::vector<std::string>{});
}

TEST_F(Robustness, InfoSaysWhatIsWrongWithAnUndecodableFirstImage) {
    const auto good = nv::test::readAll(gif);
    // Finds the byte to damage in a GIF the tool wrote itself, so its offset is known.
    const std::size_t codeSize = firstCodeSizeOffset(good);
    ASSERT_GT(codeSize, 0u);
    struct Case { const char* name; std::uint8_t codeSizeByte; const char* reason; };
    for (const Case& c : {Case{"code_size_0.gif", 0, "LZW minimum code size 0"},
                          Case{"code_size_12.gif", 12, "LZW minimum code size 12"}}) {
        auto bytes = good;
        // Only that one byte changes. Code sizes 0 and 12 must both be rejected, and the message
        // must name the value.
        bytes[codeSize] = c.codeSizeByte;
        const fs::path path = dir / c.name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        for (const char* json : {"", "--json "}) {
            auto r = runCommand(cli() + " info " + json + quoted(path));
            EXPECT_EQ(r.status, 1) << c.name;
            EXPECT_EQ(r.out, "") << c.name << ": no invented size or null delays";
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
            // The error must point to the frame and to the very byte offset that was changed.
            EXPECT_NE(r.err.find("frame 0 at byte " + std::to_string(codeSize)), std::string::npos) << r.err;
        }
    }
    // Damaged files from the fuzz corpus, each rejected with its specific reason.
    auto huge = runCommand(cli() + " info " + quoted(nv::test::sourcePath("fuzz/corpus/gif/dmg_huge_frame.gif")));
    EXPECT_EQ(huge.status, 1);
    EXPECT_NE(huge.err.find("65535 x 65535"), std::string::npos) << huge.err;
    auto label = runCommand(cli() + " info " + quoted(nv::test::sourcePath("fuzz/corpus/gif/dmg_label_02.gif")));
    EXPECT_EQ(label.status, 1);
    EXPECT_NE(label.err.find("unknown extension label 0x02"), std::string::npos) << label.err;
}

TEST_F(Robustness, PixelLimitRefusesBeforeReading) {
    const fs::path out = dir / "out.png";
    // The picture's header claims 19450 x 30429 pixels, and the refusal must quote those numbers.
    // No output file may appear.
    auto huge = runCommand(cli() + " effect --index 3 " +
                           quoted(nv::test::fixture("pictures/huge_claim_19450x30429.jpg")) + " " + quoted(out));
    EXPECT_EQ(huge.status, 1);
    EXPECT_NE(huge.err.find("picture too large (19450 x 30429"), std::string::npos) << huge.err;
    EXPECT_FALSE(fs::exists(out));
    // The limit can be lowered (or raised) by option or environment.
    const std::string photo = quoted(nv::test::fixture("gif/street_01.jpg"));
    // The limit can be set by option or by environment variable. A limit of 1000 pixels is 0.001
    // Mpixel, shown with one decimal as "0.0".
    for (const std::string& prefix : {cli() + " --max-pixels 1000", "NUVATGIF_MAX_PIXELS=1000 " + cli()}) {
        auto r = runCommand(prefix + " effect --index 0 " + photo + " " + quoted(out));
        EXPECT_EQ(r.status, 1) << prefix;
        EXPECT_NE(r.err.find("the limit is 0.0 Mpixel"), std::string::npos) << r.err;
    }
    // A value that is not a number is a usage error, so the status is 2.
    EXPECT_EQ(runCommand(cli() + " --max-pixels lots effect --index 0 " + photo + " " + quoted(out)).status, 2);
}

TEST_F(Robustness, ClosedProgressPipeLeavesTheGifAndNoTemporaryFile) {
    const fs::path outDir = dir / "out";
    fs::create_directory(outDir);
    const fs::path out = outDir / "a.gif";
    std::string frames;
    for (int i = 0; i < 6; ++i) frames += " " + quoted(nv::test::fixture(i % 2 ? "gif/street_01.jpg" : "gif/street_05.jpg"));
    // head -1 exits after the first progress line and closes the pipe. PIPESTATUS[0] is the
    // encoder's own status, which must still be 0.
    auto r = runScript(dir.path(), cli() + " encode --progress -o " + quoted(out) + frames +
                                       " | head -1; exit ${PIPESTATUS[0]}");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(r.out, "\n"), 1u);
    auto info = runCommand(cli() + " info --json " + quoted(out));
    // The GIF must be complete, with all six frames, even though its progress output was cut off.
    EXPECT_NE(info.out.find("\"frames\":6"), std::string::npos) << info.out << info.err;
    EXPECT_EQ(hiddenFiles(outDir), std::vector<std::string>{});
}

TEST_F(Robustness, OneExitRuleWithTheReasonOfEveryFailedWrite) {
    const std::string lib = cli() + " library --home " + quoted(home);
    fs::create_directory(dir / "folder.gif");
    struct Case { std::string args; int status; const char* says; };
    for (const Case& c : {
             // Usage errors exit with 2 and failures with 1. folder.gif is an existing folder, and
             // in.gif/x.gif treats a file as a folder, so the system's reason must appear in the
             // message.
             Case{cli() + " encode -o " + quoted(dir / "x.gif"), 2, "no frames given"},
             Case{lib + " add", 2, "wrong arguments"},
             Case{lib + " bogus", 2, "unknown subcommand"},
             Case{cli() + " encode -o " + quoted(dir / "missing" / "x.gif") + " " + quoted(gif), 1,
                  "No such file or directory"},
             Case{cli() + " encode -o " + quoted(dir / "folder.gif") + " " + quoted(nv::test::fixture("gif/street_01.jpg")),
                  1, "Is a directory"},
             Case{cli() + " encode -o " + quoted(gif / "x.gif") + " " + quoted(nv::test::fixture("gif/street_01.jpg")),
                  1, "Not a directory"},
             Case{cli() + " effect --index 0 " + quoted(nv::test::fixture("gif/street_01.jpg")) + " " +
                      quoted(dir / "missing" / "x.png"),
                  1, "No such file or directory"},
         }) {
        auto r = runCommand(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
        // A failure may point to --help at most once.
        EXPECT_LE(count(r.err, "--help"), 1u) << r.err;
        EXPECT_EQ(count(r.err, "\n"), 1u) << r.err;
    }
    // No failed write may leave a hidden temporary file in the working folder.
    EXPECT_EQ(hiddenFiles(dir.path()), std::vector<std::string>{});
}

TEST_F(Robustness, AnEncodingWhoseWritesFailPartWaySaysWhy) {
    // A file-size limit lets the output be created but makes its writes fail once it reaches
    // 8 KiB (the signal that would end the process is ignored, so the write returns EFBIG).
    const fs::path out = dir / "big.gif";
    std::string frames;
    for (const char* f : {"gif/street_01.jpg", "gif/street_05.jpg", "gif/street_09.jpg"})
        frames += " " + quoted(nv::test::fixture(f));
    for (const char* quality : {"standard", "high"}) {
        SCOPED_TRACE(quality);
        // Both quality settings must fail in the same way once the size limit is hit.
        auto r = runScript(dir.path(), "trap '' XFSZ\nulimit -f 8\n" + cli() + " encode --quality " + quality +
                                           " -o " + quoted(out) + frames);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(out.string() + ": cannot write: File too large"), std::string::npos) << r.err;
        EXPECT_EQ(count(r.err, "\n"), 1u) << r.err;
        // The partly written output must not remain, and no temporary file may be left either.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(hiddenFiles(dir.path()), std::vector<std::string>{});
    }
}

TEST_F(Robustness, ReadOnlyHomeCanBeListedAndExported) {
    auto added = runCommand(cli() + " library --home " + quoted(home) + " add " + quoted(gif));
    ASSERT_EQ(added.status, 0) << added.err;
    // The library name is the first line printed by add.
    std::string name = added.out.substr(0, added.out.find('\n'));
    const fs::path dest = dir / "dest";
    fs::create_directory(dest);
    // The home readable by everyone but writable by nobody; the export folder open to all.
    ASSERT_EQ(runCommand("chmod -R a+rX,a-w " + quoted(home) + " && chmod a+rx " + quoted(dir.path()) + " && chmod 777 " +
                         quoted(dest))
                  .status,
              0);
    // A superuser writes anywhere: run as an ordinary user then.
    const std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string lib = as + cli() + " library --home " + quoted(home);
    auto list = runCommand(lib + " list");
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find(name), std::string::npos);
    EXPECT_EQ(list.err, "");
    auto exported = runCommand(lib + " export " + name + " " + quoted(dest));
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(nv::test::readAll(dest / (name + ".gif")), nv::test::readAll(gif));
    // Adding needs write access to the home, so it must fail. Either wording of a permission error
    // is accepted.
    auto add = runCommand(lib + " add " + quoted(gif));
    EXPECT_EQ(add.status, 1);
    EXPECT_TRUE(add.err.find("Permission denied") != std::string::npos ||
                add.err.find("Operation not permitted") != std::string::npos)
        << add.err;
    // Restores write permission for the owner so the temporary folder can be removed afterwards.
    runCommand("chmod -R u+w " + quoted(home));
}

TEST_F(Robustness, StoppedOrKilledEncodingLeavesNoTemporaryFileAndNeverClaims100) {
    const fs::path outDir = dir / "out";
    fs::create_directory(outDir);
    std::string frames;
    // 24 frames alternating between two photos, so the work lasts long enough to be interrupted.
    for (int i = 0; i < 24; ++i) frames += " " + quoted(nv::test::fixture(i % 2 ? "gif/street_01.jpg" : "gif/street_05.jpg"));
    const fs::path progress = dir / "progress.txt";
    for (const char* signal : {"INT", "TERM", "KILL"}) {
        // The signal lands once the first progress line is out, i.e. in the middle of the work.
        const std::string script = cli() + " encode --progress -o " + quoted(outDir / "a.gif") + frames + " >" +
                                   quoted(progress) + " & pid=$!\n"
                                   "for i in $(seq 200); do [ -s " + quoted(progress) + " ] && break; sleep 0.02; done\n"
                                   "kill -" + signal + " $pid; wait $pid; echo $?";
        // The encoder runs in the background with its progress sent to a file. The script polls up
        // to 200 times at 0.02 s until the file is non-empty, then sends the signal and prints the
        // status from wait. In bash, a killed process reports 128 plus the signal number, for
        // example 137 for KILL.
        auto r = runScript(dir.path(), script);
        const int status = std::stoi(r.out);
        const auto bytes = nv::test::readAll(progress);
        const std::string lines(bytes.begin(), bytes.end());
        // The signal may also land after the work is done (a fast machine): what must hold either
        // way is that 100% is claimed only for a GIF that is there, and that any GIF there is whole.
        const fs::path written = outDir / "a.gif";
        if (lines.find("100%") != std::string::npos) {
            EXPECT_TRUE(fs::exists(written)) << signal << " (status " << status << "): " << lines;
        }
        if (fs::exists(written)) {
            const auto gifBytes = nv::test::readAll(written);
            ASSERT_FALSE(gifBytes.empty()) << signal;
            EXPECT_EQ(gifBytes.back(), 0x3B) << signal << ": a GIF without its trailer";
        } else {
            // Without a GIF, the run must not have exited with success.
            EXPECT_NE(status, 0) << signal;
        }
        EXPECT_EQ(hiddenFiles(outDir), std::vector<std::string>{}) << signal;
        // Clears the output so the next signal starts from an empty folder.
        fs::remove(written);
    }
}

namespace {

// Every file below a folder with its size ("" when it does not exist).
std::set<std::string> filesUnder(const fs::path& folder) {
    // Each entry is recorded as its relative path plus its size. The error_code overload makes a
    // missing folder yield an empty set instead of throwing.
    std::set<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file())
            files.insert(fs::relative(e.path(), folder).string() + " " + std::to_string(e.file_size()));
    return files;
}

}  // namespace

TEST_F(Robustness, MakeAndMagicRegisterOnlyOnceEverythingElseSucceeded) {
    const std::string samples = quoted(nv::test::sourcePath("samples/street"));
    struct Case {
        std::string command;
        std::string output;      // -o, empty for none
        const char* index;       // replaces the index when not null
        const char* says;
    };
    fs::create_directory(dir / "folder.gif");
    fs::create_directory(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0555);
    // Write access is refused after chmod 0555 only for a non-root user. As root, the locked case
    // gets an empty output and is skipped below.
    const bool canLock = ::access((dir / "locked").c_str(), W_OK) != 0;  // not as root
    // A plist that opens its array and dict but never closes them, so it is an index that was cut
    // short.
    const std::string valid = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict>"
                              "<key>name</key><string>1000</string><key>size</key><string>220</string>";
    const Case cases[] = {
        {"make", (dir / "folder.gif").string(), nullptr, "Is a directory"},
        {"make", (dir / "missing" / "x.gif").string(), nullptr, "No such file or directory"},
        {"make", canLock ? (dir / "locked" / "x.gif").string() : "", nullptr, "Permission denied"},
        {"magic --region 60,40,120,100", (dir / "missing" / "x.gif").string(), nullptr, "No such file or directory"},
        {"make", "", "not a property list", "index"},
        {"make", "", valid.c_str(), "index"},  // cut short
        {"magic --region 60,40,120,100", "", valid.c_str(), "index"},
    };
    // Each case gets its own home, home0, home1 and so on, so cases cannot affect one another.
    int round = 0;
    for (const Case& c : cases) {
        if (c.output.empty() && !c.index) continue;  // the read-only case as root
        SCOPED_TRACE(c.command + " -o " + c.output + " index " + (c.index ? c.index : "valid"));
        // A library holding one earlier GIF.
        const nv::AppHome caseHome(dir / ("home" + std::to_string(round++)));
        GifManager library(caseHome);
        // Places a real GIF under the name 1000 and registers it with size 220, giving the library
        // one valid entry.
        fs::copy_file(gif, library.gifPath("1000"));
        ASSERT_TRUE(library.registerGif("1000", std::chrono::system_clock::now(), 220));
        // Cases that set index text overwrite the index entirely, damaging it.
        if (c.index) std::ofstream(library.indexPath(), std::ios::trunc) << c.index;
        // Snapshots of names and sizes taken before the run. The library and folder.gif must be
        // identical to them afterwards.
        const auto before = filesUnder(caseHome.gifLibrary());
        const auto outsideBefore = filesUnder(dir / "folder.gif");

        // --json is added so that any name a success printed would appear on stdout and fail the
        // empty-output check.
        auto r = runCommand(cli() + " " + c.command + " --json --home " + quoted(caseHome.root()) +
                            (c.output.empty() ? "" : " -o " + quoted(fs::path(c.output))) + " " + samples);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "a library name was printed";
        EXPECT_EQ(filesUnder(caseHome.gifLibrary()), before);
        EXPECT_EQ(filesUnder(dir / "folder.gif"), outsideBefore);
        // A failed run must not create the missing parent folder of its output.
        EXPECT_FALSE(fs::exists(dir / "missing"));
    }
    ::chmod((dir / "locked").c_str(), 0755);
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
    EXPECT_EQ(hiddenFiles(dir.path()), std::vector<std::string>{});
}
