// The texture effects: the frame blended with bundle artwork (light leaks, vignettes, paper,
// sparkles), the zoom burst, the tilt-shift, the oil-paint look and picture in picture.
//
// The effects taking texture buffers trust them to be of the frame's size (the dispatcher fits
// them); the effects that load their own artwork leave the frame unchanged when it is missing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/dsp/SFCurve.h"
#include "engine/dsp/SFDSP.h"
#include "engine/effects/CGifEffect.h"
#include "engine/effects/EffectDetail.h"
#include "engine/effects/EffectResources.h"
#include "engine/effects/EnlargedDraw.h"
#include "engine/effects/ToneTables.h"
#include "engine/filters/Blurs.h"
#include "engine/filters/CFaceBeauty.h"
#include "engine/filters/GaussianBlurFilterUtil.h"

using nv::effects::Fit;
using nv::effects::detail::ConstantColour;
using nv::effects::detail::pixelCount;
using namespace nv::tone;

void CGifEffect::Effect_FanHuang2(unsigned char* buffer, int width, int height, unsigned char* oneData,
                                  unsigned char* twoData) {
    const auto n = pixelCount(width, height);
    if (!buffer || !oneData || !twoData || !n) return;
    nv::effects::detail::applyTables(buffer, *n, kToneFanHuang2R, kToneFanHuang2G, kToneFanHuang2B);
    SFDSP::Light(buffer, width, height, 0, -10);
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        SFDSP::MultipleEx(p, oneData + i * 4);
        SFDSP::SoftLightEx(p, twoData + i * 4);
    }
}

void CGifEffect::Effect_LiangHong(unsigned char* buffer, int width, int height, unsigned char* tmpData) {
    const auto n = pixelCount(width, height);
    if (!buffer || !tmpData || !n) return;
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        SFDSP::ScreenEx(p, tmpData + i * 4);
        p[1] = kToneLiangHongR[p[1]];
        p[2] = kToneLiangHongGB[p[2]];
        p[3] = kToneLiangHongGB[p[3]];
    }
}

void CGifEffect::Effect_FenNenXi(unsigned char* buffer, int width, int height, unsigned char* oneData) {
    const auto n = pixelCount(width, height);
    if (!buffer || !oneData || !n) return;
    {
        CFaceBeauty beauty;
        beauty.Denoise(buffer, width, height, 20, 90, 150);
    }
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        unsigned char* t = oneData + i * 4;
        p[1] = kToneFenNenXiPre[p[1]];
        p[2] = kToneFenNenXiPre[p[2]];
        p[3] = kToneFenNenXiPre[p[3]];
        SFDSP::SoftLightEx(p, t, (t[0] / 255.0) * 0.6);
        p[1] = kToneFenNenXiPostRB[p[1]];
        p[2] = kToneFenNenXiPostG[p[2]];
        p[3] = kToneFenNenXiPostRB[p[3]];
    }
}

namespace {

using BlendFunction = void (*)(unsigned char*, unsigned char*);

// A channel blend as a 64 K table, entry base << 8 | blend: the blends work on each channel
// alone, so a table filled through the function itself gives the same bytes at a fraction of
// the cost.
template <BlendFunction Blend>
const std::array<unsigned char, 65536>& blendTable() {
    static const std::array<unsigned char, 65536> table = [] {
        std::array<unsigned char, 65536> t{};
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) {
                unsigned char base[4] = {0, static_cast<unsigned char>(a), 0, 0};
                unsigned char blend[4] = {0, static_cast<unsigned char>(b), 0, 0};
                Blend(base, blend);
                t[static_cast<std::size_t>(a) << 8 | static_cast<std::size_t>(b)] = base[1];
            }
        return t;
    }();
    return table;
}

// SFDSP::OverlayEx at opacity 0.6, the one opacity it is used with here.
void overlayAt60(unsigned char* base, unsigned char* blend) { SFDSP::OverlayEx(base, blend, 0.6); }

