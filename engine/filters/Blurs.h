#pragma once
// Blurs of the image core: a triangle ("stack") blur, a fourth-order recursive Gaussian after
// Deriche for one-byte images and pixel buffers, and a radial zoom blur towards the image centre.
//
// Pixel buffers are ARGB premultiplied (byte 0 alpha, bytes 1..3 red, green, blue), rows packed.
// Every function works in place (or into the caller's destination), changes only the colour
// bytes unless said otherwise, and is safe to call from several threads at once. The work arrays
// are allocated per call, except the zoom blur's, which each thread keeps for the next frame.
// Bad input (null buffer, a side that is not positive or too large to address) is a no-op.

namespace SFDSP {

// Largest radius stackBlur accepts; beyond it the call does nothing. The running sums are 64-bit,
// so every accepted radius is computed exactly, in time independent of the radius.
inline constexpr int kStackBlurMaxRadius = 1 << 16;

// Triangle blur of the colour bytes, radius r: every row, then every column, becomes
//   out(x) = (sum over i = -r..r of (r + 1 - |i|) * p(clamp(x + i))) / (r + 1)^2
// with edge pixels repeated and the division rounding down. The row results are kept as
// integers between the passes; only the column pass writes bytes. Radius 0 leaves the image
// unchanged; a negative radius or one above kStackBlurMaxRadius does nothing.
void stackBlur(unsigned char* buffer, int width, int height, int radius);

// Coefficients of the recursive Gaussian of standard deviation `sigma` (five doubles each):
// causal / anticausal numerators, causal / anticausal denominators and the two boundary
// corrections that make a constant line stay (almost exactly) constant.
void find_constants(double* n_p, double* n_m, double* d_p, double* d_m, double* bd_p, double* bd_m,
                    double sigma);

// Recursive Gaussian of a one-byte image: columns with the vertical radius, then rows with the
// horizontal radius. Radius r gives sigma = sqrt(r'^2 / 11.082527090316852) with r' = 3 for
// r < 2, else r + 1 (11.08... = -2 ln(1/255)).
void GaussIIRBlurWithOne(unsigned char* plane, int width, int height, int radiusH, int radiusV);

// Same blur on the colour bytes of a pixel buffer; sigma is the single-precision square root.
// Note the argument order: radii before the size.
void GaussIIRBlurImage(void* buffer, int radiusH, int radiusV, int width, int height);

}  // namespace SFDSP

// Radial zoom blur: every destination pixel is the weighted mean of 97 samples of `source` taken
// on the way from the pixel towards the image centre (each step about 0.6 % closer), the weight
// of a sample being byte 0 (alpha) of `weight` there. Destination alpha becomes the mean weight;
// where all weights are 0 the colour bytes keep what `destination` held. Finally every colour
// byte passes through a fixed contrast table. Writes all four bytes of every destination pixel.
// The destination may be the same buffer as the source or the weight.
void RadiusZoomBlur(unsigned char* destination, unsigned char* source, unsigned char* weight,
                    int width, int height);

namespace nv::filters {

// The zoom blur sums with 512-bit vectors where the processor has them (the default) or with
// 128-bit ones; both give the same bytes. For tests that compare the two.
void setZoomBlurWideVectorsAllowed(bool allowed);

}  // namespace nv::filters
