// The library store: folders and index set-up, registration order, deletion, sizes, links,
// same-second names, and what it does with corrupt indexes and hostile names.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/AppHome.h"
#include "engine/core/PropertyList.h"
#include "engine/store/GifManager.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using nv::test::TempDir;

namespace {

// A small stand-in for GIF bytes; the store never looks inside.
std::vector<std::uint8_t> fakeGif(std::size_t size, std::uint8_t fill = 'G') { return std::vector<std::uint8_t>(size, fill); }

// Writes the bytes as a binary file, replacing any existing one. The stream is a temporary, so it
// is flushed and closed before the function returns, and the store can read the file on the very
// next line.
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Text twin of writeBytes, opened in binary mode so the text lands byte for byte with no
// line-ending translation; used to plant hand-written or damaged indexes.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// An index written by hand, as another program might have left it.
std::string indexXml(const std::string& entries) {
    // Wraps the entries in a property-list header and a root array, the shape the store's own
    // index has. Entries are inserted raw, so callers can also splice in elements that are not
    // dicts.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><array>" + entries + "</array></plist>\n";
}

// Builds one dict with name and size stored as strings. The url_nvServer key is added only for a
// non-empty url, so entryXml("600", "220") gives an entry with no link at all. Values are not
// escaped, so names like "../x" go into the XML verbatim.
std::string entryXml(const std::string& name, const std::string& size, const std::string& url = "") {
    std::string s = "<dict><key>name</key><string>" + name + "</string><key>size</key><string>" + size + "</string>";
    if (!url.empty()) s += "<key>url_nvServer</key><string>" + url + "</string>";
    return s + "</dict>";
}

// Every path below `dir`, to prove an operation touched nothing.
std::set<std::string> snapshot(const fs::path& dir) {
    // Each path is recorded with its byte size for regular files, or "d" otherwise, so any added
    // or removed path or any resized file changes the set. file_size takes an error_code, so an
    // unreadable entry does not throw here.
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::error_code ec;
        out.insert(e.path().string() + ":" + (e.is_regular_file() ? std::to_string(fs::file_size(e.path(), ec)) : "d"));
    }
    return out;
}

// Members are built in declaration order: the temporary folder exists before home points into it,
// and home exists before the store is constructed on it. By then the library folders and the empty
// index checked in the first test are in place.
class GifManagerTest : public ::testing::Test {
protected:
    TempDir dir;
    nv::AppHome home{dir / "home", dir / "album"};
    GifManager store{home};

    // The GIF file is written before it is registered, because entries whose file is missing are
    // treated as absent. size is the stored display size, separate from the byte count. A failed
    // ASSERT returns only from this helper; the calling test goes on with the failure recorded.
    void registerGif(const std::string& name, std::size_t bytes = 100, int size = 220) {
        writeBytes(store.gifPath(name), fakeGif(bytes));
        ASSERT_TRUE(store.addGif(name, std::chrono::system_clock::now(), size));
    }
    // Calls value() without a check, so use it only where the index is known to be readable.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        const auto list = store.getGifList();
        for (const auto& e : list.value()) out.push_back(e.name);
        return out;
    }
};

}  // namespace

TEST_F(GifManagerTest, FreshHomeCreatesFoldersAndAnEmptyIndex) {
    EXPECT_TRUE(fs::is_directory(home.gifLibrary()));
    EXPECT_TRUE(fs::is_directory(home.gifLibrary() / "cached"));
    auto index = nv::loadPlistFile(home.gifLibrary() / "gifFilesList.plist");
    ASSERT_TRUE(index) << index.error();
    // The index must be a property list whose root is an array; an empty library is an empty
    // array, not a missing file.
    EXPECT_EQ(plist_get_node_type(index->get()), PLIST_ARRAY);
    EXPECT_EQ(plist_array_get_size(index->get()), 0u);
    EXPECT_EQ(store.getGifTotalNumber(), 0);
    // An empty but readable index gives success with an empty vector. A later test shows an
    // unreadable index gives failure instead.
    ASSERT_TRUE(store.getGifList());
    EXPECT_TRUE(store.getGifList()->empty());

    // A second store on the same folder keeps what is there.
    registerGif("100");
    // A second store on a library that already exists keeps the registered entry rather than
    // starting a fresh index.
    GifManager again(home);
    EXPECT_EQ(again.getGifTotalNumber(), 1);
}

