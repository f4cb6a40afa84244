// Picture files through libjpeg-turbo and libpng directly.
//
// Why not OpenCV's imgcodecs: Debian's build links it against GDAL and some 130 further
// libraries, which alone cost about 0.4 s of dynamic linking at every start of the tool.
//
// JPEG: decoded straight into A, R, G, B (libjpeg-turbo's JCS_EXT_ARGB, default DCT and
// upsampling), then turned upright by the EXIF orientation tag (APP1) if there is one.
// PNG: every colour type and depth is expanded to 8-bit R, G, B, A with no gamma or colour
// conversion (16-bit samples keep their high byte), then premultiplied. The plainest kinds
// (8-bit, no palette, not interlaced) are read faster by PngDirect with the same result.

#include "engine/core/ImageFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

#include "engine/core/FileUtil.h"
#include "engine/core/Limits.h"
#include "engine/core/PngDirect.h"

namespace nv {

namespace {

bool looksLikePng(const std::vector<std::uint8_t>& b) {
    return b.size() >= 8 && png_sig_cmp(b.data(), 0, 8) == 0;
}

bool looksLikeJpeg(const std::vector<std::uint8_t>& b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// ---- EXIF orientation ------------------------------------------------------------------

// The Orientation tag (0x0112) of an APP1 "Exif" block; 1 (upright) when absent or malformed.
// Every offset is checked against the block's length before it is read.
int exifOrientation(const std::uint8_t* data, std::size_t size) {
    if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return 1;
    const std::uint8_t* tiff = data + 6;
    const std::size_t n = size - 6;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    auto u16 = [&](std::size_t at) -> unsigned {
        return little ? (tiff[at] | tiff[at + 1] << 8) : (tiff[at] << 8 | tiff[at + 1]);
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? (std::uint32_t(tiff[at]) | std::uint32_t(tiff[at + 1]) << 8 |
                         std::uint32_t(tiff[at + 2]) << 16 | std::uint32_t(tiff[at + 3]) << 24)
                      : (std::uint32_t(tiff[at]) << 24 | std::uint32_t(tiff[at + 1]) << 16 |
                         std::uint32_t(tiff[at + 2]) << 8 | std::uint32_t(tiff[at + 3]));
    };
    const std::uint32_t ifd = u32(4);
    if (ifd > n || n - ifd < 2) return 1;
    const unsigned entries = u16(ifd);
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t at = ifd + 2 + std::size_t(i) * 12;
        if (at + 12 > n) return 1;
        if (u16(at) == 0x0112) {
            const unsigned v = u16(at + 8);
            return (v >= 1 && v <= 8) ? static_cast<int>(v) : 1;
        }
    }
    return 1;
}

// Applies an EXIF orientation (2..8) to a 4-byte-pixel buffer, giving the upright picture.
PixelBuffer orientUpright(const PixelBuffer& in, int orientation) {
    if (orientation <= 1 || orientation > 8) return in;
    const bool swap = orientation >= 5;
    PixelBuffer out(swap ? in.height : in.width, swap ? in.width : in.height);
    if (out.isNull()) return in;
    const int W = out.width, H = out.height;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int sx = x, sy = y;  // where output (x, y) comes from in the stored picture
            switch (orientation) {
                case 2: sx = W - 1 - x; break;
                case 3: sx = W - 1 - x; sy = H - 1 - y; break;
                case 4: sy = H - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = W - 1 - x; break;
                case 7: sx = H - 1 - y; sy = W - 1 - x; break;
                case 8: sx = H - 1 - y; sy = x; break;
            }
            std::memcpy(out.pixel(x, y), in.pixel(sx, sy), 4);
        }
    return out;
}

// ---- JPEG --------------------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg's own messages never reach the terminal: an error (or, when reading, a warning such as
// "Premature end of JPEG file") is kept as the reason and ends the decoding.
void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}
void jpegSilence(j_common_ptr, int) {}
void jpegWarningIsError(j_common_ptr info, int level) {
    if (level < 0) jpegErrorExit(info);
}

