#include "engine/core/ImageFile.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/core/FileUtil.h"

namespace nv {

namespace {

bool looksLikePng(const std::vector<std::uint8_t>& b) {
    return b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
}

// BGR/BGRA/grey cv::Mat of 8 bits -> ARGB premultiplied.
Image matToImage(const cv::Mat& decoded) {
    cv::Mat m8 = decoded;
    if (decoded.depth() == CV_16U) decoded.convertTo(m8, CV_8U, 1.0 / 256.0);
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
            if (a == 255) {
                dst[1] = src[2];
                dst[2] = src[1];
                dst[3] = src[0];
            } else {
                dst[1] = static_cast<std::uint8_t>((src[2] * a + 127) / 255);
                dst[2] = static_cast<std::uint8_t>((src[1] * a + 127) / 255);
                dst[3] = static_cast<std::uint8_t>((src[0] * a + 127) / 255);
            }
        }
    }
    return Image(std::move(out));
}

// ARGB premultiplied -> BGRA straight alpha (or BGR when dropAlpha).
cv::Mat imageToMat(const Image& image, bool dropAlpha) {
    cv::Mat m(image.height(), image.width(), dropAlpha ? CV_8UC3 : CV_8UC4);
    const std::uint8_t* src = image.argb();
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* dst = m.ptr<std::uint8_t>(y);
        for (int x = 0; x < image.width(); ++x, src += 4) {
            const unsigned a = src[0];
            std::uint8_t r = src[1], g = src[2], b = src[3];
            if (a != 255 && a != 0 && !dropAlpha) {
                r = static_cast<std::uint8_t>(std::min(255u, (r * 255u + a / 2) / a));
                g = static_cast<std::uint8_t>(std::min(255u, (g * 255u + a / 2) / a));
                b = static_cast<std::uint8_t>(std::min(255u, (b * 255u + a / 2) / a));
            }
            *dst++ = b;
            *dst++ = g;
            *dst++ = r;
            if (!dropAlpha) *dst++ = static_cast<std::uint8_t>(a);
        }
    }
    return m;
}

Status writeEncoded(const Image& image, const std::filesystem::path& path, const char* ext,
                    const std::vector<int>& params, bool dropAlpha) {
    if (image.isNull()) return Status::failure(path.string() + ": no picture to write");
    std::vector<std::uint8_t> bytes;
    try {
        if (!cv::imencode(ext, imageToMat(image, dropAlpha), bytes, params))
            return Status::failure(path.string() + ": cannot encode picture");
    } catch (const cv::Exception&) {
        return Status::failure(path.string() + ": cannot encode picture");
    }
    return writeFileAtomic(path, bytes);
}

}  // namespace

Result<Image> decodeImageBytes(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (bytes.empty()) return Result<Image>::failure(name + ": empty file, not a picture");
    // PNG keeps its alpha (IMREAD_UNCHANGED); everything else is decoded as colour, which also
    // applies a JPEG's EXIF orientation.
    const int flags = looksLikePng(bytes) ? cv::IMREAD_UNCHANGED : cv::IMREAD_COLOR;
    cv::Mat decoded;
    try {
        decoded = cv::imdecode(bytes, flags);
    } catch (const cv::Exception&) {
        decoded.release();
    }
    if (decoded.empty()) return Result<Image>::failure(name + ": not a readable picture");
    if (!checkedBufferSize(decoded.cols, decoded.rows))
        return Result<Image>::failure(name + ": picture too large");
    Image image = matToImage(decoded);
    if (image.isNull()) return Result<Image>::failure(name + ": unsupported picture format");
    return image;
}

Result<Image> loadImageFile(const std::filesystem::path& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return Result<Image>::failure(bytes.error());
    return decodeImageBytes(*bytes, path.string());
}

Result<std::vector<std::uint8_t>> encodePng(const Image& image) {
    using R = Result<std::vector<std::uint8_t>>;
    if (image.isNull()) return R::failure("no picture to encode");
    std::vector<std::uint8_t> bytes;
    try {
        if (!cv::imencode(".png", imageToMat(image, false), bytes)) return R::failure("cannot encode PNG");
    } catch (const cv::Exception&) {
        return R::failure("cannot encode PNG");
    }
    return bytes;
}

Status savePng(const Image& image, const std::filesystem::path& path) {
    return writeEncoded(image, path, ".png", {}, false);
}

Status saveJpeg(const Image& image, const std::filesystem::path& path, int quality) {
    return writeEncoded(image, path, ".jpg", {cv::IMWRITE_JPEG_QUALITY, quality}, true);
}

}  // namespace nv
