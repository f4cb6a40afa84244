// nuvatgif-make_effect_artwork: draws the bundle artwork of the texture and table effects into a
// resources folder: texture pictures (JPEG/PNG), the three blend-table files ("*.eb", 196618
// bytes each), the zoom-burst plane "nvpz_cy.eb" and the tilt-shift mask "nvpz_yz.eb".
//
// Everything is procedural (gradients, smoothed noise, soft shapes drawn with OpenCV) from fixed
// seeds, so a rerun writes identical files.
//
// Usage: nuvatgif-make_effect_artwork RESOURCES_DIR
//   (from the repository root: BUILD_DIR/tools/nuvatgif-make_effect_artwork resources)

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/effects/ToneTables.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 240;   // frame size; as-stored textures must have it
constexpr int kJpegQuality = 85;

fs::path gOut;
bool gOk = true;

// ---- small maths -----------------------------------------------------------------------------

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double smoothstep(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}
double mix(double a, double b, double t) { return a + (b - a) * t; }
cv::Vec3f mix(const cv::Vec3f& a, const cv::Vec3f& b, double t) {
    return cv::Vec3f(static_cast<float>(mix(a[0], b[0], t)), static_cast<float>(mix(a[1], b[1], t)),
                     static_cast<float>(mix(a[2], b[2], t)));
}

// Distance from the centre, 1.0 at the middle of each edge (corners about 1.41).
double radius(int x, int y, int w, int h) {
    double dx = (x + 0.5 - w * 0.5) / (w * 0.5);
    double dy = (y + 0.5 - h * 0.5) / (h * 0.5);
    return std::sqrt(dx * dx + dy * dy);
}

// Smoothed uniform noise in -1..1 (one channel, float), reproducible from the seed.
cv::Mat noise(int w, int h, std::uint64_t seed, double sigma) {
    cv::RNG rng(seed);
    cv::Mat n(h, w, CV_32F);
    rng.fill(n, cv::RNG::UNIFORM, -1.0, 1.0);
    if (sigma > 0) {
        cv::GaussianBlur(n, n, cv::Size(0, 0), sigma, sigma, cv::BORDER_REFLECT);
        double lo, hi;
        cv::minMaxLoc(n, &lo, &hi);
        double s = std::max(std::fabs(lo), std::fabs(hi));
        if (s > 0) n /= s;
    }
    return n;
}

// An RGB picture (float, 0..255, channels in R, G, B order) from a per-pixel function.
cv::Mat paint(int w, int h, const std::function<cv::Vec3f(int, int)>& f) {
    cv::Mat m(h, w, CV_32FC3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.at<cv::Vec3f>(y, x) = f(x, y);
    return m;
}

// ---- writers ---------------------------------------------------------------------------------

cv::Mat toBgr8(const cv::Mat& rgb) {
    cv::Mat bgr, out;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    bgr.convertTo(out, CV_8UC3);  // rounds and saturates
    return out;
}

void writeJpeg(const std::string& name, const cv::Mat& rgb) {
    std::vector<int> params = {cv::IMWRITE_JPEG_QUALITY, kJpegQuality, cv::IMWRITE_JPEG_OPTIMIZE, 1};
    if (!cv::imwrite((gOut / name).string(), toBgr8(rgb), params)) {
        std::fprintf(stderr, "%s: cannot write\n", name.c_str());
        gOk = false;
    }
}

// rgb in 0..255 (straight colour), alpha in 0..1.
void writePng(const std::string& name, const cv::Mat& rgb, const cv::Mat& alpha) {
    cv::Mat bgr = toBgr8(rgb), a8;
    alpha.convertTo(a8, CV_8U, 255.0);
    std::vector<cv::Mat> ch;
    cv::split(bgr, ch);
    ch.push_back(a8);
    cv::Mat bgra;
    cv::merge(ch, bgra);
    std::vector<int> params = {cv::IMWRITE_PNG_COMPRESSION, 9};
    if (!cv::imwrite((gOut / name).string(), bgra, params)) {
        std::fprintf(stderr, "%s: cannot write\n", name.c_str());
        gOk = false;
    }
}

void writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(gOut / name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        std::fprintf(stderr, "%s: cannot write\n", name.c_str());
        gOk = false;
    }
}

