/*
 * Decodes GIF files: open() and openMemory() hand a stream to openStream, which parses the header,
 * logical screen and global colour table, then has checkFrames walk every block once to count
 * images before seeking back to dataStart. Each getNextFrame() clears the previous frame, reads
 * blocks from the current position, keeps graphic control extensions in ctrlExt and, at an image
 * descriptor, builds the colour table and calls extractData. That LZW decoder pairs CodeReader,
 * which pulls variable-width codes from the sub-blocks, with a heap StringTable whose malloc'd
 * strings are freed on every exit. Failures are recorded through setError into error_.
 */
#include "engine/gif/CGif89a.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/Limits.h"

namespace {

// Codes are at most 12 bits wide, so the string table never needs more than 4096 slots.
constexpr unsigned int kTableSize = 4096;
constexpr int kMaxCodeBits = 12;

// Reads exactly n bytes; false on a short read.
bool readBytes(std::FILE* s, void* dst, std::size_t n) { return n == 0 || std::fread(dst, 1, n, s) == n; }

// Skips n bytes by reading them, so a file and an in-memory stream behave alike at the end.
bool skipBytes(std::FILE* s, std::size_t n) {
    unsigned char scratch[256];
    while (n > 0) {
        const std::size_t step = n < sizeof scratch ? n : sizeof scratch;
        if (std::fread(scratch, 1, step, s) != step) return false;
        n -= step;
    }
    return true;
}

// Skips data sub-blocks up to and including the zero-length terminator. The end of the stream
// also ends the skip (the caller sees it on its next read).
void skipSubBlocks(std::FILE* s) {
    for (;;) {
        const int len = std::getc(s);
        if (len == EOF || len == 0) return;
        if (!skipBytes(s, static_cast<std::size_t>(len))) return;
    }
}

// Little-endian 16-bit field, as GIF stores its sizes and positions; bytes 0x40 0x01 give 320.
inline std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Codes of an image, least significant bit first, across the data sub-blocks.
class CodeReader {
public:
    explicit CodeReader(std::FILE* s) : s_(s) {}

    // False when the data has run out (a zero-length sub-block or the end of the stream).
    bool read(int width, unsigned int& code) {
        // Bytes enter above the pending bits, lowest first; width is at most 12, so at most 19
        // bits are held. Example: bytes 0x8C, 0x2D at width 9 give 0x2D8C, code 0x18C (396),
        // leaving 0x16 in 7 bits.
        while (bits_ < width) {
            if (pos_ == len_) {
                if (!nextBlock()) return false;
            }
            acc_ |= static_cast<std::uint32_t>(block_[pos_++]) << bits_;
            bits_ += 8;
        }
        code = acc_ & ((1u << width) - 1u);
        acc_ >>= width;
        bits_ -= width;
        return true;
    }

    // Moves the stream past the image's remaining sub-blocks and its terminator.
    void finish() {
        if (!terminated_) skipSubBlocks(s_);
        terminated_ = true;
    }

private:
    // Loads the next sub-block; once the terminator or the end of the stream has been seen no
    // further bytes are read, so finish() knows not to skip again.
    bool nextBlock() {
        if (terminated_) return false;
        const int len = std::getc(s_);
        if (len == EOF || len == 0) {
            terminated_ = true;
            return false;
        }
        len_ = static_cast<int>(std::fread(block_, 1, static_cast<std::size_t>(len), s_));
        pos_ = 0;
        if (len_ != len) terminated_ = true;  // the stream ended inside the sub-block
        return len_ > 0;
    }

    std::FILE* s_;
    unsigned char block_[256];
    int len_ = 0;
    int pos_ = 0;
    std::uint32_t acc_ = 0;
    int bits_ = 0;
    bool terminated_ = false;
};

// Frees every string of a table when the decoding of a frame ends, whatever the outcome.
struct StringTable {
    // Zero-initialised, so unused slots hold null pointers, which free() accepts and the decoder
    // treats as undefined codes.
    STRING_TABLE_ENTRY entries[kTableSize] = {};
    ~StringTable() {
        for (auto& e : entries) std::free(e.str);
    }
    // Called with the clear code: drops every string from there up, leaving the single-byte root
    // strings for reuse.
    void freeFrom(unsigned int first) {
        for (unsigned int i = first; i < kTableSize; ++i) {
            std::free(entries[i].str);
            entries[i].str = nullptr;
            entries[i].length = 0;
        }
    }
};

}  // namespace

void CGif89a::FreeBytes::operator()(unsigned char* p) const { std::free(p); }