// CMYK and YCCK (decoded by libjpeg to CMYK) to opaque A, R, G, B. Adobe's files store the inks
// inverted (0 = full ink), which is what libjpeg hands over when it saw the Adobe marker.
void cmykRowToArgb(const std::uint8_t* cmyk, std::uint8_t* argb, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, argb += 4) {
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        argb[0] = 255;
        for (int c = 0; c < 3; ++c) {
            const unsigned v = inverted ? cmyk[c] : 255u - cmyk[c];
            argb[c + 1] = static_cast<std::uint8_t>((v * k + 127) / 255);
        }
    }
}

// The size a reduced decode must keep: minWidth x minHeight once upright, or, when eitherWayUp,
// that size or the same turned a quarter (the long side at least the larger of the two, the
// short side at least the smaller); 0 asks for no reduction.
struct ReducedSize {
    int minWidth = 0, minHeight = 0;
    bool eitherWayUp = false;
};

// The largest libjpeg scale denominator (1, 2, 4, 8) whose decoded picture still holds `need`
// (orientations 5..8 swap the sides); 1 when none is asked. Either way up, a scale that would
// make a landscape picture square or portrait (or the reverse) is not taken either, so the
// reduced picture stands the way the full one does.
unsigned reducedDenominator(unsigned width, unsigned height, int orientation, ReducedSize need) {
    if (need.minWidth <= 0 || need.minHeight <= 0) return 1;
    if (orientation >= 5 && orientation <= 8) std::swap(width, height);
    unsigned minWidth = static_cast<unsigned>(need.minWidth), minHeight = static_cast<unsigned>(need.minHeight);
    if (need.eitherWayUp && (width >= height) != (minWidth >= minHeight)) std::swap(minWidth, minHeight);
    // libjpeg's scaled size is the size divided and rounded up.
    const auto scaled = [](unsigned side, unsigned denom) { return (side + denom - 1) / denom; };
    const auto holds = [&](unsigned denom) {
        const unsigned w = scaled(width, denom), h = scaled(height, denom);
        const bool sameWayUp = !need.eitherWayUp || ((w > h) == (width > height) && (w < h) == (width < height));
        return w >= minWidth && h >= minHeight && sameWayUp;
    };
    unsigned denom = 1;
    while (denom < 8 && holds(2 * denom)) denom *= 2;
    return denom;
}

// Decodes a JPEG into `out` (sized before any row is decoded, after the pixel limit is checked).
// With a size to keep, the picture is decoded reduced (reducedDenominator).
Status decodeJpeg(const std::vector<std::uint8_t>& bytes, const std::string& name, PixelBuffer& out,
                  int& orientation, ReducedSize need = {}) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegWarningIsError;
    std::vector<std::uint8_t> inkRow;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return Status::failure(ErrorCode::BadInput, name + ": damaged JPEG picture (" + err.message + ")");
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1) orientation = exifOrientation(m->data, m->data_length);
    Status fits = checkPicturePixels(info.image_width, info.image_height, name);
    if (fits && !checkedBufferSize(info.image_width, info.image_height))
        fits = Status::failure(ErrorCode::TooLarge, name + ": picture too large");
    if (!fits) {
        jpeg_destroy_decompress(&info);
        return fits;
    }
    const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = inks ? JCS_CMYK : JCS_EXT_ARGB;
    info.scale_num = 1;
    info.scale_denom = reducedDenominator(info.image_width, info.image_height, orientation, need);
    jpeg_start_decompress(&info);
    out = PixelBuffer(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    if (inks) inkRow.resize(std::size_t(info.output_width) * 4);
    while (info.output_scanline < info.output_height) {
        std::uint8_t* target = out.pixel(0, static_cast<int>(info.output_scanline));
        JSAMPROW row = inks ? inkRow.data() : target;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        if (inks) cmykRowToArgb(inkRow.data(), target, info.output_width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return {};
}

bool encodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& bytes) {
    jpeg_compress_struct info;
    JpegError err;
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(mem);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &mem, &memSize);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_ARGB;  // colour bytes as stored; alpha is dropped
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.argb() + std::size_t(info.next_scanline) * image.width() * 4);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    bytes.assign(mem, mem + memSize);
    std::free(mem);
    return true;
}