// ---- blend-table files -----------------------------------------------------------------------

using BlendTable = std::vector<std::uint8_t>;  // 65536 entries, [row * 256 + column]
using BlendFn = std::function<double(double row, double column)>;

BlendTable makeTable(const BlendFn& f) {
    BlendTable t(65536);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c)
            t[r * 256 + c] = static_cast<std::uint8_t>(std::clamp(std::lround(f(r, c)), 0L, 255L));
    return t;
}

// Layout: 1 byte (unused), 3 unused, T1, 3 unused, T2, 3 unused, T3: 196618 bytes.
void writeTableFile(const std::string& name, const BlendTable& t1, const BlendTable& t2,
                    const BlendTable& t3) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(196618);
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    bytes.insert(bytes.end(), t1.begin(), t1.end());
    bytes.insert(bytes.end(), {0, 0, 0});
    bytes.insert(bytes.end(), t2.begin(), t2.end());
    bytes.insert(bytes.end(), {0, 0, 0});
    bytes.insert(bytes.end(), t3.begin(), t3.end());
    writeBytes(name, bytes);
}

// Blend formulas on 0..255 values.
double multiply(double a, double b) { return a * b / 255.0; }
double softLight(double a, double b) {  // Pegtop's soft light: 128 is neutral
    double x = a / 255.0, y = b / 255.0;
    return 255.0 * ((1.0 - 2.0 * y) * x * x + 2.0 * y * x);
}
// An S-shaped contrast curve through (0,0), (255,255); `k` > 0 steepens the midtones.
double contrast(double v, double k, double pivot = 0.5) {
    double x = v / 255.0;
    double s = x < pivot ? pivot * std::pow(x / pivot, 1.0 + k) : 1.0 - (1.0 - pivot) * std::pow((1.0 - x) / (1.0 - pivot), 1.0 + k);
    return 255.0 * s;
}

// Lomo ("effect034"): T1 (only its diagonal is read) is an S-shaped contrast curve composed with
// the inverse of the catalogue's "Lomo post" brightening curve that ends the effect, so the
// whole chain keeps deep shadows and saturated midtones; T2 multiplies by the vignette texture
// and T3 soft-lights the colour-cast texture.
void makeLomoTables() {
    const std::uint8_t* post = nv::tone::kToneLomoPost;
    auto postInverse = [&](double target) {
        int x = 0;
        while (x < 255 && post[x] < target) ++x;
        if (x == 0) return 0.0;
        const double lo = post[x - 1], hi = post[x];
        return hi > lo ? (x - 1) + (target - lo) / (hi - lo) : double(x);
    };
    BlendTable t1 = makeTable([&](double r, double c) { return postInverse(contrast((r + c) * 0.5, 0.7)); });
    BlendTable t2 = makeTable([](double r, double c) { return multiply(r, c); });
    BlendTable t3 = makeTable([](double r, double c) { return softLight(r, c); });
    writeTableFile("effect034.eb", t1, t2, t3);
}

// Old times ("effect5"): T1 soft-lights the warm paper tone, T2 multiplies by the scratched
// vignette, T3 lifts the black point to the constant column value (48 for red, 8 for green and
// blue) and dims the whites a little: faded prints with reddish shadows.
void makeOldTimesTables() {
    BlendTable t1 = makeTable([](double r, double c) { return softLight(r, c); });
    BlendTable t2 = makeTable([](double r, double c) { return multiply(r, c); });
    BlendTable t3 = makeTable([](double r, double c) { return c + r * (246.0 - c) / 255.0; });
    writeTableFile("effect5.eb", t1, t2, t3);
}

