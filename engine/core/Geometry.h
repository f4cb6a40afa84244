#pragma once
// Sizes and rectangles in the floating-point units the drawing operations take (points at
// scale 1, so one unit is one pixel).

namespace nv {

struct SizeF {
    float width = 0;
    float height = 0;
};

struct RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

}  // namespace nv