// ---- PNG ---------------------------------------------------------------------------------

constexpr png_alloc_size_t kMaxPngChunkBytes = 8u << 20;

// Every chunk's declared length fits in the bytes present (libpng allocates a text chunk's
// declared length before reading it: a 154-byte file claiming a 1.3 GB chunk). Empty when all
// fit, else the reason.
std::string pngChunkProblem(const std::vector<std::uint8_t>& b) {
    std::size_t at = 8;
    // A chunk whose length and type are there counts, even when its data and check sum are not:
    // libpng reads that far before it allocates.
    while (at + 8 <= b.size()) {
        const std::size_t length = std::size_t{b[at]} << 24 | std::size_t{b[at + 1]} << 16 |
                                   std::size_t{b[at + 2]} << 8 | b[at + 3];
        const std::string type(reinterpret_cast<const char*>(&b[at + 4]), 4);
        if (b.size() - at < length + 12)
            return "chunk " + type + " claims " + std::to_string(length) + " bytes, beyond the end of the file";
        if (type == "IEND") return {};
        at += 12 + length;
    }
    return {};  // a missing end is libpng's to report
}

struct PngReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t offset;
};

void pngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (length > r->bytes->size() - r->offset) png_error(png, "truncated");
    std::memcpy(data, r->bytes->data() + r->offset, length);
    r->offset += length;
}

// libpng's own messages never reach the terminal: warnings are dropped (they concern ancillary
// data such as colour profiles), an error's text becomes the reason of the failure.
void pngWarning(png_structp, png_const_charp) {}
void pngError(png_structp png, png_const_charp message) {
    if (auto* reason = static_cast<std::string*>(png_get_error_ptr(png))) *reason = message ? message : "";
    png_longjmp(png, 1);
}

Status decodePng(const std::vector<std::uint8_t>& bytes, const std::string& name, PixelBuffer& out) {
    if (std::string problem = pngChunkProblem(bytes); !problem.empty())
        return Status::failure(ErrorCode::BadInput, name + ": damaged PNG picture (" + problem + ")");
    std::string reason;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, pngError, pngWarning);
    if (!png) return Status::failure(ErrorCode::Failed, name + ": cannot start the PNG reader");
    png_infop info = png_create_info_struct(png);
    PngReader reader{&bytes, 0};
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Status::failure(ErrorCode::BadInput, name + ": damaged PNG picture (" + reason + ")");
    }
    png_set_read_fn(png, &reader, pngRead);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    // Ancillary chunks (profiles, texts) are small; a chunk claiming more is not read whole.
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    Status fits = checkPicturePixels(w, h, name);
    if (fits && !checkedBufferSize(w, h)) fits = Status::failure(ErrorCode::TooLarge, name + ": picture too large");
    if (!fits) {
        png_destroy_read_struct(&png, &info, nullptr);
        return fits;
    }
    // Expand everything to 8-bit RGBA, no gamma handling, then move alpha first.
    const bool hasAlpha =
        (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (hasAlpha) png_set_swap_alpha(png);
    else png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_error(png, "unexpected layout");
    out = PixelBuffer(static_cast<int>(w), static_cast<int>(h));
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, out.pixel(0, static_cast<int>(y)), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // Premultiply (opaque pixels stay exactly as stored).
    for (std::size_t i = 0; i < out.size(); i += 4) {
        const unsigned a = out.bytes[i];
        if (a == 255) continue;
        for (int c = 1; c <= 3; ++c) out.bytes[i + c] = premultiplyChannel(out.bytes[i + c], a);
    }
    return {};
}

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    v->insert(v->end(), data, data + length);
}
void pngFlush(png_structp) {}

struct PngRows {
    std::vector<std::uint8_t> bytes;  // packed rows
    int width = 0, height = 0, channels = 0;
};