TEST_F(GifManagerTest, PositionsFollowRegistrationAndCloseUpAfterDelete) {
    for (const char* n : {"100", "200", "300"}) registerGif(n);
    // A thumbnail for "200" is saved so that the delete below can be shown to remove it along with
    // the GIF.
    ASSERT_TRUE(store.saveSmallImage(nv::Image(nv::test::patternBuffer(240, 240)), "200"));
    EXPECT_EQ(names(), (std::vector<std::string>{"100", "200", "300"}));
    EXPECT_EQ(store.getIndexOfFile("300"), 2);

    // Removing position 1 shifts every later entry down by one, so "300" moves from 2 to 1.
    ASSERT_TRUE(store.deleteGifByIndex(1));
    EXPECT_EQ(names(), (std::vector<std::string>{"100", "300"}));
    EXPECT_EQ(store.getIndexOfFile("300"), 1);
    EXPECT_EQ(store.getGifNameIndex(1), "300");
    EXPECT_FALSE(fs::exists(store.gifPath("200")));
    EXPECT_FALSE(fs::exists(store.thumbnailPath("200")));
    EXPECT_TRUE(fs::exists(store.gifPath("100")));
    EXPECT_FALSE(store.deleteGif("200"));  // already gone from the index
}

TEST_F(GifManagerTest, OutOfRangePositionsGiveNothing) {
    registerGif("100", 10, 160);
    // Covers a negative position, the first position past the end (only position 0 exists), a far
    // position and the most negative int. The size getter answers 0 instead of failing.
    for (int position : {-1, 1, 1000, INT32_MIN}) {
        EXPECT_FALSE(store.getGifByIndex(position)) << position;
        EXPECT_FALSE(store.getGifNameIndex(position)) << position;
        EXPECT_EQ(store.getSizeByIndex(position), 0) << position;
        EXPECT_FALSE(store.deleteGifByIndex(position)) << position;
    }
    EXPECT_EQ(store.getSizeByIndex(0), 160);
    EXPECT_EQ(store.getGifByIndex(0), fakeGif(10));
}

TEST_F(GifManagerTest, FileSizeIsWholeKilobytesOrZeroWithoutUnit) {
    struct Case { const char* name; long long bytes; const char* expected; };
    // The byte count is divided by 1024, rounding down: 1023 gives 0KB, and 3071 gives 2KB because
    // 3071/1024 is about 2.999. Cases with -1 write no file, and a missing file or an invalid name
    // gives a bare "0" with no unit.
    for (const Case& c : {Case{"1", 1023, "0KB"}, Case{"2", 1024, "1KB"}, Case{"3", 2048, "2KB"},
                          Case{"4", 3071, "2KB"}, Case{"5", -1, "0"}, Case{"../x", -1, "0"}}) {
        if (c.bytes >= 0) writeBytes(store.gifPath(c.name), fakeGif(static_cast<std::size_t>(c.bytes)));
        EXPECT_EQ(store.getFileSizeByName(c.name), c.expected) << c.name;
    }
}

