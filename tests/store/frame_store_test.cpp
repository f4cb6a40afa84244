// The temporary frame store: its files byte for byte, per-frame processing with overlays in both
// orders, the processed-frame cache, damaged inputs with their reasons, version gates, album
// saving and alerts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

#include "engine/core/AppHome.h"
#include "engine/core/Resources.h"
#include "engine/effects/CGifEffect.h"
#include "engine/store/CNVGifPublicClass.h"
#include "engine/store/FrameStore.h"
#include "engine/store/GifManager.h"
#include "engine/store/OverlayFile.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using nv::test::TempDir;

namespace {

// One recorded alert. The defaulted == lets a whole vector of recorded alerts be checked in a
// single EXPECT_EQ.
struct Alert {
    std::string title, message;
    bool operator==(const Alert&) const = default;
};


// Writes the bytes as given, replacing any existing file. The tests use it to plant damaged
// frames, overlays and blocking files.
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Gives the four little-endian bytes of v's two's-complement form: 3 becomes 3, 0, 0, 0 and -1
// becomes 255, 255, 255, 255. These match the counts and sizes written into tempTotal, frame
// headers and overlay headers.
std::vector<std::uint8_t> int32le(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
            static_cast<std::uint8_t>(u >> 24)};
}

// A frame whose every pixel is (255, r, g, b).
nv::Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    nv::PixelBuffer p(w, h);
    for (std::size_t k = 0; k < p.size(); k += 4) {
        p.bytes[k] = 255;
        p.bytes[k + 1] = r;
        p.bytes[k + 2] = g;
        p.bytes[k + 3] = b;
    }
    return nv::Image(std::move(p));
}

std::array<std::uint8_t, 4> pixelAt(const nv::Image& image, int x, int y) {
    // Reads the four bytes of pixel (x, y), assuming rows are packed with no padding. The size_t
    // cast comes before the multiply, so the offset is computed without int overflow.
    const std::uint8_t* p = image.argb() + (static_cast<std::size_t>(y) * image.width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Each test gets its own folder holding a home, an album and a resources folder. The fixture
// points NUVATGIF_RESOURCES at that resources folder for the length of the test, so overlays
// written there are the ones the store loads.
class FrameStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Members initialise in declaration order: dir exists before home, and home before frameStore.
    nv::AppHome home{dir / "home", dir / "album"};
    // The folder the home's default store is expected to use; the last test checks it against
    // frameStore.folder().
    fs::path store = dir / "home" / "tmp" / "nvgif";
    nv::FrameStore frameStore{home};
    fs::path resources = dir / "resources";
    std::vector<Alert> alerts;
    std::string savedResources;

    // The album of the test's home on a platform of `version` and album permission `status`,
    // its alerts recorded.
    CNVGifPublicClass album(const char* version = "17.0",
                            int status = CNVGifPublicClass::kAuthorizationAuthorized) {
        // Builds an album gate with the given platform version and permission status. Its alert
        // handler appends to alerts, so every alert an album raises can be inspected afterwards.
        return CNVGifPublicClass(home, {version, status}, [this](const std::string& title, const std::string& message) {
            alerts.push_back({title, message});
        });
    }

    void SetUp() override {
        // Keeps any existing value of NUVATGIF_RESOURCES. TearDown treats an empty saved value as
        // "was unset" and removes the variable.
        if (const char* r = std::getenv("NUVATGIF_RESOURCES")) savedResources = r;
        fs::create_directories(resources);
        ::setenv("NUVATGIF_RESOURCES", resources.c_str(), 1);
    }
    void TearDown() override {
        if (savedResources.empty()) ::unsetenv("NUVATGIF_RESOURCES");
        else ::setenv("NUVATGIF_RESOURCES", savedResources.c_str(), 1);
    }

    // Returns the names of the entries in the store folder, sorted, so a whole folder listing can
    // be compared at once.
    std::set<std::string> storeFiles() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(store)) out.insert(e.path().filename().string());
        return out;
    }
    void putOverlay(const std::string& name, const std::vector<nv::PixelBuffer>& frames) {
        // Encodes the frames as an overlay file, named by the file name, in the resources folder
        // the fixture has set up.
        writeBytes(resources / name, nv::encodeOverlayFile(frames, name));
    }
};

// Overlay frame k of a 2 x 1 overlay: pixel 0 opaque (255, 100 + k, 50 + k, 20 + k), pixel 1
// fully transparent so the frame shows through.
std::vector<nv::PixelBuffer> markerOverlay(int m) {
    std::vector<nv::PixelBuffer> frames;
    for (int k = 0; k < m; ++k) {
        nv::PixelBuffer p(2, 1);
        p.bytes = {255, static_cast<std::uint8_t>(100 + k), static_cast<std::uint8_t>(50 + k),
                   static_cast<std::uint8_t>(20 + k), 0, 0, 0, 0};
        frames.push_back(std::move(p));
    }
    return frames;
}