// Cartoon ("nvpz_Cartoon"): the row is the blurred neighbourhood passed through the "Cartoon
// blurred RGB" curve (0..128), the column the pixel itself. The colour is flattened towards the
// neighbourhood and posterised into soft bands; where the pixel is clearly darker than its
// neighbourhood (the dark side of an edge) it is inked.
void makeCartoonTables() {
    // Undo the blurred-value curve: the first input that reaches each output value.
    std::array<double, 256> unblur{};
    const std::uint8_t* curve = nv::tone::kToneCartoonBlurred;
    for (int row = 0; row < 256; ++row) {
        int x = 0;
        while (x < 255 && curve[x] < row) ++x;
        // Between two inputs with equal output take the middle, so the inverse is not biased low.
        int x2 = x;
        while (x2 < 255 && curve[x2 + 1] == curve[x]) ++x2;
        unblur[row] = (x + x2) * 0.5;
    }
    auto cartoon = [&](double row, double v, double warmth) {
        double b = unblur[static_cast<int>(row)];
        double flat = 0.35 * v + 0.65 * b;
        // Soft terracing into 6 tone bands (half flat, half smooth, so hues do not jump between
        // channels), then a little extra contrast.
        const double step = 255.0 / 5.0;
        double band = std::floor(flat / step);
        double frac = flat / step - band;
        double terraced = (band + smoothstep(0.3, 0.7, frac)) * step;
        double q = contrast(0.5 * terraced + 0.5 * flat, 0.35) * warmth;
        double edge = b - v;  // > 0: the pixel is darker than its surroundings
        double ink = smoothstep(6.0, 26.0, edge);
        return q * (1.0 - 0.88 * ink);
    };
    BlendTable t1 = makeTable([&](double r, double c) { return cartoon(r, c, 1.0); });
    BlendTable t2 = makeTable([&](double r, double c) { return cartoon(r, c, 0.98); });
    BlendTable t3 = makeTable([&](double r, double c) { return cartoon(r, c, 0.94); });
    writeTableFile("nvpz_Cartoon.eb", t1, t2, t3);
}

// ---- textures --------------------------------------------------------------------------------

// Lomo vignette (multiplied): white centre, dark corners.
void makeLomoVignette() {
    writeJpeg("nvpz_lomo4.jpg", paint(kSide, kSide, [](int x, int y) {
        double r = radius(x, y, kSide, kSide);
        double v = 255.0 * (1.0 - 0.9 * smoothstep(0.3, 1.4, r));
        return cv::Vec3f(float(v), float(v), float(v));
    }));
}

// Lomo colour cast (soft light): warm yellow-green centre, cool magenta-blue edges.
void makeLomoCast() {
    cv::Vec3f centre(172, 160, 88), edge(92, 84, 190);
    writeJpeg("nvpz_lomo1_2.jpg", paint(kSide, kSide, [&](int x, int y) {
        double r = radius(x, y, kSide, kSide);
        return mix(centre, edge, smoothstep(0.2, 1.3, r));
    }));
}

// Old-times paper tone (soft light): warm, uneven, with fine grain.
void makeOldTimesPaper() {
    cv::Mat blotch = noise(kSide, kSide, 501, 18.0);
    cv::Mat grain = noise(kSide, kSide, 502, 0.7);
    cv::Vec3f base(185, 160, 118);
    writeJpeg("nvpz_lomo5_1.jpg", paint(kSide, kSide, [&](int x, int y) {
        double d = 10.0 * blotch.at<float>(y, x) + 7.0 * grain.at<float>(y, x);
        double diag = (x + y) / double(2 * kSide);  // a light falls from the top left
        cv::Vec3f c = base + cv::Vec3f(float(d), float(d * 0.9), float(d * 0.7));
        return c + cv::Vec3f(float(18 * (0.5 - diag)), float(14 * (0.5 - diag)), float(6 * (0.5 - diag)));
    }));
}