// Straight-alpha RGBA rows (RGB when opaque) from the premultiplied picture.
PngRows straightRows(const Image& image) {
    PngRows rows;
    rows.width = image.width();
    rows.height = image.height();
    bool opaque = true;
    for (std::size_t i = 0; i < image.byteCount() && opaque; i += 4) opaque = image.argb()[i] == 255;
    rows.channels = opaque ? 3 : 4;
    rows.bytes.resize(std::size_t(rows.width) * rows.height * rows.channels);
    const std::uint8_t* src = image.argb();
    std::uint8_t* dst = rows.bytes.data();
    for (std::size_t i = 0; i < std::size_t(rows.width) * rows.height; ++i, src += 4) {
        const unsigned a = src[0];
        for (int c = 1; c <= 3; ++c) *dst++ = unpremultiplyChannel(src[c], a);
        if (!opaque) *dst++ = static_cast<std::uint8_t>(a);
    }
    return rows;
}

bool encodePngBytes(const PngRows& rows, std::vector<std::uint8_t>& bytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width), static_cast<png_uint_32>(rows.height), 8,
                 rows.channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < rows.height; ++y)
        png_write_row(png, rows.bytes.data() + std::size_t(y) * rows.width * rows.channels);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

namespace {

// A JPEG with a size to keep is decoded reduced (reducedDenominator); anything else in full.
Result<Image> decodeBytes(const std::vector<std::uint8_t>& bytes, const std::string& name, ReducedSize need) {
    using R = Result<Image>;
    if (bytes.empty()) return R::failure(ErrorCode::BadInput, name + ": empty file, not a picture");
    PixelBuffer pixels;
    if (looksLikePng(bytes)) {
        if (!decodePlainPng(bytes, pixels))
            if (Status s = decodePng(bytes, name, pixels); !s) return R::failure(s.code(), s.error());
    } else if (looksLikeJpeg(bytes)) {
        int orientation = 1;
        if (Status s = decodeJpeg(bytes, name, pixels, orientation, need); !s) return R::failure(s.code(), s.error());
        pixels = orientUpright(pixels, orientation);
    } else {
        return R::failure(ErrorCode::BadInput, name + ": not a readable picture (JPEG or PNG)");
    }
    if (pixels.isNull()) return R::failure(ErrorCode::BadInput, name + ": not a readable picture");
    return Image(std::move(pixels));
}

Result<Image> loadFile(const std::filesystem::path& path, ReducedSize need) {
    auto bytes = readFileBytes(path);
    if (!bytes) return Result<Image>::failure(bytes.error());
    return decodeBytes(*bytes, path.string(), need);
}

}  // namespace

Result<Image> decodeImageBytes(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    return decodeBytes(bytes, name, {});
}

Result<Image> loadImageFile(const std::filesystem::path& path) { return loadFile(path, {}); }

Result<Image> loadImageFileReduced(const std::filesystem::path& path, int minWidth, int minHeight) {
    return loadFile(path, {minWidth, minHeight, false});
}

Result<Image> loadImageFileReducedEitherWayUp(const std::filesystem::path& path, int minWidth, int minHeight) {
    return loadFile(path, {minWidth, minHeight, true});
}

Result<std::vector<std::uint8_t>> encodePng(const Image& image) {
    using R = Result<std::vector<std::uint8_t>>;
    if (image.isNull()) return R::failure("no picture to encode");
    std::vector<std::uint8_t> bytes;
    if (!encodePngBytes(straightRows(image), bytes)) return R::failure("cannot encode PNG");
    return bytes;
}

Status savePng(const Image& image, const std::filesystem::path& path) {
    auto bytes = encodePng(image);
    if (!bytes) return Status::failure(path.string() + ": " + bytes.error());
    return writeFileAtomic(path, *bytes);
}

Status saveJpeg(const Image& image, const std::filesystem::path& path, int quality) {
    if (image.isNull()) return Status::failure(path.string() + ": no picture to write");
    std::vector<std::uint8_t> bytes;
    if (!encodeJpeg(image, std::clamp(quality, 1, 100), bytes)) return Status::failure(path.string() + ": cannot encode JPEG");
    return writeFileAtomic(path, bytes);
}

}  // namespace nv
