// Skin smoothing: a high-pass mask of the blue channel decides, per pixel, how much of a
// lightened copy (a tone curve) replaces the frame.

#include "engine/filters/CFaceBeauty.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/PixelBuffer.h"
#include "engine/dsp/SFCurve.h"

const unsigned char NV_ZCD_ColorTable[256] = {
      0,   1,   2,   4,   6,   9,  11,  14,  16,  19,  21,  23,  25,  27,  29,  31,
     33,  35,  36,  38,  40,  42,  43,  45,  47,  48,  50,  51,  53,  54,  56,  57,
     59,  60,  61,  63,  64,  66,  67,  68,  70,  71,  72,  73,  75,  76,  77,  79,
     80,  81,  82,  83,  85,  86,  87,  88,  89,  90,  92,  93,  94,  95,  96,  97,
     98, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114,
    115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130,
    131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 141, 142, 143, 144, 145,
    146, 147, 148, 149, 150, 151, 151, 152, 153, 154, 155, 156, 157, 158, 158, 159,
    160, 161, 162, 163, 164, 164, 165, 166, 167, 168, 169, 169, 170, 171, 172, 173,
    174, 174, 175, 176, 177, 178, 178, 179, 180, 181, 182, 182, 183, 184, 185, 186,
    186, 187, 188, 189, 190, 190, 191, 192, 193, 193, 194, 195, 196, 197, 197, 198,
    199, 200, 200, 201, 202, 203, 203, 204, 205, 206, 206, 207, 208, 209, 209, 210,
    211, 212, 212, 213, 214, 215, 215, 216, 217, 217, 218, 219, 220, 220, 221, 222,
    223, 223, 224, 225, 225, 226, 227, 228, 228, 229, 230, 230, 231, 232, 232, 233,
    234, 235, 235, 236, 237, 237, 238, 239, 239, 240, 241, 241, 242, 243, 244, 244,
    245, 246, 246, 247, 248, 248, 249, 250, 250, 251, 252, 252, 253, 254, 254, 255,};

namespace {

constexpr int kMinRadius = 1;
constexpr int kMaxRadius = 248;

constexpr std::array<unsigned char, 256> makeHardLightTable() {
    std::array<unsigned char, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<unsigned char>(
            v <= 128 ? 2 * v * v / 255 : 255 - 2 * (255 - v) * (255 - v) / 255);
    return table;
}

}  // namespace

const std::array<unsigned char, 256> CFaceBeauty::m_HardLightTable = makeHardLightTable();

CFaceBeauty::CFaceBeauty() = default;

CFaceBeauty::~CFaceBeauty() { UnInit(); }

void CFaceBeauty::UnInit() {
    m_weights.clear();
    m_weights.shrink_to_fit();
    m_products.clear();
    m_products.shrink_to_fit();
    m_radius = 0;
    m_kernelLength = 0;
}

void CFaceBeauty::setRadius(int radius) {
    // Without tables (fresh object, or after UnInit) any radius builds a kernel, so radius 0
    // gives the radius-1 kernel instead of a high pass with no kernel. Radii that clamp to the
    // current kernel keep it.
    const int r = std::clamp(radius, kMinRadius, kMaxRadius);
    if (r == m_radius && !m_weights.empty()) return;
    UnInit();
    const int n = 2 * r + 1;
    m_weights.assign(static_cast<std::size_t>(n), 0);
    m_weights[static_cast<std::size_t>(r)] = r * r;
    for (int i = 1; i <= r; ++i) {
        m_weights[static_cast<std::size_t>(r + i)] = (r - i) * (r - i);
        m_weights[static_cast<std::size_t>(r - i)] = (r - i) * (r - i);
    }
    m_products.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        for (int v = 0; v < 256; ++v)
            m_products[static_cast<std::size_t>(k)][static_cast<std::size_t>(v)] =
                v * m_weights[static_cast<std::size_t>(k)];
    m_radius = r;
    m_kernelLength = n;
}