// Old-times wear (multiplied): a burnt vignette with scratches and dust.
void makeOldTimesWear() {
    cv::Mat m = paint(kSide, kSide, [](int x, int y) {
        double r = radius(x, y, kSide, kSide);
        double v = 255.0 * (1.0 - 0.55 * smoothstep(0.55, 1.45, r));
        return cv::Vec3f(float(v), float(v * 0.98), float(v * 0.95));
    });
    cv::RNG rng(601);
    for (int i = 0; i < 7; ++i) {  // long thin vertical scratches
        int x = rng.uniform(8, kSide - 8);
        int len = rng.uniform(kSide / 3, kSide);
        int y0 = rng.uniform(0, kSide - len + 1);
        int dx = rng.uniform(-6, 7);
        double shade = rng.uniform(150.0, 215.0);
        cv::line(m, {x, y0}, {x + dx, y0 + len}, cv::Scalar(shade, shade, shade), 1, cv::LINE_AA);
    }
    for (int i = 0; i < 60; ++i) {  // dust specks
        cv::Point p(rng.uniform(0, kSide), rng.uniform(0, kSide));
        double shade = rng.uniform(110.0, 200.0);
        cv::circle(m, p, rng.uniform(0, 2), cv::Scalar(shade, shade, shade), cv::FILLED, cv::LINE_AA);
    }
    writeJpeg("nvpz_lomo5_2.jpg", m);
}

// Blow-out glow: near white, slightly warm centre; warm amber edges. Multiplied by FanHuang2
// (centre untouched, edges yellowed) and soft-composited by FenHongJiaRen (centre lifted).
void makeBlowout() {
    cv::Vec3f centre(255, 250, 236), edge(222, 185, 125);
    writeJpeg("blowout2.jpg", paint(kSide, kSide, [&](int x, int y) {
        double r = radius(x, y, kSide, kSide);
        return mix(centre, edge, smoothstep(0.15, 1.35, r));
    }));
}

// A neutral soft-light vignette: a little above mid grey in the middle, dark in the corners.
void makeVignette640() {
    const int side = 640;
    writeJpeg("vignette640.jpg", paint(side, side, [&](int x, int y) {
        double r = radius(x, y, side, side);
        double v = mix(146.0, 52.0, smoothstep(0.3, 1.4, r));
        return cv::Vec3f(float(v), float(v), float(v));
    }));
}

// Bright-red light leak (screened): dark, with red-orange glows from the top-left corner and
// the right edge.
void makeLightLeakRed() {
    writeJpeg("nvpz_lianghong_001.jpg", paint(kSide, kSide, [](int x, int y) {
        double u = x / double(kSide), v = y / double(kSide);
        double g1 = std::exp(-((u * u) + (v * v)) / 0.18);
        double g2 = std::exp(-((1 - u) * (1 - u)) / 0.03) * (0.6 + 0.4 * std::sin(v * 3.1));
        cv::Vec3f c = cv::Vec3f(190, 50, 35) * float(g1) + cv::Vec3f(150, 30, 45) * float(g2);
        return c + cv::Vec3f(22, 4, 6);
    }));
}

// Pink tint with alpha (soft light, opacity from alpha): stronger towards the edges.
void makeFenNenXi() {
    cv::Mat rgb = paint(kSide, kSide, [](int x, int y) {
        double t = smoothstep(0.0, 1.4, radius(x, y, kSide, kSide));
        return mix(cv::Vec3f(240, 118, 236), cv::Vec3f(236, 100, 220), t);
    });
    cv::Mat alpha(kSide, kSide, CV_32F);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            alpha.at<float>(y, x) = float(mix(0.9, 1.0, smoothstep(0.3, 1.3, radius(x, y, kSide, kSide))));
    writePng("nvpz_fnx.png", rgb, alpha);
}

// Pink lady tint (soft composite): rose, a touch lighter at the top.
void makePinkLady() {
    writeJpeg("nvpz_fhjr3.jpg", paint(kSide, kSide, [](int x, int y) {
        (void)x;
        double t = y / double(kSide - 1);
        return mix(cv::Vec3f(242, 156, 188), cv::Vec3f(228, 132, 176), t);
    }));
}