// Frame g of 2 x 1: pixel 0 black, pixel 1 (255, g, 2g, 3g).
std::vector<nv::Image> markerFrames(int n) {
    std::vector<nv::Image> frames;
    for (int g = 0; g < n; ++g) {
        nv::PixelBuffer p(2, 1);
        p.bytes = {255, 0, 0, 0, 255, static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(2 * g),
                   static_cast<std::uint8_t>(3 * g)};
        frames.push_back(nv::Image(std::move(p)));
    }
    return frames;
}

}  // namespace

// For 240 by 240 frames, tempTotal must hold the count 3 as four little-endian bytes. Each
// tempImage file is an 8-byte header (240 twice) followed by 240 * 240 * 4 = 230400 pixel bytes,
// 230408 in all. Both the store folder and the home's tmp folder must have mode 0700.
TEST_F(FrameStoreTest, StoredFramesAreTheDocumentedFilesByteForByte) {
    std::vector<nv::Image> frames;
    for (unsigned s = 1; s <= 3; ++s) frames.push_back(nv::Image(nv::test::patternBuffer(240, 240, s)));
    frameStore.SaveImageArrayToFile(frames);

    EXPECT_EQ(storeFiles(), (std::set<std::string>{"tempTotal", "tempImage0", "tempImage1", "tempImage2"}));
    EXPECT_EQ(nv::test::readAll(store / "tempTotal"), int32le(3));
    for (int i = 0; i < 3; ++i) {
        const auto bytes = nv::test::readAll(store / ("tempImage" + std::to_string(i)));
        ASSERT_EQ(bytes.size(), 230408u);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
                  (std::vector<std::uint8_t>{240, 0, 0, 0, 240, 0, 0, 0}));
        EXPECT_TRUE(std::equal(bytes.begin() + 8, bytes.end(), frames[static_cast<std::size_t>(i)].argb()));
    }
    struct stat st{};
    ASSERT_EQ(::stat(store.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(home.tmp().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FrameStoreTest, StoringANewListWipesTheOldRunButAnEmptyListDoesNothing) {
    frameStore.SaveImageArrayToFile(markerFrames(4));
    std::vector<nv::Image> list = markerFrames(4);
    // Processing with effect 0 and no overlay caches tempImage3-0; the next store must remove this
    // cache file along with images 2 and 3.
    frameStore.ImageArrayEffectProcess(list, "", 0, 0);
    ASSERT_TRUE(fs::exists(store / "tempImage3-0"));

    frameStore.SaveImageArrayToFile(markerFrames(2));
    EXPECT_EQ(storeFiles(), (std::set<std::string>{"tempTotal", "tempImage0", "tempImage1"}));
    frameStore.SaveImageArrayToFile({});
    EXPECT_EQ(storeFiles(), (std::set<std::string>{"tempTotal", "tempImage0", "tempImage1"}));
}

// Expected values follow the blend the catalogue test spells out: a = float(alpha * 0.0039215),
// then int(a * overlay + frame * (1 - a)). For alpha 255 with white over black, a * 255 is just
// under 255, so the result truncates to 254. For alpha 128 with 200 over 100, a is about 0.50195,
// and 100.39 + 49.80 gives 150.
TEST_F(FrameStoreTest, OverlayBlendUsesTheSinglePrecisionAlphaAndTruncates) {
    struct Case { std::uint8_t alpha, overlay, frame, expected; };
    const std::vector<Case> cases = {
        {255, 255, 0, 254},  // an opaque white overlay stops just short of 255
        {0, 0, 77, 77},      // a transparent overlay leaves the frame
        {128, 200, 100, 150}, {255, 0, 200, 0}, {255, 100, 255, 100}, {1, 255, 0, 0},
        {51, 255, 0, 50},    {254, 255, 255, 255}, {64, 64, 128, 111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.alpha) << " " << int(c.overlay) << " over " << int(c.frame));
        frameStore.SaveImageArrayToFile({solid(2, 2, c.frame, c.frame, c.frame)});
        nv::PixelBuffer overlay(2, 2);
        for (std::size_t k = 0; k < overlay.size(); k += 4)
            overlay.bytes[k] = c.alpha, overlay.bytes[k + 1] = overlay.bytes[k + 2] = overlay.bytes[k + 3] = c.overlay;
        // The first argument is the effect index that names the cache file, and the second is the
        // frame index: here tempImage0-0.
        nv::Image out = frameStore.EffectProcess(0, 0, 1, overlay.bytes, 0);
        ASSERT_FALSE(out.isNull());
        EXPECT_EQ(pixelAt(out, 1, 1), (std::array<std::uint8_t, 4>{255, c.expected, c.expected, c.expected}));
        // The processed frame is cached under the effect index.
        const auto cached = nv::test::readAll(store / "tempImage0-0");
        // The cache file holds the 8-byte header plus 2 * 2 * 4 = 16 pixel bytes, identical to the
        // returned frame.
        ASSERT_EQ(cached.size(), 8u + 16u);
        EXPECT_TRUE(std::equal(cached.begin() + 8, cached.end(), out.argb()));
    }
}

TEST_F(FrameStoreTest, EachSourceFrameKeepsItsOwnOverlayFrameInBothOrders) {
    const int n = 4, m = 3;
    frameStore.SaveImageArrayToFile(markerFrames(n));
    putOverlay("marks.gifbk", markerOverlay(m));
    // Position i shows source frame g, which is i, or n - 1 - i when reverse is 1, under overlay
    // frame g % m. With reverse, position 0 shows frame 3 under overlay frame 3 % 3 = 0.
    for (int reverse : {0, 1}) {
        SCOPED_TRACE(reverse);
        // Storing again wipes the cache, so the reverse pass cannot simply reuse the first pass's
        // processed frames.
        frameStore.SaveImageArrayToFile(markerFrames(n));  // drops the previous run's cache
        std::vector<nv::Image> list = markerFrames(n);
        frameStore.ImageArrayEffectProcess(list, "marks.gifbk", 0, reverse);
        ASSERT_EQ(list.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int g = reverse == 1 ? n - 1 - i : i;
            const auto k = static_cast<std::uint8_t>(g % m);
            // Opaque overlay over black: each overlay byte v comes out as v - 1.
            EXPECT_EQ(pixelAt(list[i], 0, 0), (std::array<std::uint8_t, 4>{255, static_cast<std::uint8_t>(99 + k),
                                                                           static_cast<std::uint8_t>(49 + k),
                                                                           static_cast<std::uint8_t>(19 + k)}))
                << "position " << i;
            // Overlay pixel 1 is fully transparent, so pixel 1 must still be the source frame's
            // own (255, g, 2g, 3g).
            EXPECT_EQ(pixelAt(list[i], 1, 0), pixelAt(markerFrames(n)[g], 1, 0)) << "position " << i;
        }
    }
}

// Frames processed with a.gifbk are cached under effect 0. A second pass with a different overlay
// but the same effect index must return those cached frames unchanged. A reverse pass must return
// them in reverse order.
TEST_F(FrameStoreTest, CacheIsKeyedByEffectIndexAlone) {
    frameStore.SaveImageArrayToFile(markerFrames(3));
    putOverlay("a.gifbk", markerOverlay(1));
    auto other = markerOverlay(1);
    other[0].bytes[1] = 7;
    putOverlay("b.gifbk", other);

    std::vector<nv::Image> first = markerFrames(3);
    frameStore.ImageArrayEffectProcess(first, "a.gifbk", 0, 0);
    // 8 header bytes plus one 2 by 1 frame of 4-byte pixels.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(nv::test::readAll(store / ("tempImage" + std::to_string(i) + "-0")).size(), 16u);

    std::vector<nv::Image> second = markerFrames(3);
    frameStore.ImageArrayEffectProcess(second, "b.gifbk", 0, 0);
    EXPECT_EQ(second, first);
    // Reading the cache in reverse order reverses the cached frames.
    std::vector<nv::Image> reversed = markerFrames(3);
    frameStore.ImageArrayEffectProcess(reversed, "b.gifbk", 0, 1);
    EXPECT_EQ(reversed, (std::vector<nv::Image>{first[2], first[1], first[0]}));
}

TEST_F(FrameStoreTest, CacheHolesAreProcessedAfresh) {
    frameStore.SaveImageArrayToFile(markerFrames(3));
    putOverlay("a.gifbk", markerOverlay(2));
    std::vector<nv::Image> first = markerFrames(3);
    frameStore.ImageArrayEffectProcess(first, "a.gifbk", 0, 0);

    fs::remove(store / "tempImage2-0");
    // 12 bytes is the header plus one pixel, short of the 16 a 2 by 1 frame needs. Both this file
    // and the removed one must be recomputed and rewritten at full size.
    fs::resize_file(store / "tempImage1-0", 12);  // a torn cache file
    std::vector<nv::Image> again = markerFrames(3);
    frameStore.ImageArrayEffectProcess(again, "a.gifbk", 0, 0);
    EXPECT_EQ(again, first);
    EXPECT_EQ(nv::test::readAll(store / "tempImage2-0").size(), 16u);
    EXPECT_EQ(nv::test::readAll(store / "tempImage1-0").size(), 16u);
}

TEST_F(FrameStoreTest, UnusableOverlaysLeaveTheListUnchangedAndMissingOnesCountAsNone) {
    auto good = nv::encodeOverlayFile(markerOverlay(2), "x");
    // Overwrites the int32 frame count at byte offset 33. withDims overwrites the two size fields
    // at 37 and 41. Byte 12 lies inside the tag, since a file cut to 14 bytes is already too short
    // for it.
    auto withCount = [&](std::int32_t m) {
        auto b = good;
        auto v = int32le(m);
        std::copy(v.begin(), v.end(), b.begin() + 33);
        return b;
    };
    auto withDims = [&](std::int32_t a, std::int32_t c) {
        auto b = good;
        auto v = int32le(a), w = int32le(c);
        std::copy(v.begin(), v.end(), b.begin() + 37);
        std::copy(w.begin(), w.end(), b.begin() + 41);
        return b;
    };
    auto untagged = good;
    untagged[12] = 'X';
    // Files that are no usable overlay say so with the overlay's name; a good overlay whose
    // frames do not fit the frames is refused as an argument that does not match.
    struct Case { const char* what; std::vector<std::uint8_t> bytes; nv::ErrorCode code = nv::ErrorCode::BadInput; };
    // Each case must leave the list unchanged and write no cache file. ProcessFrames must return
    // BadInput with the overlay's name in the message. The one exception is a well-formed 1 by 1
    // overlay over 2 by 1 frames, which is refused as InvalidArgument.
    const std::vector<Case> unusable = {
        {"no tag", untagged},
        {"too short for the tag", std::vector<std::uint8_t>(good.begin(), good.begin() + 14)},
        {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 40)},
        {"zero frames", withCount(0)},
        {"negative frames", withCount(-1)},
        {"more frames than data", withCount(3)},
        {"huge count", withCount(INT32_MAX)},
        {"negative size", withDims(-2, -1)},
        {"overflowing size", withDims(1 << 30, 1 << 30)},
        {"data cut", std::vector<std::uint8_t>(good.begin(), good.end() - 12 - 1)},
        {"size not the frame's", withDims(1, 1), nv::ErrorCode::InvalidArgument},
    };
    for (const Case& c : unusable) {
        SCOPED_TRACE(c.what);
        frameStore.SaveImageArrayToFile(markerFrames(2));
        writeBytes(resources / "bad.gifbk", c.bytes);
        std::vector<nv::Image> list = {solid(1, 1, 1, 2, 3), solid(1, 1, 4, 5, 6)};
        const auto before = list;
        frameStore.ImageArrayEffectProcess(list, "bad.gifbk", 0, 0);
        EXPECT_EQ(list, before);
        EXPECT_FALSE(fs::exists(store / "tempImage0-0"));
        const nv::Status outcome = frameStore.ProcessFrames(list, "bad.gifbk", 0, 0);
        EXPECT_EQ(outcome.code(), c.code);
        if (c.code == nv::ErrorCode::BadInput) {
            EXPECT_NE(outcome.error().find("bad.gifbk"), std::string::npos) << outcome.error();
        }
        EXPECT_EQ(list, before);
    }
    // The last record's trailing free bytes may be missing.
    frameStore.SaveImageArrayToFile(markerFrames(2));
    // Dropping the last 12 bytes is still accepted, while dropping 13 counts as "data cut". Pixel
    // 0 of position 1 then shows overlay frame 1 over black: 101 - 1 = 100.
    writeBytes(resources / "short.gifbk", std::vector<std::uint8_t>(good.begin(), good.end() - 12));
    std::vector<nv::Image> list = markerFrames(2);
    frameStore.ImageArrayEffectProcess(list, "short.gifbk", 0, 0);
    EXPECT_EQ(pixelAt(list[1], 0, 0)[1], 100);

    // A resource that cannot be opened, or a name that would leave the bundle, is no overlay.
    writeBytes(dir / "outside.gifbk", good);
    // A missing file, a relative name climbing out of the resources folder, and an absolute path
    // all count as no overlay. The list starts as null images and must come back as the two stored
    // frames.
    for (const char* name : {"missing.gifbk", "../outside.gifbk", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        frameStore.SaveImageArrayToFile(markerFrames(2));
        std::vector<nv::Image> plain = {nv::Image(), nv::Image()};
        frameStore.ImageArrayEffectProcess(plain, name, 0, 0);
        EXPECT_EQ(plain, markerFrames(2));
    }
}

TEST_F(FrameStoreTest, DamagedFrameFilesAreRefused) {
    // A frame file is two little-endian int32 sizes followed by w * h * 4 pixel bytes. A 2 by 1
    // frame needs exactly 8, so 7 and 9 are both refused, as are sizes whose product overflows or
    // exceeds the file.
    const auto header = [](std::int32_t w, std::int32_t h) {
        auto b = int32le(w);
        auto c = int32le(h);
        b.insert(b.end(), c.begin(), c.end());
        return b;
    };
    auto with = [](std::vector<std::uint8_t> head, std::size_t pixels) {
        head.resize(head.size() + pixels, 9);
        return head;
    };
    struct Case { const char* what; std::vector<std::uint8_t> bytes; };
    const std::vector<Case> damaged = {
        {"empty", {}},
        {"header cut", {2, 0, 0}},
        {"pixels cut", with(header(2, 1), 7)},
        {"extra bytes", with(header(2, 1), 9)},
        {"header larger than file", with(header(100000, 100000), 8)},
        {"overflowing header", with(header(INT32_MAX, INT32_MAX), 8)},
        {"negative size", with(header(-2, -1), 8)},
        {"zero size", header(0, 0)},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.what);
        frameStore.SaveImageArrayToFile(markerFrames(2));
        writeBytes(store / "tempImage1", c.bytes);
        // Each damaged frame must give a null image from EffectProcess, BadInput naming tempImage1
        // from ProcessFrame, no cache file, and an unchanged list.
        EXPECT_TRUE(frameStore.EffectProcess(0, 1, 2, {}, 0).isNull());
        const nv::Result<nv::Image> processed = frameStore.ProcessFrame(0, 1, {});
        EXPECT_EQ(processed.code(), nv::ErrorCode::BadInput);
        EXPECT_NE(processed.error().find("tempImage1"), std::string::npos) << processed.error();
        EXPECT_FALSE(fs::exists(store / "tempImage1-0"));
        std::vector<nv::Image> list = {solid(1, 1, 1, 2, 3), solid(1, 1, 4, 5, 6)};
        const auto before = list;
        frameStore.ImageArrayEffectProcess(list, "", 0, 0);
        EXPECT_EQ(list, before);
    }
    // More positions than stored frames, and a frame index that was never stored.
    frameStore.SaveImageArrayToFile(markerFrames(2));
    std::vector<nv::Image> three = {nv::Image(), nv::Image(), nv::Image()};
    // Three positions over two stored frames must leave the list as it was. A negative frame index
    // gives a null image, and frame 2, never stored, gives NotFound.
    frameStore.ImageArrayEffectProcess(three, "", 0, 0);
    EXPECT_EQ(three, (std::vector<nv::Image>{nv::Image(), nv::Image(), nv::Image()}));
    EXPECT_TRUE(frameStore.EffectProcess(0, -1, 2, {}, 0).isNull());
    EXPECT_EQ(frameStore.ProcessFrame(0, 2, {}).code(), nv::ErrorCode::NotFound);
    // An overlay frame that does not cover the frame exactly is not blended, nor cached.
    frameStore.SaveImageArrayToFile(markerFrames(2));
    // Four bytes make one pixel, while the 2 by 1 frame needs 8, so the overlay is refused as
    // InvalidArgument and nothing is cached.
    std::vector<std::uint8_t> small(4, 255);
    EXPECT_TRUE(frameStore.EffectProcess(0, 0, 2, small, 0).isNull());
    EXPECT_EQ(frameStore.ProcessFrame(0, 0, small).code(), nv::ErrorCode::InvalidArgument);
    EXPECT_FALSE(fs::exists(store / "tempImage0-0"));
}

