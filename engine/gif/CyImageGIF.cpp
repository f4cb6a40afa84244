#include "engine/gif/CyImageGIF.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/gif/NearestColor.h"

namespace {

constexpr int kMaxBits = 12;
constexpr int kMaxMaxCode = 1 << kMaxBits;  // 4096: no code at or beyond this is ever assigned
constexpr int kEndOfData = -1;
constexpr std::uint32_t kCodeMask = kMaxMaxCode - 1;

// The fast string table: 2^15 slots of two bytes, each the code of a string or 0 (empty: no
// code is 0), and beside them every code's key (80 KB together, mostly in the second-level
// cache). A lookup goes on with the code it read before the code's key is checked: the check
// fails only where another string took the first slot, which is rare and so well predicted. The
// at most 3838 strings of an epoch fill under an eighth of the slots. A string's first slot is
// kCharSlotBase[character] ^ prefix: the prefix, the one part of the key that comes from the
// previous lookup, costs a single step, and the characters' scattered bases make strings of
// different characters rarely meet (3 % of lookups on photos find their first slot taken,
// against 6 % with (character << 7) ^ prefix). Strings of consecutive prefixes sit side by
// side, so a probe moves on by a large odd step (every slot is still reached) rather than to
// the neighbouring slot. Tried: 2^14 slots (48 KB with the keys, the first-level cache's size:
// 7 % of first slots taken, 6 % slower), 2^16 (no faster), one-word slots holding key and code
// (a larger table), and a multiplicative hash (fewer probes, but the multiply lengthens every
// lookup).
constexpr int kSlotBits = 15;
constexpr int kSlots = 1 << kSlotBits;
constexpr std::uint32_t kProbeStep = 8209;
// Fixed pseudo-random bases (xorshift), one per character.
constexpr auto kCharSlotBase = [] {
    std::array<std::uint16_t, 256> bases{};
    std::uint32_t x = 2463534242u;
    for (auto& base : bases) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        base = static_cast<std::uint16_t>(x & (kSlots - 1));
    }
    return bases;
}();
// a when `pick` is not 0, else b, chosen without a branch: whether a string is found changes
// at about every third pixel, too often for a branch to be predicted.
inline int pickInt(int pick, int a, int b) {
#if defined(__x86_64__) || defined(__i386__)
    asm("test %1, %1\n\tcmovnz %2, %0" : "+r"(b) : "r"(pick), "r"(a) : "cc");
    return b;
#else
    return pick != 0 ? a : b;
#endif
}

// The value unchanged, but opaque to the compiler, so that it cannot turn a choice made from it
// back into a branch on how it was computed.
inline int opaque(int v) {
    asm("" : "+r"(v));
    return v;
}

}  // namespace

// One slot and one key more than used: a lookup that finds its string files a copy there
// unread, so hits and misses take the same steps.
struct CyImageGIF::FastStringTable {
    std::uint32_t keyOf[kMaxMaxCode + 1];
    std::uint16_t slots[kSlots + 1];
};