// Soft coloured bokeh on black (screened), 240 x 240 as stored.
cv::Mat bokehField(std::uint64_t seed, int count, const std::vector<cv::Vec3f>& palette, double minR,
                   double maxR, double minI, double maxI) {
    cv::Mat acc(kSide, kSide, CV_32FC3, cv::Scalar(0, 0, 0));
    cv::RNG rng(seed);
    for (int i = 0; i < count; ++i) {
        cv::Mat layer(kSide, kSide, CV_32FC3, cv::Scalar(0, 0, 0));
        cv::Point2f p(rng.uniform(0.f, float(kSide)), rng.uniform(0.f, float(kSide)));
        double r = rng.uniform(minR, maxR);
        double in = rng.uniform(minI, maxI);
        cv::Vec3f c = palette[rng.uniform(0, int(palette.size()))] * float(in);
        cv::circle(layer, cv::Point(cvRound(p.x * 16), cvRound(p.y * 16)), cvRound(r * 16),
                   cv::Scalar(c[0], c[1], c[2]), cv::FILLED, cv::LINE_AA, 4);
        // A brighter rim, as out-of-focus highlights have.
        cv::circle(layer, cv::Point(cvRound(p.x * 16), cvRound(p.y * 16)), cvRound(r * 16),
                   cv::Scalar(c[0] * 0.5, c[1] * 0.5, c[2] * 0.5), 1, cv::LINE_AA, 4);
        cv::GaussianBlur(layer, layer, cv::Size(0, 0), 0.6 + r * 0.08);
        acc = acc + layer;  // light adds up
    }
    return acc;
}

void makeMagicBun() {
    cv::Mat light = bokehField(801, 26, {{1.0f, 0.78f, 0.45f}, {1.0f, 0.55f, 0.7f}, {0.6f, 0.8f, 1.0f}},
                               3.0, 15.0, 45.0, 120.0);
    // A soft warm glow from the top right.
    light += paint(kSide, kSide, [](int x, int y) {
        double u = 1.0 - x / double(kSide), v = y / double(kSide);
        double g = std::exp(-(u * u + v * v) / 0.25);
        return cv::Vec3f(120, 80, 40) * float(g);
    });
    writeJpeg("nvpz_lzp_b.jpg", light);
    writeJpeg("nvpz_baozi.jpg", paint(kSide, kSide, [](int x, int y) {
        double t = smoothstep(0.25, 1.4, radius(x, y, kSide, kSide));
        return mix(cv::Vec3f(255, 246, 232), cv::Vec3f(170, 110, 115), t);
    }));
}

// Childhood: old paper (multiplied) and a warm sepia-to-rose colour wash (colour blend).
void makeChildhood() {
    cv::Mat fibres = noise(kSide, kSide, 901, 0.8);
    cv::Mat cloud = noise(kSide, kSide, 902, 14.0);
    cv::Mat paper = paint(kSide, kSide, [&](int x, int y) {
        double r = radius(x, y, kSide, kSide);
        double burn = smoothstep(0.75, 1.42, r);
        double d = 6.0 * fibres.at<float>(y, x) + 6.0 * cloud.at<float>(y, x);
        cv::Vec3f c = mix(cv::Vec3f(252, 247, 236), cv::Vec3f(196, 168, 128), burn);
        return c + cv::Vec3f(float(d), float(d), float(d));
    });
    writeJpeg("nvpt_fzl_4a.jpg", paper);
    writeJpeg("nvpz_tongjiling.jpg", paint(kSide, kSide, [](int x, int y) {
        double t = (x + y) / double(2 * (kSide - 1));
        return mix(cv::Vec3f(206, 162, 112), cv::Vec3f(200, 140, 150), t);
    }));
}

