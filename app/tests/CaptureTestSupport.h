#pragma once
// A platform of doubles for the capture screens: a camera and a scheduler driven by the test,
// a preset photo picker, recorded alerts, settings in memory, counters in a temporary home;
// and a navigation stack whose root is a plain screen, so the capture screens can be pushed.

#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/capture/CameraPicVC.h"
#include "app/shell/AppContext.h"
#include "app/shell/Navigation.h"
#include "app/tests/LoopbackHttpServer.h"

namespace nvtest {

class RootScreen final : public nvapp::Screen {
public:
    QString screenName() const override { return QStringLiteral("Root"); }

protected:
    QWidget* loadView() override { return new QLabel(QStringLiteral("root")); }
};

struct CaptureRig {
    CaptureRig() {
        p.home = nv::AppHome(dir.path().toStdString(), (dir.path() + "/album").toStdString());
        p.home.ensureLayout();
        p.settings = &settings;
        p.scheduler = &scheduler;
        p.notifications = &notifications;
        p.alerts = &alerts;
        p.camera = &camera;
        p.photoPicker = &picker;
        context = std::make_unique<nvapp::AppContext>(p);
        navigation = std::make_unique<nvapp::NavigationController>(std::make_unique<RootScreen>());
    }
    ~CaptureRig() {
        navigation.reset();
        // Screens the stack retired are deleted later; they go while the platform they use lives.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        context.reset();
    }

    // Pushes a camera screen, loads its view and lets the camera start.
    nvapp::CameraPicVC& pushCamera() {
        auto screen = std::make_unique<nvapp::CameraPicVC>(*context);
        auto* vc = screen.get();
        navigation->pushViewController(std::move(screen));
        vc->view();
        scheduler.advance(0);
        return *vc;
    }

    // Waits (processing events) until `done` holds, for at most five seconds.
    static bool waitFor(const std::function<bool()>& done) {
        nvtest::waitFor(done);
        QCoreApplication::processEvents();
        return done();
    }

    // Offers one camera picture and waits until its cut (if any) has arrived.
    void shoot(nvapp::CameraPicVC& vc, const QImage& picture) {
        ms += 100;
        camera.deliver(picture, ms);
        waitFor([&] { return vc.pendingCuts() == 0; });
    }

    int clicks(const QString& code) const { return context->clicks.loadCounts().value(code).toInt(); }
    nvapp::Screen* top() const { return navigation->topViewController(); }

    QTemporaryDir dir;
    nvapp::MemorySettingsStore settings;
    nvapp::ManualScheduler scheduler;
    nvapp::NotificationCenter notifications;
    nvapp::RecordingAlertPresenter alerts;
    nvapp::ManualCameraSource camera;
    nvapp::PresetPhotoPicker picker;
    nvapp::Platform p;
    std::unique_ptr<nvapp::AppContext> context;
    std::unique_ptr<nvapp::NavigationController> navigation;
    qint64 ms = 0;
};

inline QImage solidPicture(int w, int h, QColor color) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(color);
    return img;
}

}  // namespace nvtest
