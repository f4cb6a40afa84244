#include "engine/core/ImageFile.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/core/CvImage.h"
#include "engine/core/FileUtil.h"

namespace nv {

namespace {

bool looksLikePng(const std::vector<std::uint8_t>& b) {
    return b.size() >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
}

Status writeEncoded(const Image& image, const std::filesystem::path& path, const char* ext,
                    const std::vector<int>& params, bool dropAlpha) {
    if (image.isNull()) return Status::failure(path.string() + ": no picture to write");
    std::vector<std::uint8_t> bytes;
    try {
        if (!cv::imencode(ext, matFromImage(image, dropAlpha), bytes, params))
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
    Image image = imageFromMat(decoded);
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
        if (!cv::imencode(".png", matFromImage(image, false), bytes)) return R::failure("cannot encode PNG");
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
