#pragma once
// Magic GIF processing: aligns a hand-held burst to one still frame by phase correlation and
// composes frames in which only a painted region moves.
//
// Alignment (MoveImagesArray) estimates one whole-pixel translation per frame, redraws moved
// frames on opaque white and stores every frame as a raw file "<index>.magifgiftemp" in the
// temporary folder:
//   offset 0: width (int32, little-endian), offset 4: height (int32), offset 8: width * height
//   ARGB premultiplied pixels, rows from the top.
// Compositing (GetResultChangedImagesWithIndex) reads those files back, checking each header
// and byte count, and mixes every frame with the still frame through a feathered mask.
//
// Progress goes to the delegate's finishPercent (on the calling thread), always ending in 100.
// The object keeps only its delegate and temporary folder between calls and is not meant for
// use from two threads at once.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/core/CGifDelegate.h"
#include "engine/core/Geometry.h"
#include "engine/core/Image.h"
#include "engine/core/PixelBuffer.h"
#include "engine/core/Result.h"

class CMagicGifProcess {
public:
    // Uses the app home's private temporary folder (nv::AppHome::resolve().tmp()).
    CMagicGifProcess();
    explicit CMagicGifProcess(std::filesystem::path tempFolder);

    const std::filesystem::path& tempFolder() const { return tempFolder_; }
    void setTempFolder(std::filesystem::path folder) { tempFolder_ = std::move(folder); }
    // "<folder>/<index>.magifgiftemp".
    static std::filesystem::path tempFilePath(const std::filesystem::path& folder, int index);

    // Non-owning; may be null.
    CGifDelegate* delegate() const { return delegate_; }
    void setDelegate(CGifDelegate* delegate) { delegate_ = delegate; }

    // Aligns every frame to frames[maskIndex] and writes the temporary files 0..n-1. Frames
    // before the still frame are measured first (descending), then the rest (ascending).
    // Returns the offset at which each frame was drawn (index order). Refuses, touching no
    // file, an empty list, an index out of range, a null frame or frames of another size than
    // the still frame. A file that cannot be written is removed (so compositing skips it) and
    // the run carries on; the result then fails naming it. Progress always ends with 100.
    nv::Result<std::vector<cv::Point2f>> MoveImagesArray(const std::vector<nv::Image>& frames, int maskIndex);

    // The offset at which `frame` must be drawn to line up with the still frame whose image
    // matrix (CVMat) is given.
    cv::Point2f GetMovedLenImage2(const cv::Mat& stillMatrix, const nv::Image& frame);

    // Image matrix: height x width, CV_8UC4 with bytes R, G, B, X (colour as stored, i.e.
    // premultiplied; X is not used). Empty for a null image.
    static cv::Mat CVMat(const nv::Image& image);
    // The same into `matrix`, reusing its storage when it already has the size.
    static void CVMat(const nv::Image& image, cv::Mat& matrix);

    // The picture drawn with its top-left corner at `point` on an opaque white picture of the
    // same size; uncovered pixels stay white.
    static nv::Image GetMoveImage(const nv::Image& image, cv::Point2f point);

    // Asked between frames while aligning and compositing; once it answers true the call stops
    // (alignment fails with ErrorCode::Cancelled, compositing gives nullopt). Empty: never.
    void setStopRequest(std::function<bool()> stopRequested) { stopRequested_ = std::move(stopRequested); }
    bool stopRequested() const { return stopRequested_ && stopRequested_(); }

    // Calls the delegate's finishPercent when a delegate is set.
    void sendMessage(int percent);

    // Composes frames 0..count-1 from the temporary files: inside the mask (alpha >= 128,
    // feathered) the aligned frame, outside it the still frame. Frames whose file is missing,
    // unreadable or malformed are skipped. nullopt (after progress 100) when the mask is null,
    // the still frame's file is missing or malformed, or the mask's size differs from the
    // frames'. When `frameIndices` is given it receives the frame index of each output image.
    std::optional<std::vector<nv::Image>> GetResultChangedImagesWithIndex(int stillIndex, int count,
                                                                          const nv::Image& mask,
                                                                          std::vector<int>* frameIndices = nullptr);

    // A blurred copy (Gaussian, kernel radius or radius - 1 when even, sigma from the kernel
    // size, borders replicated) of a width x height ARGB buffer, as an opaque buffer whose
    // colour bytes are read back as R, G, B from OpenCV's B, G, R bytes (so only grey inputs
    // keep their colours). The input is not changed. Null buffer for a null input or bad size.
    static nv::PixelBuffer GaussData(const unsigned char* argb, nv::SizeF size, int radius);

    // 8-bit, 3-channel B, G, R matrix of the picture's (premultiplied) colour. Empty for null.
    static cv::Mat CreateIplImageFromUIImage(const nv::Image& image);
    // Opaque picture whose pixels are the matrix's 3 bytes read in the order R, G, B (a B, G, R
    // matrix comes back with red and blue exchanged). Null image for anything but 8-bit,
    // 3-channel matrices.
    static nv::Image UIImageFromIplImage(const cv::Mat& matrix);

    // Offset from a phase-correlation displacement: each component rounded to the nearest
    // whole number (halves away from zero) and negated.
    static cv::Point2f offsetForDisplacement(cv::Point2d displacement);

private:
    // The stages of MoveImagesArray: the frames and folder checked, every offset measured (the
    // progress value p carried on), the aligned frames written (the first write error, or "").
    nv::Status checkAlignable(const std::vector<nv::Image>& frames, int maskIndex) const;
    nv::Result<std::vector<cv::Point2f>> measureOffsets(const std::vector<nv::Image>& frames, int maskIndex, int& p);
    std::string writeAlignedFrames(const std::vector<nv::Image>& frames, const std::vector<cv::Point2f>& offsets,
                                   int p);

    std::filesystem::path tempFolder_;
    CGifDelegate* delegate_ = nullptr;
    std::function<bool()> stopRequested_;
};

// The offset of a frame (image matrix as CVMat) against the still frame's image matrix:
// grey, 64-bit float, Hanning window of the still frame's size, cv::phaseCorrelate (still
// first), then offsetForDisplacement. (0, 0) for matrices that are not CV_8UC4 of one size, or
// thinner than 2 pixels.
cv::Point2f Run(const cv::Mat& stillMatrix, const cv::Mat& frameMatrix);
