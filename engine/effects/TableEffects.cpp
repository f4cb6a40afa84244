// The blend-table effects: Lomo, BaoLiLai ("old times") and Cartoon. Each reads a blend-table
// file of three 256 x 256 tables that map (frame value, texture or blurred value) to a byte.

#include <string>

#include "engine/dsp/SFDSP.h"
#include "engine/effects/CGifEffect.h"
#include "engine/effects/EffectDetail.h"
#include "engine/effects/EffectResources.h"
#include "engine/effects/ToneTables.h"

using nv::effects::BlendTables;
using nv::effects::Fit;
using nv::effects::detail::pixelCount;

namespace {

// Returns null for a null or empty path without calling the loader. Otherwise it returns whatever
// loadBlendTables gives, and every caller treats null as "leave the frame unchanged".
std::shared_ptr<const BlendTables> tablesAt(const char* path) {
    if (!path || !*path) return nullptr;
    return nv::effects::loadBlendTables(path);
}

}  // namespace

void CGifEffect::EffectByLomo(unsigned char* buffer, nv::SizeF size, std::string_view fileName) {
    // The float size is truncated to whole pixels, and both textures are fitted to exactly that
    // width and height. The per-pixel indexing in Effect_Lomo relies on that match.
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    if (!buffer || !pixelCount(width, height)) return;
    nv::PixelBuffer first = nv::effects::loadTexture(fileName, Fit::Resized, width, height);
    nv::PixelBuffer second = nv::effects::loadTexture("nvpz_lomo1_2.jpg", Fit::Resized, width, height);
    const std::string path = nv::effects::tableResourcePath("effect034").string();
    // Each texture is checked only after both loads, and a missing one returns before the frame is
    // touched.
    if (first.isNull() || second.isNull()) return;
    Effect_Lomo(buffer, width, height, path.c_str(), first.data(), second.data());
}

void CGifEffect::Effect_Lomo(unsigned char* buffer, int width, int height, const char* path,
                             unsigned char* oneData, unsigned char* twoData) {
    const auto n = pixelCount(width, height);
    if (!buffer || !oneData || !twoData || !n) return;
    const auto tables = tablesAt(path);
    if (!tables) return;
    const std::uint8_t *t1 = tables->t1(), *t2 = tables->t2(), *t3 = tables->t3();
    // Only bytes 1 to 3 of each pixel change; byte 0, the alpha, is kept.
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        const unsigned char* a = oneData + i * 4;
        const unsigned char* b = twoData + i * 4;
        // Each colour byte v passes through a chain of lookups. The first table is read on its
        // diagonal; for v = 100 the entry is 100 * 256 + 100 = 25700. The second table takes that
        // result with the first texture's byte, and the third takes it with the second texture's
        // byte. Every index is a byte times 256 plus a byte, so it stays below 65536.
        for (int c = 1; c <= 3; ++c) {
            unsigned v = p[c];
            v = t1[v * 256 + v];
            v = t2[v * 256 + a[c]];
            v = t3[v * 256 + b[c]];
            p[c] = nv::tone::kToneLomoPost[v];
        }
    }
}

// Unlike EffectByLomo, the frame size comes in separately from the texture size. A mismatch leaves
// the frame unchanged.
void CGifEffect::JiuShiGuang(unsigned char* buffer, int width, int height, nv::SizeF size) {
    if (!buffer || !pixelCount(width, height)) return;
    const int tw = static_cast<int>(size.width), th = static_cast<int>(size.height);
    // The textures are fitted to `size`; the effect indexes them with the frame's pixels, so the
    // size must be the frame's.
    if (tw != width || th != height) return;
    nv::PixelBuffer first = nv::effects::loadTexture("nvpz_lomo5_1.jpg", Fit::Resized, tw, th);
    nv::PixelBuffer second = nv::effects::loadTexture("nvpz_lomo5_2.jpg", Fit::Resized, tw, th);
    const std::string path = nv::effects::tableResourcePath("effect5").string();
    if (first.isNull() || second.isNull()) return;
    Effect_BaoLiLai(buffer, width, height, path.c_str(), first.data(), second.data());
}

void CGifEffect::Effect_BaoLiLai(unsigned char* buffer, int width, int height, const char* path,
                                 unsigned char* oneData, unsigned char* twoData) {
    const auto n = pixelCount(width, height);
    if (!buffer || !oneData || !twoData || !n) return;
    // The tables are read before the frame is touched, so a missing file leaves the frame as it
    // was instead of half-processed (desaturated only).
    const auto tables = tablesAt(path);
    if (!tables) return;
    SFDSP::Saturateconst(buffer, width, height, -30, 1);
    const std::uint8_t *t1 = tables->t1(), *t2 = tables->t2(), *t3 = tables->t3();
    // Index 0 is never read, since c runs from 1 to 3.
    static constexpr unsigned kShadow[4] = {0, 48, 8, 8};  // a fixed dark red, by channel
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        const unsigned char* a = oneData + i * 4;
        const unsigned char* b = twoData + i * 4;
        for (int c = 1; c <= 3; ++c) {
            unsigned v = nv::tone::kToneBaoLiLaiPre[p[c]];
            v = t1[v * 256 + a[c]];
            v = t2[v * 256 + b[c]];
            // The third table's column is fixed per channel, so it acts as one 256-entry curve for
            // each channel. For red (c = 1) the column is 48, and v = 10 reads entry 10 * 256 + 48
            // = 2608.
            p[c] = t3[v * 256 + kShadow[c]];
        }
    }
}

void CGifEffect::Effect_Cartoon(unsigned char* buffer, int width, int height, const char* path,
                                unsigned char* gaussData) {
    const auto n = pixelCount(width, height);
    if (!buffer || !gaussData || !n) return;
    const auto tables = tablesAt(path);
    if (!tables) return;
    // Each channel has its own table: red uses t1, green t2 and blue t3.
    const std::uint8_t* t[3] = {tables->t1(), tables->t2(), tables->t3()};
    const std::uint8_t* curve = nv::tone::kToneCartoonBlurred;
    for (std::size_t i = 0; i < *n; ++i) {
        unsigned char* p = buffer + i * 4;
        unsigned char* g = gaussData + i * 4;
        for (int c = 1; c <= 3; ++c) {
            // The curve is written back into gaussData, so the caller's blurred buffer comes out
            // changed. The curved blurred byte then picks the table row, and the frame byte picks
            // the column.
            g[c] = curve[g[c]];
            p[c] = t[c - 1][static_cast<unsigned>(g[c]) * 256 + p[c]];
        }
    }
}
