/*
 * Tests nearest-neighbour resampling. Resample handles four-byte pixels with method 1, and
 * RampleBit handles any number of bytes per pixel. Each source pixel is stamped with its own
 * index, so sourcePixels can read back which source pixel every output came from and catch any
 * mixing of bytes between pixels. Both functions take the buffer by address; the result is read
 * through that same pointer and released with FreeBuffer. A second test checks that calls that do
 * nothing leave both the pointer and the contents as they were.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/filters/Resample.h"

namespace {

// A buffer from SFDSP's allocator whose pixel i holds bytes (i, i, ..) for `bpp` bytes.
unsigned char* numberedPixels(int count, int bpp) {
    // Byte c of pixel i holds i * 4 + c. With at most 35 pixels here the largest value is 143, so
    // no byte wraps.
    unsigned char* b = SFDSP::AllocBuffer(static_cast<std::size_t>(count) * bpp);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < bpp; ++c) b[i * bpp + c] = static_cast<unsigned char>(i * 4 + c);
    return b;
}

// Which source pixel each output pixel came from.
std::vector<int> sourcePixels(const unsigned char* b, int count, int bpp) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        // Dividing by 4 recovers the index, e.g. 41 gives source pixel 10. The remaining bytes
        // must match that pixel exactly.
        const int src = b[i * bpp] / 4;
        for (int c = 0; c < bpp; ++c) EXPECT_EQ(b[i * bpp + c], static_cast<unsigned char>(src * 4 + c));
        out.push_back(src);
    }
    return out;
}

struct ResampleCase {
    int oldW, oldH, newW, newH, bpp;
    std::vector<int> expected;  // source pixel index of every output pixel, row by row
};

TEST(Resample, NearestNeighbourPicksTruncatedPositions) {
    // Every expected list follows floor(i * old / new) on each axis. For example, 3 to 7 gives
    // 0,0,0,1,1,2,2, and 5 to 3 gives 0,1,3.
    const ResampleCase cases[] = {
        {4, 4, 2, 2, 4, {0, 2, 8, 10}},  // pixels (0,0), (2,0), (0,2), (2,2)
        {2, 2, 4, 4, 4, {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 3, 3, 2, 2, 3, 3}},
        {3, 1, 7, 1, 4, {0, 0, 0, 1, 1, 2, 2}},
        {5, 1, 3, 1, 4, {0, 1, 3}},
        {1, 3, 2, 2, 4, {0, 0, 1, 1}},
        {5, 1, 3, 1, 3, {0, 1, 3}},
        {2, 2, 1, 4, 1, {0, 0, 2, 2}},
    };
    for (const ResampleCase& k : cases) {
        unsigned char* buf = numberedPixels(k.oldW * k.oldH, k.bpp);
        // Four-byte cases go through Resample with method 1, and the others through RampleBit with
        // their own byte count.
        if (k.bpp == 4) {
            SFDSP::Resample(k.newW, k.newH, 1, &buf, k.oldW, k.oldH);
        } else {
            SFDSP::RampleBit(k.newW, k.newH, &buf, k.oldW, k.oldH, k.bpp);
        }
        EXPECT_EQ(sourcePixels(buf, k.newW * k.newH, k.bpp), k.expected)
            << k.oldW << "x" << k.oldH << " -> " << k.newW << "x" << k.newH << " bpp " << k.bpp;
        SFDSP::FreeBuffer(buf);
    }
}

// The same 7x5 to 11x3 resize done both ways must give identical bytes.
TEST(Resample, RampleBitWithFourBytesMatchesResample) {
    unsigned char* a = numberedPixels(35, 4);
    unsigned char* b = numberedPixels(35, 4);
    SFDSP::Resample(11, 3, 1, &a, 7, 5);
    SFDSP::RampleBit(11, 3, &b, 7, 5, 4);
    EXPECT_EQ(std::memcmp(a, b, 11 * 3 * 4), 0);
    SFDSP::FreeBuffer(a);
    SFDSP::FreeBuffer(b);
}

TEST(Resample, CallsThatDoNothingKeepTheBuffer) {
    struct Case { int newW, newH, method, oldW; long oldH; int bpp; };
    const Case cases[] = {
        {4, 3, 1, 4, 3, 4},   // same size
        {0, 3, 1, 4, 3, 4},   // new width 0
        {2, 0, 1, 4, 3, 4},   // new height 0
        {-2, 3, 1, 4, 3, 4},  // negative
        {2, 2, 2, 4, 3, 4},   // unknown method
        {2, 2, 1, 0, 3, 4},   // bad old size
        {2, 2, 1, 4, 3, 0},   // no bytes a pixel (RampleBit)
        {1 << 20, 1 << 20, 1, 4, 3, 4},  // new size too large to allocate safely
    };
    for (const Case& k : cases) {
        unsigned char* buf = numberedPixels(12, 4);
        unsigned char* const before = buf;
        // A byte count of 0 can only be passed to RampleBit. Every other case also runs RampleBit
        // with the same sizes, with 0 bytes per pixel for the unknown method, and it must leave
        // the pointer unchanged as well.
        if (k.bpp == 0) {
            SFDSP::RampleBit(k.newW, k.newH, &buf, k.oldW, k.oldH, k.bpp);
        } else {
            SFDSP::Resample(k.newW, k.newH, k.method, &buf, k.oldW, k.oldH);
            unsigned char* again = buf;
            SFDSP::RampleBit(k.newW, k.newH, &again, k.oldW, k.oldH, k.method == 1 ? 4 : 0);
            EXPECT_EQ(again, before);
        }
        EXPECT_EQ(buf, before) << k.newW << "x" << k.newH << " method " << k.method;
        // The pointer must be unchanged and every pixel must still carry its own index, with the
        // last one still 11.
        EXPECT_EQ(sourcePixels(buf, 12, 4).back(), 11);
        SFDSP::FreeBuffer(buf);
    }
    unsigned char* none = nullptr;
    // A null buffer stays null, and a null address must not crash either function.
    SFDSP::Resample(2, 2, 1, &none, 4, 4);
    SFDSP::RampleBit(2, 2, &none, 4, 4, 4);
    EXPECT_EQ(none, nullptr);
    SFDSP::Resample(2, 2, 1, nullptr, 4, 4);
    SFDSP::RampleBit(2, 2, nullptr, 4, 4, 4);
}

}  // namespace
