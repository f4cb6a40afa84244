// nuvatgif-app: the NuvatGIF desktop application.
//
//   nuvatgif-app [--home DIR] [--screen-height 480|568] [--zoom Z]
//   nuvatgif-app --screenshot FILE    render the home screen to a PNG and exit
//   nuvatgif-app --icon FILE          write the application icon (256 x 256 PNG) and exit

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/platform/Platform.h"
#include "app/platform/SingleInstance.h"
#include "app/shell/AppContext.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Navigation.h"
#include "app/widgets/Art.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/Ui.h"
#include "engine/core/AppHome.h"
#include "engine/core/Memory.h"

int main(int argc, char** argv) {
    nv::keepLargeBuffersOnHeap();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("NuvatGIF"));
    QApplication::setApplicationVersion(QStringLiteral(NUVATGIF_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("nuvatgif"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("NuvatGIF: turn a burst of photos into a looping GIF."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption homeOpt(QStringLiteral("home"), QStringLiteral("Use DIR as the app home."), QStringLiteral("DIR"));
    QCommandLineOption shotOpt(QStringLiteral("screenshot"), QStringLiteral("Render the home screen to FILE (PNG) and exit."),
                               QStringLiteral("FILE"));
    QCommandLineOption iconOpt(QStringLiteral("icon"), QStringLiteral("Write the application icon to FILE (PNG) and exit."),
                               QStringLiteral("FILE"));
    QCommandLineOption heightOpt(QStringLiteral("screen-height"), QStringLiteral("Screen height in points: 480 or 568."),
                                 QStringLiteral("POINTS"));
    QCommandLineOption zoomOpt(QStringLiteral("zoom"), QStringLiteral("Pixels per point (1 to 4)."), QStringLiteral("Z"));
    parser.addOptions({homeOpt, shotOpt, iconOpt, heightOpt, zoomOpt});
    parser.process(app);

    if (parser.isSet(iconOpt)) {
        if (!nvart::appIconImage(256).save(parser.value(iconOpt), "PNG")) {
            std::fprintf(stderr, "%s: cannot write the icon\n", qPrintable(parser.value(iconOpt)));
            return 1;
        }
        return 0;
    }

    nv::AppHome home = nv::AppHome::resolve(parser.value(homeOpt).toStdString());
    if (auto s = home.ensureLayout(); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.error().c_str());
        return 1;
    }

    // One instance per home: a second start raises the running window and ends here.
    nvapp::SingleInstance instance(home.root());
    std::function<void()> raiseWindow;
    if (!parser.isSet(shotOpt) &&
        instance.claim([&] { if (raiseWindow) raiseWindow(); }) == nvapp::SingleInstance::Claim::HandedOver)
        return 0;

    nvapp::PlatformServices services(home);
    nvapp::Platform& platform = services.platform();
    // Geometry: options win over the settings.
    nvui::setScreenHeight(static_cast<int>(platform.settings->intValue(QString::fromLatin1(nvapp::config::kScreenHeight), 568)));
    nvui::setZoom(platform.settings->doubleValue(QString::fromLatin1(nvapp::config::kZoom), 1.5));
    if (parser.isSet(heightOpt)) nvui::setScreenHeight(parser.value(heightOpt).toInt());
    if (parser.isSet(zoomOpt)) nvui::setZoom(parser.value(zoomOpt).toDouble());
    QApplication::setWindowIcon(nvart::appIcon());

    nvapp::AppContext context(platform);
    nvapp::AppContext::install(&context);
    nvapp::MainWindow window;
    nvapp::WidgetAlertPresenter alerts(&window);
    services.setAlerts(&alerts);

    raiseWindow = [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    };

    nvapp::registerAppScreens(context);
    // Declared after the window: the delegate's navigation stack lives inside the window and
    // must go first.
    nvapp::AppDelegate delegate(context, window);
    delegate.didFinishLaunching();
    delegate.attach(app);

    if (parser.isSet(shotOpt)) {
        const QString file = parser.value(shotOpt);
        int status = 0;
        QTimer::singleShot(0, &app, [&] {
            QApplication::processEvents();
            if (!window.grabContent().save(file, "PNG")) {
                std::fprintf(stderr, "%s: cannot write the screenshot\n", qPrintable(file));
                status = 1;
            }
            app.exit(status);
        });
        int rc = app.exec();
        delegate.applicationWillTerminate();
        nvapp::AppContext::install(nullptr);
        return rc;
    }

    int rc = app.exec();
    nvapp::AppContext::install(nullptr);
    return rc;
}
