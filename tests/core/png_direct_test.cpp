// The direct PNG reading against pictures whose every byte the test chooses: each colour type,
// each row filter, odd widths, several IDAT chunks; and the files it must leave to libpng.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

#include "engine/core/ImageFile.h"
#include "engine/core/PngDirect.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

struct Picture {
    int width, height, channels;
    Bytes samples;  // rows of width * channels samples
};

struct PngOptions {
    int colourType = -1;         // from the channels when -1
    int depth = 8;
    int interlace = 0;
    int idatChunks = 1;
    bool withTrns = false;
    int badFilter = -1;          // row whose filter type byte becomes 5
    int zlibHeader = -1;         // the two zlib header bytes written instead, first one high
};

// Filters row y with type filterOf(y), compresses, and wraps the picture as a PNG file.
template <class FilterOf>
Bytes writePng(const Picture& pic, FilterOf filterOf, const PngOptions& options = {}) {
    const int bpp = pic.channels;
    const std::size_t rowLength = static_cast<std::size_t>(pic.width) * bpp;
    Bytes filtered;
    for (int y = 0; y < pic.height; ++y) {
        const std::uint8_t* row = &pic.samples[y * rowLength];
        const std::uint8_t* above = y > 0 ? row - rowLength : nullptr;
        const int type = filterOf(y);
        filtered.push_back(static_cast<std::uint8_t>(y == options.badFilter ? 5 : type));
        for (std::size_t i = 0; i < rowLength; ++i) {
            const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
            const int b = above ? above[i] : 0;
            const int c = above && i >= static_cast<std::size_t>(bpp) ? above[i - bpp] : 0;
            const int predicted = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : type == 4 ? paeth(a, b, c) : 0;
            filtered.push_back(static_cast<std::uint8_t>(row[i] - predicted));
        }
    }
    Bytes compressed(compressBound(static_cast<uLong>(filtered.size())));
    uLongf length = static_cast<uLongf>(compressed.size());
    compress2(compressed.data(), &length, filtered.data(), static_cast<uLong>(filtered.size()), 6);
    compressed.resize(length);
    if (options.zlibHeader >= 0) {
        compressed[0] = static_cast<std::uint8_t>(options.zlibHeader >> 8);
        compressed[1] = static_cast<std::uint8_t>(options.zlibHeader);
    }

    static const int kTypeOf[] = {0, 0, 4, 2, 6};
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, static_cast<std::uint32_t>(pic.width));
    put32(header, static_cast<std::uint32_t>(pic.height));
    header.push_back(static_cast<std::uint8_t>(options.depth));
    header.push_back(static_cast<std::uint8_t>(options.colourType >= 0 ? options.colourType : kTypeOf[pic.channels]));
    header.insert(header.end(), {0, 0, static_cast<std::uint8_t>(options.interlace)});
    chunk(png, "IHDR", header);
    if (options.withTrns) chunk(png, "tRNS", Bytes{0, 7, 0, 8, 0, 9});  // an RGB colour key
    const std::size_t part = (compressed.size() + options.idatChunks - 1) / options.idatChunks;
    for (std::size_t at = 0; at < compressed.size(); at += part)
        chunk(png, "IDAT", Bytes(compressed.begin() + at, compressed.begin() + std::min(at + part, compressed.size())));
    chunk(png, "IEND", {});
    return png;
}

Picture randomPicture(int width, int height, int channels, unsigned seed) {
    std::mt19937 rng(seed);
    Picture pic{width, height, channels, Bytes(static_cast<std::size_t>(width) * height * channels)};
    for (std::size_t i = 0; i < pic.samples.size(); ++i) {
        // Smooth runs with jumps, and alpha often fully opaque or fully clear.
        pic.samples[i] = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : (i * 7) % 256);
        if ((channels == 2 || channels == 4) && i % channels == static_cast<std::size_t>(channels - 1))
            pic.samples[i] = static_cast<std::uint8_t>(rng() % 3 == 0 ? 255 : rng() % 3 == 0 ? 0 : rng());
    }
    return pic;
}

// What the picture must read as: A, R, G, B premultiplied, grey in all three colours.
Bytes expectedArgb(const Picture& pic) {
    Bytes out;
    for (int i = 0; i < pic.width * pic.height; ++i) {
        const std::uint8_t* s = &pic.samples[static_cast<std::size_t>(i) * pic.channels];
        const unsigned colours[3] = {s[0], pic.channels >= 3 ? s[1] : s[0], pic.channels >= 3 ? s[2] : s[0]};
        const unsigned a = pic.channels == 4 ? s[3] : pic.channels == 2 ? s[1] : 255;
        out.push_back(static_cast<std::uint8_t>(a));
        for (unsigned c : colours) out.push_back(a == 255 ? static_cast<std::uint8_t>(c) : nv::premultiplyChannel(c, a));
    }
    return out;
}

