// `nuvatgif library` as a user runs it: add, list, export, album, delete in a temporary home,
// and one-line errors with the documented exit statuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/ImageFile.h"
#include "engine/gif/CNVGif.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using nv::test::TempDir;

namespace {

// Each test gets a fresh temporary folder holding its own library home and a three-frame 48 x 36
// GIF, input.gif, written there by the engine's encoder. Every command then runs on known input,
// and library copies can be compared byte for byte with that file.
class LibraryCommand : public ::testing::Test {
protected:
    TempDir dir;
    fs::path home = dir / "home";
    fs::path gif = dir / "input.gif";

    void SetUp() override {
        std::vector<nv::Image> frames;
        // Pattern seeds 1, 2 and 3 make the three frames differ from one another.
        for (unsigned s = 1; s <= 3; ++s) frames.push_back(nv::Image(nv::test::patternBuffer(48, 36, s)));
        CNVGif writer;
        // An assertion in SetUp stops the test before any command runs when the input GIF cannot
        // be written.
        ASSERT_TRUE(writer.GifSaveUIImage(frames, gif.string(), 10, nv::SizeF{48, 36}));
    }

    nv::test::CommandResult run(const std::string& args) {
        // The command runs from inside the temporary folder, so relative names such as input.gif,
        // copy.gif and out resolve there. Each path is wrapped in single quotes for the shell.
        return nv::test::runCommand("cd '" + dir.path().string() + "' && '" + nv::test::cliPath().string() +
                                    "' library --home '" + home.string() + "' " + args);
    }
    // Adds input.gif with any extra options and returns what the command printed on stdout, minus
    // one trailing newline. A failed add is recorded as a test failure but still returns its
    // output, which may be empty.
    std::string addGif(const std::string& extra = "") {
        auto r = run("add input.gif " + extra);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string name = r.out;
        if (!name.empty() && name.back() == '\n') name.pop_back();
        return name;
    }
    // The folder under the home where added GIFs, the cached thumbnails and the index file are
    // checked.
    fs::path library() const { return home / "Documents" / "gif"; }
};

// Collects the path of every entry below dir, folders included, relative to dir. A set makes the
// comparison independent of directory order.
std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) out.insert(fs::relative(e.path(), dir).string());
    return out;
}

}  // namespace

TEST_F(LibraryCommand, AddListExportAlbumDelete) {
    const std::string first = addGif();
    // The second add sets a size. The listing must then show 160 for it and 48, the input's width,
    // for the first.
    const std::string second = addGif("--size 160");
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, second);
    // Library names must consist of decimal digits only.
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; }));
    const auto original = nv::test::readAll(gif);
    EXPECT_EQ(nv::test::readAll(library() / (first + ".gif")), original);

    // The thumbnail is a 75 x 75 PNG under the bare name.
    auto thumb = nv::loadImageFile(library() / "cached" / first);
    ASSERT_TRUE(thumb) << thumb.error();
    EXPECT_EQ(thumb->width(), 75);
    EXPECT_EQ(thumb->height(), 75);

    auto list = run("list");
    ASSERT_EQ(list.status, 0) << list.err;
    // The size column is whole KiB from integer division, so a 5000-byte file shows as "4KB". Both
    // entries hold the same bytes, so they share this value.
    const std::string kb = std::to_string(original.size() / 1024) + "KB";
    // Each row holds a position counted from 0 in order of addition, the name, the size and the
    // file size, separated by tabs.
    EXPECT_EQ(list.out, "0\t" + first + "\t48\t" + kb + "\n1\t" + second + "\t160\t" + kb + "\n");
    auto json = run("list --json");
    ASSERT_EQ(json.status, 0) << json.err;
    // Only the leading fields of the second entry are matched as a substring, so fields after
    // "exists" may change without breaking the test.
    EXPECT_NE(json.out.find("{\"position\":1,\"name\":\"" + second + "\",\"size\":160,\"fileSize\":\"" + kb +
                            "\",\"exists\":true,"),
              std::string::npos)
        << json.out;

    auto exported = run("export " + first + " copy.gif");
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(nv::test::readAll(dir / "copy.gif"), original);
    fs::create_directory(dir / "out");
    // When the destination is an existing folder, the GIF goes inside it under its library name
    // plus ".gif".
    ASSERT_EQ(run("export " + first + " out").status, 0);
    EXPECT_EQ(nv::test::readAll(dir / "out" / (first + ".gif")), original);

    // Saving the same GIF to one album twice must produce two separate files, not overwrite the
    // first.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(run("album " + first + " --album pictures").status, 0);
    ASSERT_EQ(listing(dir / "pictures").size(), 2u);  // two saves, two files
    for (const auto& name : listing(dir / "pictures")) EXPECT_EQ(nv::test::readAll(dir / "pictures" / name), original);

    // Deleting by index removes both the GIF and its thumbnail. The remaining entry is then
    // deleted by name.
    ASSERT_EQ(run("delete --index 0").status, 0);
    EXPECT_FALSE(fs::exists(library() / (first + ".gif")));
    EXPECT_FALSE(fs::exists(library() / "cached" / first));
    ASSERT_EQ(run("delete " + second).status, 0);
    EXPECT_EQ(run("list").out, "");
    // With every entry gone, only the thumbnail folder and the index file remain; the index stays
    // even when it lists nothing.
    EXPECT_EQ(listing(library()), (std::set<std::string>{"cached", "gifFilesList.plist"}));
}

