/*
 * Static helpers for images and files. Float sizes pass through truncSide and
 * nv::checkedBufferSize before any buffer or context is made. makeContext is the one place
 * contexts are built, and it prints its failure line to standard error. The drawing helpers draw
 * into a DrawingContext and take its buffer as their result. The resampling forms hand pixels to
 * SFDSP, and resetImage turns an OpenCV view of the ARGB pixels. calculateTextNumber decodes UTF-8
 * into UTF-16 units before counting, and the file helpers use the error_code overloads of
 * std::filesystem.
 */
#include "engine/frame/CGifPublicClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <opencv2/core.hpp>

#include "engine/core/ImageFile.h"
#include "engine/core/Resources.h"
#include "engine/filters/Resample.h"
#include "engine/frame/MatConvert.h"

namespace {

// Sizes arrive as floats and are truncated to whole pixels; anything not finite or outside the
// int range becomes 0 so the size checks below reject it.
long long truncSide(float v) {
    // For example, NaN or 1e10 gives 0, and -0.5 passes and truncates to 0. 2147483648.0f, the
    // first value past the int range, is refused.
    if (!std::isfinite(v) || v <= -1.0f || v >= 2147483648.0f) return 0;
    return static_cast<long long>(v);
}

nv::DrawingContext makeContext(long long width, long long height) {
    // The sides are checked before the byte count, so an empty or negative side prints the context
    // message rather than the memory one.
    if (width <= 0 || height <= 0) {
        std::fputs("Context not created!\n", stderr);
        return nv::DrawingContext();
    }
    if (!nv::checkedBufferSize(width, height)) {
        std::fputs("Memory not allocated!\n", stderr);
        return nv::DrawingContext();
    }
    return nv::DrawingContext(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace

nv::PixelBuffer CGifPublicClass::GetARGBFromUIImage(const nv::Image& image) {
    // Drawn at its own size onto a cleared context, a picture gives back exactly its own bytes.
    if (!image.isNull()) return image.toBuffer();
    // This point is reached only for a null picture. A null context then gives back the null
    // buffer.
    nv::DrawingContext context = CreateARGBBitmapContext(image);
    if (context.isNull()) return nv::PixelBuffer();
    context.clear();
    context.drawImage(image, nv::RectF{0, 0, static_cast<float>(image.width()),
                                       static_cast<float>(image.height())});
    return context.takeBuffer();
}

nv::DrawingContext CGifPublicClass::CreateARGBBitmapContext(const nv::Image& image) {
    return makeContext(image.width(), image.height());
}

nv::Image CGifPublicClass::GetUIImageFromARGB(const unsigned char* argb, nv::SizeF size) {
    if (!argb) return nv::Image();
    const long long w = truncSide(size.width), h = truncSide(size.height);
    // A size that checkedBufferSize refuses gives the null image before any byte of argb is read.
    if (!nv::checkedBufferSize(w, h)) return nv::Image();
    return nv::Image::fromArgb(argb, static_cast<int>(w), static_cast<int>(h));
}

nv::Image CGifPublicClass::GetUIImageFromARGB(const nv::PixelBuffer& buffer, nv::SizeF size) {
    const auto need = nv::checkedBufferSize(truncSide(size.width), truncSide(size.height));
    // The call is forwarded only when buffer.size() covers the byte count computed for the
    // truncated size, so the pointer form reads within the buffer.
    if (buffer.isNull() || !need || buffer.size() < *need) return nv::Image();
    return GetUIImageFromARGB(buffer.data(), size);
}

nv::DrawingContext CGifPublicClass::CreateContext(nv::SizeF size) {
    return makeContext(truncSide(size.width), truncSide(size.height));
}

nv::Image CGifPublicClass::ResizeImage(const nv::Image& image, nv::SizeF size) {
    if (image.isNull()) return nv::Image();
    nv::DrawingContext context = CreateContext(size);
    if (context.isNull()) return nv::Image();
    context.clear();
    // The target rectangle is the whole context, so the picture is stretched on each axis
    // independently.
    context.drawImage(image, nv::RectF{0, 0, static_cast<float>(context.width()),
                                       static_cast<float>(context.height())});
    return nv::Image(context.takeBuffer());
}

nv::Image CGifPublicClass::UIImageCutCenter(const nv::Image& image, nv::SizeF size) {
    if (image.isNull()) return nv::Image();
    const float W = size.width, H = size.height;
    const float iw = static_cast<float>(image.width()), ih = static_cast<float>(image.height());
    // Already of the output size: the cut is an exact copy of the picture, which never changes.
    if (W == iw && H == ih) return image;
    nv::DrawingContext context = CreateContext(size);
    if (context.isNull()) return nv::Image();
    // Example: a 400x200 picture cut to 100x100 gives d = max(0.25, 0.5) = 0.5. It is drawn at
    // 200x100 from x = -50, so 50 columns are lost on each side.
    const float d = std::max(W / iw, H / ih);
    const float dw = iw * d, dh = ih * d;
    context.drawImage(image, nv::RectF{(W - dw) * 0.5f, (H - dh) * 0.5f, dw, dh});
    return nv::Image(context.takeBuffer());
}

nv::Image CGifPublicClass::GetUIImageFromFileName(std::string_view fileName) {
    // An empty path from resourcePath, or anything that is not a regular file, gives the null
    // image before any load is tried.
    const std::filesystem::path path = nv::resourcePath(fileName);
    if (path.empty()) return nv::Image();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nv::Image();
    auto loaded = nv::loadImageFile(path);
    return loaded ? *loaded : nv::Image();
}

void CGifPublicClass::ResampleByte(unsigned char** buffer, nv::SizeF oldSize, nv::SizeF newSize) {
    SFDSP::Resample(static_cast<int>(truncSide(newSize.width)), static_cast<int>(truncSide(newSize.height)),
                    1, buffer, static_cast<int>(truncSide(oldSize.width)),
                    static_cast<long>(truncSide(oldSize.height)));
}

void CGifPublicClass::ResampleByte(unsigned char** buffer, nv::SizeF oldSize, nv::SizeF newSize,
                                   int bytesPerPixel) {
    SFDSP::RampleBit(static_cast<int>(truncSide(newSize.width)), static_cast<int>(truncSide(newSize.height)),
                     buffer, static_cast<int>(truncSide(oldSize.width)),
                     static_cast<long>(truncSide(oldSize.height)), bytesPerPixel);
}

void CGifPublicClass::ResampleByte(nv::PixelBuffer& buffer, nv::SizeF newSize) {
    const long long w = truncSide(newSize.width), h = truncSide(newSize.height);
    const auto newBytes = nv::checkedBufferSize(w, h);
    if (buffer.isNull() || !newBytes) return;
    // When the size is unchanged there is nothing to do, and no SFDSP block is allocated.
    if (w == buffer.width && h == buffer.height) return;
    // The image core replaces blocks from its own allocator: hand it a copy in such a block.
    unsigned char* block = SFDSP::AllocBuffer(buffer.size());
    if (!block) return;
    std::memcpy(block, buffer.data(), buffer.size());
    // The pointer is kept to tell whether Resample replaced the block. If the pointer is
    // unchanged, there are no new pixels and buffer keeps its old contents.
    unsigned char* const original = block;
    SFDSP::Resample(static_cast<int>(w), static_cast<int>(h), 1, &block, buffer.width, buffer.height);
    if (block != original) {
        nv::PixelBuffer resized(static_cast<int>(w), static_cast<int>(h));
        if (!resized.isNull()) {
            // Exactly the new size's byte count is copied from the replacement block. If the
            // PixelBuffer cannot be made, buffer keeps its old pixels.
            std::memcpy(resized.data(), block, *newBytes);
            buffer = std::move(resized);
        }
    }
    // Frees whichever block is held now: the replacement, or the copy when no replacement was
    // made.
    SFDSP::FreeBuffer(block);
}

nv::Image CGifPublicClass::resetImage(const nv::Image& image, int orientation) {
    if (image.isNull()) return nv::Image();
    const cv::Mat src = nv::argbMatConstView(image);
    cv::Mat turned;
    // Orientation 1 and any unknown value fall to the default case. For 3 or 4, a 640x480 picture
    // comes back as 480x640.
    switch (orientation) {
        case 2: cv::rotate(src, turned, cv::ROTATE_180); break;
        case 3: cv::rotate(src, turned, cv::ROTATE_90_COUNTERCLOCKWISE); break;
        case 4: cv::rotate(src, turned, cv::ROTATE_90_CLOCKWISE); break;
        default: return nv::Image(image.toBuffer());
    }
    return nv::imageFromArgbMat(turned);
}

namespace {

bool isCjkUnit(char16_t unit) { return unit >= 0x4E00 && unit <= 0x9FFF; }

}  // namespace

int CGifPublicClass::calculateTextNumber(std::u16string_view text) {
    float sum = 0.0f;
    // Example: "a中b" sums to 0.5 + 1 + 0.5 = 2 and gives 2. "ab中c" sums to 2.5 and is rounded up
    // to 3.
    for (char16_t unit : text) sum += isCjkUnit(unit) ? 1.0f : 0.5f;
    return static_cast<int>(std::ceil(sum));
}

int CGifPublicClass::calculateTextNumber(std::string_view utf8) {
    // Decode UTF-8 into the UTF-16 units the text would have; a malformed byte stands for one
    // replacement character (one unit).
    std::u16string units;
    units.reserve(utf8.size());
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned lead = byteAt(i);
        int extra = 0;
        char32_t cp = 0, minimum = 0;
        if (lead < 0x80) {
            units.push_back(static_cast<char16_t>(lead));
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1; cp = lead & 0x1F; minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            // Example: the bytes E4 B8 AD start with cp = 4, then fold to 0x138 and then 0x4E2D,
            // which counts as a full unit.
            extra = 2; cp = lead & 0x0F; minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3; cp = lead & 0x07; minimum = 0x10000;
        } else {
            units.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // Every extra byte must lie inside the text, and i + extra is the index of the last one.
        bool ok = i + extra < utf8.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned b = byteAt(i + k);
            if ((b & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (b & 0x3F);
        }
        // This rejects overlong forms, values past U+10FFFF and encoded surrogates. For example,
        // C0 80 decodes to 0, which is below the minimum 0x80, and becomes U+FFFD.
        if (ok && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            units.push_back(u'\uFFFD');
            // Only the lead byte is consumed here. Each following continuation byte reaches the
            // final else branch on a later round and becomes its own U+FFFD.
            ++i;
            continue;
        }
        // Example: U+1F600 becomes 0xF600, which splits into the units D83D and DE00 and counts
        // 0.5 + 0.5.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return calculateTextNumber(std::u16string_view(units));
}

bool CGifPublicClass::isExistsFile(const std::filesystem::path& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // A lookup error lands in ec, and the path then reads as not existing.
    return std::filesystem::exists(path, ec);
}

bool CGifPublicClass::RemoveFile(const std::filesystem::path& path) {
    // This check comes first because remove_all reports no error for a missing path, and without
    // it that case would return true.
    if (!isExistsFile(path)) return false;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    return !ec;
}
