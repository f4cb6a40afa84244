// nuvatgif-app-monkey: random input into the real application window, for a set time, inside a
// sandbox where nothing but the sandbox folder is writable.
//
//   nuvatgif-app-monkey --sandbox DIR [--seed N] [--seconds S] [--stall-seconds S] [--verbose]
//
// Start it through app/tests/monkey/run-monkey.sh, which makes the sandbox (a private mount
// namespace with every mount read-only and a fresh tmpfs on DIR); run directly it refuses.
// The app home, a library of three GIFs, the photos of the photo picker (DIR/home/Pictures) and
// the camera's photo folder all live in DIR. A crash, a sanitizer report, a fatal Qt message or a
// main thread that stops returning to its event loop ends the run with the seed and the last
// actions on standard error; a clean run prints what it visited and exits with status 0.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "app/capture/FrameCut.h"
#include "app/platform/Platform.h"
#include "app/platform/ProblemNotices.h"
#include "app/share/ShareConfig.h"
#include "app/shell/AppContext.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/Language.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Navigation.h"
#include "app/tests/monkey/ActionLog.h"
#include "app/tests/monkey/Monkey.h"
#include "app/tests/monkey/Sandbox.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/Ui.h"
#include "engine/core/AppHome.h"
#include "engine/core/Memory.h"
#include "engine/gif/CNVGif.h"
#include "engine/store/GifManager.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// What the crash handlers print. Signal handlers reach nothing else, so these are the
// process's own: set once in main before the first action.
nvmonkey::ActionLog* crashLog = nullptr;
char crashHeader[160] = "monkey: failed";

void dumpActions() {
    if (crashLog) crashLog->dump(STDERR_FILENO, crashHeader);
}

extern "C" void onFatalSignal(int sig) {
    dumpActions();
    void* frames[64];
    const int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    std::signal(sig, SIG_DFL);
    raise(sig);
}

void installCrashHandlers() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers report faults with their own stacks, then run this.
    __sanitizer_set_death_callback(dumpActions);
    const int signals[] = {SIGABRT};
#else
    const int signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
