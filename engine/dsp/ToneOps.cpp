// Whole-image tone operations over count1 x count2 pixels (4 bytes each, alpha untouched):
//   Lut             one 256-entry table for red, green and blue;
//   Light           brightness/contrast table: v -> (v - 128) * (100 + k) / 100 + 128 + b, half up;
//   Saturateconst   mode 1: 3x3 luma-weighted matrix (weights 79, 156, 21 of 256) mixing each
//                   pixel with its grey; mode 2: U and V scaled about 128 through YUV;
//   CColorBalance2  GIMP-style colour balance: per channel, a 256-entry table adds
//                   amount * transfer(n) for the chosen region (low/mid transfer curves),
//                   optionally restoring the HLS lightness afterwards;
//   ABaoColor       a fixed round trip RGB -> XYZ -> Lab-like -> RGB on byte-scaled values: the
//                   rebuild uses b* = a* (fz = g - 2.5 (fx - fy)) and the plain cube root g of Y,
//                   with float and double constants mixed as noted at each step.
// Null buffers and non-positive sizes are ignored. Tables live on the stack, except the two
// power tables of ABaoColor, built once on first use.

#include "engine/dsp/SFDSP.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/dsp/DspDetail.h"

namespace SFDSP {

using nv::dspdetail::clampByte;
using nv::dspdetail::pixelCount;

void Lut(unsigned char* buffer, unsigned char* table, int width, int height) {
    const auto count = pixelCount(width, height);
    if (buffer == nullptr || table == nullptr || !count) return;
    unsigned char* p = buffer;
    for (std::size_t i = 0; i < *count; ++i, p += 4) {
        p[1] = table[p[1]];
        p[2] = table[p[2]];
        p[3] = table[p[3]];
    }
}

void Light(unsigned char* buffer, int width, int height, long brightness, long contrast) {
    if (buffer == nullptr || !pixelCount(width, height)) return;
    const float f = static_cast<float>(contrast + 100) / 100.0f;
    const float base = static_cast<float>(brightness + 128);
    unsigned char table[256];
    for (int i = -128; i <= 127; ++i) {
        const float v = static_cast<float>(i) * f + base + 0.5f;
        // Clamp in float first: a huge brightness must not overflow the integer conversion.
        const float bounded = std::clamp(v, -1.0f, 256.0f);
        table[i + 128] = clampByte(static_cast<long long>(bounded));
    }
    Lut(buffer, table, width, height);
}

void Saturateconst(unsigned char* buffer, long width, long height, long amount, long mode) {
    const auto count = pixelCount(width, height);
    if (buffer == nullptr || !count) return;
    if (mode == 1) {
        long a = amount;
        if (a >= 1) a = 3 * a;  // positive amounts act three times as strongly
        const float s = static_cast<float>(static_cast<double>(a) * 0.01 + 1.0);
        const float t = 1.0f - s;
        const float w[3] = {79.0f, 156.0f, 21.0f};
        int matrix[9];
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const float off = w[col] * t;
                const float value = (row == col) ? off + 256.0f * s : off;
                // Bounded so absurd amounts cannot overflow the matrix arithmetic.
                matrix[3 * row + col] = static_cast<int>(std::clamp(value, -1.0e6f, 1.0e6f));
            }
        }
        unsigned char* p = buffer;
        for (std::size_t i = 0; i < *count; ++i, p += 4) SaturateconstMatrix(p, matrix);
    } else if (mode == 2) {
        unsigned char table[256];
        const long long scale = static_cast<long long>(std::clamp(amount, -1000000L, 1000000L)) + 100;
        for (int i = 0; i < 256; ++i) {
            const float v = static_cast<float>((i - 128) * scale) / 100.0f + 128.5f;
            table[i] = clampByte(static_cast<long long>(std::clamp(v, -1.0f, 256.0f)));
        }
        unsigned char* p = buffer;
        for (std::size_t i = 0; i < *count; ++i, p += 4) {
            unsigned char y, u, v;
            RGBtoYUV(p[1], p[2], p[3], y, u, v);
            YUVtoRGB(y, table[u], table[v], p[1], p[2], p[3]);
        }
    }
}

namespace {

// Transfer curves of the colour balance: `low` rises steeply from 0 (for shadows/highlights),
// `mid` is a parabola peaking at 127 (for midtones). Computed in float, kept as doubles.
struct BalanceCurves {
    double low[256];
    double mid[256];
    BalanceCurves() {
        for (int v = 0; v < 256; ++v) {
            const float fv = static_cast<float>(v);
            low[v] = 1.075f - 1.0f / (fv * 0.0625f + 1.0f);
            const float r = (fv - 127.0f) / 127.0f;
            mid[v] = 0.667f * (1.0f - r * r);
        }
    }
};

// Table of one colour channel: `amounts` per region (shadows, midtones, highlights).
void buildBalanceTable(const BalanceCurves& curves, const int amounts[3], unsigned char table[256]) {
    for (int v = 0; v < 256; ++v) {
        int n = v;
        for (int region = 0; region < 3; ++region) {
            const int amount = amounts[region];
            double transfer;
            switch (region) {
            case TONE_SHADOWS: transfer = amount > 0 ? curves.mid[n] : curves.low[255 - n]; break;
            case TONE_MIDTONES: transfer = curves.mid[n]; break;
            default: transfer = amount > 0 ? curves.low[n] : curves.mid[n]; break;
            }
            n = clampByte(n + static_cast<long long>(amount * transfer));
        }
        table[v] = static_cast<unsigned char>(n);
    }
}

}  // namespace

