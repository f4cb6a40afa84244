// Draws the bundle's animated frame overlays ("GIFBK" files) for 240 x 240 frames:
//
//   overlay_film.gifbk      film-strip edges whose sprocket holes run downwards (4 frames)
//   overlay_hearts.gifbk    pink and red hearts falling with a gentle sway (6 frames)
//   overlay_snow.gifbk      soft snowflakes drifting down (6 frames)
//   overlay_polaroid.gifbk  an instant-photo border with a blinking row of dots (4 frames)
//
// Every overlay loops seamlessly over its own frame count: a moving element travels a whole
// cycle in m frames. Shapes are antialiased by 4 x 4 supersampling; the output pixels are ARGB
// premultiplied. Positions come from a fixed generator, so the files are reproducible.
//
// Usage: nuvatgif-make_overlays [OUTPUT_FOLDER]   (default: the bundle resources folder)
// The files are committed; run this again only to change the artwork.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FileUtil.h"
#include "engine/core/PixelBuffer.h"
#include "engine/core/Resources.h"
#include "engine/store/OverlayFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSide = 240;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

// A straight-alpha canvas in [0, 1], composited with "over".
class Canvas {
public:
    Canvas() : px_(static_cast<std::size_t>(kSide) * kSide * 4, 0.0) {}

    // Paints `colour` at `alpha` wherever inside(x, y) holds, with 4 x 4 supersampling, over
    // the bounding box [x0, x1) x [y0, y1).
    void fill(double x0, double y0, double x1, double y1, Rgb colour, double alpha,
              const std::function<bool(double, double)>& inside) {
        forCoverage(x0, y0, x1, y1, inside, [&](int x, int y, double cover) { over(x, y, colour, alpha * cover); });
    }

    // Cuts a hole: lowers the alpha inside the shape towards zero.
    void erase(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside) {
        forCoverage(x0, y0, x1, y1, inside, [&](int x, int y, double cover) { at(x, y)[3] *= 1.0 - cover; });
    }

    // A soft round dot: alpha falls off smoothly from the centre to radius r.
    void softDot(double cx, double cy, double r, Rgb colour, double alpha) {
        for (int y = std::max(0, static_cast<int>(cy - r - 1)); y < std::min(kSide, static_cast<int>(cy + r + 2)); ++y)
            for (int x = std::max(0, static_cast<int>(cx - r - 1)); x < std::min(kSide, static_cast<int>(cx + r + 2)); ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
                if (d < 1.0) over(x, y, colour, alpha * (1.0 - d * d) * (1.0 - d * d));
            }
    }

    nv::PixelBuffer toBuffer() const {
        nv::PixelBuffer out(kSide, kSide);
        for (std::size_t i = 0; i < out.size(); i += 4) {
            const double a = std::clamp(px_[i + 3], 0.0, 1.0);
            const auto q = [](double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
            out.bytes[i] = q(a);
            // Premultiplied, and never above the alpha byte.
            for (int c = 0; c < 3; ++c)
                out.bytes[i + 1 + c] = std::min(out.bytes[i], q(px_[i + static_cast<std::size_t>(c)] * a));
        }
        return out;
    }

private:
    // Calls apply(x, y, coverage) for every pixel of the box that the shape covers at all.
    template <typename Apply>
    static void forCoverage(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& inside,
                            Apply apply) {
        const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        const int ix1 = std::min(kSide, static_cast<int>(std::ceil(x1))), iy1 = std::min(kSide, static_cast<int>(std::ceil(y1)));
        for (int y = iy0; y < iy1; ++y)
            for (int x = ix0; x < ix1; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0)) ++hits;
                if (hits) apply(x, y, hits / 16.0);
            }
    }
    double* at(int x, int y) { return &px_[(static_cast<std::size_t>(y) * kSide + x) * 4]; }
    void over(int x, int y, Rgb c, double a) {
        double* p = at(x, y);
        const double outA = a + p[3] * (1.0 - a);
        if (outA <= 0) return;
        const double src[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) p[k] = (src[k] * a + p[k] * p[3] * (1.0 - a)) / outA;
        p[3] = outA;
    }
    std::vector<double> px_;
};

