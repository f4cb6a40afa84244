#include "engine/gif/CyImageGIF.h"

#include <algorithm>
#include <cstring>

#include "engine/gif/NearestColor.h"

namespace {

constexpr unsigned long kMasks[] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F, 0x007F, 0x00FF,
                                    0x01FF, 0x03FF, 0x07FF, 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};
constexpr int kMaxBits = 12;
constexpr int kMaxMaxCode = 1 << kMaxBits;  // 4096: no code at or beyond this is ever assigned
constexpr int kEndOfData = -1;

}  // namespace

CyImageGIF::CyImageGIF() : m_nearest(std::make_unique<nv::gif::NearestColorIndex>()) {
    std::memset(htab, 0, sizeof htab);
    std::memset(codetab, 0, sizeof codetab);
    std::memset(accum, 0, sizeof accum);
}

CyImageGIF::~CyImageGIF() = default;

void CyImageGIF::Putword(int w, CxFile* fp) {
    fp->PutC(static_cast<unsigned char>(w & 0xFF));
    fp->PutC(static_cast<unsigned char>((w >> 8) & 0xFF));
}

void CyImageGIF::EncodeHeader(CxFile* fp, unsigned char* palette) {
    fp->Write("GIF89a", 1, 6);
    Putword(m_width, fp);
    Putword(m_height, fp);
    fp->PutC(0xE7);  // global table, colour resolution 8 bits, unsorted, 256 entries
    fp->PutC(0x00);  // background colour index
    fp->PutC(0x00);  // no aspect ratio given
    fp->Write(palette, 1, 768);
}

void CyImageGIF::EncodeLoopExtension(CxFile* fp) {
    fp->PutC(0x21);
    fp->PutC(0xFF);
    fp->PutC(0x0B);
    fp->Write("NETSCAPE2.0", 11, 1);
    fp->PutC(0x03);
    fp->PutC(0x01);
    Putword(0, fp);  // loop forever
    fp->PutC(0x00);
}

void CyImageGIF::EncodeExtension(CxFile* fp) {
    m_control[0] = 0x08;  // disposal 2 (restore to background), no user input, no transparency
    m_control[1] = static_cast<unsigned char>(m_delay & 0xFF);
    m_control[2] = static_cast<unsigned char>((m_delay >> 8) & 0xFF);
    m_control[3] = 0xFF;  // transparent index, not in effect
    fp->PutC(0x21);
    fp->PutC(0xF9);
    fp->PutC(0x04);
    fp->Write(m_control, 4, 1);
    fp->PutC(0x00);
}

void CyImageGIF::EncodeBody(CxFile* fp, unsigned char* indices, unsigned char* palette, bool bLocalColorMap) {
    fp->PutC(0x2C);
    Putword(0, fp);
    Putword(0, fp);
    Putword(m_width, fp);
    Putword(m_height, fp);
    if (bLocalColorMap) {
        fp->PutC(0x87);  // local table of 256 entries, not interlaced, unsorted
        fp->Write(palette, 1, 768);
    } else {
        fp->PutC(0x00);
    }
    const int initCodeSize = 8;
    fp->PutC(static_cast<unsigned char>(initCodeSize));
    compressLZW(initCodeSize + 1, indices, fp);
    fp->PutC(0x00);  // block terminator
}

void CyImageGIF::EncodeControl(CxFile* fp, int disposal, int transparentIndex) {
    const bool transparent = transparentIndex >= 0 && transparentIndex <= 255;
    m_control[0] = static_cast<unsigned char>((disposal & 7) << 2 | (transparent ? 1 : 0));
    m_control[1] = static_cast<unsigned char>(m_delay & 0xFF);
    m_control[2] = static_cast<unsigned char>((m_delay >> 8) & 0xFF);
    m_control[3] = static_cast<unsigned char>(transparent ? transparentIndex : 0);
    fp->PutC(0x21);
    fp->PutC(0xF9);
    fp->PutC(0x04);
    fp->Write(m_control, 4, 1);
    fp->PutC(0x00);
}

void CyImageGIF::EncodeImageAt(CxFile* fp, int left, int top, int width, int height, unsigned char* indices) {
    fp->PutC(0x2C);
    Putword(left, fp);
    Putword(top, fp);
    Putword(width, fp);
    Putword(height, fp);
    fp->PutC(0x00);  // no local table, not interlaced
    const int initCodeSize = 8;
    fp->PutC(static_cast<unsigned char>(initCodeSize));
    // The compressor reads width x height indices; the file's size is restored afterwards.
    const int fileWidth = m_width, fileHeight = m_height;
    m_width = width;
    m_height = height;
    compressLZW(initCodeSize + 1, indices, fp);
    m_width = fileWidth;
    m_height = fileHeight;
    fp->PutC(0x00);
}

bool CyImageGIF::DecreaseBpp2(unsigned long, bool, unsigned long, unsigned char* indices,
                              unsigned char* pixels, unsigned char* palette) {
    m_cacheValid = 0;
    m_nearest->Reset(palette);
    m_nearest->MapFrame(m_width, m_height, pixels, indices);
    return true;
}