CGif89a::CGif89a() : maxFramePixels_(static_cast<std::size_t>(std::min<std::uint64_t>(kMaxFramePixels, nv::maxPicturePixels()))) {}

std::string CGif89a::DecodeError::describe() const {
    std::string where;
    if (frame >= 0) where = "frame " + std::to_string(frame);
    if (offset >= 0) where += (where.empty() ? "at byte " : " at byte ") + std::to_string(offset);
    return where.empty() ? message : where + ": " + message;
}

// Always returns false so failing paths can end with return setError(...).
bool CGif89a::setError(nv::ErrorCode code, std::string message, long offset, int frame) {
    error_ = DecodeError{code, std::move(message), offset, frame};
    return false;
}

namespace {
std::string hexByte(int v) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", v & 0xFF);
    return text;
}
}  // namespace

CGif89a::~CGif89a() { close(); }

// Releases the colour table and pixel storage of the previous frame and zeroes curFrame, so its
// pointers become null; any FRAME pointer handed out earlier is invalid afterwards.
void CGif89a::clearFrame() {
    colorTable_.clear();
    colorTable_.shrink_to_fit();
    pixelStore_.reset();
    curFrame = FRAME{};
}

bool CGif89a::open(const char* fileName, bool allFrames) {
    close();
    gInfo = GLOBAL_INFO{};
    if (fileName == nullptr) return setError(nv::ErrorCode::InvalidArgument, "no file name", -1, -1);
    std::FILE* stream = std::fopen(fileName, "rb");
    // errno is read before any other call can change it: a missing file is reported as NotFound,
    // any other failure as an input/output error.
    if (stream == nullptr)
        return setError(errno == ENOENT ? nv::ErrorCode::NotFound : nv::ErrorCode::Io,
                        std::string("cannot open: ") + std::strerror(errno), -1, -1);
    return openStream(stream, allFrames);
}

bool CGif89a::openMemory(const unsigned char* data, std::size_t size) {
    close();
    gInfo = GLOBAL_INFO{};
    if (data == nullptr || size == 0) return setError(nv::ErrorCode::BadInput, "empty file, not a GIF", 0, -1);
    memoryCopy_.assign(data, data + size);
    std::FILE* stream = ::fmemopen(memoryCopy_.data(), memoryCopy_.size(), "rb");
    if (stream == nullptr) return setError(nv::ErrorCode::Failed, "cannot read from memory", -1, -1);
    return openStream(stream, false);
}

bool CGif89a::openStream(std::FILE* stream, bool allFrames) {
    allFramesFlag = allFrames;
    ctrlExt = CONTROL{};
    clearFrame();
    ifs = stream;
    error_ = DecodeError{};
    nextFrameNumber_ = 0;
    // Every header failure goes through here: an error set earlier, e.g. by checkFrames, is kept,
    // and the stream, screen info and memory copy are released, leaving the object as if closed.
    auto fail = [this](const char* why) {
        if (error_.code == nv::ErrorCode::None) {
            const long at = std::ftell(ifs);
            setError(nv::ErrorCode::BadInput, why, at, -1);
        }
        std::fclose(ifs);
        ifs = nullptr;
        gInfo = GLOBAL_INFO{};
        memoryCopy_.clear();
        return false;
    };

    char signature[3];
    if (!readBytes(ifs, signature, 3) || std::memcmp(signature, "GIF", 3) != 0) return fail("not a GIF (no GIF signature)");
    if (!readBytes(ifs, version, 3)) return fail("truncated header");
    version[3] = 0;
    // Any version up to "89a" in byte order is accepted, so "87a" passes and "90a" fails.
    if (std::strncmp(version, "89a", 3) > 0) return fail("unsupported GIF version");

    unsigned char screen[7];
    if (!readBytes(ifs, screen, sizeof screen) || std::ferror(ifs)) return fail("truncated header");
    gInfo.scrWidth = le16(screen);
    gInfo.scrHeight = le16(screen + 2);
    const unsigned char packed = screen[4];
    gInfo.gFlag = (packed & 0x80) != 0;
    gInfo.colorRes = ((packed >> 4) & 0x07) + 1;
    gInfo.gSort = (packed & 0x08) != 0;
    // The low three bits n give 2^(n+1) entries: 0 gives 2, 7 gives 256, whose 768 bytes fill
    // gColorTable exactly.
    gInfo.gSize = 1u << ((packed & 0x07) + 1);
    gInfo.BKColorIdx = screen[5];
    gInfo.pixelAspectRatio = screen[6];
    gInfo.gColorTable = nullptr;
    if (gInfo.gFlag) {
        if (!readBytes(ifs, gColorTable, 3 * gInfo.gSize)) return fail("truncated global colour table");
        gInfo.gColorTable = gColorTable;
    }

    // Start of the first block after the header and global table; checkFrames and the wrap in
    // getNextFrame seek back here.
    dataStart = std::ftell(ifs);
    if (dataStart < 0) return fail("cannot seek");
    const unsigned int frames = checkFrames(ifs);
    if (frames == 0) return fail("no image in the file");
    gInfo.frames = frames;
    opened = true;
    return true;
}

