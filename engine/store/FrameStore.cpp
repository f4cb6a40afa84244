#include "engine/store/FrameStore.h"

#include <cerrno>
#include <sys/stat.h>

#include "engine/core/ByteOrder.h"
#include "engine/core/FileUtil.h"
#include "engine/core/FrameFile.h"
#include "engine/core/Log.h"
#include "engine/core/PixelBuffer.h"
#include "engine/core/Resources.h"
#include "engine/effects/CGifEffect.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/store/OverlayFile.h"

namespace fs = std::filesystem;

namespace nv {

namespace {

// --- Frame files ------------------------------------------------------------------------------

fs::path totalPath(const fs::path& folder) { return folder / "tempTotal"; }
fs::path framePath(const fs::path& folder, int i) { return folder / ("tempImage" + std::to_string(i)); }
fs::path cachePath(const fs::path& folder, int i, int e) {
    return folder / ("tempImage" + std::to_string(i) + "-" + std::to_string(e));
}

// A stored frame read back: the null buffer when it is missing, or when it is not exactly its
// header and pixels (logged).
nv::PixelBuffer loadFrame(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    auto read = nv::readFrameFile(path);
    if (!read) {
        nv::logWarning(read.error());
        return {};
    }
    return std::move(*read);
}

// Creates the private temporary folder (0700) and the store folder inside it.
bool makeStoreFolder(const fs::path& tmp, const fs::path& store) {
    std::error_code ec;
    if (!fs::is_directory(tmp, ec)) {
        fs::create_directories(tmp, ec);
        if (ec) return false;
        ::chmod(tmp.c_str(), 0700);
    }
    if (::mkdir(store.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return fs::is_directory(store, ec);
}

// Source frame for output position i.
int sourceFrame(int i, int n, int reverse) { return reverse == 1 ? n - 1 - i : i; }

}  // namespace

FrameStore::FrameStore(const AppHome& home, const std::string& folderName)
    : tmp_(home.tmp()), folder_(home.tmp() / folderName) {}

void FrameStore::SaveImageArrayToFile(const std::vector<Image>& frames) const {
    if (frames.empty()) return;
    const fs::path& folder = folder_;
    logDebug("strFile=" + folder.string() + ",count=" + std::to_string(frames.size()));
    CGifPublicClass::RemoveFile(folder);
    if (!makeStoreFolder(tmp_, folder)) {
        logWarning(folder.string() + ": cannot create the frame store");
        return;
    }
    std::uint8_t total[4];
    writeLe32(total, static_cast<std::int32_t>(frames.size()));
    if (!writeFileAtomic(totalPath(folder), total, sizeof total)) return;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        PixelBuffer pixels = CGifPublicClass::GetARGBFromUIImage(frames[i]);
        if (pixels.isNull() || !writeFrameFile(framePath(folder, static_cast<int>(i)), pixels)) {
            logWarning(framePath(folder, static_cast<int>(i)).string() + ": cannot store frame");
            return;
        }
    }
}

Image FrameStore::EffectProcess(int effectIndex, int imageIndex, int /*imageCount*/,
                                           std::span<const std::uint8_t> frameData, int /*reverse*/) const {
    const fs::path& folder = folder_;
    PixelBuffer pixels = loadFrame(framePath(folder, imageIndex));
    if (pixels.isNull()) return {};
    if (!frameData.empty() && frameData.size() != pixels.size()) {
        logWarning("overlay frame size does not match frame " + std::to_string(imageIndex));
        return {};
    }
    CGifEffect::EffectProcess(pixels.data(), pixels.width, pixels.height, effectIndex);
    if (!frameData.empty()) {
        std::uint8_t* p = pixels.data();
        const std::uint8_t* o = frameData.data();
        for (std::size_t k = 0; k < pixels.size(); k += 4) {
            // a in single precision (0.0039215 is a little under 1/255, so an opaque overlay
            // byte of 255 over 0 gives 254); the blend itself in double, truncated.
            const float a = static_cast<float>(o[k] * 0.0039215);
            const double ad = a;
            for (int c = 1; c < 4; ++c)
                p[k + c] = static_cast<std::uint8_t>(ad * o[k + c] + p[k + c] * (1.0 - ad));
        }
    }
    // Through a temporary name, so a reader never finds half a cache file.
    if (!writeFrameFile(cachePath(folder, imageIndex, effectIndex), pixels)) {
        logWarning(cachePath(folder, imageIndex, effectIndex).string() + ": cannot write processed frame");
        return {};
    }
    return Image(std::move(pixels));
}

void FrameStore::ImageArrayProcess(std::vector<Image>& list, int effectIndex, int reverse) const {
    const fs::path& folder = folder_;
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        PixelBuffer pixels = loadFrame(cachePath(folder, sourceFrame(i, n, reverse), effectIndex));
        Image image(std::move(pixels));  // null when the file was missing or bad
        if (!image.isNull()) list[static_cast<std::size_t>(i)] = std::move(image);
    }
}

void FrameStore::ImageArrayEffectProcess(std::vector<Image>& list, std::string_view overlayName, int index,
                                                int reverse) const {
    const fs::path& folder = folder_;
    const int n = static_cast<int>(list.size());
    const bool cached = fs::exists(cachePath(folder, 0, index));

    // The overlay is read only when some frame has to be processed.
    OverlayFrames overlay;
    bool overlayRead = false;
    auto loadOverlay = [&]() -> bool {
        if (overlayRead) return true;
        overlayRead = true;
        if (overlayName.empty()) return true;
        const fs::path path = resourcePath(overlayName);
        const OverlayLoad load = path.empty() ? OverlayLoad::CannotOpen : readOverlayFile(path, overlay);
        switch (load) {
            case OverlayLoad::Ok: return true;
            case OverlayLoad::CannotOpen:  // treated as no overlay
                logWarning(std::string(overlayName) + ": overlay resource cannot be opened");
                overlay = {};
                return true;
            case OverlayLoad::NotOverlay:
            case OverlayLoad::Malformed: return false;
        }
        return false;
    };
    if (!cached && !loadOverlay()) return;

    std::vector<Image> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int g = sourceFrame(i, n, reverse);
        if (cached) {
            PixelBuffer pixels = loadFrame(cachePath(folder, g, index));
            if (!pixels.isNull()) out[static_cast<std::size_t>(i)] = Image(std::move(pixels));
            if (!out[static_cast<std::size_t>(i)].isNull()) continue;
            if (!loadOverlay()) return;  // a cache hole and an unusable overlay: keep the list
        }
        std::span<const std::uint8_t> frameData;
        if (overlay.count > 0) frameData = overlay.frame(g % overlay.count);
        out[static_cast<std::size_t>(i)] = EffectProcess(index, g, n, frameData, reverse);
        if (out[static_cast<std::size_t>(i)].isNull()) {
            logWarning("frame " + std::to_string(g) + " could not be processed; list left unchanged");
            return;
        }
    }
    list = std::move(out);
}

}  // namespace nv
