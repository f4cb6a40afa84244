// The catalogue's one routing table: every index 1..56 with the effect it runs (and the
// arguments the dispatcher supplies) and the short names shown to people.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/effects/CGifEffect.h"
#include "engine/effects/EffectDetail.h"
#include "engine/effects/EffectResources.h"
#include "engine/filters/Blurs.h"
#include "engine/frame/CGifPublicClass.h"

using nv::effects::Fit;
using nv::effects::loadTexture;
using nv::effects::detail::pixelCount;

namespace {

using Route = void (*)(unsigned char* buffer, int width, int height);

// ---- Routes that supply the further arguments of an effect --------------------------------------

nv::SizeF sizeOf(int width, int height) { return nv::SizeF{static_cast<float>(width), static_cast<float>(height)}; }

// Runs a one-texture effect with the texture fitted to the frame; nothing when it is missing.
void withTexture(const char* name, Fit fit, unsigned char* b, int w, int h,
                 void (*effect)(unsigned char*, int, int, unsigned char*)) {
    // loadTexture answers the null buffer when the file is missing, unreadable or cannot be
    // fitted; the effect is then skipped, so the frame comes back unchanged rather than blended
    // with nothing.
    nv::PixelBuffer texture = loadTexture(name, fit, w, h);
    if (texture.isNull()) return;
    effect(b, w, h, texture.data());
}

// This effect is handed its texture by file name and the frame size as floats, so no load or null
// check happens in this route.
void routeLomo(unsigned char* b, int w, int h) { CGifEffect::EffectByLomo(b, sizeOf(w, h), "nvpz_lomo4.jpg"); }

void routeJiuShiGuang(unsigned char* b, int w, int h) { CGifEffect::JiuShiGuang(b, w, h, sizeOf(w, h)); }

// The last argument is fixed at 1; index 18 is the only row routed here.
void routeDoubleMirror(unsigned char* b, int w, int h) { CGifEffect::DoubleMirror(b, w, h, 1); }

void routeFanHuang2(unsigned char* b, int w, int h) {
    nv::PixelBuffer one = loadTexture("blowout2.jpg", Fit::Resized, w, h);
    nv::PixelBuffer two = loadTexture("vignette640.jpg", Fit::Resized, w, h);
    // Both textures must load; with either one missing the effect is skipped as a whole instead of
    // running on a single texture.
    if (one.isNull() || two.isNull()) return;
    CGifEffect::Effect_FanHuang2(b, w, h, one.data(), two.data());
}

void routeLiangHong(unsigned char* b, int w, int h) {
    // Like routeFanHuang2 and unlike the other one-texture routes, this one asks for the
    // stretching Resized fit.
    withTexture("nvpz_lianghong_001.jpg", Fit::Resized, b, w, h, CGifEffect::Effect_LiangHong);
}

void routeFenNenXi(unsigned char* b, int w, int h) {
    withTexture("nvpz_fnx.png", Fit::Resampled, b, w, h, CGifEffect::Effect_FenNenXi);
}

void routeChuanYue(unsigned char* b, int w, int h) {
    // The raw plane arrives already resampled to w x h, or as the null buffer on any problem with
    // the file.
    nv::PixelBuffer plane = nv::effects::loadRawPlane("nvpz_cy", w, h);
    if (plane.isNull()) return;
    CGifEffect::Effect_ChuanYue(b, w, h, plane.data());
}

void routeYiZhou(unsigned char* b, int w, int h) {
    std::vector<std::uint8_t> mask = nv::effects::loadMask("nvpz_yz", w, h);
    // An empty mask means it was missing, malformed or could not be resampled; the effect then
    // does not run.
    if (mask.empty()) return;
    CGifEffect::Effect_YiZhou(b, w, h, mask.data());
}

void routeFenHongJiaRen(unsigned char* b, int w, int h) {
    nv::PixelBuffer one = loadTexture("vignette640.jpg", Fit::Resampled, w, h);
    nv::PixelBuffer two = loadTexture("blowout2.jpg", Fit::Resampled, w, h);
    nv::PixelBuffer three = loadTexture("nvpz_fhjr3.jpg", Fit::Resampled, w, h);
    // All three textures, fitted by resampling, are needed before the effect runs.
    if (one.isNull() || two.isNull() || three.isNull()) return;
    CGifEffect::Effect_FenHongJiaRen(b, w, h, one.data(), two.data(), three.data());
}

void routeXinYouHua(unsigned char* b, int w, int h) {
    withTexture("yhwl.jpg", Fit::Resampled, b, w, h, CGifEffect::Effect_XinYouHua);
}

void routeFanZhuanSe(unsigned char* b, int w, int h) {
    withTexture("nvpz_fzs.png", Fit::Resampled, b, w, h, CGifEffect::Effect_FanZhuanSe);
}

void routeLangManXingGuang(unsigned char* b, int w, int h) {
    withTexture("nvpz_lmxg.png", Fit::Resampled, b, w, h, CGifEffect::Effect_LangManXingGuang);
}

void routeCartoon(unsigned char* b, int w, int h) {
    const auto n = pixelCount(w, h);
    // pixelCount is checked here as well as in EffectProcess because the copy below is sized from
    // it: n pixels of 4 bytes each.
    if (!b || !n) return;
    const std::string path = nv::effects::tableResourcePath("nvpz_Cartoon").string();
    // The effect gets the untouched frame in b plus a Gaussian-blurred copy; blurring the copy
    // keeps b intact until Effect_Cartoon writes it. path must outlive the call, since only its
    // c_str() is passed.
    std::vector<unsigned char> blurred(b, b + *n * 4);
    SFDSP::GaussIIRBlurImage(blurred.data(), 6, 6, w, h);
    CGifEffect::Effect_Cartoon(b, w, h, path.c_str(), blurred.data());
}

// Picture in picture: a 183 x 183 reduction of the unprocessed frame at (30, 19) over the
// blurred frame. Frames too small for that layout (narrower than 213 or lower than 202) get the
// same layout scaled to their size.
void routeHuaZhongHua(unsigned char* b, int w, int h) {
    if (!b || !pixelCount(w, h)) return;
    int x = 30, y = 19, iw = 183, ih = 183;
    // Worked example: a 120 x 120 frame fails 120 >= 213, so x = 30 * 120 / 240 = 15, y = 19 * 120
    // / 240 = 9 (integer division), and iw = ih = 183 * 120 / 240 = 91. A 240 x 240 frame keeps
    // the full layout.
    if (w < x + iw || h < y + ih) {
        x = x * w / 240;
        y = y * h / 240;
        // std::max keeps the inset at least one pixel wide and high; a 1-pixel-wide frame would
        // otherwise get 183 / 240 = 0.
        iw = std::max(1, iw * w / 240);
        ih = std::max(1, ih * h / 240);
    }
    const nv::Image frame = CGifPublicClass::GetUIImageFromARGB(b, sizeOf(w, h));
    const nv::Image small = CGifPublicClass::ResizeImage(frame, sizeOf(iw, ih));
    const nv::PixelBuffer inset = CGifPublicClass::GetARGBFromUIImage(small);
    // The inset is read as iw x ih pixels, so a resize that produced any other size skips the
    // effect instead of reading past the buffer.
    if (inset.width != iw || inset.height != ih) return;
    Effect_HuaZhongHua(b, w, h, inset.data(), x, y, iw, ih);
}

// ---- The routing table ------------------------------------------------------------------------------

struct Entry {
    Route route;  // null: the index changes nothing
    nv::effects::EffectInfo info;
};

// Rows built here carry true as the info's last field, and none() rows carry false. Several
// indices share one route and name pair (Elegant at 2, 30 and 44; Grey at 31, 47 and 51), so a
// name does not identify a single index.
constexpr Entry entry(int index, Route route, const char* english, const char* chinese) {
    return Entry{route, nv::effects::EffectInfo{index, english, chinese, true}};
}
// An index that changes nothing.
constexpr Entry none(int index) { return Entry{nullptr, nv::effects::EffectInfo{index, "None", "无", false}}; }

// Row k is index k + 1.
constexpr std::array<Entry, 56> kCatalogue = {{
    entry(1, routeLomo, "Lomo", "LOMO"),
    entry(2, CGifEffect::Effect_Elegant, "Elegant", "淡雅"),
    entry(3, CGifEffect::Effect_HeiBai, "Black & white", "黑白"),
    entry(4, CGifEffect::Effect_HuaiJiu2, "Nostalgia", "怀旧"),
    entry(5, CGifEffect::Effect_Japanese, "Japanese", "日系"),
    entry(6, CGifEffect::Effect_XiaoQingXin, "Fresh", "小清新"),
    entry(7, routeFanHuang2, "Yellowed", "泛黄"),
    entry(8, routeLiangHong, "Bright red", "亮红"),
    entry(9, CGifEffect::Effect_OldJapanese, "Old Japanese", "老日系"),
    entry(10, CGifEffect::Effect_Japanese, "Japanese", "日系"),
    entry(11, CGifEffect::Effect_ABaoSe, "A-Bao colour", "阿宝色"),
    entry(12, routeFenNenXi, "Soft pink", "粉嫩系"),
    entry(13, routeJiuShiGuang, "Old times", "旧时光"),
    entry(14, CGifEffect::Effect_LanDiao, "Blue tone", "蓝调"),
    entry(15, CGifEffect::Effect_ShenLanLeiYu, "Deep blue rain", "深蓝泪雨"),
    entry(16, CGifEffect::Effect_BingLing, "Ice", "冰灵"),
    entry(17, routeChuanYue, "Time travel", "穿越"),
    entry(18, routeDoubleMirror, "Mirror", "镜像"),
    entry(19, CGifEffect::Sphere, "Bulge", "球面"),
    entry(20, CGifEffect::Water, "Ripple", "水波"),
    entry(21, CGifEffect::RandomJitter, "Jitter", "抖动"),
    entry(22, CGifEffect::TimeWarp, "Swirl", "时空扭曲"),
    entry(23, CGifEffect::TVWall, "TV wall", "电视墙"),
    entry(24, CGifEffect::Effect_LanDiao, "Blue tone", "蓝调"),
    entry(25, routeJiuShiGuang, "Old times", "旧时光"),
    entry(26, routeYiZhou, "Tilt-shift", "移轴"),
    entry(27, routeFenHongJiaRen, "Pink lady", "粉红佳人"),
    entry(28, CGifEffect::MoFaBaoZi, "Magic glow", "魔法包子"),
    entry(29, CGifEffect::TongJiLing, "Childhood", "童年记忆"),
    entry(30, CGifEffect::Effect_Elegant, "Elegant", "淡雅"),
    entry(31, CGifEffect::Effect_Gray, "Grey", "灰度"),
    none(32),
    entry(33, CGifEffect::Effect_Film, "Film", "胶片"),
    entry(34, CGifEffect::Effect_BingLing, "Ice", "冰灵"),
    entry(35, routeXinYouHua, "Oil paint", "新油画"),
    entry(36, CGifEffect::Effect_ShengDanJie, "Christmas", "圣诞节"),
    entry(37, CGifEffect::Effect_SuMiao, "Sketch", "素描"),
    entry(38, routeLomo, "Lomo", "LOMO"),
    entry(39, CGifEffect::Effect_Film, "Film", "胶片"),
    entry(40, CGifEffect::Effect_Retro, "Retro", "复古"),
    entry(41, routeLiangHong, "Bright red", "亮红"),
    entry(42, CGifEffect::Effect_HuaiJiu2, "Nostalgia", "怀旧"),
    entry(43, routeFanZhuanSe, "Cross process", "反转色"),
    entry(44, CGifEffect::Effect_Elegant, "Elegant", "淡雅"),
    entry(45, routeCartoon, "Cartoon", "卡通"),
    entry(46, CGifEffect::Effect_Japanese, "Japanese", "日系"),
    entry(47, CGifEffect::Effect_Gray, "Grey", "灰度"),
    entry(48, routeJiuShiGuang, "Old times", "旧时光"),
    none(49),
    entry(50, routeFenNenXi, "Soft pink", "粉嫩系"),
    entry(51, CGifEffect::Effect_Gray, "Grey", "灰度"),
    entry(52, CGifEffect::Effect_BingLing, "Ice", "冰灵"),
    none(53),
    entry(54, routeLangManXingGuang, "Starlight", "浪漫星光"),
    none(55),
    entry(56, routeHuaZhongHua, "Picture in picture", "画中画"),
}};

// Checked at compile time so that entryOf can reach a row by index - 1 without searching; a row
// inserted or dropped out of order fails the build.
constexpr bool rowsInIndexOrder() {
    for (std::size_t k = 0; k < kCatalogue.size(); ++k)
        if (kCatalogue[k].info.index != static_cast<int>(k) + 1) return false;
    return true;
}
static_assert(rowsInIndexOrder(), "catalogue row k must describe index k + 1");

const Entry* entryOf(int index) {
    // Indices outside the declared first..last range give null; inside it the row is found by
    // position, which the static_assert ties to its index.
    if (index < nv::effects::kFirstEffectIndex || index > nv::effects::kLastEffectIndex) return nullptr;
    return &kCatalogue[static_cast<std::size_t>(index - 1)];
}

}  // namespace

void CGifEffect::EffectProcess(unsigned char* buffer, int width, int height, int index) {
    const Entry* e = entryOf(index);
    // Unknown indices, the none() rows, a null buffer and a size pixelCount rejects all leave the
    // frame untouched; a route may still skip work when its artwork is missing.
    if (!e || !e->route || !buffer || !pixelCount(width, height)) return;
    e->route(buffer, width, height);
}

namespace nv::effects {

// The returned pointer refers into the constant table, so it stays valid for the whole program;
// none() rows are described too, and only out-of-range indices give null.
const EffectInfo* effectInfo(int index) {
    const Entry* e = entryOf(index);
    return e ? &e->info : nullptr;
}

}  // namespace nv::effects