TEST_F(GifManagerTest, SizeValueIsTheIntegerOfTheStoredText) {
    struct Case { std::string stored; int value; };
    // The stored text is read as its leading integer: "180px" gives 180, "abc" and "" give 0, "-5"
    // stays negative, and "99999999999" is clamped to INT32_MAX.
    const std::vector<Case> cases = {{"220", 220}, {"160", 160}, {"abc", 0}, {"", 0}, {"180px", 180},
                                     {"-5", -5}, {"99999999999", INT32_MAX}};
    std::string entries;
    for (std::size_t i = 0; i < cases.size(); ++i) entries += entryXml(std::to_string(i + 1), cases[i].stored);
    entries += "<dict><key>name</key><string>77</string></dict>";  // no "size" at all
    // The index is written after the store was built and is picked up at once, so these calls read
    // the file from disk rather than a copy loaded at construction.
    writeText(store.indexPath(), indexXml(entries));
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(store.getSizeByIndex(static_cast<int>(i)), cases[i].value) << cases[i].stored;
    // Position 7, one past the listed cases, is the dict with no size key, which reads as 0.
    EXPECT_EQ(store.getSizeByIndex(static_cast<int>(cases.size())), 0);
}

TEST_F(GifManagerTest, DeleteLeavesAFileWithoutAnEntryAlone) {
    registerGif("100");
    writeBytes(store.gifPath("555"), fakeGif(50));
    EXPECT_FALSE(store.deleteGif("555"));
    // Here removeGif reports NotFound because the index is readable but has no entry; with an
    // unreadable index it reports BadInput.
    EXPECT_EQ(store.removeGif("555").code(), nv::ErrorCode::NotFound);
    EXPECT_TRUE(fs::exists(store.gifPath("555")));
    EXPECT_EQ(store.getGifTotalNumber(), 1);
}

TEST_F(GifManagerTest, EntryWhoseFileVanishedStaysListedButCountsAsAbsent) {
    registerGif("100");
    registerGif("200");
    ASSERT_TRUE(store.setGifUrlStr(std::string("http://example.test/a"), "200"));
    fs::remove(store.gifPath("200"));
    // The entry still counts toward the total, but lookups, links and sizes treat it as absent,
    // because they also need the file.
    EXPECT_EQ(store.getGifTotalNumber(), 2);
    EXPECT_EQ(store.getIndexOfFile("200"), -1);
    EXPECT_FALSE(store.fileIsExist("200"));
    EXPECT_FALSE(store.gifUrlStr("200"));
    EXPECT_FALSE(store.setGifUrlStr(std::string("http://example.test/b"), "200"));
    EXPECT_EQ(store.getFileSizeByName("200"), "0");
    EXPECT_TRUE(store.deleteGif("200"));  // the entry can still be removed
    EXPECT_EQ(names(), std::vector<std::string>{"100"});
}

TEST_F(GifManagerTest, TwoEntriesWithOneName) {
    // The name "500" appears twice. Lookup by position returns the first entry (0), while
    // gifUrlStr returns the link of the last entry.
    writeText(store.indexPath(), indexXml(entryXml("500", "220", "http://first") + entryXml("600", "220") +
                                          entryXml("500", "160", "http://last")));
    writeBytes(store.gifPath("500"), fakeGif(10));
    writeBytes(store.gifPath("600"), fakeGif(10));
    EXPECT_EQ(store.getIndexOfFile("500"), 0);
    EXPECT_EQ(store.gifUrlStr("500"), "http://last");
    EXPECT_FALSE(store.gifUrlStr("600"));  // an entry without a link

    // Setting a link changes only the first matching entry: entry 0 gets the new link, entry 2
    // keeps its own, and the size key is left alone.
    ASSERT_TRUE(store.setGifUrlStr(std::string("http://new"), "500"));
    auto list = store.getGifList().value();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].urlNvServer, "http://new");
    EXPECT_EQ(list[2].urlNvServer, "http://last");
    EXPECT_EQ(list[0].size, "220");  // the other keys are kept

    // Deleting by name removes the first entry (and the shared file).
    ASSERT_TRUE(store.deleteGif("500"));
    // Entry 1 ("600") becomes first, and the later "500" entry stays without its file.
    EXPECT_EQ(names(), (std::vector<std::string>{"600", "500"}));
}

TEST_F(GifManagerTest, MissingLinkIsRefusedNotFatal) {
    registerGif("100");
    // Both nullopt and an empty string are refused, and neither stores an empty link.
    EXPECT_FALSE(store.setGifUrlStr(std::nullopt, "100"));
    EXPECT_FALSE(store.setGifUrlStr(std::string(), "100"));
    EXPECT_FALSE(store.gifUrlStr("100"));
}