// Oil paint: mid-grey canvas weave with brush-stroke relief (vivid light, 128 is neutral).
void makeOilCanvas() {
    cv::Mat strokes(kSide, kSide, CV_32F, cv::Scalar(0));
    cv::RNG rng(1001);
    cv::Mat base = noise(kSide, kSide, 1002, 0.0);
    // Brush strokes: smear noise along a direction that varies smoothly over the picture.
    cv::Mat angleField = noise(kSide, kSide, 1003, 40.0);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            double a = angleField.at<float>(y, x) * 2.4;
            double dx = std::cos(a), dy = std::sin(a), sum = 0;
            for (int k = -6; k <= 6; ++k) {
                int sx = std::clamp(int(std::lround(x + k * dx)), 0, kSide - 1);
                int sy = std::clamp(int(std::lround(y + k * dy)), 0, kSide - 1);
                sum += base.at<float>(sy, sx);
            }
            strokes.at<float>(y, x) = float(sum / 13.0);
        }
    }
    double lo, hi;
    cv::minMaxLoc(strokes, &lo, &hi);
    strokes /= std::max(std::fabs(lo), std::fabs(hi));
    (void)rng;
    cv::Mat relief;  // light from the top left on the stroke height field
    cv::Mat kernel = (cv::Mat_<float>(3, 3) << -1, -1, 0, -1, 0, 1, 0, 1, 1);
    cv::filter2D(strokes, relief, CV_32F, kernel);
    writeJpeg("yhwl.jpg", paint(kSide, kSide, [&](int x, int y) {
        double weave = 0.5 * std::sin(x * 2.1) * std::sin(y * 2.1);
        double v = 128.0 + 18.0 * relief.at<float>(y, x) + 10.0 * strokes.at<float>(y, x) + 6.0 * weave;
        return cv::Vec3f(float(v), float(v), float(v));
    }));
}

// A six-armed snowflake glyph.
void drawSnowflake(cv::Mat& m, cv::Point2d c, double r, double shade) {
    for (int k = 0; k < 6; ++k) {
        double a = k * CV_PI / 3.0 + 0.3;
        cv::Point2d d(std::cos(a), std::sin(a));
        cv::Point2d tip = c + d * r;
        cv::line(m, c * 16, tip * 16, cv::Scalar(shade, shade, shade), 1, cv::LINE_AA, 4);
        for (double f : {0.45, 0.7}) {
            cv::Point2d b = c + d * (r * f);
            for (double s : {-1.0, 1.0}) {
                double a2 = a + s * 0.7;
                cv::Point2d e = b + cv::Point2d(std::cos(a2), std::sin(a2)) * (r * 0.3);
                cv::line(m, b * 16, e * 16, cv::Scalar(shade, shade, shade), 1, cv::LINE_AA, 4);
            }
        }
    }
}

// Christmas (screened at half strength): falling snow, snowflakes, red/green/gold lights along
// the top and a snow bank along the bottom, all on black.
void makeChristmas() {
    cv::Mat m = bokehField(1101, 26, {{1.0f, 0.25f, 0.2f}, {0.3f, 1.0f, 0.35f}, {1.0f, 0.8f, 0.35f}},
                           3.0, 10.0, 200.0, 255.0);
    // Keep the lights in the top band.
    m = m.mul(paint(kSide, kSide, [](int, int y) {
        float t = float(1.0 - smoothstep(50.0, 120.0, y));
        return cv::Vec3f(t, t, t);
    }));
    cv::RNG rng(1102);
    cv::Mat snow(kSide, kSide, CV_32FC3, cv::Scalar(0, 0, 0));
    for (int i = 0; i < 140; ++i) {
        cv::Point p(rng.uniform(0, kSide * 16), rng.uniform(0, kSide * 16));
        double shade = rng.uniform(150.0, 255.0);
        cv::circle(snow, p, rng.uniform(10, 34), cv::Scalar(shade, shade, shade), cv::FILLED, cv::LINE_AA, 4);
    }
    cv::GaussianBlur(snow, snow, cv::Size(0, 0), 0.7);
    m += snow;
    cv::Mat flakes(kSide, kSide, CV_32FC3, cv::Scalar(0, 0, 0));
    for (int i = 0; i < 14; ++i) {
        cv::Point2d c(rng.uniform(10.0, kSide - 10.0), rng.uniform(10.0, kSide - 40.0));
        drawSnowflake(flakes, c, rng.uniform(6.0, 14.0), 255.0);
    }
    cv::Mat flakeGlow;
    cv::GaussianBlur(flakes, flakeGlow, cv::Size(0, 0), 1.5);
    flakes += flakeGlow;
    m += flakes;
    m += paint(kSide, kSide, [](int x, int y) {  // a snow bank along the bottom
        double bank = kSide - 26 - 9.0 * std::sin(x * 0.045) - 5.0 * std::sin(x * 0.13 + 1.0);
        double t = smoothstep(bank - 8, bank + 10, y);
        return cv::Vec3f(float(250 * t), float(250 * t), float(255 * t));
    });
    writeJpeg("nvpz_sdj.jpg", m);
}

