#include "engine/gif/CNVGif.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/gif/CGif89a.h"
#include "engine/gif/CQuantizer.h"
#include "engine/gif/CxFile.h"
#include "engine/gif/CyImageGIF.h"

namespace {

constexpr float kUnreadableSide = 220.0f;

// Whole pixels of one side of the output size, or -1 when it is not a usable side.
int outputSide(float side) {
    if (!std::isfinite(side) || side < 1.0f || side > static_cast<float>(nv::kMaxImageSide)) return -1;
    return static_cast<int>(side);
}

}  // namespace

CNVGif::CNVGif() = default;

void CNVGif::Stop() {
    std::lock_guard<std::mutex> lock(m_pvCondition);
    m_bExit = true;
}

void CNVGif::sendMessage(int percent) {
    if (CGifDelegate* d = m_delegate.load()) d->finishPercent(percent);
}

nv::DrawingContext CNVGif::CreateARGBBitmapContext(const nv::Image& image) {
    return CGifPublicClass::CreateARGBBitmapContext(image);
}

nv::PixelBuffer CNVGif::GetARGBFromUIImage(const nv::Image& image) {
    return CGifPublicClass::GetARGBFromUIImage(image);
}

bool CNVGif::GifSaveUIImage(const std::vector<nv::Image>& images, const std::string& filePath, int delayTime,
                            nv::SizeF size) {
    {
        std::lock_guard<std::mutex> lock(m_pvCondition);
        m_bExit = false;
    }
    const std::size_t count = images.size();
    if (count == 0) return false;

    const int width = outputSide(size.width);
    const int height = outputSide(size.height);
    const auto indexBytes = nv::checkedBufferSize(width, height, 1);
    if (!indexBytes) {
        nv::logDebug("GIF writer: unusable output size for " + filePath);
        return false;
    }

    CxIOFile file;
    if (!file.Open(filePath.c_str(), "wb+")) {
        nv::logDebug("GIF writer: cannot create " + filePath);
        return false;
    }
    nv::logDebug("strFile=" + filePath + ",count=" + std::to_string(count));

    std::vector<unsigned char> indices(*indexBytes);
    unsigned char palette[768] = {};

    CyImageGIF encoder;
    encoder.SetDelay(delayTime);
    encoder.SetWidth(width);
    encoder.SetHeight(height);
    encoder.EncodeHeader(&file, palette);
    encoder.EncodeLoopExtension(&file);

    CQuantizer quantizer(256, 8);
    const float step = static_cast<float>(50.0 / static_cast<double>(count));
    float progress = 0.0f;

    // A stop check that finds the flag set keeps the lock until the finish below releases it.
    std::unique_lock<std::mutex> stopLock(m_pvCondition, std::defer_lock);
    auto stopRequested = [&] {
        stopLock.lock();
        if (m_bExit) return true;
        stopLock.unlock();
        return false;
    };

    bool frameFailed = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (stopRequested()) break;
        nv::Image cut = CGifPublicClass::UIImageCutCenter(images[i], size);
        if (stopRequested()) break;
        const int frameWidth = cut.isNull() ? 0 : cut.width();
        const int frameHeight = cut.isNull() ? 0 : cut.height();
        nv::PixelBuffer pixels = GetARGBFromUIImage(cut);
        cut = nv::Image();
        if (stopRequested()) break;
        // Without pixels of the output size there is nothing to map: end the file cleanly after
        // the frames already written rather than write a broken frame.
        if (pixels.isNull() || frameWidth != width || frameHeight != height) {
            nv::logDebug("GIF writer: frame " + std::to_string(i + 1) + " has no pixels; file ended early");
            frameFailed = true;
            break;
        }
        quantizer.ProcessImage2(pixels.data(), frameWidth, frameHeight);
        if (stopRequested()) break;
        quantizer.SetColorTable(palette);
        progress = progress + step;
        sendMessage(static_cast<int>(progress));
        encoder.DecreaseBpp2(8, true, 256, indices.data(), pixels.data(), palette);
        pixels = nv::PixelBuffer();
        if (stopRequested()) break;
        encoder.EncodeExtension(&file);
        if (stopRequested()) break;
        encoder.EncodeBody(&file, indices.data(), palette, true);
        progress = progress + step;
        sendMessage(static_cast<int>(progress));
    }

    // Finish: reached after the last frame, from a stop check, or after a frame failure.
    bool exitFlag;
    if (stopLock.owns_lock()) {
        exitFlag = m_bExit;
        stopLock.unlock();
    } else {
        std::lock_guard<std::mutex> lock(m_pvCondition);
        exitFlag = m_bExit;
    }
    nv::logDebug("is stop," + std::to_string(exitFlag ? 1 : 0));

    file.PutC(';');
    bool written = file.Error() == 0;
    written = file.Close() && written;
    indices.clear();
    indices.shrink_to_fit();
    if (static_cast<int>(progress) != 100) sendMessage(100);
    {
        std::lock_guard<std::mutex> lock(m_pvCondition);
        m_bExit = false;
    }
    if (!written) nv::logDebug("GIF writer: writing " + filePath + " failed");
    return written && !frameFailed;
}

nv::SizeF CNVGif::GetGifSizeWithFilePath(const std::string& filePath) const {
    const nv::SizeF unreadable{kUnreadableSide, kUnreadableSide};
    CGif89a decoder;
    if (!decoder.open(filePath.c_str(), false) || decoder.getGlobalInfo()->frames == 0) return unreadable;
    const CGif89a::FRAME* frame = decoder.getNextFrame();
    if (frame == nullptr) return unreadable;
    const nv::SizeF result{static_cast<float>(frame->imageWidth), static_cast<float>(frame->imageHeight)};
    decoder.close();
    return result;
}
