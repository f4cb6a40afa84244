/*
 * Keeps an editor run's frames on disk and applies effects and overlays to them. StoreFrames wipes
 * the folder and writes a count file plus one raw frame file per image. ProcessFrame reads one raw
 * frame back, runs the effect, blends an optional overlay frame over it and writes the result as a
 * per-effect cache file. ProcessFrames drives ProcessFrame over a whole list, taking frames from
 * the cache when one is found, and ImageArrayProcess only reads the cache. RunFrameStore gives a
 * run its own folder, sweeps folders of dead processes when it is made and deletes its own folder
 * when it goes.
 */
#include "engine/store/FrameStore.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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
// Raw frame i, e.g. tempImage3; cachePath appends the effect index, so frame 3 under effect 7 is
// tempImage3-7.
fs::path framePath(const fs::path& folder, int i) { return folder / ("tempImage" + std::to_string(i)); }
fs::path cachePath(const fs::path& folder, int i, int e) {
    return folder / ("tempImage" + std::to_string(i) + "-" + std::to_string(e));
}

// A stored frame read back: NotFound when it is missing, BadInput when it is not exactly its
// header and pixels.
Result<PixelBuffer> loadFrame(const fs::path& path) {
    // The regular-file check lets a missing file report NotFound apart from the BadInput that
    // readFrameFile gives for a malformed one; an error in the check itself also counts as
    // missing.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return Result<PixelBuffer>::failure(ErrorCode::NotFound, path.string() + ": no stored frame");
    return readFrameFile(path);
}

// Creates the private temporary folder (0700) and the store folder inside it.
Status makeStoreFolder(const fs::path& tmp, const fs::path& store) {
    std::error_code ec;
    // The parent is created and restricted only when it is absent, so an existing temporary folder
    // keeps its permissions.
    if (!fs::is_directory(tmp, ec)) {
        fs::create_directories(tmp, ec);
        if (ec) return ioFailure(tmp.string(), "cannot create", ec.value());
        ::chmod(tmp.c_str(), 0700);
    }
    // mkdir gives the store mode 0700 directly; EEXIST is let through, and the next check rejects
    // a non-directory of that name with ENOTDIR.
    if (::mkdir(store.c_str(), 0700) != 0 && errno != EEXIST) {
        // errno is saved before the message is built, since the string operations may overwrite
        // it.
        const int error = errno;
        return ioFailure(store.string(), "cannot create the frame store", error);
    }
    if (!fs::is_directory(store, ec)) return ioFailure(store.string(), "cannot create the frame store", ENOTDIR);
    return {};
}

// The overlay frames named by a catalogue entry: none for an empty name or a resource that
// cannot be opened; BadInput for a file that is not a usable overlay.
Status loadOverlay(std::string_view overlayName, OverlayFrames& overlay) {
    // Cleared first so every early return leaves no frames from an earlier load in the caller's
    // object.
    overlay = {};
    if (overlayName.empty()) return {};
    const fs::path path = resourcePath(overlayName);
    // An empty resource path is handled the same way as a file that cannot be opened.
    switch (path.empty() ? OverlayLoad::CannotOpen : readOverlayFile(path, overlay)) {
        case OverlayLoad::Ok: return {};
        case OverlayLoad::CannotOpen:  // treated as no overlay
            logWarning(std::string(overlayName) + ": overlay resource cannot be opened");
            // Cleared again so nothing readOverlayFile left in it counts as an overlay.
            overlay = {};
            return {};
        case OverlayLoad::NotOverlay:
            return Status::failure(ErrorCode::BadInput, std::string(overlayName) + ": not an overlay file");
        case OverlayLoad::Malformed:
            return Status::failure(ErrorCode::BadInput, std::string(overlayName) + ": damaged overlay file");
    }
    // Reached only for an OverlayLoad value outside the four handled cases.
    return Status::failure(ErrorCode::BadInput, std::string(overlayName) + ": unusable overlay file");
}

// Source frame for output position i.
int sourceFrame(int i, int n, int reverse) { return reverse == 1 ? n - 1 - i : i; }

}  // namespace

// Only paths are kept; nothing is made on disk until StoreFrames.
FrameStore::FrameStore(const AppHome& home, const std::string& folderName)
    : tmp_(home.tmp()), folder_(home.tmp() / folderName) {}