// Walks the blocks without decoding: extensions need one of the four accepted labels, each image
// descriptor counts one image, and the trailer or the stream end stops the walk.
unsigned int CGif89a::checkFrames(std::FILE* stream) {
    unsigned int count = 0;
    for (;;) {
        const int c = std::getc(stream);
        if (c == EOF || c == 0x3B) break;
        if (c == 0x00) continue;
        if (c == 0x21) {
            const int label = std::getc(stream);
            if (label != 0x01 && label != 0xF9 && label != 0xFE && label != 0xFF) {
                setError(nv::ErrorCode::BadInput, "unknown extension label " + hexByte(label), std::ftell(stream) - 1, -1);
                return 0;
            }
            skipSubBlocks(stream);
        } else if (c == 0x2C) {
            unsigned char desc[9];
            if (!readBytes(stream, desc, sizeof desc)) break;  // the stream ends here
            if ((desc[8] & 0x80) != 0) {
                const std::size_t tableBytes = 3u * (1u << ((desc[8] & 0x07) + 1));
                if (!skipBytes(stream, tableBytes)) {
                    if (std::ferror(stream)) return 0;
                }
            }
            if (std::ferror(stream)) return 0;
            if (std::getc(stream) != EOF) skipSubBlocks(stream);  // LZW minimum code size, then data
            if (count < 0xFFFFFFFFu) ++count;
        } else {
            setError(nv::ErrorCode::BadInput, "unexpected byte " + hexByte(c) + " between blocks", std::ftell(stream) - 1, -1);
            return 0;
        }
    }
    if (std::ferror(stream)) {
        setError(nv::ErrorCode::Io, "read error", std::ftell(stream), -1);
        return 0;
    }
    // The end-of-file indicator set by the walk is cleared before the stream goes back to
    // dataStart for decoding; a failing seek returns 0, as if there were no image.
    std::clearerr(stream);
    if (std::fseek(stream, dataStart, SEEK_SET) != 0) return 0;
    return count;
}

