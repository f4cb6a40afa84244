/*
 * Tests the blur entry points through behaviour you can check from outside. It covers the
 * coefficient structure from find_constants, uniform images, a step edge, how each radius acts
 * along its own axis, and radii below two. For the shared GaussianBlurFilterUtil instance it
 * covers input rejection, skipped passes, fresh coefficients for a column-only call and one
 * instance across threads. runBlur (equal radii) and blurred (separate radii) dispatch to the
 * variants so that a single loop can drive them all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/filters/Blurs.h"
#include "engine/filters/GaussianBlurFilterUtil.h"
#include "tests/filters/FilterTestUtil.h"

using nv::test::Bytes;

namespace {

// Six five-element arrays in the order find_constants fills them; the empty braces zero them
// first.
struct Coefficients {
    double n_p[5], n_m[5], d_p[5], d_m[5], bd_p[5], bd_m[5];
};

Coefficients constantsFor(double sigma) {
    Coefficients c{};
    SFDSP::find_constants(c.n_p, c.n_m, c.d_p, c.d_m, c.bd_p, c.bd_m, sigma);
    return c;
}

double sum5(const double* a) { return a[0] + a[1] + a[2] + a[3] + a[4]; }

TEST(GaussCoefficients, StructureAndSlightlyAboveUnitGain) {
    // sigma of the effects' radius 6 (size 7). A constant line settles at the constant times
    // (sum n_p + sum n_m) / (1 + sum d_p), a gain a little above 1.
    const Coefficients c = constantsFor(std::sqrt(49.0 / 11.082527090316852));
    // Exact comparisons: these terms must be exactly zero, and the anti-causal numerators must be
    // derived from the causal ones with the same double rounding.
    EXPECT_EQ(c.n_p[4], 0.0);
    EXPECT_EQ(c.d_p[0], 0.0);
    EXPECT_EQ(c.n_m[0], 0.0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c.d_m[i], c.d_p[i]);
        if (i > 0) {
            EXPECT_EQ(c.n_m[i], c.n_p[i] - c.d_p[i] * c.n_p[0]);
        }
    }
    // A constant input c settles at c times this gain. The checks pin it between 1.0001 and
    // 1.0002, so, for example, 128 comes out near 128.02, which truncates back to 128.
    const double gain = (sum5(c.n_p) + sum5(c.n_m)) / (1.0 + sum5(c.d_p));
    EXPECT_GT(gain, 1.0);
    EXPECT_NEAR(gain, 1.00015, 5e-5);
}

// The three blurs as one callable each, on a pixel buffer or a one-byte plane.
enum class Variant { WithOne, Image, Util };

// The SFDSP variants take int radii, so a radius such as 3.9 truncates to 3. The Util path keeps
// doubles and uses a row stride of 4 * w. A failed ASSERT_EQ here returns only from runBlur, not
// from the calling test.
void runBlur(Variant v, Bytes& img, int w, int h, double radius) {
    switch (v) {
        case Variant::WithOne:
            SFDSP::GaussIIRBlurWithOne(img.data(), w, h, static_cast<int>(radius), static_cast<int>(radius));
            break;
        case Variant::Image:
            SFDSP::GaussIIRBlurImage(img.data(), static_cast<int>(radius), static_cast<int>(radius), w, h);
            break;
        case Variant::Util:
            ASSERT_EQ(GaussianBlurFilterUtil::GetInst()->CreateBlurEffect(img.data(), w, h, 4 * w, radius, radius), 1);
            break;
    }
}

TEST(GaussBlurs, UniformImageIsUnchanged) {
    struct Case { Variant v; double radius; };
    // Radii 0 and 1 go through the size-3 path, and 255 is the largest radius the identity test's
    // reference leaves unclamped.
    const Case cases[] = {{Variant::WithOne, 20}, {Variant::WithOne, 1}, {Variant::Image, 6},
                          {Variant::Image, 0},    {Variant::Util, 3.0},  {Variant::Util, 255.0}};
    struct Size { int w, h; };
    for (const Case& k : cases)
        for (const Size s : {Size{1, 1}, Size{3, 2}, Size{64, 48}})
            for (int value : {0, 1, 128, 254, 255}) {
                const auto b = static_cast<std::uint8_t>(value);
                // WithOne gets a plane of one byte per pixel. The others get four-byte pixels with
                // 77 in byte 0 and the test value in bytes 1 to 3. Values 0 and 255 push a gain
                // above 1 against both ends of the byte range.
                const Bytes original = k.v == Variant::WithOne
                                           ? Bytes(static_cast<std::size_t>(s.w) * s.h, b)
                                           : nv::test::uniformPixels(s.w, s.h, 77, b, b, b);
                Bytes img = original;
                runBlur(k.v, img, s.w, s.h, k.radius);
                EXPECT_EQ(img, original) << "variant " << static_cast<int>(k.v) << " radius " << k.radius
                                         << " size " << s.w << "x" << s.h << " value " << value;
            }
}

TEST(GaussBlurs, StepEdgeBecomesSymmetricRamp) {
    // Columns 0..31 black, 32..63 white: every row turns into a monotonic ramp, symmetric about
    // the edge within one unit (truncation), alpha untouched.
    const int w = 64, h = 6;
    for (Variant v : {Variant::WithOne, Variant::Image, Variant::Util}) {
        const int bpp = v == Variant::WithOne ? 1 : 4;
        Bytes img(static_cast<std::size_t>(w) * h * bpp, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = img.data() + (static_cast<std::size_t>(y) * w + x) * bpp;
                for (int c = 0; c < bpp; ++c) p[c] = x >= w / 2 ? 255 : 0;
                // Byte 0 is given 90 so that the check at the end of the row loop can show the
                // blur leaves it alone.
                if (bpp == 4) p[0] = 90;
            }
        runBlur(v, img, w, h, 4);
        // Channel 2 is checked for four-byte pixels, and the only byte for the plane.
        const int c = bpp == 4 ? 2 : 0;
        for (int y = 0; y < h; ++y) {
            const auto at = [&](int x) { return static_cast<int>(img[(static_cast<std::size_t>(y) * w + x) * bpp + c]); };
            // The pixel just left of the edge (column 31) must be strictly between 0 and 255,
            // which proves the blur actually spread across the edge.
            EXPECT_LT(at(w / 2 - 1), 255);
            EXPECT_GT(at(w / 2 - 1), 0);
            for (int x = 1; x < w; ++x) EXPECT_LE(at(x - 1), at(x)) << "variant " << static_cast<int>(v);
            // Mirrored pairs sum to 255 within 1. For example, d = 0 pairs columns 31 and 32, and
            // d = 31 pairs columns 0 and 63.
            for (int d = 0; d < w / 2; ++d) EXPECT_NEAR(at(w / 2 - 1 - d) + at(w / 2 + d), 255, 1);
            if (bpp == 4) {
                for (int x = 0; x < w; ++x) EXPECT_EQ(img[(static_cast<std::size_t>(y) * w + x) * 4], 90);
            }
        }
    }
}

// Runs one of the SFDSP variants with separate radii on a pixel buffer (Image) or plane (WithOne).
Bytes blurred(Variant v, const Bytes& img, int w, int h, int radiusH, int radiusV) {
    Bytes out = img;
    if (v == Variant::WithOne) {
        SFDSP::GaussIIRBlurWithOne(out.data(), w, h, radiusH, radiusV);
    } else {
        SFDSP::GaussIIRBlurImage(out.data(), radiusH, radiusV, w, h);
    }
    return out;
}

TEST(GaussBlurs, EachRadiusActsAlongItsOwnDirection) {
    // Vertical stripes (every column uniform): only the horizontal radius can matter. Horizontal
    // stripes: only the vertical one.
    const int w = 24, h = 18;
    for (Variant v : {Variant::WithOne, Variant::Image}) {
        const int bpp = v == Variant::WithOne ? 1 : 4;
        Bytes columns(static_cast<std::size_t>(w) * h * bpp), rows(columns.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < bpp; ++c) {
                    columns[(static_cast<std::size_t>(y) * w + x) * bpp + c] = (x % 6 < 3) ? 240 : 20;
                    rows[(static_cast<std::size_t>(y) * w + x) * bpp + c] = (y % 6 < 3) ? 240 : 20;
                }
        // Each pair changes one radius from a small value to 30. Only a change to the radius
        // across the stripes should alter the result.
        EXPECT_EQ(blurred(v, columns, w, h, 4, 1), blurred(v, columns, w, h, 4, 30));
        EXPECT_NE(blurred(v, columns, w, h, 4, 1), blurred(v, columns, w, h, 30, 1));
        EXPECT_EQ(blurred(v, rows, w, h, 1, 4), blurred(v, rows, w, h, 30, 4));
        EXPECT_NE(blurred(v, rows, w, h, 1, 4), blurred(v, rows, w, h, 1, 30));
    }
}

TEST(GaussBlurs, RadiiBelowTwoActLikeTwo) {
    // The blur size is 3 for every radius below 2 and radius + 1 from 2 on.
    const int w = 20, h = 15;
    for (Variant v : {Variant::WithOne, Variant::Image}) {
        const Bytes img = nv::test::randomBytes(w, h, 17, v == Variant::WithOne ? 1 : 4);
        const Bytes two = blurred(v, img, w, h, 2, 2);
        // -5, 0 and 1 must all give exactly the radius-2 result, which is size 3. Radius 3 gives
        // size 4, so its result must differ.
        for (int r : {-5, 0, 1}) EXPECT_EQ(blurred(v, img, w, h, r, r), two) << r;
        EXPECT_NE(blurred(v, img, w, h, 3, 3), two);
    }
}

TEST(GaussianBlurFilterUtil, RejectsNullAndSkipsZeroRadii) {
    GaussianBlurFilterUtil* util = GaussianBlurFilterUtil::GetInst();
    // A null buffer is rejected and the call returns 0.
    EXPECT_EQ(util->CreateBlurEffect(nullptr, 8, 8, 32, 3.0, 3.0), 0);

    const Bytes original = nv::test::randomBytes(9, 7, 5);
    struct Case { double h, v; };
    // Zero, negative, 1e-9 (below the 1e-8 skip limit) and NaN radii are all skipped. The call
    // still returns 1, and the 9x7 image with its 36-byte rows is left unchanged.
    for (const Case k : {Case{0.0, 0.0}, Case{-4.0, -1.0}, Case{1e-9, 0.0}, Case{NAN, 0.0}}) {
        Bytes img = original;
        EXPECT_EQ(util->CreateBlurEffect(img.data(), 9, 7, 36, k.h, k.v), 1);
        EXPECT_EQ(img, original) << k.h << "," << k.v;
    }
}

TEST(GaussianBlurFilterUtil, PassesFollowTheirOwnRadius) {
    // Horizontal stripes (every row uniform) survive a row-only blur and change under a
    // column-only blur; vertical stripes the other way round.
    GaussianBlurFilterUtil* util = GaussianBlurFilterUtil::GetInst();
    const int w = 20, h = 20;
    Bytes stripesH(static_cast<std::size_t>(w) * h * 4), stripesV(stripesH.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                stripesH[(static_cast<std::size_t>(y) * w + x) * 4 + c] = (y % 4 < 2) ? 250 : 10;
                stripesV[(static_cast<std::size_t>(y) * w + x) * 4 + c] = (x % 4 < 2) ? 250 : 10;
            }
    Bytes img = stripesH;
    // A row-only blur leaves horizontal stripes unchanged because each row is already uniform. The
    // column-only blur that follows then has to change them.
    util->CreateBlurEffect(img.data(), w, h, 4 * w, 3.0, 0.0);
    EXPECT_EQ(img, stripesH);
    util->CreateBlurEffect(img.data(), w, h, 4 * w, 0.0, 3.0);
    EXPECT_NE(img, stripesH);
    img = stripesV;
    util->CreateBlurEffect(img.data(), w, h, 4 * w, 0.0, 3.0);
    EXPECT_EQ(img, stripesV);
    util->CreateBlurEffect(img.data(), w, h, 4 * w, 3.0, 0.0);
    EXPECT_NE(img, stripesV);
}

TEST(GaussianBlurFilterUtil, ColumnOnlyBlurDoesNotReuseStaleCoefficients) {
    // With the row pass skipped, the column pass must use coefficients made for its own radius,
    // not whatever an earlier call left in the shared instance.
    GaussianBlurFilterUtil* util = GaussianBlurFilterUtil::GetInst();
    const int w = 16, h = 16;
    const Bytes original = nv::test::randomBytes(w, h, 21);
    const double radius = 5e-7;  // above the skip limit, within 1e-6 of the skipped radius 0

    Bytes expected = original;
    // The expected image is a single column pass, made with coefficients set for this radius
    // immediately before the pass.
    util->FindConstants(radius);
    util->ConvoluteDimension(expected.data(), w, h, 4, radius, false);

    util->FindConstants(200.0);  // leave a very different set behind
    Bytes img = original;
    EXPECT_EQ(util->CreateBlurEffect(img.data(), w, h, 4 * w, 0.0, radius), 1);
    EXPECT_EQ(img, expected);
}

TEST(GaussianBlurFilterUtil, OneInstanceAcrossThreads) {
    // Eight threads each write only their own slot, and all are joined before the slots are read.
    // Every pointer must then equal the pointer from a later call.
    std::vector<GaussianBlurFilterUtil*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = GaussianBlurFilterUtil::GetInst(); });
    for (auto& t : threads) t.join();
    for (GaussianBlurFilterUtil* p : seen) EXPECT_EQ(p, GaussianBlurFilterUtil::GetInst());
}

TEST(GaussBlurs, RejectedInputsChangeNothing) {
    const Bytes original = nv::test::randomBytes(6, 5, 3);
    Bytes img = original;
    // Bad sizes: width 0 here and height -5 next. The argument order is data, rh, rv, w, h.
    SFDSP::GaussIIRBlurImage(img.data(), 6, 6, 0, 5);
    SFDSP::GaussIIRBlurImage(img.data(), 6, 6, 6, -5);
    // WithOne takes data, w, h, rh, rv, so the -1 here is the width. The Util call with width 0
    // must return 0.
    SFDSP::GaussIIRBlurWithOne(img.data(), -1, 5, 20, 20);
    EXPECT_EQ(GaussianBlurFilterUtil::GetInst()->CreateBlurEffect(img.data(), 0, 5, 0, 3.0, 3.0), 0);
    EXPECT_EQ(img, original);
    // Null buffers with valid sizes must simply return and change nothing.
    SFDSP::GaussIIRBlurImage(nullptr, 6, 6, 6, 5);
    SFDSP::GaussIIRBlurWithOne(nullptr, 6, 5, 20, 20);
    GaussianBlurFilterUtil::GetInst()->ConvoluteDimension(img.data(), 6, 5, 3, 1.0, true);  // too few bytes a pixel
    EXPECT_EQ(img, original);
}

}  // namespace