CyImageGIF::CyImageGIF() : m_nearest(std::make_unique<nv::gif::NearestColorIndex>()) {
    std::memset(htab, 0, sizeof htab);
    std::memset(codetab, 0, sizeof codetab);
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

nv::Status CyImageGIF::MapToPalette(unsigned char* indices, unsigned char* pixels, const unsigned char* palette) {
    if (indices == nullptr || pixels == nullptr || palette == nullptr)
        return nv::Status::failure(nv::ErrorCode::InvalidArgument, "no index, pixel or palette buffer to map");
    if (m_width < 1 || m_height < 1)
        return nv::Status::failure(nv::ErrorCode::InvalidArgument, "the frame size is not set");
    m_cacheValid = 0;
    m_nearest->Reset(palette);
    m_nearest->MapFrame(m_width, m_height, pixels, indices);
    return {};
}

bool CyImageGIF::DecreaseBpp2(unsigned long, bool, unsigned long, unsigned char* indices, unsigned char* pixels,
                              unsigned char* palette) {
    return MapToPalette(indices, pixels, palette).ok();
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

namespace {

constexpr int kBlockBytes = 254;

// A data sub-block on its way out: the length byte, up to 254 data bytes, the at most two bytes
// a code can complete past them, and room for the eight-byte store made from the last of them.
using SubBlock = unsigned char[1 + kBlockBytes + 2 + 8];

// Writes the first 254 bytes of `block` as a sub-block and moves the bytes packed past them to
// the front; returns how many those are. Kept out of line: the packing loop stays small and
// its state stays in registers.
[[gnu::noinline]] int writeFullBlock(CxFile* out, SubBlock& block, int used) {
    block[0] = static_cast<unsigned char>(kBlockBytes);
    out->Write(block, 1, 1 + kBlockBytes);
    used -= kBlockBytes;
    std::memcpy(block + 1, block + 1 + kBlockBytes, static_cast<std::size_t>(used));
    return used;
}

// Packs variable-width codes, low bits first, into bytes and the bytes into data sub-blocks of
// 254 bytes, each written behind its length byte. Every code stores the whole bit buffer as
// eight bytes and moves on by the bytes completed, so packing takes no data-dependent branch;
// a code of width 0 adds nothing, which lets the compressor put one for every pixel. The
// object holds only scalars and lives in the compressor's loop, so the compiler keeps them in
// registers; the bytes go to a separate buffer.
class CodePacker {
public:
    CodePacker(CxFile* out, SubBlock& block) : m_out(out), m_block(block) {}

    // `code` must fit in `width` bits (0 to 12).
    void put(std::uint32_t code, int width) {
        m_bits |= static_cast<std::uint64_t>(code) << m_count;
        m_count += width;
        std::memcpy(m_block + 1 + m_used, &m_bits, sizeof m_bits);
        m_used += m_count >> 3;
        m_bits >>= m_count & ~7;
        m_count &= 7;
        if (m_used >= kBlockBytes) [[unlikely]]
            m_used = writeFullBlock(m_out, m_block, m_used);
    }
    // Puts `count` codes given as code | width << 16, in order. The state is copied into locals
    // for the loop: the byte stores could otherwise alias it and force it through memory.
    void putAll(const std::uint32_t* codes, int count) {
        CodePacker local(*this);
        for (int k = 0; k < count; ++k) local.put(codes[k] & 0xFFFF, static_cast<int>(codes[k] >> 16));
        m_bits = local.m_bits;
        m_count = local.m_count;
        m_used = local.m_used;
    }
    // The last partial byte and sub-block, then a flush of the sink.
    void finish() {
        if (m_count > 0) {
            m_block[1 + m_used++] = static_cast<unsigned char>(m_bits);
            m_bits = 0;
            m_count = 0;
        }
        if (m_used >= kBlockBytes) m_used = writeFullBlock(m_out, m_block, m_used);
        if (m_used > 0) {
            m_block[0] = static_cast<unsigned char>(m_used);
            m_out->Write(m_block, 1, static_cast<unsigned long>(m_used) + 1);
            m_used = 0;
        }
        m_out->Flush();
    }

private:
    CxFile* m_out;
    SubBlock& m_block;
    std::uint64_t m_bits = 0;
    int m_count = 0;
    int m_used = 0;
};

// A string's first slot in the classic table: (character << 4) ^ prefix, always below 4096 <
// HSIZE.
constexpr int classicFirstSlot(int character, int prefix) { return (character << 4) ^ prefix; }

// The classic table's secondary probe from a string's first slot `first` of `slots`: it goes
// down by slots - first (by 1 from slot 0), wrapping round.
class ClassicProbe {
public:
    ClassicProbe(int first, int slots) : m_slot(first), m_step(first == 0 ? 1 : slots - first), m_slots(slots) {}
    int next() {
        if ((m_slot -= m_step) < 0) m_slot += m_slots;
        return m_slot;
    }

private:
    int m_slot, m_step, m_slots;
};

// Files the strings of codes firstCode to endCode - 1 (`keyOf` gives their keys) into the
// classic table in the order they were added, each at the first empty slot of its probe: where
// the classic compressor would have put them. The classic table holds no key 0 here.
void rebuildClassicTable(const std::uint32_t* keyOf, int firstCode, int endCode, std::int32_t* hashes,
                         std::int16_t* codes, int classicSlots) {
    std::fill(hashes, hashes + classicSlots, -1);
    for (int code = firstCode; code < endCode; ++code) {
        const auto key = static_cast<std::int32_t>(keyOf[code]);
        int i = classicFirstSlot(key >> kMaxBits, key & static_cast<std::int32_t>(kCodeMask));
        if (hashes[i] >= 0) {
            ClassicProbe probe(i, classicSlots);
            do i = probe.next();
            while (hashes[i] >= 0);
        }
        hashes[i] = key;
        codes[i] = static_cast<std::int16_t>(code);
    }
}

// Whether one of the strings of codes firstCode to endCode - 1 has classic slot 0 as its first
// slot. Asked only when (0, 0) is about to be added, at most once an epoch, so the strings are
// looked through then rather than watched as they are added.
bool slotZeroTaken(const std::uint32_t* keyOf, int firstCode, int endCode) {
    for (int code = firstCode; code < endCode; ++code) {
        const auto key = static_cast<int>(keyOf[code]);
        if (classicFirstSlot(key >> kMaxBits, key & static_cast<int>(kCodeMask)) == 0) return true;
    }
    return false;
}

}  // namespace

// Classic GIF LZW: strings are keyed (character << 12) + prefix code; a miss emits the prefix's
// code and adds the new string until code 4095 is given out, then the table is cleared. Code
// widths start at init_bits and grow one code after the last code of a width is assigned.
//
// The classic string table is an open-addressing hash of HSIZE slots whose probe also stops at
// the slot of the string (0, 0) (key 0) and files the new string there, so that string can be
// forgotten and strings behind it missed: the bytes depend on where strings sit. That can only
// happen once (0, 0) sits off its own slot 0, i.e. when it is added while slot 0 is taken; slot
// 0 can only be taken by a string whose first slot it is, since no probe from another slot
// reaches it (from slot i the probe visits the multiples k * i modulo the prime HSIZE, 0 only at
// k = HSIZE, after every other slot; from slot 0 it goes down from HSIZE - 1; and a table of at
// most 3838 strings always has an empty slot to stop at first). Until then the classic table
// holds exactly the strings added, so a larger and emptier table that finds them with fewer
// probes gives the same bytes. When (0, 0) is about to go elsewhere, the classic table is
// rebuilt by adding this epoch's strings again in code order and takes over until the next
// clear.
void CyImageGIF::compressLZW(int init_bits, unsigned char* indices, CxFile* outfile) {
    SubBlock block;
    CodePacker packer(outfile, block);
    const int clearCode = 1 << (init_bits - 1);
    const int endCode = clearCode + 1;
    int width = init_bits;
    // A miss at nextCode >= limit widens the codes (limit 1 << width) or, at 12 bits, clears the
    // table (limit 4096).
    int limit = 1 << width;
    int nextCode = clearCode + 2;
    if (!m_fast) m_fast = std::make_unique<FastStringTable>();
    // One base for both arrays: the loop below is short of registers.
    FastStringTable& table = *m_fast;
    auto widenIfFull = [&] {
        if (nextCode >= limit && width < kMaxBits) {
            ++width;
            limit = 1 << width;
        }
    };
    // Writes one code, then adjusts the width for the next: one more bit once the next code to
    // assign no longer fits.
    auto emit = [&](int code) {
        packer.put(static_cast<std::uint32_t>(code) & ((1u << width) - 1), width);
        widenIfFull();
    };
    // The fast loop's codes, as code | width << 16, are gathered a chunk of pixels at a time and
    // packed after it: the loop then keeps all its own state in registers. A chunk gathers at
    // most a code a pixel and one clear code (a table fills only after 3838 more codes), after
    // at most one clear code gathered before it (the stream's first, or the classic loop's).
    constexpr int kChunkPixels = 2048;
    std::uint32_t gathered[kChunkPixels + 2];
    int gatheredCount = 0;
    auto packGathered = [&] {
        packer.putAll(gathered, gatheredCount);
        gatheredCount = 0;
    };
    // The table is full: a clear code, and the codes and the fast table start again. The clear
    // code is gathered: the classic loop, which puts its codes straight away, starts with
    // nothing gathered and goes back to the fast loop right after a clear.
    auto startEpoch = [&] {
        std::fill(table.slots, table.slots + kSlots, std::uint16_t{0});
        nextCode = clearCode + 2;
        gathered[gatheredCount++] = static_cast<std::uint32_t>(clearCode) | static_cast<std::uint32_t>(width) << 16;
        width = init_bits;
        limit = 1 << width;
    };

    // Pixels in row order, read straight from the index buffer.
    const unsigned char* next = indices;
    const unsigned char* const end = indices + static_cast<long>(m_width) * m_height;
    int ent = next != end ? *next++ : kEndOfData;
    std::int32_t* const hashes = htab;
    std::int16_t* const codes = codetab;
    startEpoch();  // the stream opens with a clear code and an empty table

    while (next != end) {
        // The fast table. A hit and a miss take the same steps, choosing values without a
        // branch: a hit writes a code without counting it and files the string in the spare
        // slot, which no probe reads. Only a probe past an occupied first slot, widening and the
        // full table leave that path.
        bool toClassic = false;
        while (next != end && !toClassic) {
            const unsigned char* const chunkEnd = end - next > kChunkPixels ? next + kChunkPixels : end;
            while (next != chunkEnd) {
                const int c = *next++;
                const auto key = static_cast<std::uint32_t>((c << kMaxBits) + ent);
                std::uint32_t slot = kCharSlotBase[c] ^ static_cast<std::uint32_t>(ent);
                // An empty slot holds code 0, whose key is made the one looked for: a probe then
                // stops at the string or at an empty slot with one test.
                table.keyOf[0] = key;
                int code = table.slots[slot];
                if (table.keyOf[code] != key) [[unlikely]] {
                    do {
                        slot = (slot + kProbeStep) & (kSlots - 1);
                        code = table.slots[slot];
                    } while (table.keyOf[code] != key);
                }
                code = opaque(code);
                const int found = code != 0;
                if (key == 0 && !found && slotZeroTaken(table.keyOf, clearCode + 2, nextCode)) [[unlikely]] {
                    // (0, 0) would go off slot 0 in the classic table: it takes over from here.
                    --next;
                    toClassic = true;
                    break;
                }
                // A hit gathers nothing: the entry is written and not counted.
                gathered[gatheredCount] = static_cast<std::uint32_t>(ent) | static_cast<std::uint32_t>(width) << 16;
                gatheredCount += 1 - found;
                ent = pickInt(found, code, c);
                // One test of one value: the compiler would otherwise branch on whether the string
                // was found first, which is mispredicted at about every third pixel.
                if (opaque((nextCode >= limit) & (found ^ 1))) [[unlikely]] {
                    widenIfFull();
                    if (nextCode == kMaxMaxCode) {
                        startEpoch();
                        continue;
                    }
                }
                // After a hit the key goes to the code not given out yet, and is written over when it is.
                table.slots[pickInt(found, kSlots, static_cast<int>(slot))] = static_cast<std::uint16_t>(nextCode);
                table.keyOf[nextCode] = key;
                nextCode += 1 - found;
            }
            packGathered();
        }
        if (!toClassic) break;

        // The classic table as its additions made it, then the classic loop until the clear.
        rebuildClassicTable(table.keyOf, clearCode + 2, nextCode, hashes, codes, HSIZE);
        while (next != end) {
            const int c = *next++;
            const std::int32_t fcode = (c << kMaxBits) + ent;
            int i = classicFirstSlot(c, ent);
            std::int32_t key = hashes[i];
            if (key >= 0 && key != fcode) {
                // Occupied by another string: secondary probe. It ends at the string, at an
                // empty slot (-1), and also at the slot of the string (0, 0), whose key is 0; the
                // new string then takes that slot over. The decoder never sees this table, so
                // the data stays valid: the encoder only forgets that string.
                ClassicProbe probe(i, HSIZE);
                do {
                    i = probe.next();
                    key = hashes[i];
                } while (key != fcode && key > 0);
            }
            const bool found = key == fcode;
            const int foundCode = codes[i];
            packer.put(found ? 0u : static_cast<std::uint32_t>(ent), found ? 0 : width);
            ent = found ? foundCode : c;
            if (!found && nextCode >= limit) {
                widenIfFull();
                if (nextCode == kMaxMaxCode) {
                    startEpoch();
                    break;
                }
            }
            const int slot = found ? HSIZE : i;
            codes[slot] = static_cast<std::int16_t>(nextCode);
            hashes[slot] = fcode;
            nextCode += found ? 0 : 1;
        }
    }
    packGathered();
    emit(ent);
    emit(endCode);
    packer.finish();
}
