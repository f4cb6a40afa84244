#pragma once
// The coefficient set, its formula and the line filter shared by the recursive Gaussian blurs
// (SFDSP::GaussIIRBlurWithOne / GaussIIRBlurImage and GaussianBlurFilterUtil).

#include <cstddef>

namespace nv::filters {

// A fourth-order recursive Gaussian (Deriche): five coefficients per array.
struct IirCoefficients {
    double n_p[5] = {};
    double n_m[5] = {};
    double d_p[5] = {};
    double d_m[5] = {};
    double bd_p[5] = {};
    double bd_m[5] = {};
};

// sqrt(2 pi) in the two roundings the blurs use: widened from single precision, and in double.
inline constexpr double kSqrtTwoPiFloat = 2.5066282749176025;
inline constexpr double kSqrtTwoPiDouble = 2.5066282746310002;
// -2 ln(1/255): sigma = sqrt(size^2 / kSizeToVariance) puts the kernel's edge at 1/255.
inline constexpr double kSizeToVariance = 11.082527090316852;

// Fills the six arrays for standard deviation `sigma`, with D = k * sigma.
void computeIirCoefficients(double* n_p, double* n_m, double* d_p, double* d_m, double* bd_p,
                            double* bd_m, double sigma, double k);

// Filters `n` samples of `channels` (1..3) interleaved channels in place: sample k of channel c
// is the byte at line[k * step + offsets[c]]. `work` holds 3 * n doubles.
void iirFilterLine(const IirCoefficients& co, unsigned char* line, std::ptrdiff_t step, int n,
                   const int* offsets, int channels, double* work);

}  // namespace nv::filters
