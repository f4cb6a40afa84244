// nuvatgif-app: the NuvatGIF desktop application.
//
//   nuvatgif-app [--home DIR] [--screen-height 480|568] [--zoom Z] [--lang zh|en]
//   nuvatgif-app --screenshot FILE    render the home screen to a PNG and exit
//   nuvatgif-app --icon FILE          write the application icon (256 x 256 PNG) and exit
//
// The file-writing modes and --help need no display. A refused option value ends the program
// with status 2. Without a zoom (option or setting) the window takes the largest that fits the
// screen.

#include <QApplication>
#include <QCommandLineParser>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>

#include "app/platform/Platform.h"
#include "app/platform/ProblemNotices.h"
#include "app/shell/AppContext.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/Language.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ScreenshotScenes.h"
#include "app/shell/Navigation.h"
#include "app/widgets/Art.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/Ui.h"
#include "engine/core/AppHome.h"
#include "engine/core/Memory.h"

namespace {

// A refused option: one line on standard error, status 2.
int refuse(const std::string& message) {
    std::fprintf(stderr, "nuvatgif-app: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    nv::keepLargeBuffersOnHeap();
    const QStringList arguments = nvapp::commandLineArguments(argc, argv);
    nvapp::useOffscreenPlatformWhenNoWindow(arguments);
    QApplication app(argc, argv);
    // Problems go to the window as well as to standard error, from here on.
    nvapp::ProblemNotices problems;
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
    QCommandLineOption langOpt(QStringLiteral("lang"), QStringLiteral("Language of the interface: zh or en."),
                               QStringLiteral("LANG"));
    QCommandLineOption sceneOpt(QStringLiteral("screenshot-screen"),
                                QStringLiteral("With --screenshot: render the named screen scene instead of the home screen."),
                                QStringLiteral("NAME"));
    parser.addOptions({homeOpt, shotOpt, iconOpt, heightOpt, zoomOpt, langOpt, sceneOpt});
    parser.process(arguments);
    std::optional<nvapp::Language> langOption;
    if (parser.isSet(langOpt)) {
        langOption = nvapp::parseLanguageCode(parser.value(langOpt));
        if (!langOption)
            return refuse("--lang " + parser.value(langOpt).toStdString() + ": the language must be zh or en");
    }
    std::optional<int> screenHeight;
    std::optional<double> zoom;
    if (parser.isSet(heightOpt)) {
        auto checked = nvapp::checkScreenHeight(parser.value(heightOpt));
        if (!checked) return refuse(checked.error());
        screenHeight = *checked;
    }
    if (parser.isSet(zoomOpt)) {
        auto checked = nvapp::checkZoom(parser.value(zoomOpt));
        if (!checked) return refuse(checked.error());
        zoom = *checked;
    }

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

    nvapp::PlatformServices services(home);
    nvapp::Platform& platform = services.platform();
    // Geometry: options win over the settings; without either, the window takes the largest
    // zoom that fits the screen (a screenshot keeps the usual 1.5).
    const QString zoomKey = QString::fromLatin1(nvapp::config::kZoom);
    nvui::setScreenHeight(static_cast<int>(platform.settings->intValue(QString::fromLatin1(nvapp::config::kScreenHeight), 568)));
    if (screenHeight) nvui::setScreenHeight(*screenHeight);
    if (zoom)
        nvui::setZoom(*zoom);
    else if (platform.settings->contains(zoomKey) || parser.isSet(shotOpt) || !QGuiApplication::primaryScreen())
        nvui::setZoom(platform.settings->doubleValue(zoomKey, 1.5));
    else
        nvui::setZoom(nvapp::fittingZoom(QGuiApplication::primaryScreen()->availableGeometry(), nvui::screenHeight()));
    QApplication::setWindowIcon(nvart::appIcon());
    nvapp::Translations translations;
    translations.install(nvapp::chooseLanguage(
        QLocale::system(), platform.settings->stringValue(QString::fromLatin1(nvapp::config::kLanguage)), langOption));

    nvapp::AppContext context(platform);
    nvapp::AppContext::install(&context);
    nvapp::MainWindow window;
    nvapp::WidgetAlertPresenter alerts(&window);
    services.setAlerts(&alerts);
    problems.attach(&alerts);

    nvapp::registerAppScreens(context);
    // Declared after the window: the delegate's navigation stack lives inside the window and
    // must go first.
    nvapp::AppDelegate delegate(context, window);
    delegate.didFinishLaunching();
    delegate.attach(app);

    if (parser.isSet(shotOpt)) {
        const QString file = parser.value(shotOpt);
        int status = 0;
        if (parser.isSet(sceneOpt)) {
            const auto scenes = nvapp::screenshotScenes();
            const nvapp::ScreenshotScene* scene = nvapp::findScreenshotScene(scenes, parser.value(sceneOpt));
            if (!scene) {
                std::fprintf(stderr, "%s: no such screenshot scene\n", qPrintable(parser.value(sceneOpt)));
                return 2;
            }
            scene->show(context, delegate.navigationController());
        }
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
        problems.attach(nullptr);
        nvapp::AppContext::install(nullptr);
        return rc;
    }

    int rc = app.exec();
    problems.attach(nullptr);
    nvapp::AppContext::install(nullptr);
    return rc;
}