typedef double Double4 __attribute__((vector_size(32)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

// Mixing weights per byte v: v / 255.0 and 1 - v / 255.0 (the zoom burst's alpha); x = 1 - v /
// 255.0 and 1 - x (the tilt-shift mask).
struct MixWeights {
    double alpha[256], keep[256];
    double blurShare[256], blurKeep[256];
    MixWeights() {
        for (int v = 0; v < 256; ++v) {
            alpha[v] = v / 255.0;
            keep[v] = 1 - alpha[v];
            blurShare[v] = 1 - v / 255.0;
            blurKeep[v] = 1 - blurShare[v];
        }
    }
};

const MixWeights& mixWeights() {
    static const MixWeights weights;
    return weights;
}

// p * keep + share * q for the colour bytes of every pixel, in double, truncated; weightsOf(i)
// gives pixel i's (keep, share). The three channels go through one vector of doubles: the same
// operations lane by lane as one channel at a time.
template <class WeightsOf>
void mixOver(unsigned char* buffer, const unsigned char* other, std::size_t pixels, WeightsOf weightsOf) {
    for (std::size_t i = 0; i < pixels; ++i) {
        unsigned char* p = buffer + i * 4;
        const unsigned char* q = other + i * 4;
        const auto [keep, share] = weightsOf(i);
        const Double4 base = {static_cast<double>(p[1]), static_cast<double>(p[2]), static_cast<double>(p[3]), 0.0};
        const Double4 over = {static_cast<double>(q[1]), static_cast<double>(q[2]), static_cast<double>(q[3]), 0.0};
        const Double4 keepV = {keep, keep, keep, keep}, shareV = {share, share, share, share};
        const Int4 mixed = __builtin_convertvector(base * keepV + shareV * over, Int4);
        p[1] = static_cast<unsigned char>(mixed[0]);
        p[2] = static_cast<unsigned char>(mixed[1]);
        p[3] = static_cast<unsigned char>(mixed[2]);
    }
}

}  // namespace

void CGifEffect::Effect_ChuanYue(unsigned char* buffer, int width, int height, unsigned char* oneData) {
    const auto n = pixelCount(width, height);
    if (!buffer || !oneData || !n) return;
    // 1. Tint with the plane (OverlayEx at opacity 0.6, through its table).
    const auto& overlay = blendTable<overlayAt60>();
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        const unsigned char* q = oneData + i * 4;
        for (int c = 1; c <= 3; ++c) p[c] = overlay[static_cast<std::size_t>(p[c]) << 8 | q[c]];
    }
    // 2. Zoom blur of the frame, weighted by the plane's alpha, into a copy.
    std::vector<unsigned char> blurred(buffer, buffer + *n * 4);
    RadiusZoomBlur(blurred.data(), buffer, oneData, width, height);
    // 3. The blurred copy drawn 1.3 times larger, centred (into a fresh transparent frame, as a
    // drawing context would hold it).
    std::vector<unsigned char> zoomed(*n * 4);
    if (!nv::effects::detail::drawEnlargedCentred(blurred.data(), width, height, 1.3, zoomed.data())) return;
    // 4. Mix the zoomed burst over the frame by its alpha: p * (1 - a) + a * q, a = alpha / 255.
    const MixWeights& weights = mixWeights();
    const unsigned char* burst = zoomed.data();
    mixOver(buffer, burst, *n, [&](std::size_t i) {
        const unsigned char alpha = burst[i * 4];
        return std::pair{weights.keep[alpha], weights.alpha[alpha]};
    });
}

void CGifEffect::Effect_YiZhou(unsigned char* buffer, int width, int height, unsigned char* oneData) {
    const auto n = pixelCount(width, height);
    if (!buffer || !oneData || !n) return;
    Effect_Retro(buffer, width, height);
    std::vector<unsigned char> blurred(buffer, buffer + *n * 4);
    {
        // The shared Gaussian object keeps its coefficients between passes: one caller at a time.
        static std::mutex blurMutex;
        std::lock_guard<std::mutex> lock(blurMutex);
        GaussianBlurFilterUtil::GetInst()->CreateBlurEffect(blurred.data(), width, height, 4 * width, 3.0, 3.0);
    }
    // p * (1 - x) + x * b with x = 1 - mask / 255.
    const MixWeights& weights = mixWeights();
    mixOver(buffer, blurred.data(), *n, [&](std::size_t i) {
        return std::pair{weights.blurKeep[oneData[i]], weights.blurShare[oneData[i]]};
    });
}

