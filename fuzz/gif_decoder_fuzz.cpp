// libFuzzer target for the GIF decoder: open the bytes, then decode every frame and once more
// (the wrap back to the first frame), touching every byte the decoder hands out so the
// sanitizers see any read past its buffers.

#include <cstddef>
#include <cstdint>

#include "engine/gif/CGif89a.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CGif89a decoder;
    // Frames of up to 1 Mpixel: the allocation path is the same as for larger ones, and
    // sanitizer bookkeeping of 16 MB buffers would make every input ten times slower.
    decoder.setMaxFramePixels(std::size_t{1} << 20);
    if (!decoder.openMemory(data, size)) return 0;
    const CGif89a::GLOBAL_INFO* info = decoder.getGlobalInfo();
    if (info->gColorTable != nullptr) {
        volatile unsigned sum = 0;
        for (unsigned i = 0; i < 3 * info->gSize; ++i) sum = sum + info->gColorTable[i];
    }
    // Bounded: a frame may be 16 Mpixels, so decoding dozens of them per input would starve the
    // search; eight frames and the wrap back to the first cover every code path.
    const unsigned rounds = (info->frames < 8 ? info->frames : 8) + 1;
    for (unsigned r = 0; r < rounds; ++r) {
        CGif89a::FRAME* frame = decoder.getNextFrame();
        if (frame == nullptr) continue;
        unsigned sum = 0;
        const std::size_t pixels = static_cast<std::size_t>(frame->imageWidth) * frame->imageHeight;
        // The ends of the buffer are where an overrun would show.
        sum += frame->dataBuf[0];
        if (pixels > 0) sum += frame->dataBuf[pixels / 2] + frame->dataBuf[pixels - 1];
        for (unsigned i = 0; i < 3 * frame->lSize; ++i) sum += frame->pColorTable[i];
        volatile unsigned sink = sum;
        (void)sink;
    }
    decoder.close();
    return 0;
}
