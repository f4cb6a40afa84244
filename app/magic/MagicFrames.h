#pragma once
// Pure helpers of the magic screens: camera pictures to burst frames, the capture pace, turning
// views and frames by the burst's orientation, the still-frame strip's geometry and the
// editor's output size. Also whole bursts converted between QImage and the engine's nv::Image.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <vector>

#include "engine/core/Image.h"

namespace nvapp::magic {

inline constexpr int kFrameWidth = 240;
inline constexpr int kFrameHeight = 320;

// A camera picture drawn into an opaque 240 x 320 frame, scaled by max(240 / w, 320 / h) and
// centred (what overflows is cut equally at both ends); mirrored for the front camera. A
// landscape picture (wider than tall) is first turned a quarter to the left into portrait, as
// the engine's magic job turns a landscape burst; the burst then counts as shot in landscape
// (orientationOfPicture) and later screens turn it back. A null picture gives a null frame.
QImage magicFrameFromPicture(const QImage& picture, bool mirrored);

// The burst orientation a camera picture stands for where there is no orientation sensor:
// landscape right (4) for a picture wider than tall, else portrait (1).
int orientationOfPicture(const QImage& picture);

// Seconds between frames so that a burst of `count` frames spans 4 seconds.
double captureInterval(int count);

// The still frame of a burst of `count` frames.
inline int stillIndexFor(int count) { return count / 2; }

// The turn a frame view gets for a burst orientation: 4 -> +90 degrees and 0.95, 3 -> -90
// degrees and 0.95, 2 -> 180 degrees, anything else none.
QTransform orientationTransform(int orientation);
// Frames turned upright for the orientation (3 and 4 turn by a quarter, 2 by a half).
QImage uprightFrame(const QImage& frame, int orientation);
// Where a view laid out at `frame` (points) lies once turned about its centre by
// orientationTransform: for 3 and 4 a rectangle on its side, 0.95 times the size; else `frame`.
QRectF turnedRect(const QRectF& frame, int orientation);
// Maps frame pixels (a frame of `frameSize` as shot) onto a view of `viewSize` that shows the
// frame turned upright for the orientation and stretched to fill the view. Its inverse takes
// a point of the view back into the frame (painting on a turned view).
QTransform frameToView(int orientation, QSizeF frameSize, QSizeF viewSize);

// The still-frame strip's initial horizontal scroll for `count` frames and the current index.
int pickerInitialScroll(int current, int count);

// The magic editor's GIF size from the size setting and the first upright frame.
QSize magicOutputSize(float picSize, QSize firstFrame);

// Whole bursts through capture::toEngineImage / capture::toQImage.
std::vector<nv::Image> toNvImages(const std::vector<QImage>& images);
std::vector<QImage> toQImages(const std::vector<nv::Image>& images);

}  // namespace nvapp::magic
