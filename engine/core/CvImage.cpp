/*
 * Converts between OpenCV matrices and the engine's Image, which stores each pixel as alpha, red,
 * green, blue with colour premultiplied by alpha. imageFromMat narrows 16-bit input to 8 bits,
 * brings grey, BGR and BGRA to BGRA, then reorders and premultiplies each pixel; matFromImage
 * reverses the byte order and undoes the premultiplication.
 */
#include "engine/core/CvImage.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace nv {

Image imageFromMat(const cv::Mat& decoded) {
    if (decoded.empty() || !checkedBufferSize(decoded.cols, decoded.rows)) return Image();
    cv::Mat m8 = decoded;
    // 16-bit samples are scaled by 1/256 with rounding and saturation, so 65535 gives about 256
    // and is stored as 255; depths other than 8 and 16 bits are rejected just below.
    if (decoded.depth() == CV_16U) decoded.convertTo(m8, CV_8U, 1.0 / 256.0);
    if (m8.depth() != CV_8U) return Image();
    cv::Mat bgra;
    switch (m8.channels()) {
        case 1: cv::cvtColor(m8, bgra, cv::COLOR_GRAY2BGRA); break;
        case 3: cv::cvtColor(m8, bgra, cv::COLOR_BGR2BGRA); break;
        case 4: bgra = m8; break;
        default: return Image();
    }
    PixelBuffer out(bgra.cols, bgra.rows);
    if (out.isNull()) return Image();
    for (int y = 0; y < bgra.rows; ++y) {
        const std::uint8_t* src = bgra.ptr<std::uint8_t>(y);
        std::uint8_t* dst = out.pixel(0, y);
        for (int x = 0; x < bgra.cols; ++x, src += 4, dst += 4) {
            const unsigned a = src[3];
            dst[0] = static_cast<std::uint8_t>(a);
            // Opaque pixels skip premultiplyChannel, so their colour bytes stay exactly as
            // decoded.
            if (a == 255) {
                dst[1] = src[2];
                dst[2] = src[1];
                dst[3] = src[0];
            } else {
                dst[1] = premultiplyChannel(src[2], a);
                dst[2] = premultiplyChannel(src[1], a);
                dst[3] = premultiplyChannel(src[0], a);
            }
        }
    }
    return Image(std::move(out));
}

cv::Mat matFromImage(const Image& image, bool dropAlpha) {
    if (image.isNull()) return cv::Mat();
    cv::Mat m(image.height(), image.width(), dropAlpha ? CV_8UC3 : CV_8UC4);
    const std::uint8_t* src = image.argb();
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* dst = m.ptr<std::uint8_t>(y);
        for (int x = 0; x < image.width(); ++x, src += 4) {
            const unsigned a = src[0];
            // Without alpha the colour bytes are kept as stored (opaque frames are unchanged).
            const unsigned straightA = dropAlpha ? 255u : a;
            const std::uint8_t r = unpremultiplyChannel(src[1], straightA);
            const std::uint8_t g = unpremultiplyChannel(src[2], straightA);
            const std::uint8_t b = unpremultiplyChannel(src[3], straightA);
            *dst++ = b;
            *dst++ = g;
            *dst++ = r;
            // Each output pixel takes 3 or 4 bytes to match CV_8UC3 or CV_8UC4, while src always
            // advances 4 bytes per pixel through the image's rows.
            if (!dropAlpha) *dst++ = static_cast<std::uint8_t>(a);
        }
    }
    return m;
}

}  // namespace nv