TEST_F(LibraryCommand, ErrorsAreOneLineWithTheDocumentedStatus) {
    // A file with a .gif extension whose content is text, so add must reject it by what it holds.
    std::ofstream(dir / "photo.gif") << "not a gif at all";
    const std::string name = addGif();
    struct Case { std::string args; int status; std::string fragment; };
    const std::vector<Case> cases = {
        {"", 2, "subcommand"},
        {"frob", 2, "frob"},
        {"add", 2, "add"},
        {"list extra", 2, "list"},
        {"list --size 3", 2, "--size"},
        {"add input.gif --size 0", 2, "--size"},
        {"add input.gif --bogus", 2, "--bogus"},
        {"delete --index x", 2, "--index"},
        {"delete " + name + " --index 0", 2, "both"},
        {"add missing.gif", 1, "missing.gif"},
        {"add photo.gif", 1, "photo.gif"},
        {"delete ../x", 1, "../x"},
        {"delete 12345", 1, "12345"},
        {"delete --index 7", 1, "7"},
        {"delete --index -1", 1, "-1"},
        {"export 12345 out.gif", 1, "12345"},
        {"export ../../etc/passwd out.gif", 1, "not a GIF name"},
        {"export " + name + " input.gif", 1, "already exists"},
        {"album 12a", 1, "12a"},
    };
    // The snapshot is taken after setup and the successful add, and it includes the home below the
    // folder. Every failing case must therefore leave both the working folder and the library
    // exactly as they were.
    const auto before = listing(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        // Exactly one newline on stderr means the message is a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // rfind starting at position 0 only matches at the very start, so this checks a prefix.
        EXPECT_EQ(r.err.rfind("nuvatgif library: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    }
    EXPECT_EQ(listing(dir.path()), before);  // no failed command left anything behind

    auto help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: nuvatgif library"), std::string::npos);
}

TEST_F(LibraryCommand, UnreadableIndexIsReportedNotRepaired) {
    addGif();
    // Replaces the index with 7 bytes that do not form a property list.
    std::ofstream(library() / "gifFilesList.plist") << "garbage";
    for (const std::string& args : {std::string("list"), std::string("add input.gif")}) {
        auto r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("gifFilesList.plist"), std::string::npos) << r.err;
    }
    // The size is still 7, so neither list nor add rewrote the damaged index.
    EXPECT_EQ(nv::test::readAll(library() / "gifFilesList.plist").size(), 7u);
    // The failed add gave its name back.
    EXPECT_EQ(std::count_if(fs::directory_iterator(library()), fs::directory_iterator(),
                            [](const auto& e) { return e.path().extension() == ".gif"; }),
              1);
}
