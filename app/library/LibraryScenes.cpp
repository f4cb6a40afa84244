/*
 * Registers the library's screenshot scenes. Each scene first seeds the store with nine generated
 * GIFs and their thumbnails, then pushes the grid and loads its list at once. The edit scene sets
 * its selection just before the grab, and the detail scene taps a cell to push the detail.
 */
#include "app/library/LibraryScenes.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <functional>

#include "app/capture/FrameCut.h"
#include "app/library/GifManagerDetailVC.h"
#include "app/library/GifManagerVC.h"
#include "app/shell/AppContext.h"
#include "app/shell/Navigation.h"
#include "engine/gif/CNVGif.h"
#include "engine/store/GifManager.h"

namespace nvapp {

namespace {

constexpr int kSide = 160;
constexpr int kFrames = 8;

// A frame of demonstration GIF `k`: a ball circling over a two-colour gradient.
QImage demoFrame(int k, int frame) {
    QImage img(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, kSide, kSide);
    // The hue steps 40 degrees per GIF and the second stop sits 60 further on: GIF 2 runs from hue
    // 80 to hue 140.
    g.setColorAt(0, QColor::fromHsv((k * 40) % 360, 120, 250));
    g.setColorAt(1, QColor::fromHsv((k * 40 + 60) % 360, 180, 200));
    p.fillRect(img.rect(), g);
    // Eight positions on a circle of radius 40 around the centre; frame 2 is a quarter turn, which
    // puts the ball at (80, 120).
    const double a = 6.2831853 * frame / kFrames;
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(kSide / 2 + 40 * std::cos(a), kSide / 2 + 40 * std::sin(a)), 18, 18);
    return img;
}

void addDemoGifs(AppContext& context, int count) {
    GifManager store(context.platform.home);
    // Seeding is skipped once the library holds at least count GIFs; otherwise all count of them
    // are written.
    if (store.getGifTotalNumber() >= count) return;
    for (int k = 0; k < count; ++k) {
        const std::string name = std::to_string(1700000000 + k);
        std::vector<nv::Image> frames;
        for (int f = 0; f < kFrames; ++f) frames.push_back(capture::toEngineImage(demoFrame(k, f)));
        // A GIF that fails to save gets neither a library record nor a thumbnail.
        if (!CNVGif().SaveImages(frames, store.gifPath(name).string(), 12, nv::SizeF{kSide, kSide})) continue;
        store.addGif(name, std::chrono::system_clock::now(), kSide);
        // The thumbnail is the first frame scaled to the grid's 75-point cell side.
        demoFrame(k, 0).scaled(75, 75).save(QString::fromStdString(store.thumbnailPath(name).string()), "PNG");
    }
}

GifManagerVC* openGrid(AppContext& context, NavigationController& nav) {
    addDemoGifs(context, 9);
    auto grid = std::make_unique<GifManagerVC>(context);
    GifManagerVC* g = grid.get();
    nav.pushViewController(std::move(grid));
    // Fills the entries right away rather than waiting for a deferred load.
    g->loadData();
    return g;
}

}  // namespace

void registerLibraryScenes(ScreenshotScenes& scenes) {
    scenes.addOpening(QStringLiteral("library-grid"), [](AppContext& c, NavigationController& nav) { openGrid(c, nav); }, 300);
    // Edit mode with two cells ticked, chosen once the grid's deferred first load has run (it
    // clears the selection).
    scenes.add(QStringLiteral("library-edit"), [](SceneStage& stage) {
        GifManagerVC* g = openGrid(stage.context, stage.navigation);
        stage.beforeGrab = [g] {
            g->edit();
            // Tags 1 and 5 are the second cell of the first row and the second cell of the second
            // row.
            g->toggleImageClicked(1);
            g->toggleImageClicked(5);
        };
        stage.settleMs = 300;
        return true;
    });
    scenes.addOpening(QStringLiteral("library-detail"), [](AppContext& c, NavigationController& nav) {
        // In browse mode, tag 4 (the first cell of the second row) opens that GIF's detail.
        openGrid(c, nav)->toggleImageClicked(4);
    }, 300);
}

}  // namespace nvapp
