#include "engine/magic/PhaseCorrelator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "engine/magic/CMagicGifProcess.h"

namespace nv::magic {

namespace {

// The cached path reproduces cv::phaseCorrelate for sizes that need no padding and have even
// sides of at least two (the packed spectrum layout handled below).
bool cacheable(const cv::Size& size) {
    return size.width >= 2 && size.height >= 2 && size.width % 2 == 0 && size.height % 2 == 0 &&
           cv::getOptimalDFTSize(size.width) == size.width && cv::getOptimalDFTSize(size.height) == size.height;
}

// Magnitudes of a spectrum in OpenCV's packed real-DFT layout (even rows and columns), laid out
// the way cv::divSpectrums expects its divisor: each magnitude in the real slot of its pair,
// zero in the imaginary slot; the lone real terms (rows 0 and rows - 1 of columns 0 and
// cols - 1) are their own absolute values. Dividing the spectrum by this with cv::divSpectrums
// gives the unit-magnitude cross-power spectrum exactly as cv::phaseCorrelate computes it.
void packedMagnitudes(const cv::Mat& p, cv::Mat& m) {
    const int rows = p.rows, cols = p.cols;
    m.create(rows, cols, CV_64F);
    m.setTo(0);
    for (const int c : {0, cols - 1}) {
        for (const int r : {0, rows - 1}) m.at<double>(r, c) = std::abs(p.at<double>(r, c));
        for (int r = 1; r <= rows - 2; r += 2) {
            const double re = p.at<double>(r, c), im = p.at<double>(r + 1, c);
            m.at<double>(r, c) = std::sqrt(re * re + im * im);
        }
    }
    for (int r = 0; r < rows; ++r) {
        const double* in = p.ptr<double>(r);
        double* out = m.ptr<double>(r);
        for (int j = 1; j < cols - 1; j += 2) out[j] = std::sqrt(in[j] * in[j] + in[j + 1] * in[j + 1]);
    }
}

// Moves zero displacement to the centre: swaps the top-left and bottom-right quadrants and the
// top-right and bottom-left ones (even sizes), row by row in place.
void swapQuadrants(cv::Mat& c) {
    const int xm = c.cols / 2, ym = c.rows / 2;
    for (int y = 0; y < ym; ++y) {
        double* top = c.ptr<double>(y);
        double* bottom = c.ptr<double>(y + ym);
        std::swap_ranges(top, top + xm, bottom + xm);
        std::swap_ranges(top + xm, top + 2 * xm, bottom);
    }
}

// Intensity-weighted centre of the 5 x 5 box around the peak, clipped to the surface.
cv::Point2d weightedCentroid(const cv::Mat& c, cv::Point peak) {
    const int minr = std::max(0, peak.y - 2), maxr = std::min(c.rows - 1, peak.y + 2);
    const int minc = std::max(0, peak.x - 2), maxc = std::min(c.cols - 1, peak.x + 2);
    double cx = 0.0, cy = 0.0, sum = 0.0;
    for (int y = minr; y <= maxr; ++y) {
        const double* row = c.ptr<double>(y);
        for (int x = minc; x <= maxc; ++x) {
            cx += static_cast<double>(x) * row[x];
            cy += static_cast<double>(y) * row[x];
            sum += row[x];
        }
    }
    sum += DBL_EPSILON;
    return cv::Point2d(cx / sum, cy / sum);
}

}  // namespace

void PhaseCorrelator::greyFloat(const cv::Mat& rgbxMatrix, cv::Mat& grey8, cv::Mat& grey64) {
    cv::cvtColor(rgbxMatrix, grey8, cv::COLOR_RGBA2GRAY);
    grey8.convertTo(grey64, CV_64F, 1, 0);
}

cv::Mat PhaseCorrelator::greyFloat(const cv::Mat& rgbxMatrix) {
    cv::Mat grey8, grey64;
    greyFloat(rgbxMatrix, grey8, grey64);
    return grey64;
}

PhaseCorrelator::PhaseCorrelator(const cv::Mat& stillMatrix) {
    // A window needs two samples a side; thinner pictures have no measurable shift.
    if (stillMatrix.type() != CV_8UC4 || stillMatrix.rows < 2 || stillMatrix.cols < 2) return;
    stillGrey_ = greyFloat(stillMatrix);
    cv::createHanningWindow(window_, stillGrey_.size(), CV_64F);
    if (cacheable(stillGrey_.size())) {
        cv::Mat windowed;
        cv::multiply(window_, stillGrey_, windowed);
        cv::dft(windowed, stillSpectrum_, cv::DFT_REAL_OUTPUT);
    }
}

PhaseCorrelator PhaseCorrelator::sharingStillWith(const PhaseCorrelator& other) {
    PhaseCorrelator c;
    c.stillGrey_ = other.stillGrey_;
    c.window_ = other.window_;
    c.stillSpectrum_ = other.stillSpectrum_;
    return c;
}

cv::Point2d PhaseCorrelator::cachedDisplacement() {
    cv::multiply(window_, grey64_, windowed_);
    cv::dft(windowed_, frameSpectrum_, cv::DFT_REAL_OUTPUT);
    cv::mulSpectrums(stillSpectrum_, frameSpectrum_, cross_, 0, true);
    packedMagnitudes(cross_, magnitudes_);
    cv::divSpectrums(cross_, magnitudes_, surface_, 0, false);
    cv::idft(surface_, surface_);
    swapQuadrants(surface_);
    cv::Point peak;
    cv::minMaxLoc(surface_, nullptr, nullptr, nullptr, &peak);
    const cv::Point2d t = weightedCentroid(surface_, peak);
    return cv::Point2d(surface_.cols / 2.0, surface_.rows / 2.0) - t;
}

cv::Point2d PhaseCorrelator::displacementOf(const cv::Mat& frameMatrix) {
    if (stillGrey_.empty() || frameMatrix.type() != CV_8UC4 || frameMatrix.size() != stillGrey_.size())
        return cv::Point2d(0, 0);
    greyFloat(frameMatrix, grey8_, grey64_);
    if (!stillSpectrum_.empty()) return cachedDisplacement();
    // cv::phaseCorrelate may apply the window to its inputs in place: hand it copies.
    return cv::phaseCorrelate(stillGrey_.clone(), grey64_.clone(), window_);
}

cv::Point2f PhaseCorrelator::offsetOf(const cv::Mat& frameMatrix) {
    return CMagicGifProcess::offsetForDisplacement(displacementOf(frameMatrix));
}

}  // namespace nv::magic
