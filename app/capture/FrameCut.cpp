/*
 * Converts between Qt images and the engine's ARGB byte images, and cuts pictures into square
 * kFrameSide frames. Camera pictures are scaled and cut here with QPainter. Picture files and
 * video bursts are loaded by the engine and cut with its centre cut.
 */
#include "app/capture/FrameCut.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/ImageFile.h"
#include "engine/flow/VideoBurst.h"
#include "engine/frame/CGifPublicClass.h"

namespace nvapp::capture {

nv::Image toEngineImage(const QImage& image) {
    if (image.isNull()) return {};
    // The premultiplied format means the engine receives premultiplied colour bytes.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = argb.width(), h = argb.height();
    // The size is computed in size_t so that w * h * 4 does not overflow int on large images.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::uint8_t* out = bytes.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            // Each QRgb is split with qAlpha/qRed/qGreen/qBlue, so the byte order is A, R, G, B
            // whatever the host's endianness.
            out[4 * x] = static_cast<std::uint8_t>(qAlpha(p));
            out[4 * x + 1] = static_cast<std::uint8_t>(qRed(p));
            out[4 * x + 2] = static_cast<std::uint8_t>(qGreen(p));
            out[4 * x + 3] = static_cast<std::uint8_t>(qBlue(p));
        }
    }
    return nv::Image::fromArgb(bytes.data(), w, h);
}

QImage toQImage(const nv::Image& image) {
    if (image.isNull()) return {};
    const int w = image.width(), h = image.height();
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = image.argb() + static_cast<std::size_t>(y) * w * 4;
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        // The reverse of toEngineImage: it reads A, R, G, B bytes from rows that are w * 4 bytes
        // long and repacks them into QRgb.
        for (int x = 0; x < w; ++x) row[x] = qRgba(in[4 * x + 1], in[4 * x + 2], in[4 * x + 3], in[4 * x]);
    }
    return out;
}

QImage cutCameraFrame(const QImage& upright, bool mirror) {
    if (upright.isNull()) return {};
    QImage frame(kFrameSide, kFrameSide, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::black);
    const double w = upright.width(), h = upright.height();
    QRectF target(0, 0, kFrameSide, kFrameSide);
    if (upright.width() != kFrameSide || upright.height() != kFrameSide) {
        // A 480 x 640 picture gives s = max(0.5, 0.375) = 0.5, so it is drawn at 240 x 320 with
        // target (0, -40, 240, 320), and 40 rows are cut from the top and from the bottom.
        const double s = std::max(kFrameSide / w, kFrameSide / h);
        target = QRectF((kFrameSide - s * w) * 0.5, (kFrameSide - s * h) * 0.5, s * w, s * h);
    }
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Maps x to 240 - x, flipping the picture left to right inside the frame.
    if (mirror) painter.setTransform(QTransform(-1, 0, 0, 1, kFrameSide, 0));
    painter.drawImage(target, upright);
    return frame;
}

nv::Image cutPictureFile(const QString& path) {
    auto loaded = nv::loadImageFile(path.toStdString());
    if (!loaded) return {};
    return CGifPublicClass::UIImageCutCenter(*loaded, nv::SizeF{kFrameSide, kFrameSide});
}

std::vector<nv::Image> cutVideoFile(const QString& path, int count, double seconds) {
    auto burst = nv::flow::takeVideoBurst(path.toStdString(), count, seconds);
    // An unreadable video gives an empty vector; otherwise the frames keep burst order.
    if (!burst) return {};
    std::vector<nv::Image> frames;
    for (const nv::Image& picture : *burst)
        frames.push_back(CGifPublicClass::UIImageCutCenter(picture, nv::SizeF{kFrameSide, kFrameSide}));
    return frames;
}

}  // namespace nvapp::capture
