#pragma once
// Frame image utilities: conversions between nv::Image (the platform image stand-in) and ARGB
// premultiplied pixel buffers, fitting pictures to a size, bundle artwork, upright redraw of
// camera pictures and small file questions. All members are static and stateless; any thread
// may call them.
//
// Ownership: buffers come back as nv::PixelBuffer and contexts as nv::DrawingContext, both owned
// by the caller and freed automatically (RAII) — the phone code's "caller releases" contract.
// Images are nv::Image values (shared, immutable). Failure is the null buffer / null context /
// null image, never an exception. The raw-pointer ResampleByte forms keep the image core's
// buffer-replacing contract: the buffer must have been allocated the way SFDSP::Resample frees
// it (SFDSP's own allocator), and is replaced in place.
//
// Failures to make a context write one line to standard error:
// "Memory not allocated!" (size too large to allocate) or "Context not created!" (empty size or
// no picture).

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Geometry.h"
#include "engine/core/Image.h"
#include "engine/core/PixelBuffer.h"
#include "engine/frame/DrawingContext.h"

class CGifPublicClass {
public:
    // The picture's pixels drawn at (0, 0) of its own size into a cleared context: for an
    // opaque picture a byte-for-byte copy. Null buffer for a null picture.
    static nv::PixelBuffer GetARGBFromUIImage(const nv::Image& image);

    // A context of the picture's pixel size (its storage width * height * 4 bytes, zeroed).
    static nv::DrawingContext CreateARGBBitmapContext(const nv::Image& image);

    // An image holding its own copy of width x height pixels of `argb` (the size is truncated
    // to whole pixels). The caller guarantees trunc(width) * trunc(height) * 4 readable bytes;
    // null image for a null pointer or an unacceptable size.
    static nv::Image GetUIImageFromARGB(const unsigned char* argb, nv::SizeF size);
    // Same, with the byte count checked: null image when the buffer holds fewer bytes than the
    // size needs.
    static nv::Image GetUIImageFromARGB(const nv::PixelBuffer& buffer, nv::SizeF size);

    // A cleared context of trunc(width) x trunc(height) pixels.
    static nv::DrawingContext CreateContext(nv::SizeF size);

    // The picture stretched to trunc(width) x trunc(height) (aspect ratio not kept).
    static nv::Image ResizeImage(const nv::Image& image, nv::SizeF size);

    // Aspect fill and centre crop to W x H: scale d = max(W / width, H / height), the picture
    // drawn at ((W - width*d) / 2, (H - height*d) / 2, width*d, height*d).
    static nv::Image UIImageCutCenter(const nv::Image& image, nv::SizeF size);

    // The bundle resource of that file name (name with extension, no folders); null image when
    // it does not exist or is not a readable picture.
    static nv::Image GetUIImageFromFileName(std::string_view fileName);

    // Replaces *buffer with a nearest-neighbour resample (SFDSP::Resample, method 1) of the
    // new size; sizes truncated to integers.
    static void ResampleByte(unsigned char** buffer, nv::SizeF oldSize, nv::SizeF newSize);
    // Same for buffers of `bytesPerPixel` bytes a pixel (SFDSP::RampleBit).
    static void ResampleByte(unsigned char** buffer, nv::SizeF oldSize, nv::SizeF newSize,
                             int bytesPerPixel);
    // Owning form for 4-byte pixel buffers: resamples `buffer` (its own size is the old size)
    // to trunc(newSize) through SFDSP::Resample; leaves it unchanged when the new size is 0 or
    // not acceptable.
    static void ResampleByte(nv::PixelBuffer& buffer, nv::SizeF newSize);

    // Redraws a picture upright for the device orientation it was taken in: 2 turns it 180°,
    // 3 turns it 90° counter-clockwise, 4 turns it 90° clockwise (3 and 4 swap width and
    // height); any other value gives an unchanged copy. Null image for a null picture.
    static nv::Image resetImage(const nv::Image& image, int orientation);

    // Length of a text in double-byte units: each UTF-16 unit from U+4E00 to U+9FFF counts 1,
    // every other unit 0.5 (single-precision sum), rounded up. The UTF-8 form walks the UTF-16
    // units of the decoded text (a character outside the basic plane is two units); each
    // malformed UTF-8 byte counts as one replacement unit (0.5).
    static int calculateTextNumber(std::string_view utf8Text);
    static int calculateTextNumber(std::u16string_view utf16Text);

    // Whether anything (file, folder, link target) exists at the path.
    static bool isExistsFile(const std::filesystem::path& path);
    // Removes the file or folder (with its contents) at the path; false when nothing is there
    // or the removal failed.
    static bool RemoveFile(const std::filesystem::path& path);
};