#endif
    for (int sig : signals) {
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

QtMessageHandler previousHandler = nullptr;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) dumpActions();
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Reports a main thread that has not come back to its event loop for `limit`: the actions,
// then SIGABRT in the main thread, whose handler prints where it is stuck.
class StallWatch {
public:
    explicit StallWatch(std::chrono::seconds limit) : limit_(limit), main_(pthread_self()) {
        beat_.callOnTimeout([this] { last_.store(now()); });
        beat_.start(250);
        last_.store(now());
        thread_ = std::thread([this] { watch(); });
    }
    ~StallWatch() {
        stop_.store(true);
        thread_.join();
    }

private:
    static long long now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void watch() {
        while (!stop_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (now() - last_.load() > std::chrono::milliseconds(limit_).count()) {
                std::fprintf(stderr, "monkey: the main thread has not returned to its event loop for %lld s\n",
                             static_cast<long long>(limit_.count()));
                pthread_kill(main_, SIGABRT);
                return;
            }
        }
    }
    std::chrono::seconds limit_;
    pthread_t main_;
    QTimer beat_;
    std::atomic<long long> last_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

bool copyFolder(const QString& from, const QString& to, const QStringList& patterns) {
    if (!QDir().mkpath(to)) return false;
    for (const QString& name : QDir(from).entryList(patterns, QDir::Files))
        if (!QFile::copy(from + "/" + name, to + "/" + name)) return false;
    return true;
}

// Three GIFs in the library, made by the engine from the photos.
bool fillLibrary(const nv::AppHome& home, const QString& photos) {
    GifManager store(home);
    const QStringList names = QDir(photos).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    for (int k = 0; k < 3; ++k) {
        std::vector<nv::Image> frames;
        for (int f = 0; f < names.size(); f += 1 + k) {
            QImage img(photos + "/" + names[f]);
            if (img.isNull()) return false;
            img = img.scaled(160, 160).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            frames.push_back(nvapp::capture::toEngineImage(img));
        }
        const std::string name = std::to_string(1700000000 + k);
        if (!CNVGif().GifSaveUIImage(frames, store.gifPath(name).string(), 10 + 5 * k, nv::SizeF{160, 160})) return false;
        if (!store.addGif(name, std::chrono::system_clock::now(), 160)) return false;
        QImage(photos + "/" + names[k]).scaled(75, 75).save(QString::fromStdString(store.thumbnailPath(name).string()), "PNG");
    }
    return true;
}

int refuse(const std::string& message) {
    std::fprintf(stderr, "nuvatgif-app-monkey: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Declared first so that the crash handlers can print it until the very end (the screens
    // and the window go after the loop, and can fail there too).
    nvmonkey::ActionLog log;
    nv::keepLargeBuffersOnHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption sandboxOpt(QStringLiteral("sandbox"), QStringLiteral("The only writable folder."), QStringLiteral("DIR"));
    QCommandLineOption seedOpt(QStringLiteral("seed"), QStringLiteral("Seed of the random choices."), QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption secondsOpt(QStringLiteral("seconds"), QStringLiteral("How long to run."), QStringLiteral("S"), QStringLiteral("60"));
    QCommandLineOption stallOpt(QStringLiteral("stall-seconds"), QStringLiteral("Longest the main thread may stay away from its loop."),
                                QStringLiteral("S"), QStringLiteral("120"));
    QCommandLineOption verboseOpt(QStringLiteral("verbose"), QStringLiteral("Print every action."));
    parser.addHelpOption();
    parser.addOptions({sandboxOpt, seedOpt, secondsOpt, stallOpt, verboseOpt});
    parser.process(app);

    bool ok = false;
    nvmonkey::MonkeyOptions options;
    options.seed = parser.value(seedOpt).toULongLong(&ok);
    if (!ok) return refuse("--seed must be a whole number");
    options.seconds = parser.value(secondsOpt).toDouble(&ok);
    if (!ok || options.seconds <= 0) return refuse("--seconds must be a positive number");
    const int stallSeconds = parser.value(stallOpt).toInt(&ok);
    if (!ok || stallSeconds <= 0) return refuse("--stall-seconds must be a positive whole number");
    options.verbose = parser.isSet(verboseOpt);

    const QString sandbox = QDir::cleanPath(parser.value(sandboxOpt));
    if (const std::string problem = nvmonkey::sandboxProblem(sandbox.toStdString()); !problem.empty())
        return refuse("refusing to run outside a sandbox (" + problem +
                      "). Random input reaches file dialogs that delete files: start it through "
                      "app/tests/monkey/run-monkey.sh, which needs root for a private mount namespace.");

    // The data: photos for the picker and the camera, the app home with a small library.
    const QString photos = QStringLiteral(NUVATGIF_MONKEY_SAMPLES "/street");
    const QString pictures = sandbox + "/home/Pictures";
    const QString camera = sandbox + "/camera";
    if (!copyFolder(photos, pictures, {QStringLiteral("*.jpg")}) ||
        !copyFolder(QStringLiteral(NUVATGIF_MONKEY_TEST_DATA "/magic-burst"), pictures + "/magic", {QStringLiteral("*.jpg")}) ||
        !copyFolder(photos, camera, {QStringLiteral("*.jpg")}))
        return refuse("cannot copy the photos into " + sandbox.toStdString());
    nv::AppHome home = nv::AppHome::resolve((sandbox + "/home/app").toStdString());
    if (auto s = home.ensureLayout(); !s.ok()) return refuse(s.error());
    if (!fillLibrary(home, photos)) return refuse("cannot make the library's GIFs");

    nvapp::ProblemNotices problems;
    nvapp::PlatformServices services(home);
    services.setCameraSource(camera);
    nvapp::Platform& platform = services.platform();
    // Nothing leaves the sandbox: links and mail are recorded, credentials stay in the home.
    nvapp::RecordingUrlOpener urls;
    nvapp::RecordingMailComposer mail;
    platform.urlOpener = &urls;
    platform.mail = &mail;
    platform.settings->setBool(QString::fromLatin1(nvapp::shareconfig::kUseKeyring), false);
    nvui::setScreenHeight(options.seed % 3 == 0 ? 480 : 568);
    nvui::setZoom(1.0);
    nvapp::Translations translations;
    translations.install(options.seed % 2 ? nvapp::Language::English : nvapp::Language::Chinese);

    nvapp::AppContext context(platform);
    nvapp::AppContext::install(&context);
    nvapp::MainWindow window;
    nvapp::WidgetAlertPresenter alerts(&window);
    services.setAlerts(&alerts);
    problems.attach(&alerts);
    nvapp::registerAppScreens(context);
    nvapp::AppDelegate delegate(context, window);
    delegate.didFinishLaunching();
    delegate.attach(app);

    std::snprintf(crashHeader, sizeof crashHeader, "monkey: seed %llu failed; the last actions:",
                  static_cast<unsigned long long>(options.seed));
    crashLog = &log;
    installCrashHandlers();
    previousHandler = qInstallMessageHandler(onQtMessage);

    auto screenName = [&delegate] {
        nvapp::Screen* top = delegate.navigationController().topViewController();
        return top ? top->screenName() : QString();
    };
    nvmonkey::Monkey monkey(options, window, screenName, log);
    StallWatch stall{std::chrono::seconds(stallSeconds)};
    std::printf("monkey: seed %llu for %.0f s in %s\n", static_cast<unsigned long long>(options.seed), options.seconds,
                qPrintable(sandbox));
    std::fflush(stdout);
    monkey.start();
    const int rc = app.exec();
    problems.attach(nullptr);
    nvapp::AppContext::install(nullptr);

    std::printf("monkey: seed %llu: %llu actions, status %d\n", static_cast<unsigned long long>(options.seed),
                static_cast<unsigned long long>(monkey.actions()), rc);
    std::printf("monkey: screens (actions on each):");
    for (const auto& [name, count] : monkey.screensSeen()) std::printf(" %s %d", qPrintable(name), count);
    std::printf("\nmonkey: windows:");
    for (const QString& name : monkey.windowsSeen()) std::printf(" %s", qPrintable(name));
    std::printf("\n");
    return rc;
}