// Cross-process tint with alpha (soft light at alpha * 0.7): warm yellow top left, teal bottom
// right.
void makeCrossProcess() {
    cv::Mat rgb = paint(kSide, kSide, [](int x, int y) {
        double t = (x + y) / double(2 * (kSide - 1));
        return mix(cv::Vec3f(250, 225, 120), cv::Vec3f(90, 175, 200), smoothstep(0.1, 0.95, t));
    });
    cv::Mat alpha(kSide, kSide, CV_32F);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            alpha.at<float>(y, x) = float(mix(0.82, 1.0, smoothstep(0.5, 1.4, radius(x, y, kSide, kSide))));
    writePng("nvpz_fzs.png", rgb, alpha);
}

// Starlight (screened): four-ray glints, dots and pink/gold bokeh on a transparent ground.
void makeStarlight() {
    cv::Mat light = bokehField(1201, 12, {{1.0f, 0.6f, 0.8f}, {1.0f, 0.85f, 0.5f}, {0.9f, 0.9f, 1.0f}},
                               4.0, 12.0, 50.0, 130.0);
    cv::RNG rng(1202);
    cv::Mat stars(kSide, kSide, CV_32FC3, cv::Scalar(0, 0, 0));
    for (int i = 0; i < 16; ++i) {
        cv::Point2d c(rng.uniform(0.0, double(kSide)), rng.uniform(0.0, double(kSide)));
        double len = rng.uniform(4.0, 16.0);
        double tilt = rng.uniform(0.0, 0.5);
        cv::Vec3f col = (i % 3 == 0) ? cv::Vec3f(255, 210, 235) : cv::Vec3f(255, 245, 215);
        for (int k = 0; k < 4; ++k) {
            double a = tilt + k * CV_PI / 2;
            double l = (k % 2 == 0) ? len : len * 0.7;
            for (int s = 0; s < 6; ++s) {  // a ray that fades towards its tip
                double f0 = s / 6.0, f1 = (s + 1) / 6.0;
                cv::Point2d p0 = c + cv::Point2d(std::cos(a), std::sin(a)) * (l * f0);
                cv::Point2d p1 = c + cv::Point2d(std::cos(a), std::sin(a)) * (l * f1);
                double fade = 1.0 - f0;
                cv::line(stars, p0 * 16, p1 * 16, cv::Scalar(col[0] * fade, col[1] * fade, col[2] * fade), 1,
                         cv::LINE_AA, 4);
            }
        }
        cv::circle(stars, c * 16, 2 * 16, cv::Scalar(col[0], col[1], col[2]), cv::FILLED, cv::LINE_AA, 4);
    }
    cv::Mat glow;
    cv::GaussianBlur(stars, glow, cv::Size(0, 0), 2.5);
    light += stars + glow * 1.5;
    for (int i = 0; i < 90; ++i) {  // tiny stars
        cv::Point p(rng.uniform(0, kSide), rng.uniform(0, kSide));
        double s = rng.uniform(90.0, 230.0);
        cv::circle(light, p, 0, cv::Scalar(s, s * 0.95, s * 0.9), cv::FILLED);
    }
    // Straight colour + alpha: alpha follows the brightness so transparent means "no light".
    cv::Mat rgb(kSide, kSide, CV_32FC3), alpha(kSide, kSide, CV_32F);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            cv::Vec3f c = light.at<cv::Vec3f>(y, x);
            for (int k = 0; k < 3; ++k) c[k] = std::min(c[k], 255.0f);
            float a = std::max({c[0], c[1], c[2]}) / 255.0f;
            alpha.at<float>(y, x) = a;
            rgb.at<cv::Vec3f>(y, x) = a > 0 ? c / a : cv::Vec3f(0, 0, 0);
        }
    }
    writePng("nvpz_lmxg.png", rgb, alpha);
}