CGif89a::FRAME* CGif89a::getNextFrame() {
    clearFrame();
    if (!opened || ifs == nullptr) {
        setError(nv::ErrorCode::InvalidArgument, "no GIF open", -1, -1);
        return nullptr;
    }
    int frameNumber = nextFrameNumber_;
    error_ = DecodeError{};
    // An error already recorded by extractData keeps its code and message and only gains the frame
    // number.
    auto fail = [this, &frameNumber](const char* why = "damaged frame") -> FRAME* {
        if (error_.code == nv::ErrorCode::None) setError(nv::ErrorCode::BadInput, why, std::ftell(ifs), frameNumber);
        else error_.frame = frameNumber;
        clearFrame();
        return nullptr;
    };

    bool wrapped = false;
    for (;;) {
        const int c = std::getc(ifs);
        if (c == 0x00) continue;
        if (c == 0x3B || c == EOF) {
            // After the last image the first comes again. A missing trailer counts as one. Two
            // wraps without an image in between mean the file changed under us: give up.
            if (c == EOF && std::ferror(ifs)) return fail("read error");
            if (wrapped) return fail("no image found (the file changed while it was read)");
            wrapped = true;
            frameNumber = 0;
            std::clearerr(ifs);
            if (std::fseek(ifs, dataStart, SEEK_SET) != 0) return fail("cannot seek");
            continue;
        }
        if (c == 0x21) {
            const int label = std::getc(ifs);
            if (label == 0x01 || label == 0xFE || label == 0xFF) {
                skipSubBlocks(ifs);
            } else if (label == 0xF9) {
                // Only a 4-byte sub-block fills the control fields, a later one overwriting an
                // earlier; sub-blocks of other lengths are skipped.
                for (;;) {
                    const int len = std::getc(ifs);
                    if (len == EOF || len == 0) break;
                    if (len == 4) {
                        unsigned char body[4];
                        // A short read leaves the stream at its end, which the next block read
                        // treats as a wrap.
                        if (!readBytes(ifs, body, 4)) break;
                        ctrlExt.active = true;
                        ctrlExt.disposalMethod = (body[0] >> 2) & 0x07;
                        ctrlExt.userInputFlag = (body[0] & 0x02) != 0;
                        ctrlExt.trsFlag = (body[0] & 0x01) != 0;
                        ctrlExt.delayTime = le16(body + 1);
                        ctrlExt.trsColorIndex = body[3];
                    } else if (!skipBytes(ifs, static_cast<std::size_t>(len))) {
                        break;
                    }
                }
            } else {
                return fail("unknown extension label");
            }
            continue;
        }
        if (c != 0x2C) return fail("unexpected byte between blocks");

        unsigned char desc[9];
        if (!readBytes(ifs, desc, sizeof desc)) return fail("truncated image descriptor");
        curFrame.imageLPos = le16(desc);
        curFrame.imageTPos = le16(desc + 2);
        curFrame.imageWidth = le16(desc + 4);
        curFrame.imageHeight = le16(desc + 6);
        const unsigned char packed = desc[8];
        curFrame.lFlag = (packed & 0x80) != 0;
        curFrame.interlaceFlag = (packed & 0x40) != 0;
        curFrame.sortFlag = (packed & 0x20) != 0;
        // Same 2^(n+1) rule as the global table; it sets the table size only when this frame has a
        // local table or the file has no global one.
        curFrame.lSize = 1u << ((packed & 0x07) + 1);
        if (curFrame.lFlag) {
            colorTable_.assign(3u * curFrame.lSize, 0);
            if (!readBytes(ifs, colorTable_.data(), colorTable_.size())) return fail("truncated local colour table");
        } else if (gInfo.gColorTable != nullptr) {
            curFrame.lSize = gInfo.gSize;
            colorTable_.assign(gInfo.gColorTable, gInfo.gColorTable + 3u * gInfo.gSize);
        } else {
            colorTable_.assign(3u * curFrame.lSize, 0);
        }
        curFrame.pColorTable = colorTable_.data();
        if (std::ferror(ifs)) return fail("read error");
        if (!extractData(&curFrame, ifs)) return fail();
        // The frame takes the control extension read since the previous image; active is cleared
        // but the other fields stay, so a later frame without its own extension gets them with
        // active false.
        curFrame.ctrlExt = ctrlExt;
        ctrlExt.active = false;
        nextFrameNumber_ = frameNumber + 1;
        return &curFrame;
    }
}

// Root codes 0 to rootSize-1 map to their own single byte plus a 0 terminator; strings already in
// those slots are freed first, and a failed malloc returns false.
bool CGif89a::initStrTable(STRING_TABLE_ENTRY* strTable, unsigned int rootSize) {
    for (unsigned int i = 0; i < rootSize && i < kTableSize; ++i) {
        auto* s = static_cast<unsigned char*>(std::malloc(2));
        if (s == nullptr) return false;
        s[0] = static_cast<unsigned char>(i);
        s[1] = 0;
        std::free(strTable[i].str);
        strTable[i].str = s;
        strTable[i].length = 1;
    }
    return true;
}

// Defines code addIdx as the string of code idx followed by byte c; fails for an index past the
// table, an undefined idx or a failed malloc, leaving addIdx unchanged.
bool CGif89a::addStrTable(STRING_TABLE_ENTRY* strTable, unsigned int addIdx, unsigned int idx,
                          unsigned char c) {
    if (addIdx >= kTableSize || idx >= kTableSize || strTable[idx].str == nullptr) return false;
    const unsigned int len = strTable[idx].length + 1;
    auto* s = static_cast<unsigned char*>(std::malloc(len + 1));
    if (s == nullptr) return false;
    std::memcpy(s, strTable[idx].str, len - 1);
    s[len - 1] = c;
    s[len] = 0;
    std::free(strTable[addIdx].str);
    strTable[addIdx].str = s;
    strTable[addIdx].length = len;
    return true;
}

