// The geometric effects: mirror, jitter, bulge, ripple, swirl and the four-tile TV wall. Each
// moves red, green and blue between pixels and keeps every alpha byte, except TVWall, which
// redraws whole pixels.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "engine/core/ProcessRandom.h"
#include "engine/effects/CGifEffect.h"
#include "engine/effects/EffectDetail.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/frame/DrawingContext.h"

using nv::effects::detail::pixelCount;

namespace {

inline void copyColour(unsigned char* to, const unsigned char* from) {
    to[1] = from[1];
    to[2] = from[2];
    to[3] = from[3];
}

}  // namespace

void CGifEffect::DoubleMirror(unsigned char* buffer, int width, int height, int left) {
    if (!buffer || !pixelCount(width, height)) return;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int i = 0; i < height; ++i) {
        unsigned char* row = buffer + static_cast<std::size_t>(i) * stride;
        for (int k = 0; k < width / 2; ++k) {
            unsigned char* a = row + static_cast<std::size_t>(k) * 4;
            unsigned char* b = row + static_cast<std::size_t>(width - 1 - k) * 4;
            if (left == 1)
                copyColour(b, a);
            else
                copyColour(a, b);
        }
    }
}

void CGifEffect::RandomJitter(unsigned char* buffer, int width, int height) {
    if (!buffer || !pixelCount(width, height)) return;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Two numbers per pixel from the process-wide sequence, locked once for the whole frame and
    // drawn a run of pixels at a time.
    nv::withProcessRandom([&](nv::RandomSequence& random) {
        constexpr int kRun = 512;
        int r[2 * kRun];
        for (int i = 0; i < height; ++i) {
            for (int start = 0; start < width; start += kRun) {
                const int m = std::min(kRun, width - start);
                random.fill(r, 2 * static_cast<std::size_t>(m));
                for (int k = 0; k < m; ++k) {
                    const int j = start + k;
                    const int sx = std::clamp(j + r[2 * k] % 5 - 2, 0, width - 1);
                    const int sy = std::clamp(i + r[2 * k + 1] % 5 - 2, 0, height - 1);
                    copyColour(buffer + static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(j) * 4,
                               buffer + static_cast<std::size_t>(sy) * stride + static_cast<std::size_t>(sx) * 4);
                }
            }
        }
    });
}

// Sphere, Water and TimeWarp move every pixel's colour from a source position that depends only
// on the frame size. The positions are computed once per size and effect and kept (a frame
// sequence has one size), so the per-frame work is one gather from a copy of the frame.
namespace {

enum class Warp { Sphere, Water, TimeWarp };

// Pixel index of the source of every pixel, row by row.
using SourceMap = std::vector<std::uint32_t>;

SourceMap buildSphere(int width, int height) {
    SourceMap map(static_cast<std::size_t>(width) * height);
    const int cx = width / 2, cy = height / 2;
    const double R = std::max(1.2 * cx, 1.2 * cy);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const int x = j - cx, y = i - cy;
            const double theta = std::atan2(static_cast<double>(y), static_cast<double>(x));
            const double rho = (static_cast<double>(x) * x + static_cast<double>(y) * y) / R;
            const double fx = cx + rho * std::cos(theta);
            const double fy = cy + rho * std::sin(theta);
            // A source outside the frame keeps the pixel's own column or row; the range test is
            // made on the truncated value, here on the double so huge values never overflow.
            const int sx = (fx > -1.0 && fx < width) ? static_cast<int>(fx) : j;
            const int sy = (fy > -1.0 && fy < height) ? static_cast<int>(fy) : i;
            map[static_cast<std::size_t>(i) * width + j] = static_cast<std::uint32_t>(sy) * width + sx;
        }
    }
    return map;
}

