/*
 * Bridges engine pixels and OpenCV: the views wrap a buffer's or image's bytes in a CV_8UC4 Mat
 * without copying, argbMat clones a view, and the reverse functions copy a Mat into a new buffer.
 */
#include "engine/frame/MatConvert.h"

#include <cstring>

namespace nv {

cv::Mat argbMatView(PixelBuffer& buffer) {
    if (buffer.isNull()) return cv::Mat();
    return cv::Mat(buffer.height, buffer.width, CV_8UC4, buffer.data());
}

cv::Mat argbMatConstView(const Image& image) {
    if (image.isNull()) return cv::Mat();
    // OpenCV has no const Mat; callers promise not to write through this view.
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<std::uint8_t*>(image.argb()));
}

cv::Mat argbMat(const Image& image) {
    return argbMatConstView(image).clone();
}

PixelBuffer bufferFromArgbMat(const cv::Mat& argb) {
    if (argb.empty() || argb.type() != CV_8UC4 || argb.dims != 2) return PixelBuffer();
    PixelBuffer out(argb.cols, argb.rows);
    if (out.isNull()) return out;
    const std::size_t rowBytes = static_cast<std::size_t>(argb.cols) * 4;
    // Copied row by row through ptr(y), so a Mat with padded rows, or one taken from a larger Mat,
    // still copies correctly.
    for (int y = 0; y < argb.rows; ++y) std::memcpy(out.pixel(0, y), argb.ptr<std::uint8_t>(y), rowBytes);
    return out;
}

Image imageFromArgbMat(const cv::Mat& argb) {
    return Image(bufferFromArgbMat(argb));
}

}  // namespace nv
