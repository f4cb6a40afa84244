#pragma once
// The effect catalogue: every colour or geometric effect of the editor, addressed by an effect
// index 1..56 through one dispatcher (EffectProcess) and one routing table.
//
// Every effect works in place on one frame held as a pixel buffer (4 bytes a pixel: alpha, red,
// green, blue; rows packed) of any width x height, and keeps each pixel's alpha byte, except
// TVWall, which redraws the whole frame. Index 0, indices outside 1..56 and the unused indices
// 32, 49, 53, 55 leave the frame unchanged.
//
// Texture and table effects read artwork from the bundle (EffectResources.h). Missing or
// damaged artwork leaves the frame unchanged; the effect never half-applies.
//
// Effects that draw random numbers (the noise of Retro and HuaiJiu2, RandomJitter) use the
// process-wide random sequence (engine/core/ProcessRandom.h, the numbers of the C library's
// rand()), which the catalogue never seeds; each takes its numbers for a frame in one bulk draw.

#include <string_view>

#include "engine/core/Geometry.h"

class CGifEffect {
public:
    // Applies the effect of `index` to the width x height frame in place.
    static void EffectProcess(unsigned char* buffer, int width, int height, int index);

    // ---- Effects that need only the frame ----------------------------------------------------
    static void Effect_Gray(unsigned char* buffer, int width, int height);
    static void Effect_Elegant(unsigned char* buffer, int width, int height);
    static void Effect_HeiBai(unsigned char* buffer, int width, int height);
    static void Effect_Film(unsigned char* buffer, int width, int height);
    static void Effect_HuaiJiu2(unsigned char* buffer, int width, int height);
    static void Effect_OldJapanese(unsigned char* buffer, int width, int height);
    static void Effect_Japanese(unsigned char* buffer, int width, int height);
    static void Effect_XiaoQingXin(unsigned char* buffer, int width, int height);
    static void Effect_LanDiao(unsigned char* buffer, int width, int height);
    static void Effect_ShenLanLeiYu(unsigned char* buffer, int width, int height);
    static void Effect_BingLing(unsigned char* buffer, int width, int height);
    static void Effect_SuMiao(unsigned char* buffer, int width, int height);
    static void Effect_ABaoSe(unsigned char* buffer, int width, int height);
    static void Effect_Retro(unsigned char* buffer, int width, int height);
    static void RandomJitter(unsigned char* buffer, int width, int height);
    static void Sphere(unsigned char* buffer, int width, int height);
    static void Water(unsigned char* buffer, int width, int height);
    static void TimeWarp(unsigned char* buffer, int width, int height);
    static void TVWall(unsigned char* buffer, int width, int height);
    // left == 1: the right half becomes the mirror image of the left half; otherwise the left
    // half mirrors the right.
    static void DoubleMirror(unsigned char* buffer, int width, int height, int left);

    // ---- Texture and table effects -------------------------------------------------------------
    // Further buffers are of the frame's size (4 bytes a pixel) unless stated; table paths name
    // blend-table files ("eb").
    static void EffectByLomo(unsigned char* buffer, nv::SizeF size, std::string_view fileName);
    static void Effect_Lomo(unsigned char* buffer, int width, int height, const char* path,
                            unsigned char* oneData, unsigned char* twoData);
    static void JiuShiGuang(unsigned char* buffer, int width, int height, nv::SizeF size);
    static void Effect_BaoLiLai(unsigned char* buffer, int width, int height, const char* path,
                                unsigned char* oneData, unsigned char* twoData);
    static void Effect_Cartoon(unsigned char* buffer, int width, int height, const char* path,
                               unsigned char* gaussData);
    static void Effect_FanHuang2(unsigned char* buffer, int width, int height, unsigned char* oneData,
                                 unsigned char* twoData);
    static void Effect_LiangHong(unsigned char* buffer, int width, int height, unsigned char* tmpData);
    static void Effect_FenNenXi(unsigned char* buffer, int width, int height, unsigned char* oneData);
    static void Effect_ChuanYue(unsigned char* buffer, int width, int height, unsigned char* oneData);
    // oneData: a one-byte mask (width x height bytes); 255 keeps the frame sharp.
    static void Effect_YiZhou(unsigned char* buffer, int width, int height, unsigned char* oneData);
    static void Effect_FenHongJiaRen(unsigned char* buffer, int width, int height, unsigned char* oneData,
                                     unsigned char* twoData, unsigned char* threeData);
    static void MoFaBaoZi(unsigned char* buffer, int width, int height);
    static void TongJiLing(unsigned char* buffer, int width, int height);
    static void Effect_XinYouHua(unsigned char* buffer, int width, int height, unsigned char* oneData);
    static void Effect_ShengDanJie(unsigned char* buffer, int width, int height);
    static void Effect_FanZhuanSe(unsigned char* buffer, int width, int height, unsigned char* oneData);
    static void Effect_LangManXingGuang(unsigned char* buffer, int width, int height,
                                        unsigned char* oneData);
};

// Picture in picture: blurs the frame (stack blur, radius 8) and copies the colour of the
// insetWidth x insetHeight `inset` into the frame with its top-left pixel at (insetX, insetY),
// clipped to the frame. Alpha bytes do not change.
void Effect_HuaZhongHua(unsigned char* buffer, int width, int height, const unsigned char* inset,
                        int insetX, int insetY, int insetWidth, int insetHeight);

namespace nv::effects {

inline constexpr int kFirstEffectIndex = 1;
inline constexpr int kLastEffectIndex = 56;

// One catalogue index as listed to people: its short English and Chinese names; "none" entries
// are the indices that change nothing.
struct EffectInfo {
    int index;
    const char* english;
    const char* chinese;
    bool changesFrame;
};

// The entry of an index 1..56; null for any other index.
const EffectInfo* effectInfo(int index);

}  // namespace nv::effects
