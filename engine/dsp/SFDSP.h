#pragma once
// SFDSP: the pixel-level colour library.
//
// Every function works on the engine's pixel layout: 4 bytes per pixel, byte 0 alpha, bytes 1-3
// red, green, blue (premultiplied), rows packed top row first. Operations change bytes 1-3 only
// and never touch the alpha byte.
//
// Colour models (ColorModels.cpp):
//   * byte YUV: Y luma, U/V colour differences centred on 128, single-precision maths;
//   * byte HSL: hue in 255 steps round the circle (red 0, yellow 42, green 85, blue 170,
//     magenta 214), saturation and lightness as bytes; a grey is (170, 0, v);
//   * integer HLS: the same hue circle as signed ints 0..255, rounded integer maths.
// Blends (Blends.cpp): per-pixel operations taking the base pixel (modified) and the blend
//   pixel (read only); "Ex" variants with a double opacity x mix (1 - x) * base + x * result.
// Tone operations (ToneOps.cpp): 256-entry tables (lookup, brightness/contrast, chroma),
//   the saturation matrix, colour balance and the fixed XYZ round-trip colour transform.
//
// The arithmetic is bit-exact by design: each step is done in float or in double on purpose
// (the comments say which), with truncation towards zero where a value is stored into an
// integer; changing a precision changes output bytes. The build uses -ffp-contract=off so no
// multiply-add is fused.
//
// Whole-image operations ignore a null buffer (or table) and non-positive sizes. Per-pixel
// operations trust their pointers (they run once per pixel inside the caller's loop).

#include <cstddef>
#include <cstdint>

// The tone range a colour-balance call acts on.
enum TONE_REGION : std::int32_t {
    TONE_SHADOWS = 0,
    TONE_MIDTONES = 1,
    TONE_HIGHLIGHTS = 2,
};

namespace SFDSP {

// ---- Colour models --------------------------------------------------------------------------

void RGBtoYUV(unsigned char red, unsigned char green, unsigned char blue, unsigned char& y,
              unsigned char& u, unsigned char& v);
void YUVtoRGB(unsigned char y, unsigned char u, unsigned char v, unsigned char& red,
              unsigned char& green, unsigned char& blue);

void RGBtoHSL(unsigned char red, unsigned char green, unsigned char blue, unsigned char* hue,
              unsigned char* saturation, unsigned char* lightness);
void HSLtoRGB(unsigned char hue, unsigned char saturation, unsigned char lightness,
              unsigned char* red, unsigned char* green, unsigned char* blue);

void RGBtoIntHLS(unsigned char red, unsigned char green, unsigned char blue, int* hue,
                 int* lightness, int* saturation);
int intHueToRGB(int m1, int m2, int hue);
bool intHLStoRGB(int hue, int lightness, int saturation, unsigned char* red, unsigned char* green,
                 unsigned char* blue);

// ---- Per-pixel blends (base pixel first, blend pixel second; opacity 0..1) --------------------

void SoftLightEx(unsigned char* base, unsigned char* blend, double opacity);
void SoftLightEx(unsigned char* base, unsigned char* blend);
void ImageSoftLightEx(unsigned char* base, unsigned char* blend);
void CompositeColorEx(unsigned char* base, unsigned char* blend);
void OverlayEx(unsigned char* base, unsigned char* blend, double opacity);
void MultipleEx(unsigned char* base, unsigned char* blend);
void MultipleEx(unsigned char* base, unsigned char* blend, double opacity);
void ScreenEx(unsigned char* base, unsigned char* blend, double opacity);
void ScreenEx(unsigned char* base, unsigned char* blend);
void ExclusionEx(unsigned char* base, unsigned char* blend);
void ColorEx(unsigned char* base, unsigned char* blend, double opacity);
// ColorEx on `count` consecutive pixels with one blend colour: the same bytes as one call per
// pixel, with the blend's colour worked out once per lightness instead of per pixel.
void ColorEx(unsigned char* pixels, std::size_t count, const unsigned char* blend, double opacity);
// What ColorEx takes from a blend pixel (its HSL hue and saturation), for `count` blend pixels:
// two bytes a pixel, hue then saturation.
void BlendHueSaturation(const unsigned char* blends, std::size_t count, unsigned char* hueSaturation);
// ColorEx on `count` consecutive pixels, each with its own blend given by BlendHueSaturation's
// two bytes: the same bytes as one ColorEx call per pixel (so a texture's hue and saturation can
// be worked out once for many frames).
void ColorEx(unsigned char* pixels, const unsigned char* hueSaturation, std::size_t count, double opacity);

// ---- Per-pixel tone changes --------------------------------------------------------------------

void ShiftRGBEx(unsigned char* pixel, unsigned char redShift, unsigned char greenShift,
                unsigned char blueShift);
// Adds uniform noise in [-amount/2, amount/2) to blue, green, red (in that order), drawing one
// number per channel from the process-wide sequence (engine/core/ProcessRandom.h: the numbers of
// the C library's rand()), which this library never seeds.
void NoiseEx(unsigned char* pixel, long amount);
// NoiseEx on `count` consecutive pixels, in order, with the process-wide sequence locked once for
// all of them instead of once per pixel. Same numbers, same bytes as the per-pixel calls.
void NoiseEx(unsigned char* pixels, std::size_t count, long amount);
void SetGrayScaleEx(unsigned char* pixel);
// matrix: 9 ints in rows red, green, blue (columns red, green, blue), units of 1/256.
void SaturateconstMatrix(unsigned char* pixel, int* matrix);

// ---- Whole-image tone operations ----------------------------------------------------------------

// One 256-byte table applied to red, green and blue of every pixel.
void Lut(unsigned char* buffer, unsigned char* table, int width, int height);
// Brightness (added) and contrast (-100 flattens to 128, 0 keeps, +100 doubles).
void Light(unsigned char* buffer, int width, int height, long brightness, long contrast);
// Saturation change by amount (-100 grey .. positive stronger). mode 1: luma matrix;
// mode 2: chroma scaling through YUV; any other mode does nothing.
void Saturateconst(unsigned char* buffer, long width, long height, long amount, long mode);
// Colour balance of one tone region. count1 * count2 pixels are visited (width and height in
// either order). With preserveLuminosity the HLS lightness of each pixel is kept.
void CColorBalance2(bool preserveLuminosity, TONE_REGION region, int cyanRed, int magentaGreen,
                    int yellowBlue, unsigned char* buffer, int count1, int count2);
// A fixed colour transform: RGB -> XYZ -> (a Lab-like f(x), f(y)) -> back to RGB with the
// blue-yellow axis replaced by the red-green one (b* = a*), which warms greens and reddens blues.
void ABaoColor(unsigned char* buffer, int width, int height);

}  // namespace SFDSP