TEST_F(GifManagerTest, WithoutAReadableIndexEverythingIsEmptyAndWritesFail) {
    registerGif("100");
    struct Case { const char* what; std::string content; bool remove; };
    // Each case overwrites whatever the previous one left. The 120-character prefix cuts the XML
    // partway through.
    for (const Case& c : {Case{"removed", "", true}, Case{"not a plist", "this is { not a property list", false},
                          Case{"empty file", "", false},
                          Case{"root is a dict", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>", false},
                          Case{"truncated", indexXml(entryXml("100", "220")).substr(0, 120), false}}) {
        SCOPED_TRACE(c.what);
        if (c.remove) fs::remove(store.indexPath());
        else writeText(store.indexPath(), c.content);
        EXPECT_FALSE(store.getGifList());
        EXPECT_EQ(store.getGifTotalNumber(), 0);
        EXPECT_EQ(store.getIndexOfFile("100"), -1);
        EXPECT_FALSE(store.getGifByIndex(0));
        EXPECT_FALSE(store.addGif("200", std::chrono::system_clock::now(), 220));
        EXPECT_FALSE(store.setGifUrlStr(std::string("http://x"), "100"));
        EXPECT_FALSE(store.deleteGif("100"));
        EXPECT_EQ(store.removeGif("100").code(), nv::ErrorCode::BadInput);
        EXPECT_TRUE(fs::exists(store.gifPath("100")));  // nothing deleted without an index
    }
    // A new process's set-up recreates a missing index only.
    fs::remove(store.indexPath());
    // The first store never recreates the index during the loop; constructing a new store on the
    // same home does.
    GifManager again(home);
    EXPECT_EQ(again.getGifTotalNumber(), 0);
    ASSERT_TRUE(again.getGifList());
}

TEST_F(GifManagerTest, NamesThatAreNotPlainDigitsAreRefused) {
    // Plant files where a careless path join would land.
    writeBytes(dir / "home" / "Documents" / "x.gif", fakeGif(5));
    writeBytes(dir / "x.gif", fakeGif(5));
    // Bad names cover: traversal, empty, letters, separators, signs, surrounding spaces and
    // full-width digits. They also include 21 digits (one more than the 20-digit name accepted
    // below), an absolute path, and an embedded NUL. The NUL string is built with an explicit
    // length of 4 so it is not cut short at the NUL.
    const std::vector<std::string> bad = {"../x", "..", "", "12a", "1/2", "-5", " 12", "12 ", "１２",
                                          "123456789012345678901", std::string("12\0" "3", 4), "/etc/passwd"};
    registerGif("100");
    // The snapshot is taken after registering, so any file that a bad name creates, resizes or
    // removes, releaseGifName included, shows up in the comparison.
    const auto before = snapshot(dir.path());
    nv::Image picture(nv::test::patternBuffer(80, 80));
    for (const auto& name : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(GifManager::isValidGifName(name));
        EXPECT_TRUE(store.gifPath(name).empty());
        EXPECT_FALSE(store.getGifData(name));
        EXPECT_EQ(store.getIndexOfFile(name), -1);
        EXPECT_FALSE(store.addGif(name, std::chrono::system_clock::now(), 220));
        EXPECT_FALSE(store.saveSmallImage(picture, name));
        EXPECT_TRUE(store.getSmallImage(name).isNull());
        EXPECT_FALSE(store.deleteGif(name));
        EXPECT_FALSE(store.setGifUrlStr(std::string("http://x"), name));
        EXPECT_FALSE(store.gifUrlStr(name));
        store.releaseGifName(name);
    }
    EXPECT_EQ(snapshot(dir.path()), before);
    // "0" and a 20-digit name mark the accepted range: plain ASCII digits, at least one and at
    // most 20.
    for (const char* good : {"0", "1700000000", "12345678901234567890"}) EXPECT_TRUE(GifManager::isValidGifName(good));
}

TEST_F(GifManagerTest, HostileNamesInTheIndexNeverBecomePaths) {
    writeBytes(dir / "home" / "Documents" / "x.gif", fakeGif(5));
    // The index holds an entry named "../x", an element that is not a dict, and a normal entry.
    // All three are counted, and the non-dict reads back with the name "".
    writeText(store.indexPath(), indexXml(entryXml("../x", "220") + "<string>not a dict</string>" +
                                          entryXml("100", "220")));
    writeBytes(store.gifPath("100"), fakeGif(7));
    EXPECT_EQ(store.getGifTotalNumber(), 3);
    EXPECT_EQ(store.getGifNameIndex(0), "../x");
    EXPECT_FALSE(store.getGifByIndex(0));
    EXPECT_EQ(store.getGifNameIndex(1), "");
    EXPECT_FALSE(store.getGifByIndex(1));
    EXPECT_EQ(store.getGifByIndex(2), fakeGif(7));

    // Deleting such an entry by position drops the entry and touches no file.
    ASSERT_TRUE(store.deleteGifByIndex(0));
    EXPECT_TRUE(fs::exists(dir / "home" / "Documents" / "x.gif"));
    // Positions close up after the first delete, so position 0 is now the non-dict element.
    ASSERT_TRUE(store.deleteGifByIndex(0));
    EXPECT_EQ(names(), std::vector<std::string>{"100"});
}

TEST_F(GifManagerTest, ThumbnailIsA75SquarePngUnderTheBareName) {
    registerGif("100");
    nv::PixelBuffer tall(240, 320);
    // The 320-row image is cut to a square. If that square is the central 240 rows, 40 rows are
    // dropped at each end, more than the 30-row bands at rows 0–29 and 290–319.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 240; ++x) {
            auto* p = tall.pixel(x, y);
            p[0] = 255;
            p[1] = y < 30 || y >= 290 ? 255 : 0;  // red bands that the centre cut drops
            p[2] = 0;
            p[3] = 200;
        }
    ASSERT_TRUE(store.saveSmallImage(nv::Image(tall), "100"));
    const auto png = nv::test::readAll(store.thumbnailPath("100"));
    ASSERT_GE(png.size(), 8u);
    // In the PNG signature, the letters "PNG" sit in bytes 1 to 3, after the first byte.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    nv::Image small = store.getSmallImage("100");
    ASSERT_EQ(small.width(), 75);
    ASSERT_EQ(small.height(), 75);
    EXPECT_EQ(small.argb()[1], 0);  // top-left pixel comes from the blue middle, not the red band
    EXPECT_EQ(small.argb()[3], 200);

    EXPECT_TRUE(store.getSmallImage("200").isNull());
    EXPECT_FALSE(store.saveSmallImage(nv::Image(), "100"));
    // storeThumbnail reports a coded status where saveSmallImage gives only a bool; an empty image
    // and a bad name both give InvalidArgument.
    EXPECT_EQ(store.storeThumbnail(nv::Image(), "100").code(), nv::ErrorCode::InvalidArgument);
    EXPECT_EQ(store.storeThumbnail(nv::Image(tall), "../100").code(), nv::ErrorCode::InvalidArgument);
    // A folder where the thumbnail file belongs: the write fails with the system's reason.
    fs::remove(store.thumbnailPath("100"));
    // A folder sitting at the thumbnail's path makes the write fail. The system's own message is
    // passed through in the status.
    fs::create_directory(store.thumbnailPath("100"));
    const nv::Status blocked = store.storeThumbnail(nv::Image(tall), "100");
    EXPECT_EQ(blocked.code(), nv::ErrorCode::Io);
    EXPECT_NE(blocked.error().find("Is a directory"), std::string::npos) << blocked.error();
    fs::remove_all(store.thumbnailFolder());
    EXPECT_FALSE(store.saveSmallImage(nv::Image(tall), "100"));
    // With the thumbnail folder gone, the write reports NotFound rather than recreating the
    // folder.
    EXPECT_EQ(store.storeThumbnail(nv::Image(tall), "100").code(), nv::ErrorCode::NotFound);
}

