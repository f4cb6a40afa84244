// Tone curves: tables built from control points by an interpolating uniform cubic B-spline,
// drawn as one cubic Bezier per pair of neighbouring points (see SFCurve.h for the maths).
// The integer truncations of the solver and of the sampled values are part of the result.

#include "engine/dsp/SFCurve.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/dsp/DspDetail.h"

namespace {

// Largest number of points a table can take (one per input value).
constexpr int kMaxPoints = 256;

int clampCoord(int v) { return std::clamp(v, 0, 255); }

// Control values K (y only) of the spline through the points' y values.
std::vector<int> controlValues(const std::vector<tagPOINT>& p) {
    const int n = static_cast<int>(p.size());
    std::vector<int> k(n);
    for (int i = 0; i < n; ++i) k[i] = p[i].y;
    if (n == 3) {
        // Closed form for one inner point; >> rounds towards minus infinity.
        k[1] = (6 * p[1].y - p[0].y - p[2].y) >> 2;
    } else if (n >= 4) {
        // Tridiagonal system K[i-1] + 4 K[i] + K[i+1] = 6 P[i], i = 1 .. n-2, with the end
        // values moved to the right-hand side; the right-hand sides stay integers.
        std::vector<int> r(n, 0);
        std::vector<double> d(n, 4.0);
        for (int i = 1; i <= n - 2; ++i) r[i] = 6 * p[i].y;
        r[1] -= p[0].y;
        r[n - 2] -= p[n - 1].y;
        for (int i = 2; i <= n - 2; ++i) {
            const double m = 1.0 / d[i - 1];
            d[i] = d[i] - m;
            r[i] = static_cast<int>(r[i] - m * r[i - 1]);
        }
        r[n - 2] = static_cast<int>(r[n - 2] / d[n - 2]);
        for (int i = n - 3; i >= 1; --i) r[i] = static_cast<int>((r[i] - r[i + 1]) / d[i]);
        for (int i = 1; i <= n - 2; ++i) k[i] = r[i];
    }
    return k;
}

}  // namespace

SFCurve::SFCurve() {
    for (auto& table : m_tables)
        for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
}

SFCurve::~SFCurve() = default;

void SFCurve::GetCurveByPoints(tagPOINT* points, int count, Channel channel) {
    const int index = static_cast<int>(channel);
    if (index < 0 || index > 4) return;
    getBezierPoints(points, count, m_tables[index].data());
}

void SFCurve::getBezierPoints(tagPOINT* points, int count, unsigned char* table) {
    if (points == nullptr || table == nullptr || count < 1 || count > kMaxPoints) return;
    std::vector<tagPOINT> p(points, points + count);
    for (auto& pt : p) {
        pt.x = clampCoord(pt.x);
        pt.y = clampCoord(pt.y);
    }
    const tagPOINT first = p.front();
    const tagPOINT last = p.back();

    // Outside the points' range the curve is flat.
    for (int i = 0; i < first.x; ++i) table[i] = static_cast<unsigned char>(first.y);
    for (int i = last.x; i <= 255; ++i) table[i] = static_cast<unsigned char>(last.y);

    const std::vector<int> k = controlValues(p);

    // Sample every segment once per unit of x; the samples fill the table from index 0 on.
    int out = 0;
    for (int s = 0; s + 1 < count && out < 256; ++s) {
        const int c = k[s];
        const int e = k[s + 1];
        const double b1 = static_cast<int>((c + c) / 3.0 + e / 3.0);
        const double b2 = static_cast<int>(c / 3.0 + (e + e) / 3.0);
        const double y0 = p[s].y;
        const double y1 = p[s + 1].y;
        int len = std::abs(p[s + 1].x - p[s].x);
        if (len == 0) len = 1;
        for (int l = 0; l < len && out < 256; ++l) {
            const double t = static_cast<double>(l) / len;
            const double u = 1.0 - t;
            const double value =
                u * u * u * y0 + 3 * u * u * t * b1 + 3 * u * t * t * b2 + t * t * t * y1;
            table[out++] = nv::dspdetail::clampByte(static_cast<long long>(value));
        }
    }
}

void SFCurve::ApplyCurve(Channel channel, unsigned char* buffer, int count1, int count2) {
    const auto count = nv::dspdetail::pixelCount(count1, count2);
    if (buffer == nullptr || !count) return;
    if (channel < CHANNEL_RED || channel > CHANNEL_RGB) return;

    const auto& composite = m_tables[CHANNEL_RGB];
    unsigned char combined[3][256];
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) combined[c][v] = composite[m_tables[CHANNEL_RED + c][v]];

    unsigned char* p = buffer;
    if (channel == CHANNEL_RGB) {
        for (std::size_t i = 0; i < *count; ++i, p += 4) {
            p[1] = combined[0][p[1]];
            p[2] = combined[1][p[2]];
            p[3] = combined[2][p[3]];
        }
    } else {
        const int c = channel - CHANNEL_RED;
        for (std::size_t i = 0; i < *count; ++i, p += 4) p[1 + c] = combined[c][p[1 + c]];
    }
}
