// How long one stroke segment takes on the painting surface at 4x zoom: the segment stroked
// into the 240 x 320 painting and the zoomed drawing view repainted (960 x 1280 pixels).
// Goal: within 16 ms (one frame at 60 Hz).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "app/magic/DrawView.h"
#include "app/magic/MagicView.h"

static void BM_StrokeSegmentAt4x(benchmark::State& state) {
    nvapp::magic::MagicView surface;
    surface.resize(240, 320);
    auto* content = new QWidget;
    auto* draw = new nvapp::magic::DrawView(content);
    surface.setDrawView(draw);
    surface.setContentView(content);
    surface.setZoomScale(4);
    draw->setPenSize(static_cast<float>(state.range(0)));
    QImage target(draw->size(), QImage::Format_ARGB32_Premultiplied);
    double x = 20;
    draw->drawAtBeganPoint({x, 160});
    for (auto _ : state) {
        x = x > 220 ? 20 : x + 3;
        draw->drawAtMovedPoint({x, 160.0 + static_cast<int>(x) % 7});
        draw->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_StrokeSegmentAt4x)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);