TEST_F(GifManagerTest, SameSecondNamesTakeTheNextFreeNumber) {
    // Counting starts at the given number and moves up to the first one that has no GIF file, no
    // index entry and no thumbnail.
    auto first = store.newGifName(1000);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(*first, "1000");
    EXPECT_TRUE(fs::exists(store.gifPath("1000")));  // reserved at once
    EXPECT_EQ(store.newGifName(1000).value(), "1001");
    // A registered name without a file, and a stray thumbnail, are not handed out either.
    ASSERT_TRUE(store.addGif("1002", std::chrono::system_clock::now(), 220));
    writeBytes(store.thumbnailFolder() / "1003", fakeGif(3));
    // 1000 and 1001 hold reserved files, 1002 is registered, and 1003 has a stray thumbnail, so
    // the next free number is 1004.
    EXPECT_EQ(store.newGifName(1000).value(), "1004");

    // A reservation whose GIF is not kept (empty or partly written) is given back; a
    // registered GIF stays.
    store.releaseGifName("1001");
    EXPECT_FALSE(fs::exists(store.gifPath("1001")));
    writeBytes(store.gifPath("1000"), fakeGif(20));
    // 1000 holds 20 bytes but was never registered, so releasing it removes the file. Later, 1002
    // keeps its file because it is registered.
    store.releaseGifName("1000");
    EXPECT_FALSE(fs::exists(store.gifPath("1000")));
    EXPECT_EQ(store.newGifName(1000).value(), "1000");
    writeBytes(store.gifPath("1002"), fakeGif(20));
    store.releaseGifName("1002");
    EXPECT_TRUE(fs::exists(store.gifPath("1002")));
}