// A small fixed generator so the artwork is the same on every run.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : s_(seed) {}
    double next() {  // [0, 1)
        s_ = s_ * 1664525u + 1013904223u;
        return (s_ >> 8) / 16777216.0;
    }
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    std::uint32_t s_;
};

auto roundedRect(double x0, double y0, double x1, double y1, double r) {
    return [=](double x, double y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        const double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return std::hypot(x - cx, y - cy) <= r;
    };
}

// The classic heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, scaled to `size` and centred.
auto heart(double cx, double cy, double size) {
    return [=](double x, double y) {
        const double u = (x - cx) / (size * 0.5), v = -(y - cy) / (size * 0.5) + 0.15;
        const double q = u * u + v * v - 1.0;
        return q * q * q - u * u * v * v * v <= 0.0;
    };
}

std::vector<nv::PixelBuffer> filmStrip() {
    constexpr int frames = 4;
    constexpr double band = 26, pitch = 30, holeW = 12, holeH = 17;
    std::vector<nv::PixelBuffer> out;
    for (int f = 0; f < frames; ++f) {
        Canvas c;
        const Rgb film{0.07, 0.06, 0.05};
        c.fill(0, 0, band, kSide, film, 0.93, [](double, double) { return true; });
        c.fill(kSide - band, 0, kSide, kSide, film, 0.93, [](double, double) { return true; });
        // A thin warm line where the strip meets the picture.
        const Rgb edge{0.55, 0.42, 0.25};
        c.fill(band - 1.5, 0, band, kSide, edge, 0.8, [](double, double) { return true; });
        c.fill(kSide - band, 0, kSide - band + 1.5, kSide, edge, 0.8, [](double, double) { return true; });
        const double shift = pitch * f / frames;
        for (double y = -pitch + shift; y < kSide + pitch; y += pitch) {
            for (double x : {(band - holeW) / 2 - 1, kSide - band + (band - holeW) / 2 + 1}) {
                c.erase(x, y, x + holeW, y + holeH, roundedRect(x, y, x + holeW, y + holeH, 2.5));
            }
        }
        out.push_back(c.toBuffer());
    }
    return out;
}

std::vector<nv::PixelBuffer> fallingHearts() {
    constexpr int frames = 6, count = 11;
    struct Heart { double x, y0, size, phase; Rgb colour; };
    Lcg rng(0x4ea27u);
    const Rgb palette[] = {{0.93, 0.23, 0.38}, {0.98, 0.47, 0.62}, {0.85, 0.10, 0.22}, {1.0, 0.68, 0.76}};
    std::vector<Heart> hearts;
    for (int i = 0; i < count; ++i)
        hearts.push_back({rng.range(14, kSide - 14), rng.range(0, kSide), rng.range(11, 24), rng.range(0, 2 * kPi),
                          palette[i % 4]});
    std::vector<nv::PixelBuffer> out;
    for (int f = 0; f < frames; ++f) {
        Canvas c;
        for (const auto& h : hearts) {
            const double cycle = kSide + 2 * h.size;  // from just above the top to just below the bottom
            const double y = std::fmod(h.y0 + cycle * f / frames, cycle) - h.size;
            const double x = h.x + 6.0 * std::sin(h.phase + 2 * kPi * f / frames);
            const double s = h.size;
            c.fill(x - s, y - s, x + s, y + s, h.colour, 0.88, heart(x, y, s));
            // The wrapped copy keeps hearts whole as they leave the bottom edge.
            c.fill(x - s, y - cycle - s, x + s, y - cycle + s, h.colour, 0.88, heart(x, y - cycle, s));
        }
        out.push_back(c.toBuffer());
    }
    return out;
}