int CyImageGIF::GetNearestIndex2(unsigned char* pixel, unsigned char* palette) {
    if (m_cacheValid && m_cachedColor[0] == pixel[1] && m_cachedColor[1] == pixel[2] &&
        m_cachedColor[2] == pixel[3])
        return m_cachedIndex;
    m_cachedColor[0] = pixel[1];
    m_cachedColor[1] = pixel[2];
    m_cachedColor[2] = pixel[3];
    m_cacheValid = 1;
    m_cachedIndex = nv::gif::nearestIndexScan(palette, pixel[1], pixel[2], pixel[3]);
    return m_cachedIndex;
}

inline void CyImageGIF::output(short code) {
    cur_accum &= static_cast<std::uint32_t>(kMasks[cur_bits]);
    if (cur_bits > 0)
        cur_accum |= static_cast<std::uint32_t>(code) << cur_bits;
    else
        cur_accum = static_cast<std::uint32_t>(code);
    cur_bits += n_bits;
    while (cur_bits >= 8) {
        char_out(static_cast<int>(cur_accum & 0xFF));
        cur_accum >>= 8;
        cur_bits -= 8;
    }
    // Grow the code width when the next code no longer fits, or return to the start width
    // right after a clear code.
    if (clear_flg) {
        n_bits = g_init_bits;
        maxcode = static_cast<std::int16_t>((1 << n_bits) - 1);
        clear_flg = 0;
    } else if (free_ent > maxcode) {
        ++n_bits;
        maxcode = static_cast<std::int16_t>(n_bits == kMaxBits ? kMaxMaxCode : (1 << n_bits) - 1);
    }
    if (code == EOFCode) finishCodes();
}

void CyImageGIF::finishCodes() {
    while (cur_bits > 0) {
        char_out(static_cast<int>(cur_accum & 0xFF));
        cur_accum >>= 8;
        cur_bits -= 8;
    }
    flush_char();
    g_outfile->Flush();
}

inline void CyImageGIF::char_out(int c) {
    accum[a_count++] = static_cast<unsigned char>(c);
    if (a_count >= 254) flush_char();
}

void CyImageGIF::compressLZW(int init_bits, unsigned char* indices, CxFile* outfile) {
    cur_accum = 0;
    cur_bits = 0;
    clear_flg = 0;
    a_count = 0;
    g_init_bits = init_bits;
    g_outfile = outfile;
    n_bits = g_init_bits;
    maxcode = static_cast<std::int16_t>((1 << n_bits) - 1);
    ClearCode = 1 << (init_bits - 1);
    EOFCode = ClearCode + 1;
    free_ent = static_cast<std::int16_t>(ClearCode + 2);

    // Pixels in row order, read straight from the index buffer.
    const unsigned char* next = indices;
    const unsigned char* const end = indices + static_cast<long>(m_width) * m_height;
    int ent = next != end ? *next++ : kEndOfData;
    cl_hash(HSIZE);
    output(static_cast<short>(ClearCode));

    std::int32_t* const hashes = htab;
    std::int16_t* const codes = codetab;
    while (next != end) {
        const int c = *next++;
        const std::int32_t fcode = (c << kMaxBits) + ent;
        int i = (c << 4) ^ ent;  // always below 4096 < HSIZE
        if (hashes[i] == fcode) {
            ent = codes[i];
            continue;
        }
        if (hashes[i] >= 0) {  // occupied by another string: secondary probe
            const int disp = (i == 0) ? 1 : HSIZE - i;
            bool found = false;
            // The probe ends at an empty slot (-1) and also at the slot of the string (0, 0),
            // whose key is 0; the new string then takes that slot over. The decoder never sees
            // this table, so the data stays valid: the encoder only forgets that string.
            do {
                if ((i -= disp) < 0) i += HSIZE;
                if (hashes[i] == fcode) {
                    ent = codes[i];
                    found = true;
                    break;
                }
            } while (hashes[i] > 0);
            if (found) continue;
        }
        output(static_cast<short>(ent));
        ent = c;
        if (free_ent < kMaxMaxCode) {
            codes[i] = free_ent++;
            hashes[i] = fcode;
        } else {
            cl_hash(HSIZE);
            free_ent = static_cast<std::int16_t>(ClearCode + 2);
            clear_flg = 1;
            output(static_cast<short>(ClearCode));
        }
    }
    output(static_cast<short>(ent));
    output(static_cast<short>(EOFCode));
}

void CyImageGIF::cl_hash(long hsize) {
    for (long i = 0; i < hsize; ++i) htab[i] = -1;
}

void CyImageGIF::flush_char() {
    if (a_count > 0) {
        g_outfile->PutC(static_cast<unsigned char>(a_count));
        g_outfile->Write(accum, 1, a_count);
        a_count = 0;
    }
}
