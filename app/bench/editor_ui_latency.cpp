// nuvatgif-app-ui-bench: how long the main thread goes without turning its event loop while the
// effect editor makes a GIF of 24 frames (220 x 220). A 2 ms timer on the main thread notes the
// gaps between its ticks from "done" until the save screen is on top; the report gives the
// longest gap, the 99th percentile and the time the GIF took, for a few runs. On a busy machine
// a gap also holds the time the main thread waited for a core, so the report adds the longest
// stretch of the main thread's own CPU time between two ticks (work that blocks the loop).
//
// Usage: build/app/nuvatgif-app-ui-bench [RUNS]   (offscreen; photos from samples/street)

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <any>
#include <cstdio>
#include <ctime>

#include "app/editor/EditorScreens.h"
#include "app/editor/StylizeViewController.h"
#include "app/platform/MainLoop.h"
#include "app/shell/AppContext.h"
#include "app/shell/Navigation.h"
#include "engine/flow/Pictures.h"

namespace {

class Root final : public nvapp::Screen {
public:
    QString screenName() const override { return QStringLiteral("root"); }

protected:
    QWidget* loadView() override { return new QWidget; }
};

std::vector<nv::Image> burst() {
    std::vector<std::string> sources;
    auto pictures = nv::flow::loadPicturesFrom({NUVATGIF_SAMPLES "/street"}, 24, sources);
    auto frames = pictures ? nv::flow::cutToFrames(*pictures, {240, 240}) : pictures;
    std::vector<nv::Image> out;
    while (frames && !frames->empty() && out.size() < 24) out.push_back((*frames)[out.size() % frames->size()]);
    return out;
}

// CPU time the calling thread has used, in microseconds.
qint64 threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void waitUntil(const std::function<bool()>& done) {
    while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::vector<nv::Image> frames = burst();
    if (frames.size() != 24) {
        std::fprintf(stderr, "cannot read the sample photos\n");
        return 1;
    }
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        nvapp::Platform platform;
        nvapp::QtScheduler scheduler;
        platform.scheduler = &scheduler;
        platform.home = nv::AppHome(dir.path().toStdString(), (dir.path() + "/album").toStdString());
        (void)platform.home.ensureLayout();
        nvapp::AppContext context(platform);
        nvapp::editor::registerEditorScreens(context);
        nvapp::NavigationController nav(std::make_unique<Root>());
        auto session = std::make_shared<nvapp::flow::EditSession>();
        session->setFrames(frames);
        nav.pushViewController(context.screens.stylizeEditor.make(context, {}, session));
        auto* editor = dynamic_cast<nvapp::editor::StylizeViewController*>(nav.topViewController());
        waitUntil([&] { return editor->shownTab() == 0; });

        std::vector<qint64> gaps;
        qint64 busiest = 0;
        qint64 cpuMark = threadCpuMicros();
        QElapsedTimer clock, total;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            gaps.push_back(clock.nsecsElapsed() / 1000);
            clock.restart();
            const qint64 cpu = threadCpuMicros();
            busiest = std::max(busiest, cpu - cpuMark);
            cpuMark = cpu;
        });
        clock.start();
        total.start();
        ticker.start(2);
        editor->doneAction();
        waitUntil([&] { return nav.topViewController()->screenName() == QStringLiteral("SaveViewController"); });
        ticker.stop();
        const qint64 ms = total.elapsed();
        std::sort(gaps.begin(), gaps.end());
        const double p99 = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100] / 1000.0;
        std::printf("run %d: GIF in %lld ms; main-thread gaps: max %.1f ms, p99 %.1f ms, %zu ticks; "
                    "longest main-thread CPU between ticks %.1f ms\n",
                    run + 1, static_cast<long long>(ms), gaps.empty() ? 0 : gaps.back() / 1000.0, p99, gaps.size(),
                    busiest / 1000.0);
    }
    return 0;
}
