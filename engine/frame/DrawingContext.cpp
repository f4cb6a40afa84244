#include "engine/frame/DrawingContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "engine/frame/MatConvert.h"

namespace nv {

namespace {

bool isWhole(float v) { return std::isfinite(v) && v == std::floor(v); }

// Keeps a resampled premultiplied picture valid: no colour byte above its alpha (bicubic can
// overshoot near edges of translucent areas).
void clampToAlpha(cv::Mat& argb) {
    for (int y = 0; y < argb.rows; ++y) {
        std::uint8_t* p = argb.ptr<std::uint8_t>(y);
        for (int x = 0; x < argb.cols; ++x, p += 4) {
            const std::uint8_t a = p[0];
            if (a == 255) continue;
            p[1] = std::min(p[1], a);
            p[2] = std::min(p[2], a);
            p[3] = std::min(p[3], a);
        }
    }
}

// Source-over of `src` (ARGB premultiplied) onto the context rectangle starting at (x0, y0);
// src is already clipped to the context.
void compositeOver(PixelBuffer& dst, const cv::Mat& src, int x0, int y0) {
    for (int y = 0; y < src.rows; ++y) {
        const std::uint8_t* s = src.ptr<std::uint8_t>(y);
        std::uint8_t* d = dst.pixel(x0, y0 + y);
        for (int x = 0; x < src.cols; ++x, s += 4, d += 4) {
            const unsigned sa = s[0];
            if (sa == 255) {
                std::memcpy(d, s, 4);
            } else if (sa == 0 && s[1] == 0 && s[2] == 0 && s[3] == 0) {
                continue;
            } else {
                const unsigned keep = 255 - sa;
                for (int c = 0; c < 4; ++c)
                    d[c] = static_cast<std::uint8_t>(std::min(255u, s[c] + (d[c] * keep + 127) / 255));
            }
        }
    }
}

// Resizes with area averaging along the axes that shrink; axes that grow keep their size here.
cv::Mat shrinkAxes(const cv::Mat& src, int targetW, int targetH) {
    const int w = std::min(src.cols, targetW);
    const int h = std::min(src.rows, targetH);
    if (w == src.cols && h == src.rows) return src;
    cv::Mat out;
    cv::resize(src, out, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    return out;
}

}  // namespace

DrawingContext::DrawingContext(int width, int height) : buffer_(width, height) {}

void DrawingContext::clear() {
    std::fill(buffer_.bytes.begin(), buffer_.bytes.end(), std::uint8_t{0});
}

void DrawingContext::fill(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = buffer_.data();
    for (std::size_t i = 0; i < buffer_.size(); i += 4) {
        p[i] = a;
        p[i + 1] = r;
        p[i + 2] = g;
        p[i + 3] = b;
    }
}

Image DrawingContext::image() const {
    return isNull() ? Image() : Image(buffer_);
}

PixelBuffer DrawingContext::takeBuffer() {
    PixelBuffer out = std::move(buffer_);
    buffer_ = PixelBuffer();
    return out;
}

void DrawingContext::drawImage(const Image& image, const RectF& rect) {
    if (isNull() || image.isNull()) return;
    if (!(std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
          std::isfinite(rect.height)))
        return;
    if (!(rect.width > 0 && rect.height > 0)) return;

    const cv::Mat src = argbMatConstView(image);
    const int W = width(), H = height();

    // Whole-pixel rectangle: resample to exactly its size (or not at all) and copy the visible
    // part, so a scale-1 draw is an exact copy and shrinking is plain area averaging.
    if (isWhole(rect.x) && isWhole(rect.y) && isWhole(rect.width) && isWhole(rect.height) &&
        rect.width <= image.width() && rect.height <= image.height()) {
        const int rw = static_cast<int>(rect.width), rh = static_cast<int>(rect.height);
        const double rx = rect.x, ry = rect.y;
        const int x0 = static_cast<int>(std::clamp(rx, 0.0, static_cast<double>(W)));
        const int y0 = static_cast<int>(std::clamp(ry, 0.0, static_cast<double>(H)));
        const int x1 = static_cast<int>(std::clamp(rx + rw, 0.0, static_cast<double>(W)));
        const int y1 = static_cast<int>(std::clamp(ry + rh, 0.0, static_cast<double>(H)));
        if (x0 >= x1 || y0 >= y1) return;
        const cv::Mat scaled = shrinkAxes(src, rw, rh);
        const cv::Rect visible(x0 - static_cast<int>(rx), y0 - static_cast<int>(ry), x1 - x0, y1 - y0);
        compositeOver(buffer_, scaled(visible), x0, y0);
        return;
    }

    // General case: area-average the shrinking axes to about the target size, then map that
    // picture onto the covered pixels with one affine warp (bicubic), which handles enlarging
    // and sub-pixel placement without building a large intermediate picture.
    const int targetW = static_cast<int>(std::lround(std::clamp<double>(rect.width, 1.0, kMaxImageSide)));
    const int targetH = static_cast<int>(std::lround(std::clamp<double>(rect.height, 1.0, kMaxImageSide)));
    const cv::Mat scaled = shrinkAxes(src, targetW, targetH);

    // Pixels whose centres fall inside the rectangle are drawn.
    const double left = std::ceil(static_cast<double>(rect.x) - 0.5);
    const double top = std::ceil(static_cast<double>(rect.y) - 0.5);
    const double right = std::ceil(static_cast<double>(rect.x) + rect.width - 0.5);
    const double bottom = std::ceil(static_cast<double>(rect.y) + rect.height - 0.5);
    const int x0 = static_cast<int>(std::clamp(left, 0.0, static_cast<double>(W)));
    const int y0 = static_cast<int>(std::clamp(top, 0.0, static_cast<double>(H)));
    const int x1 = static_cast<int>(std::clamp(right, 0.0, static_cast<double>(W)));
    const int y1 = static_cast<int>(std::clamp(bottom, 0.0, static_cast<double>(H)));
    if (x0 >= x1 || y0 >= y1) return;

    // Pixel centres: source column u (centre u + 0.5) lands at rect.x + (u + 0.5) * ax.
    const double ax = rect.width / scaled.cols, ay = rect.height / scaled.rows;
    const cv::Matx23d forward(ax, 0, rect.x + 0.5 * ax - 0.5 - x0,  //
                              0, ay, rect.y + 0.5 * ay - 0.5 - y0);
    cv::Mat warped;
    const bool enlarging = ax > 1.0 || ay > 1.0;
    cv::warpAffine(scaled, warped, forward, cv::Size(x1 - x0, y1 - y0),
                   enlarging ? cv::INTER_CUBIC : cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    clampToAlpha(warped);
    compositeOver(buffer_, warped, x0, y0);
}

}  // namespace nv
