/*
 * Loads the effects' bundle artwork (fitted textures, blend-table files, raw 240 x 240 planes and
 * one-byte masks), checks each against its fixed layout, and answers null or empty on any problem.
 * All four loaders go through cached(), keyed by resolved path, kind of load and target size. An
 * entry is reused only while the file's size and write time still match the stamp taken before the
 * load. Loading runs outside the cache mutex, so two threads can load the same key at once, and
 * the later store replaces the earlier one. Problems reach the log through warnOnce, once per file
 * and message.
 */
#include "engine/effects/EffectResources.h"

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <optional>
#include <string>
#include <tuple>
#include <variant>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/filters/Resample.h"
#include "engine/frame/CGifPublicClass.h"

namespace nv::effects {

namespace {

// A raw plane is 240 x 240 pixels of 4 bytes, so its file must be exactly 230400 bytes; a mask
// header is three 4-byte integers.
constexpr int kPlaneSide = 240;
constexpr std::size_t kPlaneBytes = static_cast<std::size_t>(kPlaneSide) * kPlaneSide * 4;
constexpr std::size_t kMaskHeaderBytes = 12;
// Largest artwork file read; far above any real texture, keeps a bad file from eating memory.
constexpr std::uintmax_t kMaxArtworkBytes = 64ull << 20;
// When the cache reaches this many entries it is emptied whole rather than evicting a single
// entry.
constexpr std::size_t kMaxCacheEntries = 64;

// What identifies one state of a file on disk.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type::rep mtime = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const std::filesystem::path& path) {
    std::error_code ec;
    // Anything that is not a regular file, and any error reading size or time, gives nullopt,
    // which cached() treats as a missing file.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    FileStamp s;
    s.size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    s.mtime = t.time_since_epoch().count();
    return s;
}

// Key: resolved path, kind of load (fit or raw kind), target width and height.
using CacheKey = std::tuple<std::string, int, int, int>;
using CacheValue = std::variant<std::shared_ptr<const PixelBuffer>, std::shared_ptr<const BlendTables>,
                                std::shared_ptr<const std::vector<std::uint8_t>>>;

struct CacheEntry {
    FileStamp stamp;
    CacheValue value;
};

std::mutex gCacheMutex;
std::map<CacheKey, CacheEntry> gCache;

// Missing or unusable artwork is reported once per file, not once per frame.
void warnOnce(const std::filesystem::path& path, const std::string& problem) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The set key joins path and problem, so one file can report different problems once each;
        // the lock covers only the set, and logging happens after it is released.
        if (!reported.insert(path.string() + '\n' + problem).second) return;
    }
    logWarning("effect artwork: " + path.string() + ": " + problem);
}

// Looks a key up for the file's current stamp; on a miss runs `load` (outside the lock) and
// stores its result when it is not empty.
template <typename T, typename Load>
std::shared_ptr<const T> cached(const std::filesystem::path& path, int kind, int width, int height,
                                Load load) {
    const auto stamp = stampOf(path);
    if (!stamp) {
        warnOnce(path, "missing; the effect leaves frames unchanged");
        return nullptr;
    }
    CacheKey key{path.string(), kind, width, height};
    {
        std::lock_guard<std::mutex> lock(gCacheMutex);
        auto it = gCache.find(key);
        // A hit needs the same key and the same stamp, so a rewritten file misses and is loaded
        // again; the get_if also misses when the stored value holds another type.
        if (it != gCache.end() && it->second.stamp == *stamp) {
            if (auto* v = std::get_if<std::shared_ptr<const T>>(&it->second.value)) return *v;
        }
    }
    std::shared_ptr<const T> value = load();
    // Failed loads are not cached, so a damaged file is read again on every call; warnOnce keeps
    // the log from repeating.
    if (!value) return nullptr;
    // Keep it only if the file did not change while it was read.
    if (stampOf(path) == stamp) {
        std::lock_guard<std::mutex> lock(gCacheMutex);
        if (gCache.size() >= kMaxCacheEntries) gCache.clear();
        gCache[key] = CacheEntry{*stamp, value};
    }
    return value;
}