// Zoom-burst plane "nvpz_cy" (raw 240 x 240, 4 bytes a pixel: weight, red, green, blue). The
// weight is 0 in the middle (the subject stays sharp) and rises towards the edges in uneven rays;
// the colour is overlaid at 0.6, neutral grey in the middle and a violet-blue tunnel outside.
void makeZoomPlane() {
    cv::Mat rays = noise(720, 1, 1301, 6.0);  // an angular profile for the rays
    std::vector<std::uint8_t> bytes(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            double r = radius(x, y, kSide, kSide);
            double ang = std::atan2(y + 0.5 - kSide * 0.5, x + 0.5 - kSide * 0.5);
            int ai = std::clamp(int((ang + CV_PI) / (2 * CV_PI) * 720), 0, 719);
            double ray = 0.85 + 0.15 * rays.at<float>(0, ai);
            double w = smoothstep(0.12, 0.75, r) * ray;
            cv::Vec3f c = mix(cv::Vec3f(128, 128, 128), cv::Vec3f(160, 105, 230), smoothstep(0.2, 1.1, r));
            std::uint8_t* p = &bytes[(y * kSide + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::lround(255.0 * clamp01(w)));
            for (int k = 0; k < 3; ++k) p[k + 1] = static_cast<std::uint8_t>(std::lround(c[k]));
        }
    }
    writeBytes("nvpz_cy.eb", bytes);
}

// Tilt-shift mask "nvpz_yz": header (bytes per pixel 1, width, height as little-endian int32),
// then the plane: 255 (sharp) in a band across the middle, fading to 0 (blurred) at the
// top and bottom.
void makeTiltShiftMask() {
    std::vector<std::uint8_t> bytes;
    auto put32 = [&](std::int32_t v) {
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xff));
    };
    put32(1);
    put32(kSide);
    put32(kSide);
    for (int y = 0; y < kSide; ++y) {
        double d = std::fabs((y + 0.5) / kSide - 0.5);
        std::uint8_t m = static_cast<std::uint8_t>(std::lround(255.0 * (1.0 - smoothstep(0.14, 0.4, d))));
        for (int x = 0; x < kSide; ++x) bytes.push_back(m);
    }
    writeBytes("nvpz_yz.eb", bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_DIR\n", argv[0]);
        return 2;
    }
    gOut = argv[1];
    std::error_code ec;
    fs::create_directories(gOut, ec);
    if (!fs::is_directory(gOut)) {
        std::fprintf(stderr, "%s: not a folder\n", argv[1]);
        return 1;
    }
    cv::setNumThreads(1);  // same arithmetic order on every run
    makeLomoTables();
    makeOldTimesTables();
    makeCartoonTables();
    makeLomoVignette();
    makeLomoCast();
    makeOldTimesPaper();
    makeOldTimesWear();
    makeBlowout();
    makeVignette640();
    makeLightLeakRed();
    makeFenNenXi();
    makePinkLady();
    makeMagicBun();
    makeChildhood();
    makeOilCanvas();
    makeChristmas();
    makeCrossProcess();
    makeStarlight();
    makeZoomPlane();
    makeTiltShiftMask();
    if (!gOk) return 1;
    std::printf("artwork written to %s\n", argv[1]);
    return 0;
}
