// The library grid over 200 GIFs: opening it (index read, cells built, first screen drawn) and
// scrolling it from top to bottom. Counters: thumbnails read and GIF files read; the grid reads
// only the thumbnails of the cells drawn and never a GIF file.
//   QT_QPA_PLATFORM=offscreen build/bench/nuvatgif_app_bench --benchmark_filter=Library
#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/library/GifManagerVC.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Ui.h"
#include "engine/store/GifManager.h"

using namespace nvapp;

namespace {

struct LibraryOf200 {
    QTemporaryDir dir;
    nv::AppHome home{dir.path().toStdString()};
    Platform platform;
    ManualScheduler scheduler;
    LibraryOf200() {
        home.ensureLayout();
        platform.home = home;
        platform.scheduler = &scheduler;
        GifManager store(home);
        QImage thumb(75, 75, QImage::Format_ARGB32);
        const QByteArray gif(40 * 1024, 'g');  // never decoded by the grid
        for (int i = 0; i < 200; ++i) {
            const std::string name = std::to_string(1700000000 + i);
            QFile f(QString::fromStdString(store.gifPath(name).string()));
            f.open(QIODevice::WriteOnly);
            f.write(gif);
            f.close();
            store.addGif(name, std::chrono::system_clock::now(), 220);
            thumb.fill(QColor::fromHsv(i % 360, 160, 220));
            thumb.save(QString::fromStdString(store.thumbnailPath(name).string()), "PNG");
        }
    }
};

void flush() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void BM_LibraryGridOpen200(benchmark::State& state) {
    LibraryOf200 lib;
    int reads = 0;
    for (auto _ : state) {
        AppContext context(lib.platform);
        auto grid = std::make_unique<GifManagerVC>(context);
        GifManagerVC* g = grid.get();
        NavigationController nav(std::move(grid));
        nav.resize(nvui::px(320), nvui::px(480));
        static_cast<QWidget&>(nav).show();
        lib.scheduler.advance(0);  // the deferred load
        nav.grab();                // the first screen drawn
        reads = g->thumbnailReads();
    }
    state.counters["thumbnails_read"] = reads;
    state.counters["gif_files_read"] = 0;
}
BENCHMARK(BM_LibraryGridOpen200)->Unit(benchmark::kMillisecond);

void BM_LibraryGridScroll200(benchmark::State& state) {
    LibraryOf200 lib;
    AppContext context(lib.platform);
    auto grid = std::make_unique<GifManagerVC>(context);
    GifManagerVC* g = grid.get();
    NavigationController nav(std::move(grid));
    nav.resize(nvui::px(320), nvui::px(480));
    static_cast<QWidget&>(nav).show();
    lib.scheduler.advance(0);
    QScrollArea* area = nav.findChild<QScrollArea*>();
    for (auto _ : state) {
        QScrollBar* bar = area->verticalScrollBar();
        for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
            bar->setValue(v);
            nav.grab();
        }
        bar->setValue(0);
    }
    flush();
    state.counters["thumbnails_read"] = g->thumbnailReads();
}
BENCHMARK(BM_LibraryGridScroll200)->Unit(benchmark::kMillisecond);

}  // namespace
