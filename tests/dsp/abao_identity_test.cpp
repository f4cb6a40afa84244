// ABaoColor reads its powers from interpolated tables and falls back to the exact transform near
// truncation boundaries; these tests hold it to the plain per-pixel transform, byte for byte, on
// images with and without repeated colours and on every colour of the cube.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/dsp/SFDSP.h"

namespace {

using Bytes = std::vector<unsigned char>;

// ---- Reference: the transform computed for every pixel ----

inline unsigned char clampByte(long long v) {
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// f of the Lab-like step: cube root above the linear threshold, linear segment below.
inline double labF(double t) { return std::pow(t, static_cast<double>(0.333333f)); }
inline double labLinear(double t) {
    return t * static_cast<double>(7.787f) + static_cast<double>(0.137931f);
}

inline unsigned char abaoChannel(double v) {
    if (!(v < 256.0)) return v != v ? 0 : 255;  // above 255 (or NaN guard)
    const long long i = static_cast<long long>(v > -1e9 ? v : -1e9);
    return clampByte(i);
}

void refABaoColor(unsigned char* buffer, int width, int height) {
    unsigned char* p = buffer;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        // XYZ (only X and Y are needed) in float; the rest in double with the noted constants.
        const float R = p[1], G = p[2], B = p[3];
        const float X = (R * 0.412453f + G * 0.35758f) + B * 0.180423f;
        const float Y = (R * 0.212671f + G * 0.71516f) + B * 0.072169f;
        const double Xn = X / 0.950456;

        // The threshold test is made in float for Y and in double for Xn.
        const double fy = (Y >= 0.008856f) ? labF(Y) : labLinear(Y);
        const double fx = (Xn >= 0.008856) ? labF(Xn) : labLinear(Xn);
        const double d = fx - fy;

        const double Yp = (fy >= 0.206893) ? fy * fy * fy : (fy - 0.137931) * 0.128419;
        // g uses the double constant 0.333333 (fy used the float one) and no linear segment.
        const double g = std::pow(static_cast<double>(Y), 0.333333);
        const double dg = d + g;
        const double Xp = ((dg * 0.950456) * dg) * dg;
        const double q = g - 2.5 * d;
        const double Zp = ((q * 1.088754) * q) * q;

        // Back to RGB with the matrix constants taken as float values, summed in double.
        const double red = Xp * static_cast<double>(3.240479f) + Yp * static_cast<double>(-1.53715f) +
                           Zp * static_cast<double>(-0.498535f);
        const double green = Xp * static_cast<double>(-0.969256f) + Yp * static_cast<double>(1.875992f) +
                             Zp * static_cast<double>(0.041556f);
        const double blue = Xp * static_cast<double>(0.055648f) + Yp * static_cast<double>(-0.204043f) +
                            Zp * static_cast<double>(1.057311f);
        p[1] = abaoChannel(red);
        p[2] = abaoChannel(green);
        p[3] = abaoChannel(blue);
    }
}


Bytes randomImage(int w, int h, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(static_cast<std::size_t>(w) * h * 4);
    for (auto& v : b) v = static_cast<unsigned char>(gen() >> 24);
    return b;
}

// Pixels drawn from a palette of `colours` random colours: many repeats, and more colours than
// the result table has entries, so entries are replaced and looked up again.
Bytes paletteImage(int w, int h, int colours, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<std::uint32_t> palette(static_cast<std::size_t>(colours));
    for (auto& c : palette) c = gen() & 0xffffffu;
    Bytes b(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < b.size(); i += 4) {
        const std::uint32_t c = palette[gen() % palette.size()];
        b[i] = 255;
        b[i + 1] = static_cast<unsigned char>(c >> 16);
        b[i + 2] = static_cast<unsigned char>(c >> 8);
        b[i + 3] = static_cast<unsigned char>(c);
    }
    return b;
}

void expectSameAsReference(Bytes image, int w, int h, const char* what) {
    Bytes expected = image;
    refABaoColor(expected.data(), w, h);
    SFDSP::ABaoColor(image.data(), w, h);
    ASSERT_EQ(expected, image) << what << " " << w << "x" << h;
}

TEST(ABaoColorIdentity, MatchesPerPixelTransform) {
    struct Size {
        int w, h;
    };
    unsigned seed = 1;
    for (const Size s : {Size{1, 1}, Size{3, 5}, Size{31, 33}, Size{32, 32}, Size{241, 13},
                         Size{240, 240}}) {
        expectSameAsReference(randomImage(s.w, s.h, seed++), s.w, s.h, "random");
        for (const int colours : {1, 50, 5000, 60000})
            expectSameAsReference(paletteImage(s.w, s.h, colours, seed++), s.w, s.h, "palette");
    }
}

TEST(ABaoColorIdentity, MatchesPerPixelTransformAcrossTheColourCube) {
    // One colour in seventeen of the whole cube, in order, then the same colours again (all repeats).
    const std::uint32_t step = 17;
    const std::size_t colours = (std::size_t{1} << 24) / step;
    Bytes image(colours * 2 * 4);
    for (std::size_t i = 0; i < colours * 2; ++i) {
        const std::uint32_t c = static_cast<std::uint32_t>((i % colours) * step);
        image[i * 4] = 255;
        image[i * 4 + 1] = static_cast<unsigned char>(c >> 16);
        image[i * 4 + 2] = static_cast<unsigned char>(c >> 8);
        image[i * 4 + 3] = static_cast<unsigned char>(c);
    }
    expectSameAsReference(std::move(image), 4096, static_cast<int>(colours * 2 / 4096), "cube");
}

TEST(ABaoColorIdentity, MatchesPerPixelTransformForEveryColour) {
    // One red value at a time: 65 536 colours in a 256 x 256 image.
    Bytes image(std::size_t{1} << 18);
    for (std::uint32_t red = 0; red < 256; ++red) {
        for (std::uint32_t gb = 0; gb < 65536; ++gb) {
            image[gb * 4] = 255;
            image[gb * 4 + 1] = static_cast<unsigned char>(red);
            image[gb * 4 + 2] = static_cast<unsigned char>(gb >> 8);
            image[gb * 4 + 3] = static_cast<unsigned char>(gb);
        }
        Bytes expected = image;
        refABaoColor(expected.data(), 256, 256);
        Bytes actual = image;
        SFDSP::ABaoColor(actual.data(), 256, 256);
        ASSERT_EQ(expected, actual) << "red " << red;
    }
}

}  // namespace