Status FrameStore::StoreFrames(const std::vector<Image>& frames) const {
    // An empty list returns before the wipe, so an existing store stays as it is.
    if (frames.empty()) return {};
    logDebug("strFile=" + folder_.string() + ",count=" + std::to_string(frames.size()));
    // The old folder goes first, so cache files of an earlier frame set cannot be read back as
    // results for the new frames.
    CGifPublicClass::RemoveFile(folder_);
    if (Status made = makeStoreFolder(tmp_, folder_); !made) return made;
    std::uint8_t total[4];
    writeLe32(total, static_cast<std::int32_t>(frames.size()));
    if (Status written = writeFileAtomic(totalPath(folder_), total, sizeof total); !written) return written;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Converted to the stored pixel layout; a null result stops here and the frames already
        // written stay on disk.
        PixelBuffer pixels = CGifPublicClass::GetARGBFromUIImage(frames[i]);
        if (pixels.isNull())
            return Status::failure(ErrorCode::InvalidArgument, "frame " + std::to_string(i + 1) + " has no pixels");
        if (Status written = writeFrameFile(framePath(folder_, static_cast<int>(i)), pixels); !written) return written;
    }
    return {};
}

Result<Image> FrameStore::ProcessFrame(int effectIndex, int imageIndex, std::span<const std::uint8_t> frameData) const {
    using R = Result<Image>;
    // Always starts from the raw frame, never from a cached result, so effects do not stack.
    Result<PixelBuffer> loaded = loadFrame(framePath(folder_, imageIndex));
    if (!loaded) return R::failure(loaded.code(), loaded.error());
    PixelBuffer pixels = std::move(*loaded);
    // Checked before the effect runs, so a mismatched overlay leaves no cache file behind.
    if (!frameData.empty() && frameData.size() != pixels.size())
        return R::failure(ErrorCode::InvalidArgument,
                          "overlay frame size does not match frame " + std::to_string(imageIndex));
    // The effect works in place on the pixel bytes and runs before the blend, so the overlay
    // itself is not altered by it.
    CGifEffect::EffectProcess(pixels.data(), pixels.width, pixels.height, effectIndex);
    if (!frameData.empty()) {
        std::uint8_t* p = pixels.data();
        const std::uint8_t* o = frameData.data();
        // k steps one 4-byte pixel at a time; byte 0 is alpha and c covers bytes 1 to 3, so the
        // frame keeps the alpha the effect left.
        for (std::size_t k = 0; k < pixels.size(); k += 4) {
            // a in single precision (0.0039215 is a little under 1/255, so an opaque overlay
            // byte of 255 over 0 gives 254); the blend itself in double, truncated.
            const float a = static_cast<float>(o[k] * 0.0039215);
            // Worked: overlay alpha 128 gives a of about 0.502, so an overlay channel of 200 over
            // a frame channel of 100 becomes 150.
            const double ad = a;
            for (int c = 1; c < 4; ++c)
                p[k + c] = static_cast<std::uint8_t>(ad * o[k + c] + p[k + c] * (1.0 - ad));
        }
    }
    // Through a temporary name, so a reader never finds half a cache file.
    if (Status written = writeFrameFile(cachePath(folder_, imageIndex, effectIndex), pixels); !written)
        return R::failure(written);
    return Image(std::move(pixels));
}

