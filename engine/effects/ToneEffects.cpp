// The colour effects that need only the frame: tone-table looks, grey, sepia-like nostalgia, the
// "A-Bao" colour and the pencil sketch.

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/dsp/SFCurve.h"
#include "engine/dsp/SFDSP.h"
#include "engine/effects/CGifEffect.h"
#include "engine/effects/EffectDetail.h"
#include "engine/effects/ToneTables.h"
#include "engine/filters/Blurs.h"

using nv::effects::detail::applyTables;
using nv::effects::detail::ConstantColour;
using nv::effects::detail::pixelCount;
using namespace nv::tone;

namespace {

// An effect made of nothing but one tone table per channel.
void throughTables(unsigned char* buffer, int width, int height, const std::uint8_t* red, const std::uint8_t* green,
                   const std::uint8_t* blue) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    applyTables(buffer, *n, red, green, blue);
}

}  // namespace

void CGifEffect::Effect_Film(unsigned char* buffer, int width, int height) {
    throughTables(buffer, width, height, kToneFilmR, kToneFilmG, kToneFilmB);
}

void CGifEffect::Effect_Japanese(unsigned char* buffer, int width, int height) {
    throughTables(buffer, width, height, kToneJapaneseR, kToneJapaneseG, kToneJapaneseB);
}

void CGifEffect::Effect_LanDiao(unsigned char* buffer, int width, int height) {
    throughTables(buffer, width, height, kToneLanDiaoR, kToneLanDiaoG, kToneLanDiaoB);
}

void CGifEffect::Effect_ShenLanLeiYu(unsigned char* buffer, int width, int height) {
    throughTables(buffer, width, height, kToneShenLanLeiYuR, kToneShenLanLeiYuG, kToneShenLanLeiYuB);
}

void CGifEffect::Effect_BingLing(unsigned char* buffer, int width, int height) {
    throughTables(buffer, width, height, kToneBingLingR, kToneBingLingG, kToneBingLingB);
}

void CGifEffect::Effect_XiaoQingXin(unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    // v -> 0.8 T[v] + 0.2 v in double precision, truncated: a pure function of v, so it is
    // tabulated once per channel.
    const std::uint8_t* tables[3] = {kToneXiaoQingXinR, kToneXiaoQingXinG, kToneXiaoQingXinB};
    std::array<std::array<std::uint8_t, 256>, 3> mixed;
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            mixed[c][v] = static_cast<std::uint8_t>(0.8 * tables[c][v] + 0.2 * v);
    applyTables(buffer, *n, mixed[0].data(), mixed[1].data(), mixed[2].data());
}

void CGifEffect::Effect_Retro(unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    // Tables then noise on each pixel; each pixel's steps depend only on that pixel, so all the
    // tables go first and the noise then draws its numbers for the whole frame at once, in the
    // same pixel order.
    applyTables(buffer, *n, kToneRetroR, kToneRetroG, kToneRetroB);
    SFDSP::NoiseEx(buffer, *n, 20);
}

void CGifEffect::Effect_OldJapanese(unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    applyTables(buffer, *n, kToneOldJapanesePass1, kToneOldJapanesePass1, kToneOldJapanesePass1);
    SFDSP::Saturateconst(buffer, width, height, -20, 1);
    applyTables(buffer, *n, kToneOldJapaneseR, kToneOldJapaneseG, kToneOldJapaneseB);
}

void CGifEffect::Effect_HeiBai(unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    // Colour blend then tables on each pixel, done as one pass of each (each pixel's steps
    // depend on that pixel alone).
    ConstantColour tint(47, 47, 56);
    SFDSP::ColorEx(buffer, *n, tint.data(), 0.8);
    applyTables(buffer, *n, kToneHeiBaiRG, kToneHeiBaiRG, kToneHeiBaiB);
}

void CGifEffect::Effect_Elegant(unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    std::vector<unsigned char> grey(buffer, buffer + *n * 4);
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        unsigned char* g = grey.data() + i * 4;
        SFDSP::SetGrayScaleEx(g);
        p[1] = kToneElegantR[p[1]];
        p[2] = kToneElegantG[p[2]];
        p[3] = kToneElegantB[p[3]];
        SFDSP::ImageSoftLightEx(p, g);
    }
}

void CGifEffect::Effect_Gray(unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    for (std::size_t i = 0; i < *n; ++i) SFDSP::SetGrayScaleEx(buffer + i * 4);
}

void CGifEffect::Effect_HuaiJiu2(unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    SFDSP::Saturateconst(buffer, width, height, -100, 1);
    // Shift then noise on each pixel, done as one shift pass and one noise pass (as in Retro).
    for (std::size_t i = 0; i < *n; ++i) SFDSP::ShiftRGBEx(buffer + i * 4, 40, 25, 0);
    SFDSP::NoiseEx(buffer, *n, 20);
}

void CGifEffect::Effect_ABaoSe(unsigned char* buffer, int width, int height) {
    if (!buffer || !pixelCount(width, height)) return;
    SFCurve curve;
    tagPOINT points[3] = {{0, 0}, {128, 143}, {255, 255}};
    curve.GetCurveByPoints(points, 3, CHANNEL_RGB);
    curve.ApplyCurve(CHANNEL_RGB, buffer, width, height);
    SFDSP::ABaoColor(buffer, width, height);
}

void CGifEffect::Effect_SuMiao(unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    // 1. Grey plane G and its inverse N.
    std::vector<unsigned char> grey(*n), inverted(*n);
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        SFDSP::SetGrayScaleEx(p);
        grey[i] = p[2];
        inverted[i] = static_cast<unsigned char>(255 - p[2]);
    }
    // 2. Erode N with a 5 x 5 minimum clipped at the borders, read from an untouched copy. The
    // window minimum is separable: a row minimum, then a column minimum of the row minima.
    std::vector<unsigned char> rowMin(*n), eroded(*n);
    for (int i = 0; i < height; ++i) {
        const unsigned char* src = inverted.data() + static_cast<std::size_t>(i) * width;
        unsigned char* dst = rowMin.data() + static_cast<std::size_t>(i) * width;
        for (int j = 0; j < width; ++j) {
            const int lo = std::max(0, j - 2), hi = std::min(width - 1, j + 2);
            unsigned char m = src[lo];
            for (int k = lo + 1; k <= hi; ++k) m = std::min(m, src[k]);
            dst[j] = m;
        }
    }
    for (int i = 0; i < height; ++i) {
        const int lo = std::max(0, i - 2), hi = std::min(height - 1, i + 2);
        unsigned char* dst = eroded.data() + static_cast<std::size_t>(i) * width;
        for (int j = 0; j < width; ++j) {
            unsigned char m = rowMin[static_cast<std::size_t>(lo) * width + j];
            for (int k = lo + 1; k <= hi; ++k) m = std::min(m, rowMin[static_cast<std::size_t>(k) * width + j]);
            dst[j] = m;
        }
    }
    // 3. Blur the eroded inverse.
    SFDSP::GaussIIRBlurWithOne(eroded.data(), width, height, 20, 20);
    // 4. Colour dodge of the grey plane by the blurred inverse.
    for (std::size_t i = 0; i < *n; ++i) {
        const unsigned b = eroded[i];
        unsigned d = 255;
        if (b != 255) d = std::min(255u, (static_cast<unsigned>(grey[i]) * 256u) / (255u - b));
        unsigned char* p = buffer + i * 4;
        p[1] = p[2] = p[3] = static_cast<unsigned char>(d);
    }
}