void CGifEffect::Effect_FenHongJiaRen(unsigned char* buffer, int width, int height, unsigned char* oneData,
                                      unsigned char* twoData, unsigned char* threeData) {
    const auto n = pixelCount(width, height);
    if (!buffer || !oneData || !twoData || !threeData || !n) return;
    // CompositeColorEx is a function of the two channel bytes alone: through its table.
    const auto& composite = blendTable<SFDSP::CompositeColorEx>();
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        for (const unsigned char* t : {oneData + i * 4, twoData + i * 4, threeData + i * 4})
            for (int c = 1; c <= 3; ++c) p[c] = composite[static_cast<std::size_t>(p[c]) << 8 | t[c]];
    }
}

void CGifEffect::MoFaBaoZi(unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    nv::PixelBuffer first = nv::effects::loadTexture("nvpz_lzp_b.jpg", Fit::AsStored, width, height);
    nv::PixelBuffer second = nv::effects::loadTexture("nvpz_baozi.jpg", Fit::AsStored, width, height);
    if (first.isNull() || second.isNull()) return;
    SFDSP::CColorBalance2(false, TONE_SHADOWS, -11, -20, 10, buffer, width, height);
    SFDSP::CColorBalance2(false, TONE_MIDTONES, 14, 26, 41, buffer, width, height);
    SFDSP::CColorBalance2(false, TONE_HIGHLIGHTS, 15, 26, 45, buffer, width, height);
    SFCurve curve;
    tagPOINT all[4] = {{0, 0}, {83, 72}, {163, 184}, {255, 255}};
    curve.GetCurveByPoints(all, 4, CHANNEL_RGB);
    curve.ApplyCurve(CHANNEL_RGB, buffer, width, height);
    tagPOINT red[4] = {{0, 0}, {80, 89}, {162, 182}, {255, 255}};
    curve.GetCurveByPoints(red, 4, CHANNEL_RED);
    curve.ApplyCurve(CHANNEL_RED, buffer, width, height);
    ConstantColour blue(7, 28, 83);
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        SFDSP::ExclusionEx(p, blue.data());
        SFDSP::ScreenEx(p, first.data() + i * 4);
        SFDSP::MultipleEx(p, second.data() + i * 4, 0.35);
    }
}

void CGifEffect::TongJiLing(unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    nv::PixelBuffer first = nv::effects::loadTexture("nvpt_fzl_4a.jpg", Fit::AsStored, width, height);
    nv::PixelBuffer second = nv::effects::loadTexture("nvpz_tongjiling.jpg", Fit::AsStored, width, height);
    if (first.isNull() || second.isNull()) return;
    // The colour texture's hue and saturation are kept per thread while it stays the same (the
    // frames of a run share it).
    struct ColourTexture {
        nv::PixelBuffer texture;
        std::vector<unsigned char> hueSaturation;
    };
    static thread_local ColourTexture kept;
    if (kept.texture.width != second.width || kept.texture.height != second.height ||
        kept.texture.bytes != second.bytes) {
        kept.hueSaturation.resize(*n * 2);
        SFDSP::BlendHueSaturation(second.data(), *n, kept.hueSaturation.data());
        kept.texture = second;
    }
    // Multiply then colour on each pixel, as two passes (each pixel's steps depend on that pixel
    // alone); MultipleEx through its table.
    const auto& multiply = blendTable<static_cast<BlendFunction>(SFDSP::MultipleEx)>();
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        const unsigned char* t = first.data() + i * 4;
        for (int c = 1; c <= 3; ++c) p[c] = multiply[static_cast<std::size_t>(p[c]) << 8 | t[c]];
    }
    SFDSP::ColorEx(buffer, kept.hueSaturation.data(), *n, 0.9);
}