TEST_F(FrameStoreTest, ProcessedFrameThatCannotBeCachedIsDropped) {
    frameStore.SaveImageArrayToFile(markerFrames(1));
    // A folder occupies the cache file's path, so writing the processed frame fails. ProcessFrame
    // must report Io with that path, and EffectProcess must return null.
    fs::create_directory(store / "tempImage0-5");  // a folder where the cache file belongs
    EXPECT_TRUE(frameStore.EffectProcess(5, 0, 1, {}, 0).isNull());
    const nv::Result<nv::Image> processed = frameStore.ProcessFrame(5, 0, {});
    EXPECT_EQ(processed.code(), nv::ErrorCode::Io);
    EXPECT_NE(processed.error().find("tempImage0-5"), std::string::npos) << processed.error();
    // The list keeps its frames and says why.
    std::vector<nv::Image> list = {solid(1, 1, 1, 2, 3)};
    const auto before = list;
    const nv::Status outcome = frameStore.ProcessFrames(list, "", 5, 0);
    EXPECT_EQ(outcome.code(), nv::ErrorCode::Io);
    EXPECT_EQ(outcome.error(), processed.error());
    EXPECT_EQ(list, before);
}

TEST_F(FrameStoreTest, StoringSaysWhyAFrameOrTheFolderCannotBeWritten) {
    // A frame without pixels: the frames before it are stored.
    const nv::Status hole = frameStore.StoreFrames({solid(1, 1, 1, 2, 3), nv::Image(), solid(1, 1, 1, 2, 3)});
    EXPECT_EQ(hole.code(), nv::ErrorCode::InvalidArgument);
    EXPECT_NE(hole.error().find("frame 2"), std::string::npos) << hole.error();
    EXPECT_EQ(storeFiles(), (std::set<std::string>{"tempTotal", "tempImage0"}));

    // A file where the home's temporary folder belongs.
    fs::remove_all(home.tmp());
    // A one-byte file replaces the home's tmp folder, so the store folder cannot be created. The
    // message must contain "<tmp>: cannot create: ".
    writeBytes(home.tmp(), {1});
    const nv::Status blocked = frameStore.StoreFrames(markerFrames(2));
    EXPECT_EQ(blocked.code(), nv::ErrorCode::Io);
    EXPECT_NE(blocked.error().find(home.tmp().string() + ": cannot create: "), std::string::npos) << blocked.error();
    EXPECT_TRUE(frameStore.StoreFrames({}).ok());  // nothing to store, nothing touched

    // Processing then has no frames to read.
    std::vector<nv::Image> list = markerFrames(2);
    // Nothing could be stored, so processing finds no frames and returns NotFound.
    EXPECT_EQ(frameStore.ProcessFrames(list, "", 3, 0).code(), nv::ErrorCode::NotFound);
}

