#pragma once
// Phase correlation of many frames against one still frame.
//
// The result for every frame is exactly that of Run() (grey, 64-bit float, Hanning window,
// cv::phaseCorrelate with the still frame first); the work that depends only on the still frame
// (its grey float picture, the window, the windowed still picture's spectrum) is done once
// instead of once per frame. Frame sizes that OpenCV would pad for its DFT, or that are odd or
// one pixel thin, go through cv::phaseCorrelate itself.

#include <opencv2/core.hpp>

namespace nv::magic {

class PhaseCorrelator {
public:
    // stillMatrix: CV_8UC4 R, G, B, X (CMagicGifProcess::CVMat).
    explicit PhaseCorrelator(const cv::Mat& stillMatrix);
    // A correlator for another thread: shares the still frame's read-only data with `other`
    // and has its own work buffers.
    static PhaseCorrelator sharingStillWith(const PhaseCorrelator& other);

    // Displacement of the frame's content against the still frame's (what cv::phaseCorrelate
    // returns). frameMatrix must have the still frame's size; (0, 0) otherwise.
    cv::Point2d displacementOf(const cv::Mat& frameMatrix);
    // The drawing offset (CMagicGifProcess::offsetForDisplacement of the displacement).
    cv::Point2f offsetOf(const cv::Mat& frameMatrix);

    // Grey (OpenCV RGB-to-grey on R, G, B, X) as 64-bit float, values 0..255.
    static cv::Mat greyFloat(const cv::Mat& rgbxMatrix);

    // The same into `grey64`, reusing its storage.
    static void greyFloat(const cv::Mat& rgbxMatrix, cv::Mat& grey8, cv::Mat& grey64);

private:
    PhaseCorrelator() = default;
    cv::Point2d cachedDisplacement();

    cv::Mat stillGrey_;      // 64-bit float grey of the still frame
    cv::Mat window_;         // Hanning window of the still frame's size
    cv::Mat stillSpectrum_;  // DFT (packed real output) of the windowed still frame; empty = no cache
    // Work buffers kept from frame to frame: fresh large blocks cost a page fault per page.
    cv::Mat grey8_, grey64_, windowed_, frameSpectrum_, cross_, magnitudes_, surface_;
};

}  // namespace nv::magic