// Distinct kinds keep a texture, table, plane and mask from the same path apart in the cache key;
// tables use 0 x 0 since they are not fitted to a frame.
enum Kind { kKindResized = 0, kKindResampled = 1, kKindAsStored = 2, kKindTables = 10, kKindPlane = 11, kKindMask = 12 };

std::shared_ptr<const PixelBuffer> share(PixelBuffer buffer) {
    if (buffer.isNull()) return nullptr;
    return std::make_shared<const PixelBuffer>(std::move(buffer));
}

PixelBuffer fitImage(const Image& image, Fit fit, int width, int height) {
    if (image.isNull()) return PixelBuffer();
    const SizeF size{static_cast<float>(width), static_cast<float>(height)};
    // Only AsStored artwork already at the frame size skips resizing; an AsStored 240 x 240
    // texture on a 120 x 120 frame falls through to ResizeImage like Resized.
    if (fit == Fit::AsStored && image.width() == width && image.height() == height)
        return CGifPublicClass::GetARGBFromUIImage(image);
    if (fit == Fit::Resampled) {
        PixelBuffer buffer = CGifPublicClass::GetARGBFromUIImage(image);
        CGifPublicClass::ResampleByte(buffer, size);
        // The resampled buffer must come out at exactly width x height; any other size is answered
        // with the null buffer.
        if (buffer.width != width || buffer.height != height) return PixelBuffer();
        return buffer;
    }
    // Resized, and as-stored artwork that was not made for this frame size.
    return CGifPublicClass::GetARGBFromUIImage(CGifPublicClass::ResizeImage(image, size));
}

std::optional<std::vector<std::uint8_t>> readArtwork(const std::filesystem::path& path) {
    // The read is capped at kMaxArtworkBytes; any failure readFileBytes reports is warned about
    // once and gives nullopt.
    auto bytes = readFileBytes(path, kMaxArtworkBytes);
    if (!bytes) {
        warnOnce(path, "cannot be read");
        return std::nullopt;
    }
    return std::move(bytes).value();
}

}  // namespace

PixelBuffer loadTexture(std::string_view fileName, Fit fit, int width, int height) {
    if (!checkedBufferSize(width, height)) return PixelBuffer();
    const std::filesystem::path path = resourcePath(fileName);
    if (path.empty()) return PixelBuffer();
    // Each fit gets its own kind, so the same file fitted two ways is cached as two entries.
    const int kind = fit == Fit::Resized ? kKindResized : fit == Fit::Resampled ? kKindResampled : kKindAsStored;
    auto texture = cached<PixelBuffer>(path, kind, width, height, [&] {
        auto fitted = share(fitImage(CGifPublicClass::GetUIImageFromFileName(fileName), fit, width, height));
        if (!fitted) warnOnce(path, "not a readable picture");
        return fitted;
    });
    return texture ? *texture : PixelBuffer();
}

std::shared_ptr<const BlendTables> BlendTables::fromBytes(std::vector<std::uint8_t> bytes) {
    // Only the exact length is accepted, because the three table offsets are fixed positions in
    // the file.
    if (bytes.size() != kFileSize) return nullptr;
    return std::shared_ptr<const BlendTables>(new BlendTables(std::move(bytes)));
}

std::filesystem::path tableResourcePath(std::string_view name) {
    // An empty name gives an empty path, which every loader here answers with nothing.
    if (name.empty()) return {};
    return resourcePath(std::string(name) + ".eb");
}

std::shared_ptr<const BlendTables> loadBlendTables(const std::filesystem::path& path) {
    if (path.empty()) return nullptr;
    return cached<BlendTables>(path, kKindTables, 0, 0, [&]() -> std::shared_ptr<const BlendTables> {
        auto bytes = readArtwork(path);
        if (!bytes) return nullptr;
        auto tables = BlendTables::fromBytes(std::move(*bytes));
        if (!tables) warnOnce(path, "not a blend-table file (wrong size)");
        return tables;
    });
}