TEST_F(FrameStoreTest, AStopAskedByTheStepLeavesTheListUnchanged) {
    frameStore.SaveImageArrayToFile(markerFrames(3));
    std::vector<nv::Image> list = {nv::Image(), nv::Image(), nv::Image()};
    int told = 0;
    // The callback is told (done, 3) after each frame. Returning false at done = 2 stops the run
    // with Cancelled after two calls, and the list keeps its null images; no partial result is
    // written into it.
    const nv::Status outcome = frameStore.ProcessFrames(list, "", 0, 0, [&told](int done, int total) {
        EXPECT_EQ(total, 3);
        EXPECT_EQ(done, ++told);
        return done < 2;
    });
    EXPECT_EQ(outcome.code(), nv::ErrorCode::Cancelled);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(list, (std::vector<nv::Image>{nv::Image(), nv::Image(), nv::Image()}));
}

TEST_F(FrameStoreTest, RotationKeepsUprightListsAndTurnsTheOthers) {
    nv::PixelBuffer wide(3, 2);
    // Byte 1 (red) takes k = 0, 4, ..., 20, giving every pixel a distinct value, so any turn
    // changes the bytes.
    for (std::size_t k = 0; k < wide.size(); k += 4) wide.bytes[k] = 255, wide.bytes[k + 1] = static_cast<std::uint8_t>(k);
    const std::vector<nv::Image> list = {nv::Image(wide), nv::Image(wide)};
    for (int o : {0, 1, 5, 6}) EXPECT_EQ(CNVGifPublicClass::RotateImageArrayWithOrientation(list, o), list) << o;
    // Orientation 2 must keep the 3-pixel width while 3 and 4 must give width 2; every turned
    // frame must differ from the original.
    for (int o : {2, 3, 4}) {
        auto turned = CNVGifPublicClass::RotateImageArrayWithOrientation(list, o);
        ASSERT_EQ(turned.size(), 2u);
        EXPECT_EQ(turned[1].width(), o == 2 ? 3 : 2) << o;
        EXPECT_NE(turned[0], list[0]) << o;
    }
}