std::vector<nv::PixelBuffer> snow() {
    constexpr int frames = 6, count = 46;
    struct Flake { double x, y0, r, phase; int laps; };
    Lcg rng(0x5a0u);
    std::vector<Flake> flakes;
    for (int i = 0; i < count; ++i) {
        const double r = rng.range(1.6, 4.2);
        // Bigger (nearer) flakes fall faster: one or two whole cycles per loop.
        flakes.push_back({rng.range(0, kSide), rng.range(0, kSide), r, rng.range(0, 2 * kPi), r > 3.0 ? 2 : 1});
    }
    std::vector<nv::PixelBuffer> out;
    const Rgb white{1.0, 1.0, 1.0};
    for (int f = 0; f < frames; ++f) {
        Canvas c;
        for (const auto& k : flakes) {
            const double cycle = kSide + 2 * k.r + 4;
            const double y = std::fmod(k.y0 + cycle * k.laps * f / frames, cycle) - k.r - 2;
            const double x = k.x + 4.0 * std::sin(k.phase + 2 * kPi * f / frames);
            c.softDot(x, y, k.r * 1.6, white, 0.95);
            c.softDot(x, y - cycle, k.r * 1.6, white, 0.95);
        }
        out.push_back(c.toBuffer());
    }
    return out;
}

std::vector<nv::PixelBuffer> polaroid() {
    constexpr int frames = 4;
    constexpr double side = 12, bottom = 46;
    std::vector<nv::PixelBuffer> out;
    const Rgb paper{0.985, 0.975, 0.94};
    const auto frameShape = [&](double x, double y) {
        return x < side || x >= kSide - side || y < side || y >= kSide - bottom;
    };
    for (int f = 0; f < frames; ++f) {
        Canvas c;
        c.fill(0, 0, kSide, kSide, paper, 1.0, frameShape);
        // A soft shadow inside the window, as if the print had a little depth.
        const Rgb shade{0.2, 0.18, 0.15};
        c.fill(side, side, kSide - side, side + 2, shade, 0.35, [](double, double) { return true; });
        c.fill(side, side, side + 2, kSide - bottom, shade, 0.25, [](double, double) { return true; });
        // Four dots in the wide bottom margin; one lights up per frame.
        const Rgb dots[] = {{0.94, 0.36, 0.30}, {0.98, 0.72, 0.22}, {0.35, 0.70, 0.45}, {0.30, 0.55, 0.88}};
        for (int d = 0; d < 4; ++d) {
            const double cx = kSide / 2.0 + (d - 1.5) * 18, cy = kSide - bottom / 2.0;
            const double r = d == f ? 5.5 : 3.5;
            c.fill(cx - r, cy - r, cx + r, cy + r, dots[d], d == f ? 1.0 : 0.55,
                   [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; });
        }
        out.push_back(c.toBuffer());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : nv::resourcesFolder();
    struct Overlay {
        const char* file;
        const char* shortName;
        std::vector<nv::PixelBuffer> (*draw)();
    };
    const Overlay overlays[] = {{"overlay_film.gifbk", "film", filmStrip},
                                {"overlay_hearts.gifbk", "hearts", fallingHearts},
                                {"overlay_snow.gifbk", "snow", snow},
                                {"overlay_polaroid.gifbk", "polaroid", polaroid}};
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& o : overlays) {
        const auto bytes = nv::encodeOverlayFile(o.draw(), o.shortName);
        const fs::path path = folder / o.file;
        if (bytes.empty()) {
            std::fprintf(stderr, "%s: could not encode\n", path.c_str());
            return 1;
        }
        if (auto s = nv::writeFileAtomic(path, bytes); !s) {
            std::fprintf(stderr, "%s\n", s.error().c_str());
            return 1;
        }
        nv::OverlayFrames check;
        if (nv::readOverlayFile(path, check) != nv::OverlayLoad::Ok) {
            std::fprintf(stderr, "%s: does not read back\n", path.c_str());
            return 1;
        }
        std::printf("%s: %d frames of %dx%d, %zu bytes\n", path.c_str(), check.count, check.firstDimension,
                    check.secondDimension, bytes.size());
    }
    return 0;
}
