#pragma once
// Aligning a burst to its still frame on a screen's job runner, with the progress panel. The
// aligned frames land in the app home's temporary folder, where compositing reads them.

#include <QImage>
#include <QPointer>
#include <functional>
#include <vector>

#include "app/flow/JobRunner.h"
#include "engine/core/AppHome.h"
#include "engine/core/Result.h"
#include "engine/flow/JobProgress.h"

class QWidget;

namespace nvapp {
class NVProgressHud;
}

namespace nvapp::magic {

// Runs CMagicGifProcess::MoveImagesArray over the frames, reporting its finishPercent as
// progress. Blocks; for the worker.
nv::Status alignBurst(const nv::AppHome& home, const std::vector<QImage>& frames, int still,
                      nv::flow::JobProgress& progress);

// One alignment at a time for a screen: shows the panel titled "图片正在生成" (when the screen
// has a view), cancels what is still queued, aligns, hides the panel and reports the outcome.
class BurstAligner {
public:
    using Done = std::function<void(const nv::Status&)>;
    // `receiver` is the screen that owns the aligner: results are delivered in its context.
    BurstAligner(const nv::AppHome& home, QObject* receiver) : home_(home), runner_(receiver, QStringLiteral("magic-align")) {}
    void start(QWidget* over, const std::vector<QImage>& frames, int still, Done done);
    int lastPercent() const { return percent_; }
    bool isRunning() const { return runner_.pendingJobs() > 0; }
    flow::JobRunner& runner() { return runner_; }

private:
    nv::AppHome home_;
    flow::JobRunner runner_;
    QPointer<NVProgressHud> hud_;
    int percent_ = 0;
};

}  // namespace nvapp::magic