// Components compare as integers, not text, so "6.10" is later than "6.9". Equal versions count as
// later, and "6.0.1" is later than "6.0" but not the other way round.
TEST(VersionGate, ComparesDottedComponentsAsIntegers) {
    struct Case { const char* system; const char* wanted; bool later; };
    for (const Case& c : {Case{"6.1", "6.0", true}, Case{"7", "6.0", true}, Case{"5.1.1", "6.0", false},
                          Case{"6.0", "6.0", true}, Case{"6.0.1", "6.0", true}, Case{"6.0", "6.0.1", false},
                          Case{"10.0", "9.3", true}, Case{"4.0", "4.1", false}, Case{"4.1", "4.1", true},
                          Case{"6.10", "6.9", true}, Case{"", "6.0", true}, Case{"6.0", "7", true},
                          Case{"17.0", "6.0", true}}) {
        EXPECT_EQ(CNVGifPublicClass::versionIsLaterThan(c.system, c.wanted), c.later) << c.system << " vs " << c.wanted;
    }
}

// Before 6.0 access is allowed with no alert, even for status 2. From 6.0 on, status 2 and status
// 1 are refused, each with its own message, and statuses 0 and 3 are allowed. With the alert flag
// false, a refusal stays silent. AlbumAccess must give the same verdict as a Status, with code
// Denied and the same text.
TEST_F(FrameStoreTest, AlbumPermissionFollowsVersionAndStatus) {
    const std::string denied = "请在“系统设置——隐私——照片”中开启NuvatGIF的权限";
    const std::string restricted = "请检查系统设置，是否开启了“访问限制”功能，并解除限制";
    struct Case { const char* version; int status; bool alert; bool allowed; std::string message; };
    for (const Case& c : {Case{"5.1", 2, true, true, ""}, Case{"6.0", 2, true, false, denied},
                          Case{"7.1", 1, true, false, restricted}, Case{"7.1", 2, false, false, ""},
                          Case{"7.1", 0, true, true, ""}, Case{"7.1", 3, true, true, ""}}) {
        SCOPED_TRACE(testing::Message() << c.version << " status " << c.status);
        alerts.clear();
        const CNVGifPublicClass gate = album(c.version, c.status);
        EXPECT_EQ(gate.isAuthoriedAccessAlbumWithAlertView(c.alert), c.allowed);
        if (c.message.empty()) EXPECT_TRUE(alerts.empty());
        else EXPECT_EQ(alerts, (std::vector<Alert>{{"无访问权限", c.message}}));
        // The same answer as a value, with the text for the user and the kind of failure.
        const nv::Status access = gate.AlbumAccess();
        EXPECT_EQ(access.ok(), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(access.code(), nv::ErrorCode::Denied);
            EXPECT_EQ(access.error(), c.status == 2 ? denied : restricted);
        }
    }
}

