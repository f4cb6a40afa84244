// The encoder's picture stream: pictures come out in order, each once, however the reading is
// shared between its helper thread and the caller, and an unreadable picture ends the stream.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "cli/Inputs.h"
#include "engine/core/Image.h"
#include "engine/core/ImageFile.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Picture k is 10 + k pixels wide, so the width says which file was read; `bad` files hold
// text instead.
std::vector<fs::path> writePictures(const nv::test::TempDir& dir, int count, const std::vector<int>& bad) {
    std::vector<fs::path> files;
    for (int k = 0; k < count; ++k) {
        const fs::path path = dir / ("p" + std::to_string(k) + ".png");
        std::ofstream out(path, std::ios::binary);
        if (std::find(bad.begin(), bad.end(), k) != bad.end()) {
            out << "not a picture";
        } else {
            auto png = nv::encodePng(nv::Image(nv::test::patternBuffer(10 + k, 6, static_cast<unsigned>(k))));
            EXPECT_TRUE(png) << png.error();
            if (png) out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        }
        files.push_back(path);
    }
    return files;
}

TEST(PictureStream, HandsOverEveryPictureInOrderUntilTheFirstUnreadable) {
    struct Case {
        int count;
        std::vector<int> bad;
        std::size_t ahead;
    };
    const Case cases[] = {
        {7, {}, 1}, {7, {}, 3}, {2, {}, 4},    // all readable
        {5, {0}, 2}, {6, {2, 4}, 3}, {4, {3}, 1},  // the first unreadable ends the stream
    };
    for (const Case& c : cases) {
        nv::test::TempDir dir;
        nv::cli::PictureStream stream(writePictures(dir, c.count, c.bad), c.ahead);
        ASSERT_EQ(stream.size(), static_cast<std::size_t>(c.count));
        const int firstBad = c.bad.empty() ? c.count : c.bad.front();
        const std::string what = std::to_string(c.count) + " pictures, ahead " + std::to_string(c.ahead);
        for (int k = 0; k < c.count; ++k) {
            auto picture = stream.Take(static_cast<std::size_t>(k));
            if (k < firstBad) {
                ASSERT_TRUE(picture) << what << ", picture " << k << ": " << picture.error();
                EXPECT_EQ(picture->width(), 10 + k) << what;
            } else {
                ASSERT_FALSE(picture) << what << ", picture " << k;
                if (k == firstBad + 1) {
                    EXPECT_NE(picture.error().find("after an unreadable one"), std::string::npos) << picture.error();
                }
            }
        }
        EXPECT_FALSE(stream.Take(static_cast<std::size_t>(c.count)));
    }
}

}  // namespace
