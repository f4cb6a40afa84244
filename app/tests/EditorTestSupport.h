#pragma once
// Shared pieces of the editor and save-screen tests: synthetic frames, an app context with the
// editor screens on a navigation stack, GIF facts read back with the decoder, and the controls
// of a view as screen readers see them.

#include <QAccessible>
#include <QWidget>
#include <any>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "app/editor/EditorScreens.h"
#include "app/editor/StylizeViewController.h"
#include "app/flow/EditSession.h"
#include "app/shell/AppContext.h"
#include "app/shell/Navigation.h"
#include "app/tests/LoopbackHttpServer.h"
#include "app/tests/TestPlatform.h"
#include "engine/gif/CGif89a.h"
#include "engine/store/GifManager.h"

namespace nvtest {

// n different 240 x 240 opaque frames (gradients whose hue moves with the frame number).
inline std::vector<nv::Image> syntheticFrames(int n, int side = 240) {
    std::vector<nv::Image> out;
    for (int k = 0; k < n; ++k) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                std::uint8_t* p = &px[(static_cast<std::size_t>(y) * side + x) * 4];
                p[0] = 255;
                p[1] = static_cast<std::uint8_t>((x + 37 * k) & 255);
                p[2] = static_cast<std::uint8_t>((y * 2 + 11 * k) & 255);
                p[3] = static_cast<std::uint8_t>((x + y + 90 * k) & 255);
            }
        out.push_back(nv::Image::fromArgb(px.data(), side, side));
    }
    return out;
}

class BlankScreen final : public nvapp::Screen {
public:
    QString screenName() const override { return QStringLiteral("NVPZGifMakerVC"); }

protected:
    QWidget* loadView() override { return new QWidget; }
};

struct GifFacts {
    int width = 0, height = 0, frames = 0, delay = -1;
};

inline GifFacts gifFacts(const std::filesystem::path& file) {
    GifFacts f;
    CGif89a gif;
    if (!gif.open(file.c_str(), true)) return f;
    f.width = gif.getGlobalInfo()->scrWidth;
    f.height = gif.getGlobalInfo()->scrHeight;
    f.frames = static_cast<int>(gif.getGlobalInfo()->frames);
    if (auto* frame = gif.getNextFrame()) f.delay = frame->ctrlExt.delayTime;
    return f;
}

// Description -> name of every widget under `root` that screen readers are told about.
inline std::map<QString, QString> accessibleControls(QWidget* root) {
    std::map<QString, QString> out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a) continue;
        const QString description = a->text(QAccessible::Description);
        if (!description.isEmpty()) out[description] = a->text(QAccessible::Name);
    }
    return out;
}

// The editor screens over a test platform, on a stack whose root is a blank home screen.
struct EditorHarness {
    EditorHarness() {
        nvapp::editor::registerEditorScreens(context);
        nav = std::make_unique<nvapp::NavigationController>(std::make_unique<BlankScreen>());
    }
    nvapp::flow::EditSessionPtr sessionWith(int frames) {
        auto s = std::make_shared<nvapp::flow::EditSession>();
        s->setFrames(syntheticFrames(frames));
        return s;
    }
    // Opens the editor through its opener as the capture flow does and runs its opening steps.
    nvapp::editor::StylizeViewController* openEditor(int frames) {
        nav->pushViewController(context.screens.stylizeEditor.make(context, {}, sessionWith(frames)));
        auto* e = dynamic_cast<nvapp::editor::StylizeViewController*>(nav->topViewController());
        scheduler().advance(0);
        return e;
    }
    nvapp::ManualScheduler& scheduler() { return tp.scheduler.manual; }
    // A catalogue choice, processed on the editor's job runner; returns once it is applied.
    void choose(nvapp::editor::StylizeViewController* e, int index) {
        e->selectedItem(index);
        EXPECT_TRUE(waitFor([&] { return !e->isProcessing(); }, 60000));
    }
    QString topName() const { return nav->topViewController()->screenName(); }
    bool waitForTop(const QString& name, int ms = 60000) {
        return waitFor([&] { return topName() == name; }, ms);
    }
    int clicks(const QString& code) const { return context.clicks.loadCounts().value(code).toInt(); }
    GifManager library() const { return GifManager(tp.p.home); }
    std::vector<std::filesystem::path> gifFiles() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(tp.p.home.gifLibrary()))
            if (e.path().extension() == ".gif") out.push_back(e.path());
        return out;
    }

    TestPlatform tp;
    nvapp::AppContext context{tp.p};
    std::unique_ptr<nvapp::NavigationController> nav;
};

}  // namespace nvtest
