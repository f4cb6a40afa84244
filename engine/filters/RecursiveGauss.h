#pragma once
// The coefficient set, its formula and the line filter shared by the recursive Gaussian blurs
// (SFDSP::GaussIIRBlurWithOne / GaussIIRBlurImage and GaussianBlurFilterUtil).

#include <cstddef>
#include <vector>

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

// Lines filtered together by iirFilterLanes.
inline constexpr int kIirLanes = 16;

// The samples (later the results) of all lanes at one position.
struct alignas(32) IirGroup {
    double d[kIirLanes];
};

// Scratch memory of the line filters, reused between calls (3 * n groups).
using IirLaneWork = std::vector<IirGroup>;

// Filters `lanes` (1..kIirLanes) independent lines of `n` samples in place: sample k of lane l is
// the byte at base[laneOffsets[l] + k * step]. Each lane gets exactly the result of filtering it
// on its own.
void iirFilterLanes(const IirCoefficients& co, unsigned char* base, const std::ptrdiff_t* laneOffsets,
                    int lanes, std::ptrdiff_t step, int n, IirLaneWork& work);

// Filters `channels` (bytes at `offsets`) of each of `lines` lines of `n` samples in place: line
// i starts at buffer + i * lineStride, sample k of it is k * step further.
void iirFilterLines(const IirCoefficients& co, unsigned char* buffer, int lines,
                    std::ptrdiff_t lineStride, std::ptrdiff_t step, int n, const int* offsets,
                    int channels, IirLaneWork& work);

// The line filters use four-double vectors where the processor has them (the default) or
// two-double vectors; both give the same bytes. For tests that compare the two.
void setIirWideVectorsAllowed(bool allowed);

}  // namespace nv::filters