void CColorBalance2(bool preserveLuminosity, TONE_REGION region, int cyanRed, int magentaGreen,
                    int yellowBlue, unsigned char* buffer, int count1, int count2) {
    const auto count = pixelCount(count1, count2);
    if (buffer == nullptr || !count) return;

    int cr[3] = {0, 0, 0}, mg[3] = {0, 0, 0}, yb[3] = {0, 0, 0};
    const int r = static_cast<int>(region);
    if (r >= 0 && r < 3) {
        cr[r] = cyanRed;
        mg[r] = magentaGreen;
        yb[r] = yellowBlue;
    }
    const BalanceCurves curves;
    unsigned char redTable[256], greenTable[256], blueTable[256];
    buildBalanceTable(curves, cr, redTable);
    buildBalanceTable(curves, mg, greenTable);
    buildBalanceTable(curves, yb, blueTable);

    unsigned char* p = buffer;
    for (std::size_t i = 0; i < *count; ++i, p += 4) {
        const int red = p[1], green = p[2], blue = p[3];
        unsigned char nr = redTable[red], ng = greenTable[green], nb = blueTable[blue];
        if (preserveLuminosity) {
            int h, l, s;
            RGBtoIntHLS(nr, ng, nb, &h, &l, &s);
            const int mx = std::max({red, green, blue});
            const int mn = std::min({red, green, blue});
            l = static_cast<int>((mx + mn) * 255 * 0.0019601);
            intHLStoRGB(h, l, s, &nr, &ng, &nb);
        }
        p[1] = nr;
        p[2] = ng;
        p[3] = nb;
    }
}

namespace {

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

// The transform of one colour; a pure function of (R, G, B).
inline void abaoPixel(int r, int gr, int b, unsigned char out[3]) {
    // XYZ (only X and Y are needed) in float; the rest in double with the noted constants.
    const float R = static_cast<float>(r), G = static_cast<float>(gr), B = static_cast<float>(b);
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
    out[0] = abaoChannel(red);
    out[1] = abaoChannel(green);
    out[2] = abaoChannel(blue);
}

// t^a and t^b (a, b near 1/3) by cubic Hermite interpolation (values and slopes at the cell
// ends) on a grid of 32 cells per octave over [2^-4, 2^8), which holds every non-zero
// X / 0.950456 and Y of byte colours. The interpolation error is at most h^4/384 * |f''''|
// <= 2^-20 * (80/81) / 384 (about 2.5e-9) relative to the power. A cell keeps the four
// polynomial coefficients of each power side by side (24 KiB in all, so it stays in cache), and
// one look-up serves the two powers of Y.
class PowerTable {
public:
    PowerTable(double a, double b) : coefficients_((std::size_t{kOctaves} << kCellBits) * 8) {
        for (std::size_t i = 0; i < coefficients_.size() / 8; ++i) {
            const double t0 = gridPoint(i), t1 = gridPoint(i + 1);
            setCell(coefficients_.data() + 8 * i, a, t0, t1);
            setCell(coefficients_.data() + 8 * i + 4, b, t0, t1);
        }
    }

    static bool onGrid(double t) { return t >= kLow && t < kHigh; }

    // t^a and t^b for t on the grid.
    void both(double t, double& ta, double& tb) const {
        double s;
        const double* c = cell(t, s);
        ta = c[0] + s * (c[1] + s * (c[2] + s * c[3]));
        tb = c[4] + s * (c[5] + s * (c[6] + s * c[7]));
    }
    double first(double t) const {
        double s;
        const double* c = cell(t, s);
        return c[0] + s * (c[1] + s * (c[2] + s * c[3]));
    }

private:
    static double gridPoint(std::size_t i) {
        return std::ldexp(1.0 + static_cast<double>(i & kCellMask) / (1 << kCellBits),
                          kLowOctave + static_cast<int>(i >> kCellBits));
    }
    // In s = (t - t0) / h: p(s) = v0 + s h d0 + s^2 (3 (v1 - v0) - 2 h d0 - h d1)
    //                              + s^3 (2 (v0 - v1) + h d0 + h d1), with d the slope e t^(e-1).
    static void setCell(double* c, double e, double t0, double t1) {
        const double h = t1 - t0;
        const double v0 = std::pow(t0, e), v1 = std::pow(t1, e);
        const double s0 = h * e * v0 / t0, s1 = h * e * v1 / t1;
        c[0] = v0;
        c[1] = s0;
        c[2] = 3 * (v1 - v0) - 2 * s0 - s1;
        c[3] = 2 * (v0 - v1) + s0 + s1;
    }
    const double* cell(double t, double& s) const {
        const auto bits = std::bit_cast<std::uint64_t>(t);
        const int octave = static_cast<int>(bits >> 52) - 1023 - kLowOctave;
        const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
        const std::size_t i = (static_cast<std::size_t>(octave) << kCellBits) | (mantissa >> kFracBits);
        s = static_cast<double>(mantissa & ((std::uint64_t{1} << kFracBits) - 1)) * kFracScale;
        return coefficients_.data() + 8 * i;
    }

