/*
 * Runs the engine's burst alignment on a worker and relays its progress to a panel over the
 * screen. alignBurst wraps the engine call with a delegate that turns finishPercent into job
 * progress. BurstAligner queues that call on its JobRunner, tracks the last percent, and closes
 * the panel before calling done.
 */
#include "app/magic/MagicAlignment.h"

#include <QCoreApplication>

#include "app/magic/MagicFrames.h"
#include "app/widgets/Overlays.h"
#include "engine/core/CGifDelegate.h"
#include "engine/magic/CMagicGifProcess.h"

namespace nvapp::magic {

namespace {
class ProgressDelegate final : public CGifDelegate {
public:
    explicit ProgressDelegate(nv::flow::JobProgress& progress) : progress_(progress) {}
    void finishPercent(int percent) override { progress_.report(percent, nv::flow::JobStage::Aligning); }

private:
    nv::flow::JobProgress& progress_;
};
}  // namespace

nv::Status alignBurst(const nv::AppHome& home, const std::vector<QImage>& frames, int still,
                      nv::flow::JobProgress& progress) {
    CMagicGifProcess process(home.tmp());
    ProgressDelegate delegate(progress);
    process.setDelegate(&delegate);
    auto offsets = process.MoveImagesArray(toNvImages(frames), still);
    // The delegate is a local, so it is detached before it goes out of scope.
    process.setDelegate(nullptr);
    // The offsets themselves are discarded. Only success or the engine's code and error reach the
    // caller.
    if (!offsets) return nv::Status::failure(offsets.code(), offsets.error());
    return {};
}

void BurstAligner::start(QWidget* over, const std::vector<QImage>& frames, int still, Done done) {
    // Queued alignments are dropped, so a new start replaces any still waiting.
    runner_.cancelAll();
    percent_ = 0;
    // The panel is created only once and is reused by later starts while it still exists.
    if (over && !hud_) {
        hud_ = new NVProgressHud(over, QCoreApplication::translate("MagicGifPreviewVC", "图片正在生成"));
        hud_->setProgress(0);
        hud_->hideActivity();
        hud_->hideButton();
        hud_->show();
    }
    // Frames are captured by copy, so the worker does not read the caller's vector.
    runner_.run([home = home_, frames, still](nv::flow::JobProgress& p) { return alignBurst(home, frames, still, p); },
                [this](int percent, nv::flow::JobStage) {
                    percent_ = percent;
                    if (hud_) hud_->setProgress(percent / 100.0);
                },
                [this, done = std::move(done)](const nv::Status& status) {
                    percent_ = 100;
                    if (hud_) hud_->close();
                    done(status);
                });
}

}  // namespace nvapp::magic
