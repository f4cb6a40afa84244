// Errors, image and frame files, the image type, the app home and property lists.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "engine/core/AppHome.h"
#include "engine/core/FileUtil.h"
#include "engine/core/FrameFile.h"
#include "engine/core/ImageFile.h"
#include "engine/core/PropertyList.h"
#include "engine/core/Resources.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using nv::test::TempDir;

// Each case pairs a width and height with whether a size should come back. 32768 x 32768 is
// accepted, but a side of 32769 is refused even with a height of 1, and 2^40 x 2^40 is refused
// rather than wrapped round.
TEST(CheckedBufferSize, RefusesNonPositiveHugeAndOverflowingSizes) {
    struct Case { long long w, h; bool ok; };
    for (const Case& c : {Case{1, 1, true}, Case{240, 240, true}, Case{0, 5, false}, Case{5, -1, false},
                          Case{1 << 15, 1 << 15, true}, Case{(1 << 15) + 1, 1, false},
                          Case{1LL << 40, 1LL << 40, false}}) {
        EXPECT_EQ(nv::checkedBufferSize(c.w, c.h).has_value(), c.ok) << c.w << "x" << c.h;
    }
    // At four bytes a pixel, 240 x 240 = 57600 pixels gives 230400 bytes.
    EXPECT_EQ(*nv::checkedBufferSize(240, 240), 230400u);
}

TEST(Image, TakeBufferMovesUnsharedPixelsAndCopiesSharedOnes) {
    nv::PixelBuffer buffer(3, 2);
    buffer.bytes[5] = 77;
    // The address of the storage is kept so that a move can be told from a copy by pointer
    // identity.
    const std::uint8_t* storage = buffer.data();
    nv::Image alone(std::move(buffer));
    nv::PixelBuffer taken = std::move(alone).takeBuffer();
    EXPECT_EQ(taken.data(), storage);  // no copy
    EXPECT_TRUE(alone.isNull());

    nv::Image shared(std::move(taken));
    // A second holder makes the pixels shared, so takeBuffer must copy them rather than take them
    // from under this holder.
    const nv::Image other = shared;
    nv::PixelBuffer copy = std::move(shared).takeBuffer();
    EXPECT_NE(copy.data(), other.argb());
    copy.bytes[5] = 1;
    // The copy was changed at index 5, yet the other holder still reads 77 there.
    EXPECT_EQ(other.argb()[5], 77);  // the other holder keeps its pixels
    EXPECT_EQ(copy.width, 3);
    // Taking the buffer of a null image gives a null buffer, not a failure.
    EXPECT_TRUE(std::move(nv::Image()).takeBuffer().isNull());
}

TEST(ImageFile, PngRoundTripIsExactForOpaqueAndPremultipliesAlpha) {
    TempDir dir;
    nv::PixelBuffer b = nv::test::patternBuffer(7, 5);
    // The pixel at column 3, row 2 gets the bytes 128, 100, 50 and 0, and it must come back equal
    // like the opaque pattern pixels around it.
    b.pixel(3, 2)[0] = 128;  // one translucent pixel, colour premultiplied below
    b.pixel(3, 2)[1] = 100;
    b.pixel(3, 2)[2] = 50;
    b.pixel(3, 2)[3] = 0;
    nv::Image img(b);
    ASSERT_TRUE(nv::savePng(img, dir / "a.png"));
    auto back = nv::loadImageFile(dir / "a.png");
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(back->width(), 7);
    ASSERT_EQ(back->height(), 5);
    // The comparison covers every pixel byte, so any loss in saving or loading fails here.
    EXPECT_EQ(*back, img);
}

TEST(ImageFile, BadFilesGiveOneLineErrors) {
    TempDir dir;
    // Each way a picture can fail is covered: a missing file, text behind a picture extension, and
    // an empty file.
    std::ofstream(dir / "junk.jpg") << "this is not a picture";
    std::ofstream(dir / "empty.png");
    for (const char* name : {"missing.jpg", "junk.jpg", "empty.png"}) {
        auto r = nv::loadImageFile(dir / name);
        ASSERT_FALSE(r) << name;
        // The error must name the file and fit on a single line.
        EXPECT_NE(r.error().find(name), std::string::npos) << r.error();
        EXPECT_EQ(r.error().find('\n'), std::string::npos);
    }
    EXPECT_FALSE(nv::loadImageFile(dir.path()));  // a directory
}

