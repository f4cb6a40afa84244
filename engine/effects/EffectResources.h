#pragma once
// Bundle artwork of the texture and table effects: texture pictures fitted to the frame, the
// blend-table files ("*.eb", three 256 x 256 tables), the raw zoom-burst plane and the
// tilt-shift mask.
//
// Every loader validates what it reads (file sizes against the fixed layouts, header sizes
// against the bytes present) and answers "nothing" on any problem, so an effect whose artwork is
// missing or damaged leaves the frame unchanged.
//
// Loaded and fitted artwork is cached across frames: the key is the resolved file path, the
// fitting and the target size, and an entry is used only while the file's size and modification
// time are unchanged, so a cached result is always the one a fresh load would give. The cache is
// thread-safe and bounded.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/PixelBuffer.h"

namespace nv::effects {

// How a texture is brought to the frame size.
enum class Fit {
    Resized,    // a stretching high-quality draw to the frame size
    Resampled,  // decoded at its own size, then nearest-neighbour resampled
    AsStored,   // used at its own size; made for 240 x 240 frames (other sizes: as Resized)
};

// The texture `fileName` (a plain bundle file name with extension) fitted to width x height,
// as a fresh pixel buffer the caller owns; the null buffer when the file is absent, not a
// picture, or the size is not acceptable.
PixelBuffer loadTexture(std::string_view fileName, Fit fit, int width, int height);

// The three tables of a blend-table file. A table maps (row, column) to t[row * 256 + column].
class BlendTables {
public:
    static constexpr std::size_t kFileSize = 196618;
    static constexpr std::size_t kTableSize = 65536;
    static constexpr std::size_t kOffsets[3] = {4, 65543, 131082};

    // Null when `bytes` is not exactly kFileSize long.
    static std::shared_ptr<const BlendTables> fromBytes(std::vector<std::uint8_t> bytes);

    const std::uint8_t* t1() const { return bytes_.data() + kOffsets[0]; }
    const std::uint8_t* t2() const { return bytes_.data() + kOffsets[1]; }
    const std::uint8_t* t3() const { return bytes_.data() + kOffsets[2]; }

private:
    explicit BlendTables(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::vector<std::uint8_t> bytes_;
};

// The bundle path of a resource of type "eb" ("effect034" -> <resources>/effect034.eb); empty
// for a name that is not a plain file name.
std::filesystem::path tableResourcePath(std::string_view name);

// The blend tables of the file at `path`; null when it cannot be read or is not exactly
// BlendTables::kFileSize bytes.
std::shared_ptr<const BlendTables> loadBlendTables(const std::filesystem::path& path);

// The raw 240 x 240 plane (4 bytes a pixel, 230400 bytes, no header) of the "eb" resource
// `name`, nearest-neighbour resampled to width x height. Null buffer on any problem.
PixelBuffer loadRawPlane(std::string_view name, int width, int height);

// The one-byte mask of the "eb" resource `name` (header: bytes per pixel, width, height as
// little-endian int32, then the pixels), nearest-neighbour resampled to width x height. Only
// one byte per pixel is accepted; empty on any problem.
std::vector<std::uint8_t> loadMask(std::string_view name, int width, int height);

// Drops every cached entry (tests that rewrite artwork in place use it).
void clearResourceCache();

}  // namespace nv::effects
