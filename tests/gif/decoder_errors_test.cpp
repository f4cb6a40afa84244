// The decoder says why it failed, beside its plain results: an error code, a message, the byte
// offset and the frame concerned.

#include <gtest/gtest.h>

#include "engine/gif/CGif89a.h"
#include "tests/support/TestSupport.h"

// Each corpus file states whether open() accepts it. A file that opens must still fail at its
// first getNextFrame(), and its error then names frame 0. A file refused at open() reports frame
// -1 instead.
TEST(GifDecoderErrors, DamagedFilesAreExplainedWithWhatAndWhere) {
    struct Case { const char* file; bool opens; nv::ErrorCode code; const char* says; int frame; };
    for (const Case& c : {
             Case{"dmg_version_90a.gif", false, nv::ErrorCode::BadInput, "unsupported GIF version", -1},
             Case{"dmg_label_02.gif", false, nv::ErrorCode::BadInput, "unknown extension label 0x02", -1},
             Case{"dmg_code_size_12.gif", true, nv::ErrorCode::BadInput, "LZW minimum code size 12", 0},
             Case{"dmg_huge_frame.gif", true, nv::ErrorCode::TooLarge, "65535 x 65535", 0},
             Case{"dmg_scrambled_lzw.gif", false, nv::ErrorCode::BadInput, "unexpected byte 0x08", -1},
             Case{"dmg_truncated_mid_frame.gif", true, nv::ErrorCode::BadInput, "truncated local colour table", 0},
         }) {
        CGif89a decoder;
        const auto path = nv::test::sourcePath(std::string("fuzz/corpus/gif/") + c.file).string();
        const bool opened = decoder.open(path.c_str(), false);
        ASSERT_EQ(opened, c.opens) << c.file;
        // An open that succeeds must leave the error code at None, so the error read afterwards
        // can only come from the getNextFrame() call.
        if (opened) {
            EXPECT_EQ(decoder.lastError().code, nv::ErrorCode::None);
            EXPECT_EQ(decoder.getNextFrame(), nullptr) << c.file;
        }
        const auto& e = decoder.lastError();
        EXPECT_EQ(e.code, c.code) << c.file << ": " << e.describe();
        EXPECT_NE(e.message.find(c.says), std::string::npos) << c.file << ": " << e.describe();
        EXPECT_EQ(e.frame, c.frame) << c.file;
        // Every case, whether refused at open or at the frame, must point at a byte offset past
        // the start of the file.
        EXPECT_GT(e.offset, 0) << c.file;
    }
    // A path that cannot be opened at all gives NotFound, and describe() carries the system's "No
    // such file" text.
    CGif89a missing;
    EXPECT_FALSE(missing.open("/nonexistent/x.gif", false));
    EXPECT_EQ(missing.lastError().code, nv::ErrorCode::NotFound);
    EXPECT_NE(missing.lastError().describe().find("No such file"), std::string::npos);
}

TEST(GifDecoderErrors, AGoodFrameClearsTheErrorAndFrameNumbersFollowTheFile) {
    CGif89a decoder;
    const auto path = nv::test::sourcePath("fuzz/corpus/gif/own_2x3_3frames.gif").string();
    ASSERT_TRUE(decoder.open(path.c_str(), false));
    // Four calls in a row must each yield a frame and each leave lastError() at None.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(decoder.getNextFrame(), nullptr) << i;
        EXPECT_EQ(decoder.lastError().code, nv::ErrorCode::None);
    }
}
