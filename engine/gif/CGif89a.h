#pragma once
// GIF decoder, frame by frame from a stream (GIF87a and GIF89a).
//
// open() validates the whole block structure once (checkFrames) and counts the images; then
// getNextFrame() decodes the next image into one palette index per pixel (stream order,
// interlaced images are not reordered), together with the graphic control extension that
// preceded it. After the last image the stream wraps around to the first.
//
// Built for untrusted input: every length and count is checked against the bytes present,
// LZW codes against the string table, the output against width x height, and no allocation
// exceeds the frame size limit (kMaxFramePixels bytes unless set otherwise; a larger frame fails).
//
// Why it failed. open() and getNextFrame() keep their plain results (false, null); beside them
// lastError() tells what was wrong and where: an error code, a message, the byte offset in the
// file and the number of the frame concerned (0-based, -1 for the file's header and structure).
//
// A frame without a local colour table gets a copy of the global table (zeros when the file
// has none). The all-frames flag of open() is recorded only: frames are always decoded one at a
// time on request.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ErrorCode.h"

struct STRING_TABLE_ENTRY {
    unsigned int length;
    unsigned char* str;  // length + 1 bytes, the last one 0
};

class CGif89a {
public:
    // Largest image (width * height) a frame may declare by default: 16 Mpixels, e.g. 4096 x 4096.
    static constexpr std::size_t kMaxFramePixels = std::size_t{1} << 24;

    struct CONTROL {
        bool active;
        unsigned int disposalMethod;
        bool userInputFlag;
        bool trsFlag;
        std::uint16_t delayTime;
        unsigned int trsColorIndex;
    };

    struct FRAME {
        std::uint16_t imageLPos;
        std::uint16_t imageTPos;
        std::uint16_t imageWidth;
        std::uint16_t imageHeight;
        bool lFlag;
        bool interlaceFlag;
        bool sortFlag;
        unsigned int lSize;
        unsigned char* pColorTable;  // 3 * lSize bytes
        unsigned char* dataBuf;      // imageWidth * imageHeight bytes
        CONTROL ctrlExt;
    };

    struct GLOBAL_INFO {
        unsigned int frames;
        std::uint16_t scrWidth;
        std::uint16_t scrHeight;
        bool gFlag;
        unsigned int colorRes;
        bool gSort;
        unsigned int gSize;
        unsigned int BKColorIdx;
        unsigned int pixelAspectRatio;
        unsigned char* gColorTable;
    };

    CGif89a();
    ~CGif89a();
    CGif89a(const CGif89a&) = delete;
    CGif89a& operator=(const CGif89a&) = delete;

    // Opens and validates a file; false for a missing/unreadable file, a wrong signature or
    // version (above "89a"), or a block structure that does not hold.
    bool open(const char* fileName, bool allFrames);
    // The same over bytes in memory (copied; the caller's buffer may go away).
    bool openMemory(const unsigned char* data, std::size_t size);
    const GLOBAL_INFO* getGlobalInfo() const { return &gInfo; }
    // Lowers (or raises) the frame size limit for later getNextFrame calls. The default is the
    // smaller of kMaxFramePixels and the process's picture pixel limit (engine/core/Limits.h).
    void setMaxFramePixels(std::size_t pixels) { maxFramePixels_ = pixels; }
    // The next image, or null when it is damaged. Valid until the next call or close().
    FRAME* getNextFrame();
    void close();

    // Why the last open() or getNextFrame() failed (code None after a success).
    struct DecodeError {
        nv::ErrorCode code = nv::ErrorCode::None;
        std::string message;  // e.g. "LZW minimum code size 12 (2 to 8 allowed)"
        long offset = -1;     // byte offset in the file where the fault was found, -1 unknown
        int frame = -1;       // 0-based frame number, -1 for the header and block structure
        // "frame 1 at byte 812: LZW minimum code size 12 (2 to 8 allowed)"
        std::string describe() const;
    };
    const DecodeError& lastError() const { return error_; }

private:
    bool openStream(std::FILE* stream, bool allFrames);
    unsigned int checkFrames(std::FILE* stream);
    bool extractData(FRAME* f, std::FILE* stream);
    static bool initStrTable(STRING_TABLE_ENTRY* strTable, unsigned int rootSize);
    static bool addStrTable(STRING_TABLE_ENTRY* strTable, unsigned int addIdx, unsigned int idx,
                            unsigned char c);
    void clearFrame();
    bool setError(nv::ErrorCode code, std::string message, long offset, int frame);

    std::FILE* ifs = nullptr;
    char version[4] = {0, 0, 0, 0};
    bool opened = false;
    bool allFramesFlag = false;
    unsigned char gColorTable[768] = {};
    long dataStart = 0;
    GLOBAL_INFO gInfo{};
    FRAME curFrame{};
    CONTROL ctrlExt{};

    std::size_t maxFramePixels_;
    DecodeError error_;
    int nextFrameNumber_ = 0;  // frame number of the next getNextFrame() call
    std::vector<unsigned char> memoryCopy_;  // backing bytes of openMemory
    std::vector<unsigned char> colorTable_;  // storage behind curFrame.pColorTable
    struct FreeBytes {
        void operator()(unsigned char* p) const;
    };
    std::unique_ptr<unsigned char, FreeBytes> pixelStore_;  // storage behind curFrame.dataBuf
};
