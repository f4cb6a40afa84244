// Colour model conversions: byte YUV (single precision), byte HSL (integer forward, mixed
// float/double backward) and integer HLS (rounded integer maths both ways).
//
// Hue circle shared by HSL and HLS: 255 steps, 42 per sixth, 85 per third; red 0, green 85,
// blue 170. A grey has saturation 0 and, by convention, hue 170.

#include "engine/dsp/SFDSP.h"

#include <algorithm>

#include "engine/dsp/DspDetail.h"

namespace SFDSP {

using nv::dspdetail::clampByte;

void RGBtoYUV(unsigned char red, unsigned char green, unsigned char blue, unsigned char& y,
              unsigned char& u, unsigned char& v) {
    const float fy = static_cast<float>(red) * 0.299f + static_cast<float>(green) * 0.587f +
                     static_cast<float>(blue) * 0.114f;
    const int iy = static_cast<int>(fy);
    const int iu = static_cast<int>(static_cast<float>(blue - iy) * 0.565f + 128.0f);
    const int iv = static_cast<int>(static_cast<float>(red - iy) * 0.713f + 128.0f);
    y = clampByte(iy);
    u = clampByte(iu);
    v = clampByte(iv);
}

void YUVtoRGB(unsigned char y, unsigned char u, unsigned char v, unsigned char& red,
              unsigned char& green, unsigned char& blue) {
    const float fu = static_cast<float>(u - 128);
    const float fv = static_cast<float>(v - 128);
    const float fy = static_cast<float>(y);
    const int r = static_cast<int>(fy + fv * 1.403f);
    const int g = static_cast<int>(fy + fu * -0.344f + fv * -0.714f);
    const int b = static_cast<int>(fy + fu * 1.77f);
    red = clampByte(r);
    green = clampByte(g);
    blue = clampByte(b);
}

void RGBtoHSL(unsigned char red, unsigned char green, unsigned char blue, unsigned char* hue,
              unsigned char* saturation, unsigned char* lightness) {
    const int r = red, g = green, b = blue;
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    const int l = nv::dspdetail::hslLightness(r, g, b);
    *lightness = static_cast<unsigned char>(l);
    if (mx == mn) {
        *saturation = 0;
        *hue = 170;
        return;
    }
    const int d = mx - mn;
    const int s = (l < 128) ? d * 255 / (mx + mn) : d * 255 / (510 - mx - mn);
    int h;
    if (r == mx)
        h = (g - b) * 42 / d;
    else if (g == mx)
        h = (b - r) * 42 / d + 85;
    else
        h = (r - g) * 42 / d + 170;
    *saturation = static_cast<unsigned char>(s);
    *hue = static_cast<unsigned char>(h);  // a negative hue wraps to the top of the byte
}

namespace {

constexpr double kC = 0.0039215;  // slightly below 1/255

// One channel of the HSL -> RGB conversion for the hue position t (0..1). The rising ramp is
// float arithmetic; the falling ramp is double (its constant is a double) rounded to float;
// the thresholds 0.166666 and 0.666666 are doubles, 0.5 a float.
float hslChannel(float p, float q, float t) {
    if (t < 0.166666) return p + (q - p) * t * 6.0f;
    if (t < 0.5f) return q;
    if (t < 0.666666) return static_cast<float>(p + (q - p) * (0.666666 - t) * 6.0);
    return p;
}

}  // namespace

void HSLtoRGB(unsigned char hue, unsigned char saturation, unsigned char lightness,
              unsigned char* red, unsigned char* green, unsigned char* blue) {
    if (saturation == 0) {
        *red = *green = *blue = lightness;
        return;
    }
    // q is computed in double and kept as float; p is float. The hue positions are computed in
    // double (wrapped into 0..1) and only then rounded to float.
    const int l = lightness, s = saturation;
    float q;
    if (l < 128)
        q = static_cast<float>(l * (s * kC + 1.0));
    else
        q = static_cast<float>(static_cast<double>(l + s) - static_cast<double>(l * s) * kC);
    const float p = static_cast<float>(2 * l) - q;

    const double h = hue * kC;
    double tr = h + 0.33333;
    if (tr > 1.0) tr -= 1.0;
    double tb = h - 0.33333;
    if (tb < 0.0) tb += 1.0;

    *red = static_cast<unsigned char>(static_cast<int>(hslChannel(p, q, static_cast<float>(tr))));
    *green = static_cast<unsigned char>(static_cast<int>(hslChannel(p, q, static_cast<float>(h))));
    *blue = static_cast<unsigned char>(static_cast<int>(hslChannel(p, q, static_cast<float>(tb))));
}

void RGBtoIntHLS(unsigned char red, unsigned char green, unsigned char blue, int* hue,
                 int* lightness, int* saturation) {
    const int r = red, g = green, b = blue;
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    const int sum = mx + mn;
    *lightness = sum * 255 / 510;
    if (mx == mn) {
        *saturation = 0;
        *hue = 170;
        return;
    }
    const int d = mx - mn;
    if (sum * 255 < 65280) {
        *saturation = (d * 255 + (sum >> 1)) / sum;
    } else {
        const int e = 510 - mx - mn;
        *saturation = (d * 255 + (e >> 1)) / e;
    }
    const int dr = ((mx - r) * 42 + (d >> 1)) / d;
    const int dg = ((mx - g) * 42 + (d >> 1)) / d;
    const int db = ((mx - b) * 42 + (d >> 1)) / d;
    int h;
    if (r == mx)
        h = db - dg;
    else if (g == mx)
        h = dr + 85 - db;
    else
        h = 170 - dr + dg;
    if (h < 0) h += 255;
    if (h >= 256) h -= 255;
    *hue = h;
}

int intHueToRGB(int m1, int m2, int hue) {
    if (hue < 0)
        hue += 255;
    else if (hue > 255)
        hue -= 255;
    if (hue <= 41) return m1 + ((m2 - m1) * hue + 21) / 42;
    if (hue < 127) return m2;
    if (hue <= 169) return m1 + ((m2 - m1) * (170 - hue) + 21) / 42;
    return m1;
}

namespace {

unsigned char hlsChannelByte(int v) {
    const int scaled = v * 255 + 127;
    if (scaled >= 65280) return 255;
    if (scaled < -254) return 0;
    return clampByte(scaled / 255);
}

}  // namespace

bool intHLStoRGB(int hue, int lightness, int saturation, unsigned char* red, unsigned char* green,
                 unsigned char* blue) {
    if (saturation == 0) {
        const unsigned char v = clampByte(lightness);
        *red = *green = *blue = v;
        return true;
    }
    int m2;
    if (lightness <= 127)
        m2 = (lightness * (saturation + 255) + 127) / 255;
    else
        m2 = lightness + saturation - (lightness * saturation + 127) / 255;
    const int m1 = 2 * lightness - m2;
    *red = hlsChannelByte(intHueToRGB(m1, m2, hue + 85));
    *green = hlsChannelByte(intHueToRGB(m1, m2, hue));
    *blue = hlsChannelByte(intHueToRGB(m1, m2, hue - 85));
    return true;
}

}  // namespace SFDSP