SourceMap buildWater(int width, int height) {
    SourceMap map(static_cast<std::size_t>(width) * height);
    // The column offset depends only on the row and the row offset only on the column.
    std::vector<double> columnOffset(static_cast<std::size_t>(height)), rowOffset(static_cast<std::size_t>(width));
    for (int i = 0; i < height; ++i) columnOffset[i] = 10.0 * std::sin(i * 6.283 / 128);
    for (int j = 0; j < width; ++j) rowOffset[j] = 10.0 * std::cos(j * 6.283 / 128);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const int sx = std::clamp(static_cast<int>(j + columnOffset[i]), 0, width - 1);
            const int sy = std::clamp(static_cast<int>(i + rowOffset[j]), 0, height - 1);
            map[static_cast<std::size_t>(i) * width + j] = static_cast<std::uint32_t>(sy) * width + sx;
        }
    }
    return map;
}

SourceMap buildTimeWarp(int width, int height) {
    SourceMap map(static_cast<std::size_t>(width) * height);
    const int cx = width / 2, cy = height / 2;
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const int x = j - cx, y = i - cy;
            const double theta = std::atan2(static_cast<double>(y), static_cast<double>(x));
            const float r = 10.0f * std::sqrt(std::sqrt(static_cast<float>(static_cast<long long>(x) * x + static_cast<long long>(y) * y)));
            const int sx = std::clamp(static_cast<int>(cx + r * std::cos(theta)), 0, width - 1);
            const int sy = std::clamp(static_cast<int>(cy + r * std::sin(theta)), 0, height - 1);
            map[static_cast<std::size_t>(i) * width + j] = static_cast<std::uint32_t>(sy) * width + sx;
        }
    }
    return map;
}

std::shared_ptr<const SourceMap> sourceMap(Warp warp, int width, int height) {
    static std::mutex mutex;
    static std::map<std::tuple<Warp, int, int>, std::shared_ptr<const SourceMap>> maps;
    const auto key = std::make_tuple(warp, width, height);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = maps.find(key); it != maps.end()) return it->second;
    }
    auto map = std::make_shared<const SourceMap>(warp == Warp::Sphere  ? buildSphere(width, height)
                                                 : warp == Warp::Water ? buildWater(width, height)
                                                                       : buildTimeWarp(width, height));
    std::lock_guard<std::mutex> lock(mutex);
    if (maps.size() >= 16) maps.clear();
    maps.emplace(key, map);
    return map;
}

void applyWarp(Warp warp, unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    const auto map = sourceMap(warp, width, height);
    const std::vector<unsigned char> copy(buffer, buffer + *n * 4);
    for (std::size_t i = 0; i < *n; ++i) copyColour(buffer + i * 4, copy.data() + static_cast<std::size_t>((*map)[i]) * 4);
}

}  // namespace

void CGifEffect::Sphere(unsigned char* buffer, int width, int height) { applyWarp(Warp::Sphere, buffer, width, height); }

void CGifEffect::Water(unsigned char* buffer, int width, int height) { applyWarp(Warp::Water, buffer, width, height); }

void CGifEffect::TimeWarp(unsigned char* buffer, int width, int height) {
    applyWarp(Warp::TimeWarp, buffer, width, height);
}

void CGifEffect::TVWall(unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    const nv::SizeF size{static_cast<float>(width), static_cast<float>(height)};
    const nv::Image frame = CGifPublicClass::GetUIImageFromARGB(buffer, size);
    if (frame.isNull()) return;
    nv::DrawingContext context = CGifPublicClass::CreateContext(size);
    if (context.isNull()) return;
    const float hw = static_cast<float>(width / 2), hh = static_cast<float>(height / 2);
    const float rw = static_cast<float>(width - width / 2), rh = static_cast<float>(height - height / 2);
    const nv::RectF tiles[4] = {{0, 0, hw, hh}, {hw, 0, rw, hh}, {0, hh, hw, rh}, {hw, hh, rw, rh}};
    for (const auto& tile : tiles) context.drawImage(frame, tile);
    const nv::PixelBuffer wall = CGifPublicClass::GetARGBFromUIImage(context.image());
    if (wall.size() != *n * 4) return;
    std::memcpy(buffer, wall.data(), wall.size());
}
