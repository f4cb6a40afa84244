#include "engine/core/PngDirect.h"

#include <algorithm>
#include <cstring>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <memory>
#include <new>
#include <utility>

#include "engine/core/CpuFeatures.h"

#if NV_SIMD_SSE2
#include <emmintrin.h>
#endif
#if NV_SIMD_X86
#include <immintrin.h>
#endif

#include "engine/core/ByteOrder.h"
#include "engine/core/Limits.h"

// A PNG file: the 8-byte signature, then chunks of [length: 4 bytes big-endian][type: 4]
// [data: length][CRC-32 of type and data: 4]. IHDR comes first (width, height, bit depth,
// colour type, compression 0, filter method 0, interlace), the IDAT chunks together form one
// zlib stream, IEND ends the file. The inflated data is, per row, a filter type byte and the
// row's samples filtered against the previous row: 0 none, 1 Sub (the sample one pixel to the
// left), 2 Up (the sample above), 3 Average (of left and above), 4 Paeth (whichever of left,
// above, upper left is closest to left + above - upper left).

namespace nv {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Deflate expands at most 1032-fold: image data shorter than expected / 1032 cannot be whole.
constexpr std::size_t kMaxInflation = 1032;

inline std::uint8_t paeth(int a, int b, int c) {
    const int pa = b > c ? b - c : c - b;
    const int pb = a > c ? a - c : c - a;
    const int pc = (a + b - 2 * c) < 0 ? -(a + b - 2 * c) : a + b - 2 * c;
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

#if NV_SIMD_SSE2
// Sub, Average and Paeth make every sample wait for the one a pixel to its left: undone a
// whole pixel at a time (3 or 4 samples in 16-bit lanes), the wait is per pixel, not per
// byte. Loads read 4 bytes, one past a 3-byte pixel: rows are followed by padding.
template <int Bpp>
inline __m128i loadPixel(const std::uint8_t* p) {
    int word;
    std::memcpy(&word, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
}

template <int Bpp>
inline void storePixel(std::uint8_t* p, __m128i v) {
    const std::uint32_t word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    if constexpr (Bpp == 4) {
        std::memcpy(p, &word, 4);
    } else {
        const std::uint16_t low = static_cast<std::uint16_t>(word);
        std::memcpy(p, &low, 2);
        p[2] = static_cast<std::uint8_t>(word >> 16);
    }
}

// One pixel of a Paeth row: the filtered samples plus the prediction from the pixels to the
// left, above and upper left (all in 16-bit lanes), kept to 8 bits.
inline __m128i unpaeth(__m128i filtered, __m128i left, __m128i up, __m128i upperLeft) {
    // pa = |up - upperLeft|, pb = |left - upperLeft|, pc = |left + up - 2 upperLeft|
    const __m128i dUp = _mm_sub_epi16(up, upperLeft), dLeft = _mm_sub_epi16(left, upperLeft);
    const __m128i dBoth = _mm_add_epi16(dUp, dLeft);
    const __m128i pa = _mm_max_epi16(dUp, _mm_sub_epi16(_mm_setzero_si128(), dUp));
    const __m128i pb = _mm_max_epi16(dLeft, _mm_sub_epi16(_mm_setzero_si128(), dLeft));
    const __m128i pc = _mm_max_epi16(dBoth, _mm_sub_epi16(_mm_setzero_si128(), dBoth));
    // left when pa <= pb and pa <= pc, else up when pb <= pc, else upper left
    const __m128i notLeft = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i notUp = _mm_cmpgt_epi16(pb, pc);
    const __m128i other = _mm_or_si128(_mm_and_si128(notUp, upperLeft), _mm_andnot_si128(notUp, up));
    const __m128i predicted = _mm_or_si128(_mm_and_si128(notLeft, other), _mm_andnot_si128(notLeft, left));
    return _mm_and_si128(_mm_add_epi16(filtered, predicted), _mm_set1_epi16(0xFF));
}

// kPaethBand consecutive Paeth rows undone side by side, each row one pixel behind the row
// above it. Within a row every pixel waits for its left neighbour, so a row alone is one long
// chain; interleaved, the rows are independent chains the processor runs at once. A row takes
// the pixel above from the register where the row above left it one step earlier, never from
// memory just written. `above` is the unfiltered row before the band (zeros for the first).
constexpr int kPaethBand = 4;

// The band loop for one way of undoing a pixel (`Unpaeth`, called as unpaeth above). The ramp
// steps at the band's ends test which rows have a pixel; the steps between, where all do, run
// with every row index a constant, so the rows' state stays in registers.
template <int Bpp, class Unpaeth>
__attribute__((always_inline)) inline void unpaethBandWith(std::uint8_t* const rows[kPaethBand],
                                                           const std::uint8_t* above, std::size_t pixels,
                                                           Unpaeth undo) {
    __m128i left[kPaethBand], upperLeft[kPaethBand];
    for (int k = 0; k < kPaethBand; ++k) left[k] = upperLeft[k] = _mm_setzero_si128();
    // Row K's pixel of step t; rows go lowest first, each reading what the row above produced
    // at the previous step.
    auto rowStep = [&]<int K>(std::size_t t) __attribute__((always_inline)) {
        const std::size_t at = (t - K) * Bpp;
        const __m128i up = K == 0 ? loadPixel<Bpp>(above + at) : left[K > 0 ? K - 1 : 0];
        left[K] = undo(loadPixel<Bpp>(rows[K] + at), left[K], up, upperLeft[K]);
        storePixel<Bpp>(rows[K] + at, left[K]);
        upperLeft[K] = up;
    };
    auto bandStep = [&]<int... R>(std::size_t t, bool whole, std::integer_sequence<int, R...>)
        __attribute__((always_inline)) {
        ((whole || (t >= kPaethBand - 1 - R && t - (kPaethBand - 1 - R) < pixels)
              ? rowStep.template operator()<kPaethBand - 1 - R>(t)
              : void()),
         ...);
    };
    constexpr auto kRows = std::make_integer_sequence<int, kPaethBand>();
    constexpr std::size_t kLast = kPaethBand - 1;  // steps before every row has a pixel
    std::size_t t = 0;
    for (; t < std::min(kLast, pixels + kLast); ++t) bandStep(t, false, kRows);
    for (; t < pixels; ++t) bandStep(t, true, kRows);
    for (; t < pixels + kLast; ++t) bandStep(t, false, kRows);
}

template <int Bpp>
void unpaethBand(std::uint8_t* const rows[kPaethBand], const std::uint8_t* above, std::size_t pixels) {
    unpaethBandWith<Bpp>(rows, above, pixels, [](__m128i f, __m128i l, __m128i u, __m128i ul)
                                                  __attribute__((always_inline)) { return unpaeth(f, l, u, ul); });
}

#if NV_SIMD_X86
// unpaeth with the instructions AVX2 processors have: absolute values, then the smallest of the
// three distances picks the predictor (left on a tie with either, then up).
__attribute__((target("avx2"))) inline __m128i unpaethAbs(__m128i filtered, __m128i left, __m128i up,
                                                          __m128i upperLeft) {
    const __m128i dUp = _mm_sub_epi16(up, upperLeft), dLeft = _mm_sub_epi16(left, upperLeft);
    const __m128i pa = _mm_abs_epi16(dUp), pb = _mm_abs_epi16(dLeft), pc = _mm_abs_epi16(_mm_add_epi16(dUp, dLeft));
    const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    const __m128i upOrCorner = _mm_blendv_epi8(upperLeft, up, _mm_cmpeq_epi16(smallest, pb));
    const __m128i predicted = _mm_blendv_epi8(upOrCorner, left, _mm_cmpeq_epi16(smallest, pa));
    return _mm_and_si128(_mm_add_epi16(filtered, predicted), _mm_set1_epi16(0xFF));
}

template <int Bpp>
__attribute__((target("avx2"), flatten)) void unpaethBandAbs(std::uint8_t* const rows[kPaethBand],
                                                             const std::uint8_t* above, std::size_t pixels) {
    unpaethBandWith<Bpp>(rows, above, pixels,
                         [](__m128i f, __m128i l, __m128i u, __m128i ul) { return unpaethAbs(f, l, u, ul); });
}
#endif

template <int Bpp>
bool unfilterRowWide(int type, std::uint8_t* row, const std::uint8_t* above, std::size_t length) {
    const __m128i low = _mm_set1_epi16(0xFF);
    __m128i left = _mm_setzero_si128(), upperLeft = _mm_setzero_si128();
    switch (type) {
        case 1:
            for (std::size_t i = 0; i < length; i += Bpp) {
                left = _mm_and_si128(_mm_add_epi16(loadPixel<Bpp>(row + i), left), low);
                storePixel<Bpp>(row + i, left);
            }
            return true;
        case 3:
            for (std::size_t i = 0; i < length; i += Bpp) {
                const __m128i up = loadPixel<Bpp>(above + i);
                const __m128i mean = _mm_srli_epi16(_mm_add_epi16(left, up), 1);
                left = _mm_and_si128(_mm_add_epi16(loadPixel<Bpp>(row + i), mean), low);
                storePixel<Bpp>(row + i, left);
            }
            return true;
        case 4:
            for (std::size_t i = 0; i < length; i += Bpp) {
                const __m128i up = loadPixel<Bpp>(above + i);
                left = unpaeth(loadPixel<Bpp>(row + i), left, up, upperLeft);
                storePixel<Bpp>(row + i, left);
                upperLeft = up;
            }
            return true;
        default:
            return false;
    }
}
#endif

// Undoes one row's filter in place; `above` is the previous unfiltered row (zeros for the first).
bool unfilterRow(int type, std::uint8_t* row, const std::uint8_t* above, std::size_t length, std::size_t bpp) {
#if NV_SIMD_SSE2
    if (type == 1 || type == 3 || type == 4) {
        if (bpp == 3) return unfilterRowWide<3>(type, row, above, length);
        if (bpp == 4) return unfilterRowWide<4>(type, row, above, length);
    }
#endif
    switch (type) {
        case 0:
            return true;
        case 1:
            for (std::size_t i = bpp; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
            return true;
        case 2:
            for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < bpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + (above[i] >> 1));
            for (std::size_t i = bpp; i < length; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - bpp] + above[i]) >> 1));
            return true;
        case 4:
            for (std::size_t i = 0; i < bpp; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
            for (std::size_t i = bpp; i < length; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + paeth(row[i - bpp], above[i], above[i - bpp]));
            return true;
        default:
            return false;
    }
}

// Undoes the rows from y on as one Paeth band when there are kPaethBand of them, all Paeth, with
// 3 or 4 samples a pixel; returns how many rows it did (0 when they are left to unfilterRow).
template <class RowAt>
std::uint32_t unfilterPaethBand([[maybe_unused]] RowAt rowAt, [[maybe_unused]] std::uint32_t y,
                                [[maybe_unused]] std::uint32_t height, [[maybe_unused]] const std::uint8_t* above,
                                [[maybe_unused]] std::uint32_t width, [[maybe_unused]] int channels) {
#if NV_SIMD_SSE2
    if ((channels != 3 && channels != 4) || height - y < kPaethBand) return 0;
    std::uint8_t* band[kPaethBand];
    for (int k = 0; k < kPaethBand; ++k) {
        std::uint8_t* row = rowAt(y + static_cast<std::uint32_t>(k));
        if (row[0] != 4) return 0;
        band[k] = row + 1;
    }
#if NV_SIMD_X86
    if (cpuHasAvx2()) {
        if (channels == 3) unpaethBandAbs<3>(band, above, width);
        else unpaethBandAbs<4>(band, above, width);
        return kPaethBand;
    }
#endif
    if (channels == 3) unpaethBand<3>(band, above, width);
    else unpaethBand<4>(band, above, width);
    return kPaethBand;
#else
    return 0;
#endif
}

#if NV_SIMD_X86
// Opaque RGB rows four pixels at a time: 12 sample bytes spread to A, R, G, B with A = 255.
// Each load reads 16 bytes, 4 past the pixels: rows are followed by padding.
__attribute__((target("avx2"))) int rgbToArgbWide(const std::uint8_t* s, std::uint8_t* d, int width) {
    const __m128i spread = _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
    const __m128i opaque = _mm_set1_epi32(0xFF);
    int x = 0;
    for (; x + 4 <= width; x += 4, s += 12, d += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_shuffle_epi8(v, spread), opaque));
    }
    return x;
}
#endif