    static constexpr int kCellBits = 5;
    static constexpr std::size_t kCellMask = (std::size_t{1} << kCellBits) - 1;
    static constexpr int kFracBits = 52 - kCellBits;
    static constexpr double kFracScale = 1.0 / static_cast<double>(std::uint64_t{1} << kFracBits);
    static constexpr int kLowOctave = -4;
    static constexpr int kOctaves = 12;
    static constexpr double kLow = 0.0625, kHigh = 256.0;
    std::vector<double> coefficients_;
};

// Channel values this close to an integer from 1 to 255 may truncate differently from the exact
// transform (below 1 every value gives 0, from 255 up every value 255). The table error (2.5e-9
// relative on fx, fy, g, each below 6.5) grows through the cubes and the matrix to at most about
// 1.6e-4 on a channel; the margin is ten times that.
constexpr double kNearInteger = 1.0 / 512;

// The byte of channel value v; sets `undecided` when v is too close to a boundary to decide.
// Without branches: with colours in no order, branches on the value are mispredicted often.
inline int channelByte(double v, bool& undecided) {
    const double c = std::min(std::max(v, 0.5), 255.5);
    const int i = static_cast<int>(c);
    const double f = c - i;
    undecided = undecided | (f < kNearInteger) | (f > 1.0 - kNearInteger);
    return i;
}

// The transform of abaoPixel with the three powers read from the table; false (pixel untouched)
// when the colour is off the grid or a channel lands too close to a boundary, and the exact
// transform has to decide.
inline bool abaoPixelFromTable(const PowerTable& powers, unsigned char* p) {
    const float R = static_cast<float>(p[0]), G = static_cast<float>(p[1]), B = static_cast<float>(p[2]);
    const float X = (R * 0.412453f + G * 0.35758f) + B * 0.180423f;
    const float Y = (R * 0.212671f + G * 0.71516f) + B * 0.072169f;
    const double Xn = X / 0.950456;
    // On the grid both values are far above the linear thresholds, and fy above 0.39.
    if (!PowerTable::onGrid(Y) || !PowerTable::onGrid(Xn)) return false;
    double fy, g;
    powers.both(Y, fy, g);
    const double fx = powers.first(Xn);
    const double d = fx - fy;
    const double Yp = fy * fy * fy;
    const double dg = d + g;
    const double Xp = ((dg * 0.950456) * dg) * dg;
    const double q = g - 2.5 * d;
    const double Zp = ((q * 1.088754) * q) * q;
    bool undecided = false;
    const int red = channelByte(Xp * static_cast<double>(3.240479f) + Yp * static_cast<double>(-1.53715f) +
                                    Zp * static_cast<double>(-0.498535f),
                                undecided);
    const int green = channelByte(Xp * static_cast<double>(-0.969256f) + Yp * static_cast<double>(1.875992f) +
                                      Zp * static_cast<double>(0.041556f),
                                  undecided);
    const int blue = channelByte(Xp * static_cast<double>(0.055648f) + Yp * static_cast<double>(-0.204043f) +
                                     Zp * static_cast<double>(1.057311f),
                                 undecided);
    if (undecided) return false;
    p[0] = static_cast<unsigned char>(red);
    p[1] = static_cast<unsigned char>(green);
    p[2] = static_cast<unsigned char>(blue);
    return true;
}

}  // namespace

void ABaoColor(unsigned char* buffer, int width, int height) {
    const auto count = pixelCount(width, height);
    if (buffer == nullptr || !count) return;
    // The exact transform costs three pow calls a pixel; the table path gives the same bytes for
    // all but the colours it hands back (black and channels near an integer, about 1 %).
    static const PowerTable powers(static_cast<double>(0.333333f), 0.333333);
    unsigned char* p = buffer;
    for (std::size_t i = 0; i < *count; ++i, p += 4)
        if (!abaoPixelFromTable(powers, p + 1)) abaoPixel(p[1], p[2], p[3], p + 1);
}

}  // namespace SFDSP
