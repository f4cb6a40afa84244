// The direct enlarged draw of the zoom burst against the drawing context it replaces: the same
// bytes for every size and factor, translucent pixels and colours above their alpha included.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/effects/EnlargedDraw.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/frame/DrawingContext.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The draw through a fresh drawing context, as the effect did it.
Bytes throughContext(const Bytes& source, int width, int height, double factor) {
    const nv::SizeF size{static_cast<float>(width), static_cast<float>(height)};
    const nv::Image image = CGifPublicClass::GetUIImageFromARGB(source.data(), size);
    nv::DrawingContext context = CGifPublicClass::CreateContext(size);
    const double zw = factor * width, zh = factor * height;
    context.drawImage(image, nv::RectF{static_cast<float>((width - zw) * 0.5), static_cast<float>((height - zh) * 0.5),
                                       static_cast<float>(zw), static_cast<float>(zh)});
    return Bytes(context.data(), context.data() + source.size());
}

// Random bytes; in the mixed kind alpha is 0, 255 or anything, and colours ignore it (the zoom
// blur's output is not kept premultiplied).
Bytes randomFrame(int width, int height, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < b.size(); i += 4) {
        const unsigned kind = rng() % 4;
        b[i] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<unsigned char>(rng());
        for (int c = 1; c <= 3; ++c) b[i + c] = static_cast<unsigned char>(rng());
    }
    return b;
}

// A smooth picture (gradients), where rounding rather than clamping decides most bytes.
Bytes smoothFrame(int width, int height) {
    Bytes b(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = b.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = 255;
            p[1] = static_cast<unsigned char>(x * 255 / std::max(1, width - 1));
            p[2] = static_cast<unsigned char>(y * 255 / std::max(1, height - 1));
            p[3] = static_cast<unsigned char>((x + y) % 256);
        }
    return b;
}

TEST(EnlargedDraw, SameBytesAsTheDrawingContext) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1, 1},   {2, 3},   {3, 3},     {4, 4},     {5, 17},  {17, 5},
                          {64, 64}, {97, 61}, {240, 240}, {300, 180}, {13, 200}};
    unsigned seed = 1;
    for (const double factor : {1.3, 2.0, 1.05, 7.5}) {
        for (const Size s : sizes) {
            for (const Bytes& source : {randomFrame(s.w, s.h, seed++), smoothFrame(s.w, s.h)}) {
                Bytes direct(source.size(), 77);
                ASSERT_TRUE(nv::effects::detail::drawEnlargedCentred(source.data(), s.w, s.h, factor, direct.data()));
                ASSERT_EQ(direct, throughContext(source, s.w, s.h, factor))
                    << s.w << "x" << s.h << " factor " << factor;
            }
        }
    }
}

TEST(EnlargedDraw, RefusesWhatIsNotAnEnlargement) {
    const Bytes source = smoothFrame(8, 8);
    Bytes out(source.size(), 77);
    for (const double factor : {1.0, 0.5, -2.0, 9.0}) {
        EXPECT_FALSE(nv::effects::detail::drawEnlargedCentred(source.data(), 8, 8, factor, out.data())) << factor;
    }
    EXPECT_FALSE(nv::effects::detail::drawEnlargedCentred(nullptr, 8, 8, 1.3, out.data()));
    EXPECT_FALSE(nv::effects::detail::drawEnlargedCentred(source.data(), 0, 8, 1.3, out.data()));
    EXPECT_EQ(out, Bytes(source.size(), 77));  // untouched
}

}  // namespace