// One row of samples to A, R, G, B premultiplied.
void toArgb(const std::uint8_t* s, std::uint8_t* d, int width, int channels) {
    int x = 0;
#if NV_SIMD_X86
    if (channels == 3 && cpuHasAvx2()) {
        x = rgbToArgbWide(s, d, width);
        s += 3 * x;
        d += 4 * x;
    }
#endif
    for (; x < width; ++x, s += channels, d += 4) {
        const std::uint8_t r = s[0];
        const std::uint8_t g = channels >= 3 ? s[1] : r;
        const std::uint8_t b = channels >= 3 ? s[2] : r;
        const unsigned a = channels == 4 ? s[3] : channels == 2 ? s[1] : 255;
        d[0] = static_cast<std::uint8_t>(a);
        if (a == 255) {
            d[1] = r;
            d[2] = g;
            d[3] = b;
        } else {
            d[1] = premultiplyChannel(r, a);
            d[2] = premultiplyChannel(g, a);
            d[3] = premultiplyChannel(b, a);
        }
    }
}

// Inflates a whole zlib stream into exactly `expected` bytes. The stream's Adler-32 at its end
// is not checked (computing it took a tenth of the inflate time): the CRC-32 of every chunk,
// checked before, already covers the compressed bytes, as with libpng's option to ignore it.
// (ISA-L's one-call inflate: about 15 % faster than libdeflate's on photo PNGs.)
bool inflateWhole(const std::uint8_t* compressed, std::size_t length, std::uint8_t* out, std::size_t expected) {
    if (length > UINT32_MAX || expected > UINT32_MAX) return false;  // the library counts in 32 bits
    // The zlib header: deflate with a window of at most 32 KiB, no preset dictionary, and the
    // check bits that make the pair a multiple of 31.
    if (length < 2) return false;
    const unsigned method = compressed[0], flags = compressed[1];
    if ((method & 0x0F) != 8 || (method >> 4) > 7 || (flags & 0x20) != 0 || (method << 8 | flags) % 31 != 0)
        return false;
    // The state holds the decoding tables (some 85 KB): on the heap, not on a thread's stack.
    const std::unique_ptr<inflate_state> state(new (std::nothrow) inflate_state);
    if (!state) return false;
    isal_inflate_init(state.get());
    state->crc_flag = ISAL_DEFLATE;
    state->next_in = const_cast<std::uint8_t*>(compressed + 2);  // only read
    state->avail_in = static_cast<std::uint32_t>(length - 2);
    state->next_out = out;
    state->avail_out = static_cast<std::uint32_t>(expected);
    return isal_inflate_stateless(state.get()) == ISAL_DECOMP_OK && state->total_out == expected;
}

}  // namespace