void CGifEffect::Effect_XinYouHua(unsigned char* buffer, int width, int height, unsigned char* oneData) {
    const auto n = pixelCount(width, height);
    if (!buffer || !oneData || !n) return;
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        const unsigned char* t = oneData + i * 4;
        // 1. A little more saturation, a little darker.
        unsigned char h, s, l;
        SFDSP::RGBtoHSL(p[1], p[2], p[3], &h, &s, &l);
        s = static_cast<unsigned char>(std::min(s + 25, 255));
        l = static_cast<unsigned char>(std::max(l - 5, 0));
        SFDSP::HSLtoRGB(h, s, l, &p[1], &p[2], &p[3]);
        // 2. Vivid light with the canvas texture, mixed half and half with the frame.
        for (int c = 1; c <= 3; ++c) {
            const unsigned v = p[c], tv = t[c];
            unsigned d;
            if (tv >= 128)
                d = std::min(255u, (v * 256u) / (511u - 2u * tv));
            else if (tv >= 1)
                d = static_cast<unsigned>(std::max(0, 255 - static_cast<int>(((255u - v) * 256u) / (2u * tv))));
            else
                d = 0;
            p[c] = static_cast<unsigned char>((v + d) / 2);
        }
    }
}

void CGifEffect::Effect_ShengDanJie(unsigned char* buffer, int width, int height) {
    const auto n = pixelCount(width, height);
    if (!buffer || !n) return;
    nv::PixelBuffer snow = nv::effects::loadTexture("nvpz_sdj.jpg", Fit::Resized, width, height);
    if (snow.isNull()) return;
    Effect_BingLing(buffer, width, height);
    for (std::size_t i = 0; i < *n; ++i) SFDSP::ScreenEx(buffer + i * 4, snow.data() + i * 4, 0.5);
}

void CGifEffect::Effect_FanZhuanSe(unsigned char* buffer, int width, int height, unsigned char* oneData) {
    const auto n = pixelCount(width, height);
    if (!buffer || !oneData || !n) return;
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        unsigned char* t = oneData + i * 4;
        p[1] = kToneFanZhuanSeR[p[1]];
        p[2] = kToneFanZhuanSeG[p[2]];
        p[3] = kToneFanZhuanSeB[p[3]];
        const float opacity = t[0] * 0.7f / 255;
        SFDSP::SoftLightEx(p, t, opacity);
    }
}

void CGifEffect::Effect_LangManXingGuang(unsigned char* buffer, int width, int height, unsigned char* oneData) {
    const auto n = pixelCount(width, height);
    if (!buffer || !oneData || !n) return;
    for (std::size_t i = 0; i < *n; ++i) SFDSP::ScreenEx(buffer + i * 4, oneData + i * 4, 1.0);
}

void Effect_HuaZhongHua(unsigned char* buffer, int width, int height, const unsigned char* inset, int insetX,
                        int insetY, int insetWidth, int insetHeight) {
    if (!buffer || !pixelCount(width, height)) return;
    SFDSP::stackBlur(buffer, width, height, 8);
    if (!inset || !pixelCount(insetWidth, insetHeight)) return;
    // The part of the inset rectangle that lies inside the frame.
    const int x0 = std::max(insetX, 0), y0 = std::max(insetY, 0);
    const int x1 = static_cast<int>(std::max<long long>(x0, std::min<long long>(width, static_cast<long long>(insetX) + insetWidth)));
    const int y1 = static_cast<int>(std::max<long long>(y0, std::min<long long>(height, static_cast<long long>(insetY) + insetHeight)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            unsigned char* p = buffer + (static_cast<std::size_t>(y) * width + x) * 4;
            const unsigned char* q =
                inset + (static_cast<std::size_t>(y - insetY) * insetWidth + static_cast<std::size_t>(x - insetX)) * 4;
            p[1] = q[1];
            p[2] = q[2];
            p[3] = q[3];
        }
    }
}