TEST_F(FrameStoreTest, AlbumSavesCopyTheBytesUnderNewNames) {
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0, 1, 2, 3};
    const std::vector<std::uint8_t> other = {'G', 'I', 'F', '8', '9', 'a', 9, 9};
    std::vector<fs::path> saved;
    // Runs in the save callback and records the path each save reports, failing the test if a save
    // reports an error.
    auto record = [&](const nv::Result<fs::path>& r) {
        ASSERT_TRUE(r) << r.error();
        saved.push_back(*r);
    };
    const CNVGifPublicClass modern = album();
    ASSERT_TRUE(modern.saveGifToUserAlbum(gif, record));
    ASSERT_TRUE(modern.saveGifToUserAlbum(other, record));
    ASSERT_TRUE(modern.saveGifToUserAlbum(gif));
    const nv::Result<fs::path> direct = modern.SaveToAlbum(other);
    ASSERT_TRUE(direct) << direct.error();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_NE(saved[0], saved[1]);
    EXPECT_NE(*direct, saved[1]);
    EXPECT_EQ(saved[0].parent_path(), home.album());
    EXPECT_EQ(nv::test::readAll(saved[0]), gif);
    EXPECT_EQ(nv::test::readAll(saved[1]), other);
    EXPECT_EQ(nv::test::readAll(*direct), other);
    // Four saves made four distinct files, each holding exactly the bytes given; the saves with no
    // callback wrote files as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(home.album()), fs::directory_iterator()), 4);
    EXPECT_TRUE(alerts.empty());

    // Before 4.1 nothing is written.
    const CNVGifPublicClass old = album("4.0");
    // At version 4.0 both save calls must fail and the album must still hold four files.
    EXPECT_FALSE(old.saveGifToUserAlbum(gif));
    EXPECT_FALSE(old.SaveToAlbum(gif));
    EXPECT_EQ(std::distance(fs::directory_iterator(home.album()), fs::directory_iterator()), 4);
}

