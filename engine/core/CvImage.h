#pragma once
// Conversions between OpenCV matrices (BGR/BGRA/grey, 8 or 16 bits) and the engine's ARGB
// premultiplied image.

#include <opencv2/core.hpp>

#include "engine/core/Image.h"

namespace nv {

// 8- or 16-bit grey, BGR or BGRA -> ARGB premultiplied (opaque input keeps its bytes exactly).
// Null image for other layouts or unacceptable sizes.
Image imageFromMat(const cv::Mat& mat);
// ARGB premultiplied -> BGRA with straight alpha, or BGR when dropAlpha.
cv::Mat matFromImage(const Image& image, bool dropAlpha);

}  // namespace nv