TEST_F(GifManagerTest, IndexReadsBackInPythonPlistlib) {
    using namespace std::chrono;
    // XML property-list dates keep whole seconds.
    const system_clock::time_point when = system_clock::time_point(seconds(1700000000)) + milliseconds(250);
    writeBytes(store.gifPath("1700000000"), fakeGif(10));
    writeBytes(store.gifPath("1700000001"), fakeGif(10));
    ASSERT_TRUE(store.addGif("1700000000", when, 220));
    ASSERT_TRUE(store.addGif("1700000001", when + seconds(1), 240));
    // The link holds & and <, which must be escaped in the XML and read back unchanged.
    ASSERT_TRUE(store.setGifUrlStr(std::string("http://example.test/g?a=1&b=<2>"), "1700000001"));

    const fs::path script = dir / "read.py";
    // The script prints each entry's name, the repr of its size (which shows the size is stored as
    // a string), its UTC timestamp, its link or "-", and its sorted keys.
    writeText(script,
              "import plistlib, sys, datetime\n"
              "with open(sys.argv[1], 'rb') as f:\n"
              "    items = plistlib.load(f)\n"
              "for d in items:\n"
              "    t = d['createDate'].replace(tzinfo=datetime.timezone.utc).timestamp()\n"
              "    print(d['name'], repr(d['size']), '%.3f' % t, d.get('url_nvServer', '-'), sorted(d.keys()))\n");
    // Needs python3 at /usr/bin. Both paths are single-quoted so the shell keeps spaces in the
    // temporary path.
    auto r = nv::test::runCommand("/usr/bin/python3 '" + script.string() + "' '" + store.indexPath().string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "1700000000 '220' 1700000000.000 - ['createDate', 'name', 'size']\n"
              "1700000001 '240' 1700000001.000 http://example.test/g?a=1&b=<2> "
              "['createDate', 'name', 'size', 'url_nvServer']\n");

    auto list = store.getGifList().value();
    ASSERT_EQ(list.size(), 2u);
    ASSERT_TRUE(list[0].createDate);
    EXPECT_EQ(duration_cast<milliseconds>(list[0].createDate->time_since_epoch()).count(), 1700000000000LL);
}
