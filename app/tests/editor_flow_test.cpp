// The effect GIF from the home screen to the save screen: photos as frames, the editor (effect 5,
// reverse), done, the save screen; the GIF found in the library is the one the command-line
// path (runEffectGifJob) makes from the same frames and choices.

#include <gtest/gtest.h>

#include "app/editor/SaveViewController.h"
#include "app/shell/NVPZGifMakerVC.h"
#include "app/tests/EditorTestSupport.h"
#include "engine/core/FileUtil.h"
#include "engine/flow/EffectGifJob.h"
#include "engine/flow/Pictures.h"

using namespace nvapp;
using namespace nvapp::editor;

TEST(EditorFlowTest, HomeToEditorToSaveScreenMakesTheSameGifAsTheJob) {
    nvtest::TestPlatform tp;
    AppContext context{tp.p};
    registerAppScreens(context);
    NavigationController nav(std::make_unique<NVPZGifMakerVC>(context));

    // The photos of the sample burst as 240 x 240 frames, as the capture screens hand them on.
    const std::string street = std::string(NUVATGIF_APP_SOURCE_DIR) + "/../samples/street";
    std::vector<std::string> sources;
    auto pictures = nv::flow::loadPicturesFrom({street}, 24, sources);
    ASSERT_TRUE(pictures) << pictures.error();
    auto frames = nv::flow::cutToFrames(*pictures, {240, 240});
    ASSERT_TRUE(frames);
    auto session = std::make_shared<flow::EditSession>();
    session->setFrames(*frames);

    nav.pushViewController(context.screens.stylizeEditor.make(context, {}, session));
    auto* editor = dynamic_cast<StylizeViewController*>(nav.topViewController());
    ASSERT_NE(editor, nullptr);
    tp.scheduler.manual.advance(0);
    editor->changeOrder(1);
    editor->selectedItem(5);
    ASSERT_TRUE(nvtest::waitFor([&] { return !editor->isProcessing(); }, 60000));
    editor->doneAction();
    ASSERT_TRUE(nvtest::waitFor([&] { return nav.topViewController()->screenName() == "SaveViewController"; }, 120000));
    EXPECT_EQ(nav.stackDepth(), 3u);
    auto* save = dynamic_cast<SaveViewController*>(nav.topViewController());
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(session->libraryName, save->gifFileName());
    EXPECT_EQ(session->effectIndex, 5);
    EXPECT_EQ(session->order, flow::FrameOrder::Reverse);

    GifManager library(tp.p.home);
    ASSERT_EQ(library.getGifTotalNumber(), 1);
    const auto file = library.gifPath(*library.getGifNameIndex(0));
    const auto facts = nvtest::gifFacts(file);
    EXPECT_EQ(facts.width, 220);
    EXPECT_EQ(facts.frames, static_cast<int>(frames->size()));
    EXPECT_EQ(facts.delay, 15);
    EXPECT_FALSE(library.getSmallImage(save->gifFileName().toStdString()).isNull());

    nv::flow::EffectGifRequest request;
    request.frames = *frames;
    request.order = nv::flow::FrameOrder::Reverse;
    request.effect = 5;
    request.delay = 15;
    request.addToLibrary = false;
    request.output = tp.dir.path().toStdString() + "/reference.gif";
    const nv::AppHome other((tp.dir.path() + "/reference-home").toStdString());
    ASSERT_TRUE(other.ensureLayout());
    nv::flow::SilentProgress progress;
    ASSERT_TRUE(nv::flow::runEffectGifJob(other, request, progress));
    EXPECT_EQ(*library.getGifData(save->gifFileName().toStdString()), *nv::readFileBytes(request.output));
}
