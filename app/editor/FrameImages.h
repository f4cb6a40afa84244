#pragma once
// Engine frames (ARGB premultiplied bytes) as Qt images for drawing.

#include <QImage>

#include "engine/core/Image.h"

namespace nvapp::editor {

// A copy of the frame as a premultiplied 32-bit Qt image; null for a null frame.
QImage qimageFromFrame(const nv::Image& frame);

}  // namespace nvapp::editor
