// Skin smoothing: a high-pass mask of the blue channel decides, per pixel, how much of a
// lightened copy (a tone curve) replaces the frame.

#include "engine/filters/CFaceBeauty.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

namespace {

// Total kernel weight at every position of a line of n values: the weights (r - d)^2 at
// distance d that fall inside the line, from prefix sums of the weights by distance.
std::vector<std::uint64_t> kernelTotals(int n, int r) {
    std::vector<std::uint64_t> upTo(static_cast<std::size_t>(r) + 1);  // weights at distances 0..k
    std::uint64_t sum = 0;
    for (int d = 0; d <= r; ++d) upTo[static_cast<std::size_t>(d)] = sum += static_cast<std::uint64_t>(r - d) * (r - d);
    std::vector<std::uint64_t> totals(static_cast<std::size_t>(n));
    for (int x = 0; x < n; ++x) {
        const int left = std::min(x, r), right = std::min(n - 1 - x, r);  // reach on each side
        totals[static_cast<std::size_t>(x)] =
            upTo[static_cast<std::size_t>(left)] + upTo[static_cast<std::size_t>(right)] - upTo[0];
    }
    return totals;
}

// Kernel sums of eight lines side by side (the lanes), divided by the kernel totals. For each
// position x of a line of n values v, with the kernel weight (r - |d|)^2 at distance d (and
// nothing beyond the line's ends):
//   sum(x) = sum over j in [max(0, x - r), x] of (j + r - x)^2 v[j]
//          + sum over j in [x + 1, min(n - 1, x + r)] of (x + r - j)^2 v[j].
// Expanding the squares turns each half into three prefix sums of v[j], j v[j] and j^2 v[j], so
// a position costs the same whatever the radius. The sums are computed modulo 2^32: the true
// sums lie below 2^32, so the low 32 bits are the true value. The quotients floor(s / t) are
// taken in double, exact for s below 2^53 (a quotient that is not whole lies at least 1/t below the next
// whole number, more than the rounding error s/t * 2^-53 can cover).
typedef std::uint32_t Lanes __attribute__((vector_size(32)));
typedef std::int32_t IntLanes __attribute__((vector_size(32)));
typedef double DoubleLanes __attribute__((vector_size(64)));
constexpr int kLaneCount = 8;

class QuadraticKernelLanes {
public:
    // load(j, v) puts the eight values at position j (0 <= j < n) into v; store(x, q) receives
    // the eight quotients sum(x) / totals[x] for every x in [0, n).
    template <typename Load, typename Store>
    void run(int n, int r, const std::vector<std::uint64_t>& totals, Load load, Store store) {
        p0_.resize(static_cast<std::size_t>(n) + 1);
        p1_.resize(p0_.size());
        p2_.resize(p0_.size());
        Lanes a0 = {}, a1 = {}, a2 = {};
        p0_[0] = p1_[0] = p2_[0] = Lanes{};
        for (int j = 0; j < n; ++j) {
            Lanes value;
            load(j, value);
            const std::uint32_t uj = static_cast<std::uint32_t>(j);
            a0 += value;
            a1 += uj * value;
            a2 += uj * uj * value;
            p0_[j + 1] = a0;
            p1_[j + 1] = a1;
            p2_[j + 1] = a2;
        }
        for (int x = 0; x < n; ++x) {
            const int lo = x - r > 0 ? x - r : 0;
            const int hi = x + r < n - 1 ? x + r : n - 1;
            const std::uint32_t c = static_cast<std::uint32_t>(r - x);
            const std::uint32_t e = static_cast<std::uint32_t>(r + x);
            const Lanes l0 = p0_[x + 1] - p0_[lo], l1 = p1_[x + 1] - p1_[lo], l2 = p2_[x + 1] - p2_[lo];
            const Lanes r0 = p0_[hi + 1] - p0_[x + 1], r1 = p1_[hi + 1] - p1_[x + 1], r2 = p2_[hi + 1] - p2_[x + 1];
            const Lanes sum = c * c * l0 + 2 * c * l1 + l2 + e * e * r0 - 2 * e * r1 + r2;
            // Unsigned 32-bit to double through the signed conversion, offset by 2^31 (exact).
            const IntLanes shifted = reinterpret_cast<const IntLanes&>(sum) ^ static_cast<std::int32_t>(0x80000000u);
            const DoubleLanes s = __builtin_convertvector(shifted, DoubleLanes) + 2147483648.0;
            store(x, __builtin_convertvector(s / static_cast<double>(totals[static_cast<std::size_t>(x)]), IntLanes));
        }
    }

private:
    std::vector<Lanes> p0_, p1_, p2_;
};

}  // namespace

void CFaceBeauty::HighPass(unsigned char* plane, int radius) {
    if (plane == nullptr || !nv::checkedBufferSize(m_width, m_height, 1)) return;
    setRadius(radius);
    const int W = m_width;
    const int H = m_height;
    const int r = m_radius;
    // Each pass is the weighted mean sum / total with weights w[k] = (r - |k - r|)^2 over the
    // samples inside the image (the kernel tables hold the same weights). Sums stay below
    // 255 * (2/3) r^3 < 2^32 for every radius.

    // Eight rows (then eight columns) go through the kernel side by side; in the last group the
    // lanes past the image carry zeros and are not stored.
    const std::size_t stride = static_cast<std::size_t>(W);
    QuadraticKernelLanes lanes;

    // Row pass into an integer plane.
    std::vector<std::int32_t> rows(stride * H);
    {
        const std::vector<std::uint64_t> totals = kernelTotals(W, r);
        for (int y = 0; y < H; y += kLaneCount) {
            const int used = std::min(kLaneCount, H - y);
            const unsigned char* first = plane + static_cast<std::size_t>(y) * stride;
            std::int32_t* out = rows.data() + static_cast<std::size_t>(y) * stride;
            lanes.run(
                W, r, totals,
                [&](int j, Lanes& v) {
                    for (int l = 0; l < kLaneCount; ++l)
                        v[l] = l < used ? first[l * stride + static_cast<std::size_t>(j)] : 0;
                },
                [&](int x, const IntLanes& q) {
                    for (int l = 0; l < used; ++l) out[l * stride + static_cast<std::size_t>(x)] = q[l];
                });
        }
    }
    // Column pass, then the high-pass mix of each value with its blur b.
    const auto mix = [](unsigned char& g, int b) {
        const int v = g;
        const int h = std::min(v - 2 * b + 255, 255);
        g = static_cast<unsigned char>(h < 0 ? static_cast<int>(v * 0.5) : static_cast<int>((v + h) * 0.5));
    };
    const std::vector<std::uint64_t> totals = kernelTotals(H, r);
    for (int x = 0; x < W; x += kLaneCount) {
        const int used = std::min(kLaneCount, W - x);
        lanes.run(
            H, r, totals,
            [&](int j, Lanes& v) {
                const std::int32_t* at = rows.data() + static_cast<std::size_t>(j) * stride + x;
                for (int l = 0; l < kLaneCount; ++l) v[l] = l < used ? static_cast<std::uint32_t>(at[l]) : 0;
            },
            [&](int y, const IntLanes& q) {
                unsigned char* g = plane + static_cast<std::size_t>(y) * stride + x;
                for (int l = 0; l < used; ++l) mix(g[l], q[l]);
            });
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
