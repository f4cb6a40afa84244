#include "cli/Inputs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <opencv2/videoio.hpp>

#include "engine/core/CvImage.h"
#include "engine/core/ImageFile.h"

namespace nv::cli {

namespace fs = std::filesystem;

namespace {

std::string lowerExtension(const fs::path& p) {
    std::string e = p.extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e;
}

bool isPicturePath(const fs::path& p) {
    static const char* kExt[] = {".jpg", ".jpeg", ".png", ".bmp", ".webp", ".tif", ".tiff"};
    const std::string e = lowerExtension(p);
    return std::any_of(std::begin(kExt), std::end(kExt), [&](const char* k) { return e == k; });
}

}  // namespace

bool isVideoPath(const fs::path& p) {
    static const char* kExt[] = {".mp4", ".mov", ".m4v", ".avi", ".mkv", ".webm", ".mpg", ".mpeg", ".3gp"};
    const std::string e = lowerExtension(p);
    return std::any_of(std::begin(kExt), std::end(kExt), [&](const char* k) { return e == k; });
}

Result<std::vector<fs::path>> expandInputs(const std::vector<std::string>& inputs) {
    using R = Result<std::vector<fs::path>>;
    std::vector<fs::path> files;
    for (const std::string& in : inputs) {
        std::error_code ec;
        if (fs::is_directory(in, ec)) {
            std::vector<fs::path> inside;
            for (const auto& entry : fs::directory_iterator(in, ec))
                if (entry.is_regular_file() && isPicturePath(entry.path())) inside.push_back(entry.path());
            if (inside.empty()) return R::failure(in + ": folder has no pictures");
            std::sort(inside.begin(), inside.end());
            files.insert(files.end(), inside.begin(), inside.end());
        } else {
            files.emplace_back(in);
        }
    }
    return files;
}

Result<std::vector<Image>> loadPictures(const std::vector<fs::path>& files) {
    std::vector<Image> images;
    images.reserve(files.size());
    for (const fs::path& f : files) {
        auto img = loadImageFile(f);
        if (!img) return Result<std::vector<Image>>::failure(img.error());
        images.push_back(std::move(*img));
    }
    return images;
}

Result<std::vector<Image>> takeVideoBurst(const fs::path& video, const BurstPacing& pacing) {
    using R = Result<std::vector<Image>>;
    std::error_code ec;
    if (!fs::is_regular_file(video, ec)) return R::failure(video.string() + ": no such file");
    if (pacing.count < 2) return R::failure(video.string() + ": a burst needs at least 2 frames");
    cv::VideoCapture capture;
    try {
        capture.open(video.string(), cv::CAP_ANY);
    } catch (const cv::Exception&) {
    }
    if (!capture.isOpened()) return R::failure(video.string() + ": not a readable video");

    // Frame times of the burst; if the video is shorter, spread them over what there is.
    const double fps = capture.get(cv::CAP_PROP_FPS);
    const double frameCount = capture.get(cv::CAP_PROP_FRAME_COUNT);
    double span = pacing.duration;
    if (fps > 0 && frameCount > 1) span = std::min(span, (frameCount - 1) / fps);
    std::vector<double> wanted(static_cast<size_t>(pacing.count));
    for (int i = 0; i < pacing.count; ++i) wanted[i] = span * i / (pacing.count - 1);

    // Read sequentially (seeking is unreliable across containers) and keep, for each wanted
    // time, the first frame at or after it.
    std::vector<Image> frames;
    cv::Mat mat;
    int index = 0;
    while (frames.size() < wanted.size() && capture.read(mat)) {
        const double t = fps > 0 ? index / fps : capture.get(cv::CAP_PROP_POS_MSEC) / 1000.0;
        ++index;
        if (t + 1e-6 < wanted[frames.size()]) continue;
        Image img = imageFromMat(mat);
        if (img.isNull()) return R::failure(video.string() + ": unsupported video frame format");
        while (frames.size() < wanted.size() && t + 1e-6 >= wanted[frames.size()]) frames.push_back(img);
    }
    // A video that ends early repeats its last frame rather than giving a short burst.
    if (frames.empty()) return R::failure(video.string() + ": video has no frames");
    while (frames.size() < wanted.size()) frames.push_back(frames.back());
    return frames;
}

}  // namespace nv::cli
