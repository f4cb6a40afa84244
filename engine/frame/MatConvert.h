#pragma once
// cv::Mat views and copies of the engine's ARGB premultiplied pixels, for code that hands frames
// to OpenCV (alignment, compositing, drawing). The Mats are CV_8UC4 with channels in memory
// order A, R, G, B (not OpenCV's usual BGRA), premultiplied as the engine keeps them. For BGR/BGRA
// straight-alpha conversions use engine/core/CvImage.h.

#include <opencv2/core.hpp>

#include "engine/core/Image.h"
#include "engine/core/PixelBuffer.h"

namespace nv {

// A CV_8UC4 (A, R, G, B) Mat sharing the buffer's bytes (no copy); empty for a null buffer.
// Valid while the buffer lives and is not resized.
cv::Mat argbMatView(PixelBuffer& buffer);
// A CV_8UC4 (A, R, G, B) copy of the picture; empty for a null image.
cv::Mat argbMat(const Image& image);
// A CV_8UC4 read-only view of the picture's bytes (no copy); valid while `image` lives.
// Empty for a null image. Never write through it.
cv::Mat argbMatConstView(const Image& image);

// Picture / buffer from a CV_8UC4 (A, R, G, B) Mat (any stride); null for anything else.
PixelBuffer bufferFromArgbMat(const cv::Mat& argb);
Image imageFromArgbMat(const cv::Mat& argb);

}  // namespace nv
