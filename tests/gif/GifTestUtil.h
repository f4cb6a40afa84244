#pragma once
// Helpers for the GIF codec tests: small pixel buffers and an independent reader of the LZW code stream inside the encoder's sub-blocks.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/gif/CxFile.h"

namespace nv::gif::test {

// Opaque ARGB buffer from a list of RGB triplets.
inline std::vector<std::uint8_t> argbFromRgb(const std::vector<std::uint8_t>& rgb) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        out.push_back(255);
        out.push_back(rgb[i]);
        out.push_back(rgb[i + 1]);
        out.push_back(rgb[i + 2]);
    }
    return out;
}

// Concatenates the data of the sub-blocks starting at `pos` (length byte, bytes, ..., 0).
inline std::vector<std::uint8_t> joinSubBlocks(const std::vector<std::uint8_t>& file, std::size_t pos) {
    std::vector<std::uint8_t> data;
    while (pos < file.size() && file[pos] != 0) {
        const std::size_t len = file[pos];
        data.insert(data.end(), file.begin() + pos + 1, file.begin() + pos + 1 + len);
        pos += 1 + len;
    }
    return data;
}

// Reads the codes of an LZW stream with minimum code size 8 the way a GIF decoder does: 9-bit
// codes after a clear; each code after the first adds one string; the width grows when the
// next free code reaches the width's limit, up to 12 bits.
inline std::vector<int> readCodes(const std::vector<std::uint8_t>& data) {
    std::vector<int> codes;
    std::size_t bitPos = 0;
    int width = 9, next = 258;
    bool first = true;
    while (bitPos + width <= data.size() * 8) {
        int code = 0;
        for (int b = 0; b < width; ++b, ++bitPos)
            code |= ((data[bitPos / 8] >> (bitPos % 8)) & 1) << b;
        codes.push_back(code);
        if (code == 256) {
            width = 9;
            next = 258;
            first = true;
            continue;
        }
        if (code == 257) break;
        if (!first) {
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
        first = false;
    }
    return codes;
}

}  // namespace nv::gif::test
