/*
 * Converts camera pictures into 240 x 320 burst frames and provides the orientation arithmetic
 * that the views share. quarterTurns maps a burst orientation to quarter turns: 4 is +1, 3 is -1
 * and 2 is 2. uprightFrame and frameToView rotate by it, and orientationTransform turns views with
 * its own matching table. The remaining helpers compute capture pace, strip scroll and output
 * size.
 */
#include "app/magic/MagicFrames.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "app/capture/FrameCut.h"

namespace nvapp::magic {

namespace {

// The portrait picture drawn into the frame, scaled and centred.
QImage cutToFrame(const QImage& picture, bool mirrored) {
    QImage frame(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter p(&frame);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The larger ratio fills the frame. For example, a 480 x 480 picture gives max(0.5, 0.667) =
    // 0.667, so it becomes 320 x 320 and is drawn at x = -40, losing 40 pixels on each side.
    const double scale = std::max(double(kFrameWidth) / picture.width(), double(kFrameHeight) / picture.height());
    const QSizeF scaled(picture.width() * scale, picture.height() * scale);
    const QRectF target((kFrameWidth - scaled.width()) / 2, (kFrameHeight - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    if (mirrored) {
        // x is drawn at s - x: a flip about the scaled picture's own width.
        p.translate(target.left() + scaled.width(), 0);
        p.scale(-1, 1);
        p.drawImage(QRectF(0, target.top(), scaled.width(), scaled.height()), picture);
    } else {
        p.drawImage(target, picture);
    }
    return frame;
}

int quarterTurns(int orientation) {
    switch (orientation) {
    case 4: return 1;
    case 3: return -1;
    case 2: return 2;
    default: return 0;
    }
}

}  // namespace

QImage magicFrameFromPicture(const QImage& picture, bool mirrored) {
    if (picture.isNull()) return {};
    if (orientationOfPicture(picture) == 1) return cutToFrame(picture, mirrored);
    // Mirrored while still landscape, so that the mirror runs left to right once turned back.
    const QImage landscape = mirrored ? picture.mirrored(true, false) : picture;
    // Rotating by -90 turns a landscape picture into portrait before the cut. A portrait picture
    // would already have returned above.
    return cutToFrame(landscape.transformed(QTransform().rotate(-90)), false);
}

int orientationOfPicture(const QImage& picture) { return picture.width() > picture.height() ? 4 : 1; }

// For example, 5 frames give 1.0 second. A single frame, or none, gives 4.0 so there is no
// division by zero.
double captureInterval(int count) { return count > 1 ? 4.0 / (count - 1) : 4.0; }

QTransform orientationTransform(int orientation) {
    QTransform t;
    if (orientation == 4) t.rotate(90).scale(0.95, 0.95);
    else if (orientation == 3) t.rotate(-90).scale(0.95, 0.95);
    else if (orientation == 2) t.rotate(180);
    return t;
}

QImage uprightFrame(const QImage& frame, int orientation) {
    const int turns = quarterTurns(orientation);
    // Orientation 4 turns by +90 degrees and 3 by -90 degrees. For example, a 240 x 320 frame at
    // orientation 4 comes out 320 x 240.
    return turns == 0 ? frame : frame.transformed(QTransform().rotate(90.0 * turns));
}

QRectF turnedRect(const QRectF& frame, int orientation) {
    // Centring at the origin makes the turn happen about the view's centre. For example, 100 x 200
    // at orientation 4 becomes about 190 x 95, with the same centre.
    const QRectF centred(-frame.width() / 2, -frame.height() / 2, frame.width(), frame.height());
    return orientationTransform(orientation).mapRect(centred).translated(frame.center());
}

QTransform frameToView(int orientation, QSizeF frameSize, QSizeF viewSize) {
    const int turns = quarterTurns(orientation);
    const bool sideways = turns % 2 != 0;
    // Scale in the frame's own axes, so that once turned the frame covers the view.
    const double sx = (sideways ? viewSize.height() : viewSize.width()) / frameSize.width();
    const double sy = (sideways ? viewSize.width() : viewSize.height()) / frameSize.height();
    QTransform t;
    t.translate(viewSize.width() / 2, viewSize.height() / 2);
    t.rotate(90.0 * turns);
    t.scale(sx, sy);
    t.translate(-frameSize.width() / 2, -frameSize.height() / 2);
    return t;
}

int pickerInitialScroll(int current, int count) {
    // Cells are counted as 50 wide. For example, current 9 of 10 gives 771 > 505, so the scroll is
    // 185. Current 2 of 10 gives 101 - 160 < 0, so the scroll is 101.
    if (50 * current + 321 > 50 * count + 5) return std::max(0, 50 * count - 315);
    const int centred = 50 * current + 1 - 160;
    return centred > 0 ? centred : 50 * current + 1;
}

QSize magicOutputSize(float picSize, QSize firstFrame) {
    // Only the exact value 150 selects the small size. Any other setting gives 180 x 240,
    // transposed to 240 x 180 for a first frame wider than tall.
    const bool small = picSize == 150;
    const QSize portrait = small ? QSize(150, 200) : QSize(180, 240);
    return firstFrame.width() > firstFrame.height() ? portrait.transposed() : portrait;
}

std::vector<nv::Image> toNvImages(const std::vector<QImage>& images) {
    std::vector<nv::Image> out;
    out.reserve(images.size());
    for (const QImage& i : images) out.push_back(capture::toEngineImage(i));
    return out;
}

std::vector<QImage> toQImages(const std::vector<nv::Image>& images) {
    std::vector<QImage> out;
    out.reserve(images.size());
    for (const nv::Image& i : images) out.push_back(capture::toQImage(i));
    return out;
}

}  // namespace nvapp::magic
