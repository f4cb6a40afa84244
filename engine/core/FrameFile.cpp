/*
 * Writes and reads the raw frame format: an 8-byte header of little-endian width and height,
 * followed by the pixel block. Writes go to a sibling temporary that is renamed over the target
 * only after every byte and the close succeed, and is removed otherwise. Reads check the header,
 * the optional expected size and the exact file length before filling the buffer.
 */
#include "engine/core/FrameFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "engine/core/ByteOrder.h"
#include "engine/core/FileUtil.h"

namespace nv {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

nv::Status writeFrameFile(const fs::path& path, const nv::PixelBuffer& pixels) {
    if (pixels.isNull())
        return nv::Status::failure(nv::ErrorCode::InvalidArgument, path.string() + ": no pixels to write");
    return writeFrameFile(path, pixels.width, pixels.height, pixels.data());
}

nv::Status writeFrameFile(const fs::path& path, int width, int height, const std::uint8_t* argb) {
    // checkedBufferSize is empty for sizes it does not accept, so a null pointer and a bad size
    // share one failure.
    const auto bytes = nv::checkedBufferSize(width, height);
    if (!argb || !bytes)
        return nv::Status::failure(nv::ErrorCode::InvalidArgument, path.string() + ": no pixels to write");
    std::uint8_t header[kFrameFileHeaderBytes];
    nv::writeLe32(header, width);
    nv::writeLe32(header + 4, height);
    // Scratch files: no fsync, but never a partial file under the final name.
    const fs::path tmp = nv::siblingTempPath(path);
    bool ok = false;
    int writeError = 0;
    {
        File f(std::fopen(tmp.c_str(), "wb"));
        if (!f) {
            const int error = errno;
            return nv::ioFailure(path.string(), "cannot create", error);
        }
        // errno is cleared so that a short fwrite that sets no errno is reported as EIO rather
        // than with a stale reason.
        errno = 0;
        ok = std::fwrite(header, 1, sizeof header, f.get()) == sizeof header &&
             std::fwrite(argb, 1, *bytes, f.get()) == *bytes;
        if (!ok) writeError = errno != 0 ? errno : EIO;
        errno = 0;
        // fclose flushes buffered data, so its failure also counts as a write failure; release
        // hands the FILE to fclose so the File does not close it again.
        if (std::fclose(f.release()) != 0 && ok) {
            ok = false;
            writeError = errno != 0 ? errno : EIO;
        }
    }
    std::error_code ec;
    if (ok) fs::rename(tmp, path, ec);
    if (!ok || ec) {
        // The reason is taken before remove reuses ec: the rename's error when the writes
        // succeeded, otherwise the saved write error.
        const int reason = ok ? ec.value() : writeError;
        fs::remove(tmp, ec);
        return nv::ioFailure(path.string(), "cannot write", reason);
    }
    return {};
}

nv::Result<nv::PixelBuffer> readFrameFile(const fs::path& path, int expectedWidth, int expectedHeight) {
    using R = nv::Result<nv::PixelBuffer>;
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        const int error = errno;
        if (error == ENOENT) return R::failure(nv::ErrorCode::NotFound, path.string() + ": no such file");
        return R::failure(nv::ioFailure(path.string(), "cannot open", error));
    }
    std::uint8_t header[kFrameFileHeaderBytes];
    if (std::fread(header, 1, sizeof header, f.get()) != sizeof header)
        return R::failure(nv::ErrorCode::BadInput, path.string() + ": truncated header");
    const std::int32_t w = nv::readLe32(header), h = nv::readLe32(header + 4);
    const auto bytes = nv::checkedBufferSize(w, h);
    if (!bytes) return R::failure(nv::ErrorCode::BadInput, path.string() + ": bad frame size in header");
    // Zero for both expected values skips this check; a 100x80 frame against an expected 100x60
    // fails.
    if ((expectedWidth != 0 || expectedHeight != 0) && (w != expectedWidth || h != expectedHeight))
        return R::failure(nv::ErrorCode::BadInput, path.string() + ": frame size differs from the still frame's");
    std::error_code ec;
    const auto fileSize = fs::file_size(path, ec);
    // A 2x2 frame must be exactly 8 + 16 = 24 bytes long; anything longer or shorter is rejected
    // before any pixels are read.
    if (ec || fileSize != kFrameFileHeaderBytes + *bytes)
        return R::failure(nv::ErrorCode::BadInput, path.string() + ": file length does not match its header");
    // Read through a small buffer and append, so the large pixel block is written once (no
    // zero-filling pass before the read).
    nv::PixelBuffer out;
    out.width = w;
    out.height = h;
    out.bytes.reserve(*bytes);
    std::uint8_t chunk[32 * 1024];
    while (out.bytes.size() < *bytes) {
        const std::size_t want = std::min(sizeof chunk, *bytes - out.bytes.size());
        const std::size_t got = std::fread(chunk, 1, want, f.get());
        // A zero-byte read, whether from a read error or a file that shrank after its length was
        // checked, is reported as truncated pixels.
        if (got == 0) return R::failure(nv::ErrorCode::BadInput, path.string() + ": truncated pixels");
        out.bytes.insert(out.bytes.end(), chunk, chunk + got);
    }
    return out;
}

}  // namespace nv
