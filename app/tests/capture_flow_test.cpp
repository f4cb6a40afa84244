// The effect GIF from the home screen through the burst camera: the file camera plays a folder of
// photos, the automatic burst is paced by the test's scheduler, one frame is cleared on the
// selection screen, the editor reverses the order and chooses effect 5, done opens the save
// screen; the GIF in the library is the one the engine's job makes from the same frames and
// choices, and not the one it makes in capture order.

#include <gtest/gtest.h>

#include "app/capture/CameraPicVC.h"
#include "app/capture/CaptureSettings.h"
#include "app/capture/CapturedPicSetVC.h"
#include "app/capture/ToggleImageView.h"
#include "app/editor/SaveViewController.h"
#include "app/platform/CameraSource.h"
#include "app/shell/NVPZGifMakerVC.h"
#include "app/tests/EditorTestSupport.h"
#include "engine/core/FileUtil.h"
#include "engine/flow/EffectGifJob.h"

using namespace nvapp;

namespace {

constexpr int kBurst = 18;

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    auto bytes = nv::readFileBytes(file);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// Whether the kept frames read the same forwards and backwards.
bool keptFramesArePalindrome(const flow::EditSession& session) {
    const std::vector<nv::Image> kept = session.framesToEncode();
    for (std::size_t i = 0; i < kept.size() / 2; ++i)
        if (!(kept[i] == kept[kept.size() - 1 - i])) return false;
    return true;
}

// The GIF the engine's job writes for the session's frames with the given order and effect.
std::vector<std::uint8_t> jobGif(const nvtest::TestPlatform& tp, const flow::EditSession& session,
                                 nv::flow::FrameOrder order, const char* name) {
    nv::flow::EffectGifRequest request;
    request.frames = session.frames;
    request.kept = session.kept;
    request.order = order;
    request.effect = 5;
    request.delay = 15;
    request.addToLibrary = false;
    request.output = tp.dir.path().toStdString() + "/" + name + ".gif";
    const nv::AppHome other((tp.dir.path() + "/" + name + "-home").toStdString());
    EXPECT_TRUE(other.ensureLayout());
    nv::flow::SilentProgress progress;
    EXPECT_TRUE(nv::flow::runEffectGifJob(other, request, progress));
    return bytesOf(request.output);
}

}  // namespace

TEST(CaptureFlowTest, FileCameraBurstThroughSelectionAndEditorMakesTheReversedGifOfTheJob) {
    nvtest::TestPlatform tp;
    FileCameraSource camera(QStringLiteral(NUVATGIF_APP_TEST_DATA "/capture"));
    tp.p.camera = &camera;
    tp.settings.setString(QString::fromLatin1(capture::kCaptureCount), QString::number(kBurst));
    AppContext context{tp.p};
    registerAppScreens(context);
    NavigationController nav(std::make_unique<NVPZGifMakerVC>(context));
    nvapp::ManualScheduler& scheduler = tp.scheduler.manual;

    static_cast<NVPZGifMakerVC*>(nav.topViewController())->normalGif();
    auto* cam = dynamic_cast<CameraPicVC*>(nav.topViewController());
    ASSERT_NE(cam, nullptr);
    cam->view();
    scheduler.advance(0);
    ASSERT_TRUE(camera.isRunning());

    // Each permission takes the next photo the camera plays; the test's clock gives the next.
    cam->caputreStart();
    for (int i = 0; i < kBurst; ++i) {
        ASSERT_TRUE(nvtest::waitFor([&] { return cam->capturedPicCount() == i + 1 && cam->pendingCuts() == 0; }, 10000))
            << "frame " << i;
        if (i + 1 < kBurst) scheduler.advance(scheduler.pendingDueTimes().front() - scheduler.elapsed());
    }
    auto* selection = dynamic_cast<CapturedPicSetVC*>(nav.topViewController());
    ASSERT_NE(selection, nullptr);
    ASSERT_EQ(selection->imageArray().size(), static_cast<std::size_t>(kBurst));
    EXPECT_FALSE(camera.isRunning());

    selection->tiles()[1]->unSelect();
    selection->doneAction();
    auto* editor = dynamic_cast<editor::StylizeViewController*>(nav.topViewController());
    ASSERT_NE(editor, nullptr);
    scheduler.advance(0);
    editor->changeOrder(1);
    editor->selectedItem(5);
    ASSERT_TRUE(nvtest::waitFor([&] { return !editor->isProcessing(); }, 60000));
    editor->doneAction();
    ASSERT_TRUE(nvtest::waitFor([&] { return nav.topViewController()->screenName() == "SaveViewController"; }, 120000));

    const flow::EditSession& session = *editor->session();
    ASSERT_EQ(session.keptCount(), kBurst - 1);
    GifManager library(tp.p.home);
    ASSERT_EQ(library.getGifTotalNumber(), 1);
    const auto file = library.gifPath(session.libraryName.toStdString());
    const auto facts = nvtest::gifFacts(file);
    EXPECT_EQ(facts.frames, kBurst - 1);
    EXPECT_EQ(facts.width, 220);
    EXPECT_EQ(facts.height, 220);
    EXPECT_EQ(facts.delay, 15);

    const auto made = bytesOf(file);
    EXPECT_EQ(made, jobGif(tp, session, nv::flow::FrameOrder::Reverse, "reverse"));
    // The camera plays three photos in turn; unless the burst happened to read the same both
    // ways, the capture order gives another file.
    if (!keptFramesArePalindrome(session)) {
        EXPECT_NE(made, jobGif(tp, session, nv::flow::FrameOrder::Forward, "forward"));
    }
}