TEST_F(FrameStoreTest, FailedAlbumWriteGivesTheReasonAndAlertsFromSixOn) {
    writeBytes(dir / "album-file", {1});
    const nv::AppHome blocked(dir / "home", dir / "album-file");  // not a folder
    auto record = [this](const std::string& title, const std::string& message) { alerts.push_back({title, message}); };

    // The album path is a regular file. SaveToAlbum must fail with Io and name that path in its
    // reason.
    const nv::Result<fs::path> saved = CNVGifPublicClass(blocked).SaveToAlbum({'G'});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.code(), nv::ErrorCode::Io);
    EXPECT_NE(saved.error().find((dir / "album-file").string()), std::string::npos) << saved.error();

    // Alerting with the default settings still returns true and raises one alert whose message is
    // exactly the reason SaveToAlbum gave.
    ASSERT_TRUE(CNVGifPublicClass(blocked, {}, record).saveGifToUserAlbum({'G'}));
    EXPECT_EQ(alerts, (std::vector<Alert>{{"保存失败", saved.error()}}));

    alerts.clear();
    EXPECT_TRUE(CNVGifPublicClass(blocked, {"5.1"}, record).saveGifToUserAlbum({'G'}));  // no handler before 6.0
    EXPECT_TRUE(alerts.empty());
}

TEST_F(FrameStoreTest, AlertsCarryTheProductTitleOrTheGivenOne) {
    const CNVGifPublicClass shown = album();
    // The one-argument form uses the fixed product title, while the two-argument form keeps the
    // title it is given.
    shown.ShowAlertViewWithString("已保存");
    shown.ShowAlertView("提示", "内容");
    EXPECT_EQ(alerts, (std::vector<Alert>{{"NuvatGIF", "已保存"}, {"提示", "内容"}}));
}

// Each bundled overlay must load Ok with at least four frames of 240 * 240 * 4 bytes. Its colour
// bytes must be premultiplied, never above their pixel's alpha, and frames 0 and 1 must differ.
TEST(BundledOverlays, EveryOverlayReadsAsSeveralFramesOfTheFrameSize) {
    for (const char* name : {"overlay_film.gifbk", "overlay_hearts.gifbk", "overlay_snow.gifbk", "overlay_polaroid.gifbk"}) {
        SCOPED_TRACE(name);
        nv::OverlayFrames overlay;
        ASSERT_EQ(nv::readOverlayFile(nv::resourcePath(name), overlay), nv::OverlayLoad::Ok);
        EXPECT_GE(overlay.count, 4);
        EXPECT_EQ(overlay.frameBytes, 240u * 240u * 4u);
        // Premultiplied: no colour byte above its alpha; and the frames really move.
        bool premultiplied = true;
        for (std::size_t k = 0; k < overlay.pixels.size(); k += 4)
            for (int c = 1; c < 4; ++c) premultiplied = premultiplied && overlay.pixels[k + c] <= overlay.pixels[k];
        EXPECT_TRUE(premultiplied);
        EXPECT_FALSE(std::equal(overlay.frame(0).begin(), overlay.frame(0).end(), overlay.frame(1).begin()));
    }
}