TEST(Errors, AFailureKeepsItsKindAndTheSystemsReasonFromLayerToLayer) {
    // The system's text for ENOSPC is added after the file name and the given message.
    const nv::Status full = nv::ioFailure("out.gif", "cannot write", ENOSPC);
    EXPECT_EQ(full.code(), nv::ErrorCode::Io);
    EXPECT_EQ(full.error(), "out.gif: cannot write: No space left on device");
    // Passed on as a Result, the kind and the text stay; a success passed on by mistake is
    // still a failure.
    const nv::Result<int> passed = nv::Result<int>::failure(full);
    EXPECT_EQ(passed.code(), nv::ErrorCode::Io);
    EXPECT_EQ(passed.error(), full.error());
    // Passing on a success as a failure still gives a failure, of the general Failed kind.
    EXPECT_EQ(nv::Result<int>::failure(nv::Status()).code(), nv::ErrorCode::Failed);
    // The one-line description: the message, else what the kind means.
    EXPECT_EQ(nv::describe(full), full.error());
    EXPECT_EQ(nv::describe(nv::Status()), "no error");
    // With an empty message, the description falls back to what the Denied kind means.
    EXPECT_EQ(nv::describe(nv::Status::failure(nv::ErrorCode::Denied, "")), "access denied");
    EXPECT_EQ(nv::describe(nv::Result<int>(3)), "no error");
}

TEST(FrameFile, FailuresSayWhatKindAndWhy) {
    TempDir dir;
    nv::PixelBuffer pixels(2, 1);
    // The parent folder does not exist, so the system's reason for the failed open must reach the
    // message.
    const nv::Status unwritable = nv::writeFrameFile(dir / "missing" / "f", pixels);
    EXPECT_EQ(unwritable.code(), nv::ErrorCode::Io);
    EXPECT_NE(unwritable.error().find("No such file or directory"), std::string::npos) << unwritable.error();
    // An empty buffer is refused before any file is created, which the NotFound read on the next
    // line confirms.
    EXPECT_EQ(nv::writeFrameFile(dir / "f", nv::PixelBuffer()).code(), nv::ErrorCode::InvalidArgument);
    EXPECT_EQ(nv::readFrameFile(dir / "f").code(), nv::ErrorCode::NotFound);  // nothing was written
    // Three bytes stand for a frame file cut short.
    std::ofstream(dir / "torn") << "abc";
    EXPECT_EQ(nv::readFrameFile(dir / "torn").code(), nv::ErrorCode::BadInput);
    ASSERT_TRUE(nv::writeFrameFile(dir / "f", pixels));
    // A 2 x 1 frame read back as 3 x 1 is refused as bad input.
    EXPECT_EQ(nv::readFrameFile(dir / "f", 3, 1).code(), nv::ErrorCode::BadInput);
}

TEST(AppHome, LayoutHasPrivateTmpAndDocumentFolders) {
    TempDir dir;
    nv::AppHome home(dir / "home");
    ASSERT_TRUE(home.ensureLayout());
    EXPECT_TRUE(fs::is_directory(home.gifLibrary()));
    EXPECT_TRUE(fs::is_directory(home.preferences()));
    struct stat st {};
    ASSERT_EQ(::stat(home.tmp().c_str(), &st), 0);
    // Only the owner may read, write or enter the tmp folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(nv::AppHome::resolve(dir / "x").root(), fs::absolute(dir / "x"));
}

TEST(PropertyList, WritesXmlAtomicallyAndRejectsNonPlists) {
    TempDir dir;
    nv::PlistPtr dict(plist_new_dict());
    plist_dict_set_item(dict.get(), "name", plist_new_string("1700000000"));
    plist_dict_set_item(dict.get(), "size", plist_new_uint(220));
    ASSERT_TRUE(nv::savePlistXmlAtomic(dir / "a.plist", dict.get()));
    auto back = nv::loadPlistFile(dir / "a.plist");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(nv::plistDictString(back->get(), "name"), "1700000000");
    EXPECT_EQ(nv::plistDictInt(back->get(), "size"), 220);
    // A key that holds an integer gives no string value.
    EXPECT_FALSE(nv::plistDictString(back->get(), "size"));
    std::ofstream(dir / "bad.plist") << "not a plist at all";
    EXPECT_FALSE(nv::loadPlistFile(dir / "bad.plist"));
    EXPECT_FALSE(nv::loadPlistFile(dir / "none.plist"));
    // No temporary files are left beside the target.
    int files = 0;
    for (auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
    // Only a.plist and bad.plist are regular files, so the atomic save left no temporary file
    // behind.
    EXPECT_EQ(files, 2);
}

TEST(Resources, NamesThatLeaveTheBundleAreRefused) {
    // An empty name, a parent reference, a separator or an absolute path each gives an empty path.
    for (const char* bad : {"", "..", "../x.jpg", "a/b.png", "/etc/passwd"}) EXPECT_TRUE(nv::resourcePath(bad).empty()) << bad;
    // A plain file name resolves to a path ending in that same name.
    EXPECT_EQ(nv::resourcePath("nvpz_lomo4.jpg").filename(), "nvpz_lomo4.jpg");
}