bool decodePlainPng(const std::vector<std::uint8_t>& bytes, PixelBuffer& out) {
    const std::uint8_t* p = bytes.data();
    const std::size_t size = bytes.size();
    if (size < 8 || std::memcmp(p, kSignature, 8) != 0) return false;

    std::uint32_t width = 0, height = 0;
    int channels = 0;
    bool haveHeader = false, ended = false, idatDone = false;
    std::vector<std::uint8_t> joined;                  // the IDAT data when it spans several chunks
    const std::uint8_t* single = nullptr;              // or the one IDAT chunk's data in place
    std::size_t singleLength = 0;
    std::size_t at = 8;
    while (!ended) {
        if (size - at < 12) return false;
        const std::uint32_t length = readBe32(p + at);
        if (length > size - at - 12) return false;
        const std::uint8_t* type = p + at + 4;
        const std::uint8_t* data = type + 4;
        if (crc32_gzip_refl(0, type, length + 4) != readBe32(data + length)) return false;
        const bool critical = (type[0] & 0x20) == 0;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (haveHeader || length != 13) return false;
            width = readBe32(data);
            height = readBe32(data + 4);
            const int depth = data[8], colourType = data[9];
            if (depth != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0) return false;
            switch (colourType) {
                case 0: channels = 1; break;
                case 2: channels = 3; break;
                case 4: channels = 2; break;
                case 6: channels = 4; break;
                default: return false;  // palette pictures go through libpng
            }
            haveHeader = true;
        } else if (!haveHeader) {
            return false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (idatDone) return false;
            if (single == nullptr && joined.empty()) {
                single = data;
                singleLength = length;
            } else {
                if (single != nullptr) {
                    // The rest of the file bounds the data still to come: one allocation.
                    joined.reserve(singleLength + (size - at));
                    joined.assign(single, single + singleLength);
                    single = nullptr;
                }
                joined.insert(joined.end(), data, data + length);
            }
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0 || critical) {
            return false;  // transparency keys and unknown critical chunks: libpng decides
        } else if (single != nullptr || !joined.empty()) {
            idatDone = true;  // IDAT chunks must follow one another
        }
        at += std::size_t{12} + length;
    }

    const auto pixelBytes = checkedBufferSize(width, height);
    // Over the pixel limit: declined before any buffer is made; the libpng path gives the message.
    if (!pixelBytes || std::uint64_t{width} * height > maxPicturePixels()) return false;
    const std::size_t rowLength = std::size_t(width) * static_cast<std::size_t>(channels);
    const std::size_t expected = std::size_t(height) * (rowLength + 1);
    const std::uint8_t* compressed = single != nullptr ? single : joined.data();
    const std::size_t compressedLength = single != nullptr ? singleLength : joined.size();
    if (compressedLength == 0 || compressedLength * kMaxInflation < expected) return false;

    // Padding after the last row and the zero row: the unfiltering may read 4 bytes at a 3-byte pixel.
    constexpr std::size_t kPadding = 4;
    // Left uninitialised but for the padding: inflating writes every byte before it.
    const std::unique_ptr<std::uint8_t[]> rowBytes(new (std::nothrow) std::uint8_t[expected + kPadding]);
    if (!rowBytes) return false;
    std::uint8_t* const rows = rowBytes.get();
    std::memset(rows + expected, 0, kPadding);
    if (!inflateWhole(compressed, compressedLength, rows, expected)) return false;

    // Every row is written below, or the picture is refused.
    PixelBuffer pixels = PixelBuffer::unfilled(static_cast<int>(width), static_cast<int>(height));
    if (pixels.isNull()) return false;
    const std::vector<std::uint8_t> zeros(rowLength + kPadding, 0);
    const std::uint8_t* above = zeros.data();
    auto rowAt = [&](std::uint32_t y) { return rows + std::size_t(y) * (rowLength + 1); };
    for (std::uint32_t y = 0; y < height;) {
        const std::uint32_t done = unfilterPaethBand(rowAt, y, height, above, width, channels);
        if (done == 0) {
            std::uint8_t* row = rowAt(y);
            if (!unfilterRow(row[0], row + 1, above, rowLength, static_cast<std::size_t>(channels))) return false;
        }
        for (std::uint32_t end = y + std::max<std::uint32_t>(done, 1); y < end; ++y) {
            toArgb(rowAt(y) + 1, pixels.pixel(0, static_cast<int>(y)), static_cast<int>(width), channels);
            above = rowAt(y) + 1;
        }
    }
    out = std::move(pixels);
    return true;
}

}  // namespace nv