TEST_F(FrameStoreTest, CatalogueEffectIsAppliedBeforeTheOverlay) {
    // Effect 3 (black and white) needs no artwork; a half-transparent overlay frame goes on top.
    const int effect = 3;
    std::vector<nv::Image> frames = {nv::Image(nv::test::patternBuffer(240, 240, 7)),
                                     nv::Image(nv::test::patternBuffer(240, 240, 8))};
    frameStore.SaveImageArrayToFile(frames);
    nv::PixelBuffer over(240, 240);
    for (std::size_t k = 0; k < over.size(); k += 4) over.bytes[k] = 128, over.bytes[k + 1] = 128;
    putOverlay("half.gifbk", {over});

    std::vector<nv::Image> list = frames;
    frameStore.ImageArrayEffectProcess(list, "half.gifbk", effect, 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        nv::PixelBuffer expected = frames[i].toBuffer();
        // The effect is applied to a copy of the stored frame first; the overlay is then blended
        // on top of the effect's output, which is the order the store must reproduce.
        CGifEffect::EffectProcess(expected.data(), 240, 240, effect);
        ASSERT_NE(nv::Image(expected), frames[i]);  // the effect does change the frame
        // The overlay alpha 128 scaled as in the blend test: a = float(128 * 0.0039215), about
        // 0.50195. For a frame red byte of 100 the expected value is int(0.50195 * 128 + 100 *
        // 0.49805) = int(114.05) = 114. Green and blue have overlay 0, so they are only darkened.
        const float a = static_cast<float>(128 * 0.0039215);
        for (std::size_t k = 0; k < expected.size(); k += 4)
            for (int c = 1; c < 4; ++c)
                expected.bytes[k + c] = static_cast<std::uint8_t>(double(a) * over.bytes[k + c] +
                                                                  expected.bytes[k + c] * (1.0 - double(a)));
        EXPECT_EQ(list[i], nv::Image(expected)) << "frame " << i;
    }
}

TEST(SharedLibrary, UsesTheHomeChosenBeforeFirstUse) {
    TempDir dir;
    const nv::AppHome home(dir / "home", dir / "album");
    // Choosing the home before the first sharedManager call must succeed. The manager is then a
    // single object whose library folder is the home's gif library and which has created
    // gifFilesList.plist there. A later attempt to choose another home must fail.
    ASSERT_TRUE(GifManager::setSharedHome(home));
    GifManager& store = GifManager::sharedManager();
    EXPECT_EQ(&store, &GifManager::sharedManager());
    EXPECT_EQ(store.libraryFolder(), home.gifLibrary());
    EXPECT_TRUE(fs::exists(home.gifLibrary() / "gifFilesList.plist"));
    EXPECT_FALSE(GifManager::setSharedHome(nv::AppHome(dir / "other")));
}

TEST_F(FrameStoreTest, StoresAreObjectsOfTheirHomeAndFolderAndDoNotMeet) {
    // Two stores (another home, a run-private folder) beside the home's own: each reads back
    // only its own frames.
    const nv::AppHome other{dir / "other", dir / "album"};
    // The three stores write to the home's default folder, another home's folder, and a named
    // folder under the home. Each tempTotal must hold its own count, 2, 3 or 4.
    const nv::FrameStore elsewhere(other), privateRun(home, "nvgif-run");
    frameStore.SaveImageArrayToFile(markerFrames(2));
    elsewhere.SaveImageArrayToFile(markerFrames(3));
    privateRun.SaveImageArrayToFile(markerFrames(4));
    EXPECT_EQ(frameStore.folder(), store);
    EXPECT_EQ(elsewhere.folder(), other.tmp() / "nvgif");
    EXPECT_EQ(nv::test::readAll(store / "tempTotal"), int32le(2));
    EXPECT_EQ(nv::test::readAll(elsewhere.folder() / "tempTotal"), int32le(3));
    EXPECT_EQ(nv::test::readAll(privateRun.folder() / "tempTotal"), int32le(4));

    const std::vector<nv::Image> frames = markerFrames(4);
    std::vector<nv::Image> list = frames;
    // Reverse processing must read privateRun's own four files, and must create no cache file in
    // the home's default folder.
    privateRun.ImageArrayEffectProcess(list, "", 0, 1);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(pixelAt(list[0], 0, 0), pixelAt(frames[3], 0, 0));  // reverse order from its own files
    EXPECT_FALSE(fs::exists(store / "tempImage0-0"));
}
