#pragma once
// The shared recursive-Gaussian blur object used by the tilt-shift effect. One process-wide
// instance (GetInst) whose only state is the coefficient set of the last pass; concurrent
// CreateBlurEffect calls on it are therefore not safe (the effects run one frame at a time).

#include "engine/filters/RecursiveGauss.h"

class GaussianBlurFilterUtil {
public:
    // The single instance: created on first call (concurrent first calls create one), never
    // destroyed.
    static GaussianBlurFilterUtil* GetInst();

    // Blurs the colour bytes of `buffer` in place: rows with `radiusH`, then columns with
    // `radiusV`. Radii are clamped to 0..255 and sigma = sqrt((|r| + 1.3)^2 / 11.082527090316852);
    // a pass whose radius is below 1e-8 is skipped. `rowBytes` is accepted and not used.
    // Returns 0 for a null buffer (nothing done), else 1.
    int CreateBlurEffect(unsigned char* buffer, int width, int height, int rowBytes, double radiusH,
                         double radiusV);

    // Fills the coefficient set for `radius` (sigma as above).
    void FindConstants(double radius);

    // One pass over the colour bytes (bytes 1..3 of pixels of `bytesPerPixel` >= 4 bytes) with the
    // current coefficient set: along rows when `horizontal`, else along columns. `radius` names
    // the radius the set was made for; the pass itself uses the set.
    void ConvoluteDimension(unsigned char* buffer, int width, int height, int bytesPerPixel,
                            double radius, bool horizontal);

    GaussianBlurFilterUtil(const GaussianBlurFilterUtil&) = delete;
    GaussianBlurFilterUtil& operator=(const GaussianBlurFilterUtil&) = delete;

private:
    GaussianBlurFilterUtil() = default;

    nv::filters::IirCoefficients m_coefficients;  // zero until the first FindConstants
};
