#pragma once
// The frame drawn enlarged about its centre into a frame of its own size, computed directly
// instead of through a drawing context.
//
// DrawingContext::drawImage draws an enlarged picture with OpenCV's bicubic affine warp (fixed
// point: source positions in 1/32 pixel, a table of 32 x 32 sets of 4 x 4 weights in 1/32768,
// edge pixels repeated), then keeps every colour byte at or below its alpha, then composites the
// result over the context. Drawn into a fresh (all-zero) context that covers the whole frame,
// the composite is a copy. drawEnlargedCentred computes the same pixels, byte for byte, without
// the context, the picture copies and the general warp's per-block bookkeeping.

namespace nv::effects::detail {

// Writes to `out` (width x height pixels, 4 bytes each, not overlapping `source`) what a fresh
// width x height context holds after drawImage of `source` (same size) into the rectangle of
// size factor x width by factor x height centred on the frame, with the rectangle's numbers
// worked out as the zoom-burst effect works them out (in double, stored as float). factor must
// be above 1 and at most 8; otherwise, and for a bad size or null pointer, returns false and
// leaves `out` alone.
bool drawEnlargedCentred(const unsigned char* source, int width, int height, double factor, unsigned char* out);

}  // namespace nv::effects::detail
