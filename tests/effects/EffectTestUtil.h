#pragma once
// Helpers of the effect tests: the photo fixture, frames with varied alpha, and a temporary
// bundle folder that the effects read their artwork from while a test runs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ImageFile.h"
#include "engine/core/PixelBuffer.h"
#include "engine/core/ProcessRandom.h"
#include "engine/effects/CGifEffect.h"
#include "engine/effects/EffectResources.h"
#include "tests/support/TestSupport.h"

namespace nv::test {

// The 64 x 64 photo fixture as an opaque pixel buffer.
inline PixelBuffer photoFrame() {
    auto image = loadImageFile(fixture("effects/astronaut64.png"));
    return image ? image->toBuffer() : PixelBuffer();
}

// Runs an effect index with the process-wide random sequence reseeded first, so effects that draw
// random numbers give the same bytes on every call.
inline PixelBuffer applied(const PixelBuffer& frame, int index, unsigned seed = 7) {
    PixelBuffer out = frame;
    nv::seedProcessRandom(seed);
    CGifEffect::EffectProcess(out.data(), out.width, out.height, index);
    return out;
}

// The alpha bytes of a buffer.
inline std::vector<std::uint8_t> alphaOf(const PixelBuffer& b) {
    std::vector<std::uint8_t> a;
    for (std::size_t i = 0; i < b.size(); i += 4) a.push_back(b.bytes[i]);
    return a;
}

// Points the bundle folder at `folder` for the life of the object (the effects cache is emptied
// on the way in and out, so no artwork of another folder is reused).
class BundleOverride {
public:
    explicit BundleOverride(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("NUVATGIF_RESOURCES")) previous_ = old;
        ::setenv("NUVATGIF_RESOURCES", folder.c_str(), 1);
        effects::clearResourceCache();
    }
    ~BundleOverride() {
        if (previous_)
            ::setenv("NUVATGIF_RESOURCES", previous_->c_str(), 1);
        else
            ::unsetenv("NUVATGIF_RESOURCES");
        effects::clearResourceCache();
    }
    BundleOverride(const BundleOverride&) = delete;
    BundleOverride& operator=(const BundleOverride&) = delete;

private:
    std::optional<std::string> previous_;
};

// A blend-table file whose three tables are given by f(table 0..2, row, column).
template <typename F>
std::vector<std::uint8_t> blendTableFile(F f) {
    std::vector<std::uint8_t> bytes(effects::BlendTables::kFileSize, 0);
    for (int t = 0; t < 3; ++t)
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < 256; ++c)
                bytes[effects::BlendTables::kOffsets[t] + static_cast<std::size_t>(r) * 256 + c] =
                    static_cast<std::uint8_t>(f(t, r, c));
    return bytes;
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A uniform opaque picture file (PNG bytes whatever the extension; the loader reads content).
inline void writeSolidPicture(const std::filesystem::path& path, int w, int h, std::uint8_t r, std::uint8_t g,
                              std::uint8_t b) {
    PixelBuffer buffer(w, h);
    for (std::size_t i = 0; i < buffer.size(); i += 4) {
        buffer.bytes[i] = 255;
        buffer.bytes[i + 1] = r;
        buffer.bytes[i + 2] = g;
        buffer.bytes[i + 3] = b;
    }
    (void)savePng(Image(std::move(buffer)), path);
}

}  // namespace nv::test