bool CGif89a::extractData(FRAME* f, std::FILE* stream) {
    const std::size_t total = static_cast<std::size_t>(f->imageWidth) * f->imageHeight;
    if (total > maxFramePixels_)
        return setError(nv::ErrorCode::TooLarge,
                        "image " + std::to_string(f->imageWidth) + " x " + std::to_string(f->imageHeight) +
                            " is larger than the limit of " + std::to_string(maxFramePixels_) + " pixels",
                        std::ftell(stream), -1);
    // calloc leaves untouched pages unmapped, so a large declared image with little data costs
    // little; the buffer is at least one byte so dataBuf is never null.
    std::unique_ptr<unsigned char, FreeBytes> pixels(
        static_cast<unsigned char*>(std::calloc(total > 0 ? total : 1, 1)));
    if (!pixels) return setError(nv::ErrorCode::TooLarge, "out of memory for the image", std::ftell(stream), -1);

    const long codeSizeAt = std::ftell(stream);
    const int minCodeSize = std::getc(stream);
    if (minCodeSize == EOF) return setError(nv::ErrorCode::BadInput, "image data missing", codeSizeAt, -1);
    if (minCodeSize < 1 || minCodeSize > 8)
        return setError(nv::ErrorCode::BadInput,
                        "LZW minimum code size " + std::to_string(minCodeSize) + " (1 to 8 allowed)", codeSizeAt, -1);
    auto table = std::make_unique<StringTable>();
    // With minimum size 8: clear code 256, end code 257, first new code 258, and codes start 9
    // bits wide.
    const unsigned int clearCode = 1u << minCodeSize;
    const unsigned int endCode = clearCode + 1;
    // Returns false without an error of its own when malloc fails; getNextFrame's fail then
    // records "damaged frame".
    if (!initStrTable(table->entries, clearCode)) return false;

    CodeReader reader(stream);
    int width = minCodeSize + 1;
    unsigned int next = clearCode + 2;
    std::size_t written = 0;
    // No previous string exists at the start or after a clear code; the next code must then be a
    // root.
    bool havePrevious = false;
    unsigned int previous = 0;
    unsigned char* out = pixels.get();

    // Refuses a string longer than the room left; written never exceeds total, so the subtraction
    // cannot wrap.
    auto emit = [&](const STRING_TABLE_ENTRY& e) {
        if (e.length > total - written)  // would write past width x height
            return setError(nv::ErrorCode::BadInput, "LZW data runs past the end of the image", std::ftell(stream), -1);
        std::memcpy(out + written, e.str, e.length);
        written += e.length;
        return true;
    };

    bool ok = true;
    unsigned int code = 0;
    while (reader.read(width, code)) {
        if (code == clearCode) {
            table->freeFrom(clearCode);
            width = minCodeSize + 1;
            next = clearCode + 2;
            havePrevious = false;
            continue;
        }
        if (!havePrevious) {
            // Only a root code below the clear code may come here; the end code and undefined
            // codes at this point are invalid data.
            if (code >= endCode) {
                ok = false;
                break;
            }
            if (!emit(table->entries[code])) {
                ok = false;
                break;
            }
            previous = code;
            havePrevious = true;
            continue;
        }
        if (code == endCode) break;
        STRING_TABLE_ENTRY* entries = table->entries;
        // A defined code: its string is output, and the new entry is the previous string plus its
        // first byte.
        if (code < next && entries[code].str != nullptr) {
            if (!emit(entries[code]) || !addStrTable(entries, next, previous, entries[code].str[0])) {
                ok = false;
                break;
            }
        } else if (code == next) {
            // The code being defined: previous string plus its own first byte.
            if (!addStrTable(entries, next, previous, entries[previous].str[0]) || !emit(entries[next])) {
                ok = false;
                break;
            }
        } else {
            ok = false;
            break;
        }
        // The width grows once the newest code fills the current width: at minimum size 8,
        // defining code 511 moves reads to 10 bits. It stays at 12 after that.
        if (next + 1 == (1u << width) && width < kMaxCodeBits) ++width;
        ++next;
        previous = code;
    }
    // Taken before finish() skips the remaining sub-blocks, so a fault is reported where decoding
    // stopped.
    const long faultAt = std::ftell(stream);
    // The stream is moved past the image's data on every outcome, so the next block read starts
    // after it.
    reader.finish();
    if (!ok) {
        if (error_.code == nv::ErrorCode::None)
            setError(nv::ErrorCode::BadInput, "invalid LZW data (code " + std::to_string(code) + ")", faultAt, -1);
        return false;
    }
    if (std::ferror(stream)) return setError(nv::ErrorCode::Io, "read error", faultAt, -1);
    // Ending without an end code, or with fewer pixels than width x height, is accepted; pixels
    // never written stay 0 from calloc.
    pixelStore_ = std::move(pixels);
    f->dataBuf = pixelStore_.get();
    return true;
}

// Closes the stream before dropping memoryCopy_, which a stream from openMemory reads from.
void CGif89a::close() {
    if (ifs != nullptr) {
        std::fclose(ifs);
        ifs = nullptr;
    }
    if (opened) opened = false;
    clearFrame();
    memoryCopy_.clear();
}
