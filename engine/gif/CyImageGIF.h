#pragma once
// Animated GIF89a writer, piece by piece.
//
// Every file has one shape: a 256-colour global table, an infinite-loop application extension,
// and per frame a graphic control extension (disposal 2, no transparency) and a full-size image
// at the origin with its own 256-colour local table, LZW-compressed in 254-byte sub-blocks.
//
// Calling order for one file: set delay, width, height; EncodeHeader; EncodeLoopExtension; then
// per frame MapToPalette, EncodeExtension, EncodeBody; the caller writes the trailer byte 0x3B
// and closes the sink. Width and height must each be at least 1.
//
// The encoder's LZW tables live inside the object; compressing a frame allocates nothing.
// Results of the sink are not looked at: a failed write leaves a short file (the caller checks
// the sink's error state). Used by one thread at a time.

#include <cstdint>
#include <memory>

#include "engine/core/Result.h"
#include "engine/gif/CxFile.h"

namespace nv::gif {
class NearestColorIndex;
}

class CyImageGIF {
public:
    CyImageGIF();
    virtual ~CyImageGIF();
    CyImageGIF(const CyImageGIF&) = delete;
    CyImageGIF& operator=(const CyImageGIF&) = delete;

    void SetDelay(int delay) { m_delay = delay; }   // hundredths of a second; low 16 bits written
    void SetWidth(int width) { m_width = width; }
    void SetHeight(int height) { m_height = height; }
    int GetDelay() const { return m_delay; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    // Signature, logical screen descriptor and the 768 palette bytes as the global table.
    void EncodeHeader(CxFile* fp, unsigned char* palette);
    // The NETSCAPE2.0 application extension with loop count 0 (repeat forever).
    void EncodeLoopExtension(CxFile* fp);
    // One graphic control extension carrying the delay.
    void EncodeExtension(CxFile* fp);
    // Image descriptor, local table (when bLocalColorMap), LZW minimum code size 8, data.
    void EncodeBody(CxFile* fp, unsigned char* indices, unsigned char* palette, bool bLocalColorMap);

    // For files whose frames share the global table: a graphic control extension with the
    // given disposal method (0..7) and transparent index (-1 for none), carrying the delay.
    void EncodeControl(CxFile* fp, int disposal, int transparentIndex);
    // An image of width x height indices at (left, top) that uses the global table.
    void EncodeImageAt(CxFile* fp, int left, int top, int width, int height, unsigned char* indices);

    // Maps a width x height ARGB frame onto the 256-entry palette with error diffusion
    // (weights 7, 2, 4, 1 sixteenths, arithmetic shifts, channels clamped to 0..255), writing one
    // index per pixel. The pixel buffer's colour bytes are modified; alpha is never touched.
    // Fails (InvalidArgument, nothing written) without a buffer or before the size is set.
    nv::Status MapToPalette(unsigned char* indices, unsigned char* pixels, const unsigned char* palette);
    // MapToPalette in its classic form: the bit depth, error-diffusion flag and colour count
    // only keep the call's shape (all 256 entries are used and the error always diffused).
    // True when the frame was mapped.
    bool DecreaseBpp2(unsigned long nbit, bool errordiffusion, unsigned long ncolors,
                      unsigned char* indices, unsigned char* pixels, unsigned char* palette);

    // Nearest palette entry of one pixel's red, green, blue (bytes 1..3): the smallest squared
    // distance, the lowest index among equal distances; a one-entry cache remembers the last
    // colour asked for.
    int GetNearestIndex2(unsigned char* pixel, unsigned char* palette);

private:
    // LZW compressor (classic GIF compression; its 5003-slot open-addressing hash decides
    // the bytes, a larger table finds strings while the two agree).
    void compressLZW(int init_bits, unsigned char* indices, CxFile* outfile);
    void Putword(int w, CxFile* fp);

    static constexpr int HSIZE = 5003;

    int m_delay = 0;
    int m_width = 0;
    int m_height = 0;
    int m_cacheValid = 0;
    unsigned char m_cachedColor[3] = {0, 0, 0};
    int m_cachedIndex = 0;
    unsigned char m_control[4] = {0, 0, 0, 0};
    // One slot more than the hash uses: the compressor files found strings there unread.
    std::int32_t htab[HSIZE + 1];
    std::int16_t codetab[HSIZE + 1];
    // The fast string table, allocated on first use (CyImageGIF.cpp).
    struct FastStringTable;
    std::unique_ptr<FastStringTable> m_fast;

    // The frame mapping: candidate lists for the nearest-colour search (NearestColor.h).
    std::unique_ptr<nv::gif::NearestColorIndex> m_nearest;
};