PixelBuffer loadRawPlane(std::string_view name, int width, int height) {
    if (!checkedBufferSize(width, height)) return PixelBuffer();
    const std::filesystem::path path = tableResourcePath(name);
    if (path.empty()) return PixelBuffer();
    auto plane = cached<PixelBuffer>(path, kKindPlane, width, height, [&]() -> std::shared_ptr<const PixelBuffer> {
        auto bytes = readArtwork(path);
        if (!bytes) return nullptr;
        // Anything but exactly 230400 bytes is refused; the file has no header to describe another
        // size.
        if (bytes->size() != kPlaneBytes) {
            warnOnce(path, "not a 240 x 240 plane (wrong size)");
            return nullptr;
        }
        PixelBuffer buffer(kPlaneSide, kPlaneSide);
        std::memcpy(buffer.data(), bytes->data(), kPlaneBytes);
        CGifPublicClass::ResampleByte(buffer, SizeF{static_cast<float>(width), static_cast<float>(height)});
        // A resample that did not reach width x height is refused rather than cached.
        if (buffer.width != width || buffer.height != height) return nullptr;
        return share(std::move(buffer));
    });
    return plane ? *plane : PixelBuffer();
}

std::vector<std::uint8_t> loadMask(std::string_view name, int width, int height) {
    // With one byte per pixel the expected output is width x height bytes, for example 5000 for
    // 100 x 50.
    const auto outBytes = checkedBufferSize(width, height, 1);
    if (!outBytes) return {};
    const std::filesystem::path path = tableResourcePath(name);
    if (path.empty()) return {};
    using Plane = std::vector<std::uint8_t>;
    auto mask = cached<Plane>(path, kKindMask, width, height, [&]() -> std::shared_ptr<const Plane> {
        auto bytes = readArtwork(path);
        if (!bytes) return nullptr;
        auto refuse = [&](const char* why) -> std::shared_ptr<const Plane> {
            warnOnce(path, why);
            return nullptr;
        };
        if (bytes->size() < kMaskHeaderBytes) return refuse("too short for a mask header");
        auto int32At = [&](std::size_t at) {
            std::uint32_t v = 0;
            // Little-endian: byte at + 3 is shifted in first and ends highest, so bytes 01 00 00
            // 00 read as 1.
            for (int k = 3; k >= 0; --k) v = (v << 8) | (*bytes)[at + static_cast<std::size_t>(k)];
            return static_cast<std::int32_t>(v);
        };
        const std::int32_t n = int32At(0), w = int32At(4), h = int32At(8);
        if (n != 1) return refuse("mask is not one byte per pixel");
        const auto planeBytes = checkedBufferSize(w, h, 1);
        if (!planeBytes) return refuse("bad mask size");
        // The subtraction cannot wrap because the length was checked against the header size
        // above; a 100 x 50 mask must be exactly 12 + 5000 = 5012 bytes.
        if (bytes->size() - kMaskHeaderBytes != *planeBytes) return refuse("mask size does not match its header");
        // Nearest-neighbour resample through the image core's buffer-replacing call.
        unsigned char* block = SFDSP::AllocBuffer(*planeBytes);
        if (!block) return nullptr;
        std::memcpy(block, bytes->data() + kMaskHeaderBytes, *planeBytes);
        unsigned char* const original = block;
        CGifPublicClass::ResampleByte(&block, SizeF{static_cast<float>(w), static_cast<float>(h)},
                                      SizeF{static_cast<float>(width), static_cast<float>(height)}, 1);
        // When the sizes already match, an unchanged pointer is expected and accepted.
        if (block == original && (w != width || h != height)) {  // the resample did not happen
            SFDSP::FreeBuffer(block);
            return nullptr;
        }
        // Exactly width x height bytes are copied out before the SFDSP block is released, so the
        // cached vector holds its own bytes.
        auto plane = std::make_shared<Plane>(block, block + *outBytes);
        SFDSP::FreeBuffer(block);
        return plane;
    });
    return mask ? *mask : std::vector<std::uint8_t>();
}

void clearResourceCache() {
    // Cleared under the cache mutex; later calls load every file again from disk.
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gCache.clear();
}

}  // namespace nv::effects