Bytes argbOf(const nv::PixelBuffer& buffer) { return Bytes(buffer.bytes.begin(), buffer.bytes.end()); }

TEST(PngDirect, EveryColourTypeAndFilterReadsExactly) {
    // Filters -1: each row another filter; -2: runs of Paeth rows of every length up to 6, each
    // run ended by a Sub row (rows are undone several at a time when they are all Paeth).
    auto filterOf = [](int filter, int y) {
        if (filter >= 0) return filter;
        if (filter == -1) return y % 5;
        static const int kRuns[] = {4, 4, 4, 4, 1, 4, 1, 4, 4, 1, 4, 4, 4, 4, 4, 4, 1, 4, 4, 4, 4, 4, 1};
        return kRuns[y % 23];
    };
    for (int channels : {1, 2, 3, 4})
        for (int width : {1, 2, 5, 33})
            for (int filter = -2; filter <= 4; ++filter) {
                const int height = filter <= -1 || filter == 4 ? 23 : 7;
                const Picture pic = randomPicture(width, height, channels, static_cast<unsigned>(channels * 100 + width));
                PngOptions options;
                options.idatChunks = width == 33 ? 3 : 1;
                const Bytes png = writePng(pic, [&](int y) { return filterOf(filter, y); }, options);
                nv::PixelBuffer direct;
                ASSERT_TRUE(nv::decodePlainPng(png, direct)) << channels << " channels, width " << width;
                EXPECT_EQ(argbOf(direct), expectedArgb(pic)) << channels << " channels, width " << width << ", filter " << filter;
                auto image = nv::decodeImageBytes(png, "frame.png");
                ASSERT_TRUE(image);
                EXPECT_EQ(Bytes(image->argb(), image->argb() + image->byteCount()), expectedArgb(pic));
            }
}

TEST(PngDirect, OtherKindsAndDamagedFilesAreLeftToLibpng) {
    const Picture rgb = randomPicture(9, 6, 3, 1);
    auto paethRows = [](int) { return 4; };
    struct Case {
        const char* what;
        Bytes png;
        int readable;  // by the general reading: 1 yes, 0 no (an error naming the file), -1 not asked
    };
    PngOptions interlaced, trns, badFilter, otherMethod, presetDictionary, badCheckBits;
    interlaced.interlace = 1;
    trns.withTrns = true;
    badFilter.badFilter = 3;
    otherMethod.zlibHeader = 0x7709;       // method 7, check bits right
    presetDictionary.zlibHeader = 0x78BB;  // a dictionary the stream does not carry
    badCheckBits.zlibHeader = 0x789D;      // not a multiple of 31
    Bytes badCrc = writePng(rgb, paethRows);
    badCrc[badCrc.size() - 20] ^= 0x40;  // a byte of the image data; its chunk CRC no longer matches
    Bytes truncated = writePng(rgb, paethRows);
    truncated.resize(truncated.size() - 30);

    // A 1 x 1 palette picture, written by hand: index 0 of a one-entry palette.
    Bytes palette = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, 1);
    put32(header, 1);
    header.insert(header.end(), {8, 3, 0, 0, 0});
    chunk(palette, "IHDR", header);
    chunk(palette, "PLTE", Bytes{10, 20, 30});
    Bytes row = {0, 0};
    Bytes packed(compressBound(2));
    uLongf length = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &length, row.data(), 2, 6);
    packed.resize(length);
    chunk(palette, "IDAT", packed);
    chunk(palette, "IEND", {});

    const std::vector<Case> cases = {
        {"interlaced", writePng(rgb, paethRows, interlaced), -1},  // the data is not in Adam7 order
        {"transparency key", writePng(rgb, paethRows, trns), 1},
        {"palette", palette, 1},
        {"unknown row filter", writePng(rgb, paethRows, badFilter), 0},
        {"chunk CRC mismatch", badCrc, 0},
        {"truncated", truncated, 0},
        {"zlib stream of another method", writePng(rgb, paethRows, otherMethod), 0},
        {"zlib stream wanting a dictionary", writePng(rgb, paethRows, presetDictionary), 0},
        {"zlib header check bits", writePng(rgb, paethRows, badCheckBits), 0},
    };
    for (const Case& c : cases) {
        nv::PixelBuffer direct;
        EXPECT_FALSE(nv::decodePlainPng(c.png, direct)) << c.what;
        if (c.readable < 0) continue;
        auto image = nv::decodeImageBytes(c.png, "frame.png");
        EXPECT_EQ(static_cast<bool>(image), c.readable == 1) << c.what;
        if (!image) {
            EXPECT_NE(image.error().find("frame.png"), std::string::npos) << c.what;
        }
    }
    auto paletteImage = nv::decodeImageBytes(palette, "p.png");
    ASSERT_TRUE(paletteImage);
    EXPECT_EQ(Bytes(paletteImage->argb(), paletteImage->argb() + 4), (Bytes{255, 10, 20, 30}));
}

}  // namespace
