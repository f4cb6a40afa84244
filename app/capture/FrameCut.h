#pragma once
// Pictures into 240 x 240 frames: camera pictures (aspect fill, centred on the overflowing
// axis, mirrored for the front camera) and picked photos (the engine's centre cut), and the
// conversions between Qt images and the engine's ARGB images.

#include <QImage>
#include <QString>
#include <vector>

#include "engine/core/Image.h"

namespace nvapp::capture {

inline constexpr int kFrameSide = 240;

// The engine image of a Qt image (any format); null for a null image.
nv::Image toEngineImage(const QImage& image);
// The Qt image (ARGB32 premultiplied) of an engine image; null for a null image.
QImage toQImage(const nv::Image& image);

// A camera picture (already upright) cut to 240 x 240: scaled by the larger of 240 / w and
// 240 / h and centred, mirrored left to right when `mirror`. Null for a null picture.
QImage cutCameraFrame(const QImage& upright, bool mirror);

// A picture file cut to 240 x 240 by the engine's centre cut; null when it cannot be read.
nv::Image cutPictureFile(const QString& path);

// `count` frames of a video taken over `seconds` from its start (the engine's video burst), each
// cut as a picture file is; empty when the video cannot be read.
std::vector<nv::Image> cutVideoFile(const QString& path, int count, double seconds);

}  // namespace nvapp::capture
