// Nearest-neighbour resampling that replaces the caller's buffer.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/PixelBuffer.h"
#include "engine/filters/Resample.h"

namespace {

// Source index of each output index: trunc(i * scale), the product in single precision. The
// clamp only guards against a rounding up to the old size; it never triggers for accepted sizes.
std::vector<long> sourceIndices(int newSize, long oldSize) {
    const float scale = static_cast<float>(oldSize) / static_cast<float>(newSize);
    std::vector<long> indices(static_cast<std::size_t>(newSize));
    for (int i = 0; i < newSize; ++i) {
        const long at = static_cast<long>(static_cast<float>(i) * scale);
        indices[static_cast<std::size_t>(i)] = at < oldSize ? at : oldSize - 1;
    }
    return indices;
}

void resampleNearest(int newWidth, int newHeight, unsigned char** buffer, int oldWidth,
                     long oldHeight, int bytesPerPixel) {
    if (buffer == nullptr || *buffer == nullptr) return;
    if (newWidth <= 0 || newHeight <= 0) return;
    if (newWidth == oldWidth && newHeight == oldHeight) return;
    // The old size must pass the same check as the new one before any row offset into the old
    // block is computed from it.
    if (!nv::checkedBufferSize(oldWidth, oldHeight, bytesPerPixel)) return;
    const auto newBytes = nv::checkedBufferSize(newWidth, newHeight, bytesPerPixel);
    if (!newBytes) return;

    // The new block comes from AllocBuffer so that a later call can release it with FreeBuffer; if
    // allocation fails, the call returns before the old buffer is touched.
    unsigned char* resampled = SFDSP::AllocBuffer(*newBytes);
    if (resampled == nullptr) return;

    // The source indices are worked out once per axis and reused for every row and every column.
    const std::vector<long> columns = sourceIndices(newWidth, oldWidth);
    const std::vector<long> rows = sourceIndices(newHeight, oldHeight);
    const std::size_t pixelBytes = static_cast<std::size_t>(bytesPerPixel);
    const unsigned char* old = *buffer;
    unsigned char* out = resampled;
    // out moves one pixel per output column, so the new rows are packed one after another with no
    // padding.
    for (int y = 0; y < newHeight; ++y) {
        // The row offset uses the old width: source row 3 of a 10-pixel-wide, 4-byte image starts
        // 120 bytes in.
        const unsigned char* oldRow =
            old + static_cast<std::size_t>(rows[static_cast<std::size_t>(y)]) * oldWidth * pixelBytes;
        for (int x = 0; x < newWidth; ++x, out += pixelBytes)
            std::memcpy(out, oldRow + static_cast<std::size_t>(columns[static_cast<std::size_t>(x)]) * pixelBytes,
                        pixelBytes);
    }
    // The old block is freed only after the copy, which reads from it, has finished.
    SFDSP::FreeBuffer(*buffer);
    *buffer = resampled;
}

}  // namespace

namespace SFDSP {

unsigned char* AllocBuffer(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    return static_cast<unsigned char*>(std::malloc(bytes));
}

void FreeBuffer(unsigned char* buffer) { std::free(buffer); }

void Resample(int newWidth, int newHeight, int method, unsigned char** buffer, int oldWidth,
              long oldHeight) {
    // Resample always uses 4 bytes per pixel; any method other than 1 returns with the buffer
    // unchanged.
    constexpr int kNearestNeighbour = 1;
    if (method != kNearestNeighbour) return;
    resampleNearest(newWidth, newHeight, buffer, oldWidth, oldHeight, 4);
}

void RampleBit(int newWidth, int newHeight, unsigned char** buffer, int oldWidth, long oldHeight,
               int bytesPerPixel) {
    resampleNearest(newWidth, newHeight, buffer, oldWidth, oldHeight, bytesPerPixel);
}

}  // namespace SFDSP
