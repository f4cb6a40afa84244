// nuvatgif-app: the NuvatGIF desktop application.
//
//   nuvatgif-app [--home DIR] [--screen-height 480|568] [--zoom Z] [--lang zh|en]
//   nuvatgif-app --screenshot FILE    render the home screen to a PNG and exit
//   nuvatgif-app --icon FILE          write the application icon (256 x 256 PNG) and exit
//   nuvatgif-app --screenshot FILE --scene NAME [--scene-data DIR]
//                                     render a named scene (a screen with prepared data) instead
//   nuvatgif-app --camera-source PATH play a video file or a photo folder as the camera (kept in
//                                     the setting nvgif_camera_source)
//
// The file-writing modes and --help need no display. A refused option value ends the program
// with status 2. Without a zoom (option or setting) the window takes the largest that fits the
// screen.

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "app/platform/Platform.h"
#include "app/platform/ProblemNotices.h"
#include "app/platform/SingleInstance.h"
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
#include "engine/core/Version.h"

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
    QApplication::setApplicationVersion(QString::fromUtf8(nv::version().data(), static_cast<qsizetype>(nv::version().size())));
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
    QCommandLineOption cameraOpt(QStringLiteral("camera-source"),
                                 QStringLiteral("Play PATH (a video file or a folder of photos) as the camera; remembered."),
                                 QStringLiteral("PATH"));
    QCommandLineOption sceneOpt(QStringLiteral("scene"), QStringLiteral("With --screenshot: render the named scene."),
                                QStringLiteral("NAME"));
    QCommandLineOption sceneDataOpt(QStringLiteral("scene-data"),
                                    QStringLiteral("Folder of sample pictures the scene uses."), QStringLiteral("DIR"));
    parser.addOptions({homeOpt, shotOpt, iconOpt, heightOpt, zoomOpt, langOpt, cameraOpt, sceneOpt, sceneDataOpt});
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

    QString cameraSource;
    if (parser.isSet(cameraOpt)) {
        const QFileInfo info(parser.value(cameraOpt));
        if (!info.exists())
            return refuse("--camera-source " + parser.value(cameraOpt).toStdString() + ": no such file or folder");
        cameraSource = info.absoluteFilePath();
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

    // One instance per home: a second start raises the running window and ends here.
    nvapp::SingleInstance instance(home.root());
    std::function<void()> raiseWindow;
    if (!parser.isSet(shotOpt) &&
        instance.claim([&] { if (raiseWindow) raiseWindow(); }) == nvapp::SingleInstance::Claim::HandedOver)
        return 0;

    nvapp::PlatformServices services(home);
    if (!cameraSource.isEmpty()) services.setCameraSource(cameraSource);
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

    raiseWindow = [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    };

    nvapp::registerAppScreens(context);
    nvapp::ScreenshotScenes scenes;
    nvapp::registerScreenshotScenes(scenes);
    const nvapp::ScreenshotScenes::Scene* scene = nullptr;
    if (parser.isSet(sceneOpt)) {
        scene = scenes.find(parser.value(sceneOpt));
        if (!scene || !parser.isSet(shotOpt))
            return refuse("--scene " + parser.value(sceneOpt).toStdString() + ": needs --screenshot and one of: " +
                          scenes.names().join(QStringLiteral(", ")).toStdString());
    }
    // Objects a scene needs until the end; declared before the delegate, whose screens use them.
    std::vector<std::shared_ptr<void>> sceneObjects;
    // Declared after the window: the delegate's navigation stack lives inside the window and
    // must go first.
    nvapp::AppDelegate delegate(context, window);
    delegate.didFinishLaunching();
    delegate.attach(app);

    if (parser.isSet(shotOpt)) {
        const QString file = parser.value(shotOpt);
        int status = 0;
        // Stages the scene (if any) once the window has settled, then grabs after the time the
        // scene asks for (work it started, such as an effect, must have finished).
        auto stage = std::make_shared<nvapp::SceneStage>(nvapp::SceneStage{
            context, delegate.navigationController(), parser.value(sceneDataOpt), {}, {}, sceneObjects, 0});
        auto grab = [&, stage] {
            QApplication::processEvents();
            if (stage->beforeGrab) stage->beforeGrab();
            QApplication::processEvents();
            const QImage shot = stage->grabInstead ? stage->grabInstead->grab().toImage() : window.grabContent();
            if (!shot.save(file, "PNG")) {
                std::fprintf(stderr, "%s: cannot write the screenshot\n", qPrintable(file));
                status = 1;
            }
            app.exit(status);
        };
        QTimer::singleShot(0, &app, [&, stage, grab] {
            QApplication::processEvents();
            if (scene && !(*scene)(*stage)) {
                app.exit(1);
                return;
            }
            QTimer::singleShot(stage->settleMs, &app, grab);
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
