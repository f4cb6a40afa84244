/*
 * Works out the pixel limit in force and checks picture sizes against it. A value set by
 * setMaxPicturePixels wins; otherwise the environment value, read once, is used; otherwise the
 * default applies. checkPicturePixels compares width times height with that limit and, when the
 * limit is exceeded, builds the TooLarge message.
 */
#include "engine/core/Limits.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace nv {

namespace {

// Zero means no override, so setMaxPicturePixels(0) returns to the environment or default rule.
std::atomic<std::uint64_t> g_override{0};

std::uint64_t fromEnvironment() {
    const char* text = std::getenv("NUVATGIF_MAX_PIXELS");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // Trailing text or a leading minus yields 0, which counts as unset; "5e6" stops at 'e' and is
    // ignored.
    return (*end == '\0' && text[0] != '-') ? v : 0;
}

std::string megapixels(std::uint64_t pixels) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(pixels) / 1e6);
    return text;
}

}  // namespace

std::uint64_t maxPicturePixels() {
    if (const std::uint64_t set = g_override.load()) return set;
    // Read only at the first call that finds no override; later changes to the environment have no
    // effect.
    static const std::uint64_t env = fromEnvironment();
    return env ? env : kDefaultMaxPicturePixels;
}

void setMaxPicturePixels(std::uint64_t pixels) { g_override.store(pixels); }

Status checkPicturePixels(std::uint64_t width, std::uint64_t height, const std::string& what) {
    const std::uint64_t limit = maxPicturePixels();
    // Sides come from 16- or 32-bit header fields: the product fits in 64 bits.
    if (width * height <= limit) return {};
    return Status::failure(ErrorCode::TooLarge,
                           what + ": picture too large (" + std::to_string(width) + " x " + std::to_string(height) +
                               " = " + megapixels(width * height) + " Mpixel; the limit is " + megapixels(limit) +
                               " Mpixel, see --max-pixels or NUVATGIF_MAX_PIXELS)");
}

}  // namespace nv