Status FrameStore::ProcessFrames(std::vector<Image>& list, std::string_view overlayName, int index, int reverse,
                                 const FrameStep& step) const {
    const int n = static_cast<int>(list.size());
    // Only frame 0's cache file picks the mode; holes in other frames are handled inside the loop.
    const bool cached = fs::exists(cachePath(folder_, 0, index));
    const auto stopped = [] { return Status::failure(ErrorCode::Cancelled, "stopped; frames left unchanged"); };

    // The overlay is read only when some frame has to be processed.
    OverlayFrames overlay;
    bool overlayRead = false;
    // The flag is set before loading and both callers return at once on failure, so the overlay is
    // loaded at most once per call.
    auto readOverlay = [&]() -> Status {
        if (overlayRead) return {};
        overlayRead = true;
        return loadOverlay(overlayName, overlay);
    };
    if (!cached)
        if (Status read = readOverlay(); !read) return read;

    // Results build up in a separate vector and replace the list only at the end, so a failure or
    // a stop leaves the caller's list unchanged.
    std::vector<Image> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // With reverse 1 and n = 5, position 0 takes source frame 4.
        const int g = sourceFrame(i, n, reverse);
        Image& slot = out[static_cast<std::size_t>(i)];
        if (cached) {
            // A failed cache read leaves the slot null, which sends this position on to
            // processing.
            if (Result<PixelBuffer> pixels = loadFrame(cachePath(folder_, g, index)); pixels)
                slot = Image(std::move(*pixels));
            if (!slot.isNull()) {
                // Cached positions are reported as well, so step hears of every position once.
                if (step && !step(i + 1, n)) return stopped();
                continue;
            }
            // A cache hole: processed afresh, which needs the overlay after all.
            if (Status read = readOverlay(); !read) return read;
        }
        std::span<const std::uint8_t> frameData;
        // Overlay frames repeat by source frame: with 3 overlay frames, source frame 4 gets
        // overlay frame 1. Without an overlay frameData stays empty and no blend happens.
        if (overlay.count > 0) frameData = overlay.frame(g % overlay.count);
        // Also writes this frame's cache file for the index, filling the hole for later calls.
        Result<Image> processed = ProcessFrame(index, g, frameData);
        if (!processed) return Status::failure(processed.code(), processed.error());
        slot = std::move(*processed);
        if (step && !step(i + 1, n)) return stopped();
    }
    list = std::move(out);
    return {};
}

void FrameStore::SaveImageArrayToFile(const std::vector<Image>& frames) const {
    if (Status stored = StoreFrames(frames); !stored) logWarning(stored.error());
}

Image FrameStore::EffectProcess(int effectIndex, int imageIndex, int /*imageCount*/,
                                std::span<const std::uint8_t> frameData, int /*reverse*/) const {
    Result<Image> processed = ProcessFrame(effectIndex, imageIndex, frameData);
    if (!processed) {
        logWarning(processed.error());
        // The failure is logged and a default, null image returned.
        return {};
    }
    return std::move(*processed);
}

void FrameStore::ImageArrayEffectProcess(std::vector<Image>& list, std::string_view overlayName, int index,
                                         int reverse) const {
    if (Status done = ProcessFrames(list, overlayName, index, reverse); !done) logWarning(done.error());
}

// Applies no effect or overlay: only frames already processed for this index are read, so
// positions never processed keep their input images.
void FrameStore::ImageArrayProcess(std::vector<Image>& list, int effectIndex, int reverse) const {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        // A missing or malformed cache file leaves the position as it is.
        Result<PixelBuffer> pixels = loadFrame(cachePath(folder_, sourceFrame(i, n, reverse), effectIndex));
        if (pixels && !pixels->isNull()) list[static_cast<std::size_t>(i)] = Image(std::move(*pixels));
    }
}

namespace {

// Shared by runFolderName and sweepAbandonedRuns; the sweep only considers folders whose names
// start with it.
constexpr std::string_view kRunPrefix = "nvgif-";

// Removes the run folders of processes that no longer exist (a run that was killed).
void sweepAbandonedRuns(const fs::path& tmp) {
    std::error_code ec;
    // An unreadable tmp folder leaves the iteration empty, so nothing is removed.
    for (const auto& entry : fs::directory_iterator(tmp, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kRunPrefix, 0) != 0) continue;
        // strtol stops at the dash before the counter, so nvgif-123-4 yields 123; a name without
        // leading digits yields 0 and is skipped.
        const long pid = std::strtol(name.c_str() + kRunPrefix.size(), nullptr, 10);
        std::error_code removeError;
        // The current process is excluded so stores of this run are never swept; removal errors
        // are ignored.
        if (pid > 0 && pid != ::getpid() && !processAlive(pid)) fs::remove_all(entry.path(), removeError);
    }
}

std::string runFolderName() {
    // The static counter makes names unique among stores of this process: the second store made by
    // pid 123 is nvgif-123-1.
    static std::atomic<unsigned> counter{0};
    return std::string(kRunPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

// The sweep runs after store_ is built; its folder is not yet on disk and carries this pid, so the
// sweep passes over it.
RunFrameStore::RunFrameStore(const AppHome& home) : store_(home, runFolderName()) { sweepAbandonedRuns(home.tmp()); }

RunFrameStore::~RunFrameStore() {
    std::error_code ec;
    // Removal errors are ignored; the folder may not exist if StoreFrames never ran.
    fs::remove_all(store_.folder(), ec);
}

}  // namespace nv
