#include "engine/flow/Pictures.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/ImageFile.h"
#include "engine/frame/CGifPublicClass.h"

namespace nv::flow {

namespace fs = std::filesystem;

namespace {

std::string lowerExtension(const fs::path& p) {
    std::string e = p.extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e;
}

bool hasExtension(const fs::path& p, std::initializer_list<const char*> extensions) {
    const std::string e = lowerExtension(p);
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* k) { return e == k; });
}

}  // namespace

bool isPicturePath(const fs::path& p) { return hasExtension(p, {".jpg", ".jpeg", ".png"}); }

bool isVideoPath(const fs::path& p) {
    return hasExtension(p, {".mp4", ".mov", ".m4v", ".avi", ".mkv", ".webm", ".mpg", ".mpeg", ".3gp"});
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
            if (inside.empty()) return R::failure(ErrorCode::NotFound, in + ": folder has no pictures");
            std::sort(inside.begin(), inside.end());
            files.insert(files.end(), inside.begin(), inside.end());
        } else {
            files.emplace_back(in);
        }
    }
    return files;
}

namespace {

// Reads every file with `load` on two threads (this one and a helper), each taking the next
// file not yet taken; `step` hears of every file read and can stop the reading.
Result<std::vector<Image>> loadEach(const std::vector<fs::path>& files,
                                    const std::function<Result<Image>(const fs::path&)>& load,
                                    const PictureStep& step) {
    // Decoded on two threads (this one and a helper), each taking the next file not yet taken.
    // A failure stops the taking of files after it; the error reported is that of the first
    // unreadable file in the given order, as when they are decoded one by one.
    const std::size_t count = files.size();
    std::vector<std::optional<Result<Image>>> loaded(count);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailed{count};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stopped{false};
    auto work = [&] {
        for (std::size_t i = next++; i < count && i < firstFailed.load() && !stopped.load(); i = next++) {
            loaded[i] = load(files[i]);
            if (step && !step(++done, count)) stopped.store(true);
            if (!*loaded[i]) {
                std::size_t seen = firstFailed.load();
                while (i < seen && !firstFailed.compare_exchange_weak(seen, i)) {
                }
            }
        }
    };
    std::thread helper;
    if (count > 1 && std::thread::hardware_concurrency() > 1) {
        try {
            helper = std::thread(work);
        } catch (const std::system_error&) {
            // No helper: this thread decodes every file.
        }
    }
    work();
    if (helper.joinable()) helper.join();

    if (stopped.load()) return Result<std::vector<Image>>::failure(ErrorCode::Cancelled, "cancelled");
    // Every file before the first failure was decoded.
    const std::size_t failed = firstFailed.load();
    if (failed < count) {
        const Result<Image>& bad = *loaded[failed];
        return Result<std::vector<Image>>::failure(bad.code(), bad.error());
    }
    std::vector<Image> images;
    images.reserve(count);
    for (auto& img : loaded) images.push_back(std::move(**img));
    return images;
}

// A picture cut to `frameSize` (scaled to cover, centred).
Result<Image> cutPicture(const Image& picture, SizeF frameSize) {
    Image frame = CGifPublicClass::UIImageCutCenter(picture, frameSize);
    if (frame.isNull())
        return Result<Image>::failure(ErrorCode::BadInput, "cannot cut a picture to a " +
                                                               std::to_string(static_cast<int>(frameSize.width)) +
                                                               " x " + std::to_string(static_cast<int>(frameSize.height)) +
                                                               " frame");
    return frame;
}

// expandInputs, refusing more than maxPictures files; `sources` gets their names.
Result<std::vector<fs::path>> listPictureFiles(const std::vector<std::string>& inputs, std::size_t maxPictures,
                                               std::vector<std::string>& sources) {
    using R = Result<std::vector<fs::path>>;
    sources.clear();
    auto files = expandInputs(inputs);
    if (!files) return files;
    if (files->size() > maxPictures)
        return R::failure(ErrorCode::TooLarge, "too many pictures (" + std::to_string(files->size()) + "); at most " +
                                                   std::to_string(maxPictures));
    for (const auto& f : *files) sources.push_back(f.string());
    return files;
}

// Twice a frame side in whole pixels: what a reduced picture keeps of it.
int twiceSide(float side) { return 2 * static_cast<int>(std::ceil(side)); }

}  // namespace

Result<std::vector<Image>> loadPictures(const std::vector<fs::path>& files, const PictureStep& step) {
    return loadEach(files, [](const fs::path& f) { return loadImageFile(f); }, step);
}

Result<std::vector<Image>> loadFramesFrom(const std::vector<std::string>& inputs, std::size_t maxPictures,
                                          SizeF frameSize, std::vector<std::string>& sources, const PictureStep& step) {
    auto files = listPictureFiles(inputs, maxPictures, sources);
    if (!files) return Result<std::vector<Image>>::failure(files.code(), files.error());
    // Twice the frame is kept before the cut, so the cut's own smoothing still has pixels to
    // work with; the full-size picture is let go as soon as its frame is made.
    const int minWidth = twiceSide(frameSize.width), minHeight = twiceSide(frameSize.height);
    return loadEach(*files, [&](const fs::path& f) -> Result<Image> {
        auto picture = loadImageFileReduced(f, minWidth, minHeight);
        if (!picture) return picture;
        return cutPicture(*picture, frameSize);
    }, step);
}

Result<std::vector<Image>> loadPicturesForFramesFrom(const std::vector<std::string>& inputs, std::size_t maxPictures,
                                                     SizeF frameSize, std::vector<std::string>& sources,
                                                     const PictureStep& step) {
    auto files = listPictureFiles(inputs, maxPictures, sources);
    if (!files) return Result<std::vector<Image>>::failure(files.code(), files.error());
    const int minWidth = twiceSide(frameSize.width), minHeight = twiceSide(frameSize.height);
    return loadEach(*files, [&](const fs::path& f) { return loadImageFileReducedEitherWayUp(f, minWidth, minHeight); },
                    step);
}

Result<std::vector<Image>> loadPicturesFrom(const std::vector<std::string>& inputs, std::size_t maxPictures,
                                            std::vector<std::string>& sources, const PictureStep& step) {
    auto files = listPictureFiles(inputs, maxPictures, sources);
    if (!files) return Result<std::vector<Image>>::failure(files.code(), files.error());
    return loadPictures(*files, step);
}

std::size_t distinctPictureCount(const std::vector<Image>& pictures) {
    std::vector<const Image*> distinct;
    for (const Image& p : pictures)
        if (std::none_of(distinct.begin(), distinct.end(), [&](const Image* d) { return *d == p; }))
            distinct.push_back(&p);
    return distinct.size();
}

Result<std::vector<Image>> cutToFrames(const std::vector<Image>& pictures, SizeF frameSize) {
    std::vector<Image> frames;
    frames.reserve(pictures.size());
    for (const Image& p : pictures) {
        auto frame = cutPicture(p, frameSize);
        if (!frame) return Result<std::vector<Image>>::failure(frame.code(), frame.error());
        frames.push_back(std::move(*frame));
    }
    return frames;
}

}  // namespace nv::flow