void CFaceBeauty::HighPass(unsigned char* plane, int radius) {
    if (plane == nullptr || !nv::checkedBufferSize(m_width, m_height, 1)) return;
    setRadius(radius);
    const int W = m_width;
    const int H = m_height;
    const int r = m_radius;
    const int n = m_kernelLength;

    // The sums reach 255 * (2/3) r^3, past 32 bits for the largest radii: keep them in 64 bits.
    std::vector<std::int32_t> rows(static_cast<std::size_t>(W) * H);
    for (int y = 0; y < H; ++y) {
        const unsigned char* g = plane + static_cast<std::size_t>(y) * W;
        std::int32_t* t = rows.data() + static_cast<std::size_t>(y) * W;
        for (int x = 0; x < W; ++x) {
            const int kBegin = std::max(0, r - x);
            const int kEnd = std::min(n, W - x + r);  // column x - r + k stays below W
            long long s = 0, total = 0;
            for (int k = kBegin; k < kEnd; ++k) {
                s += m_products[static_cast<std::size_t>(k)][g[x - r + k]];
                total += m_weights[static_cast<std::size_t>(k)];
            }
            t[x] = static_cast<std::int32_t>(s / total);
        }
    }
    // Column pass, one output row at a time so that every kernel row is read in order.
    std::vector<long long> sums(static_cast<std::size_t>(W));
    for (int y = 0; y < H; ++y) {
        const int kBegin = std::max(0, r - y);
        const int kEnd = std::min(n, H - y + r);  // row y - r + k stays below H
        long long total = 0;
        std::fill(sums.begin(), sums.end(), 0);
        for (int k = kBegin; k < kEnd; ++k) {
            total += m_weights[static_cast<std::size_t>(k)];
            const std::int32_t* t = rows.data() + static_cast<std::size_t>(y - r + k) * W;
            const std::array<std::int32_t, 256>& product = m_products[static_cast<std::size_t>(k)];
            for (int x = 0; x < W; ++x) sums[static_cast<std::size_t>(x)] += product[static_cast<std::size_t>(t[x])];
        }
        unsigned char* g = plane + static_cast<std::size_t>(y) * W;
        for (int x = 0; x < W; ++x) {
            const int b = static_cast<int>(sums[static_cast<std::size_t>(x)] / total);
            const int v = g[x];
            const int h = std::min(v - 2 * b + 255, 255);
            g[x] = static_cast<unsigned char>(h < 0 ? static_cast<int>(v * 0.5)
                                                    : static_cast<int>((v + h) * 0.5));
        }
    }
}

int CFaceBeauty::Denoise(unsigned char* buffer, int width, int height, int radius, int curveX,
                         int curveY) {
    if (buffer == nullptr) return 0;
    const auto bytes = nv::checkedBufferSize(width, height);
    if (!bytes) return 0;
    m_width = width;
    m_height = height;
    m_pixelCount = width * height;
    const std::size_t pixels = static_cast<std::size_t>(m_pixelCount);

    // Mask: the blue channel brightened, high-passed, then hard-light blended with itself.
    std::vector<unsigned char> mask(pixels);
    for (std::size_t i = 0; i < pixels; ++i) mask[i] = NV_ZCD_ColorTable[buffer[i * 4 + 3]];
    HighPass(mask.data(), radius);
    for (unsigned char& m : mask) m = m_HardLightTable[m];

    // The lightened copy (SFCurve keeps the point coordinates within 0..255 itself).
    std::vector<unsigned char> lightened(buffer, buffer + *bytes);
    tagPOINT points[3] = {{0, 0}, {curveX, curveY}, {255, 255}};
    SFCurve curve;
    curve.GetCurveByPoints(points, 3, CHANNEL_RGB);
    curve.ApplyCurve(CHANNEL_RGB, lightened.data(), width, height);

    // Mix bytes 2, 1 and 0 (green, red, alpha): blue keeps its value, and alpha comes out
    // unchanged because the copy holds the same alpha.
    for (std::size_t i = 0; i < pixels; ++i) {
        const float k = static_cast<float>(mask[i]) / -255.0f + 1.0f;
        unsigned char* p = buffer + i * 4;
        const unsigned char* c = lightened.data() + i * 4;
        for (int b = 2; b >= 0; --b)
            p[b] = static_cast<unsigned char>(static_cast<int>(
                static_cast<float>(p[b]) * (1.0f - k) + static_cast<float>(c[b]) * k));
    }
    return 1;
}
