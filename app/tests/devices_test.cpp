// The platform's devices: camera sources, the photo picker, the mail composer, the media
// player double, and the inert defaults of a Platform.
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "app/platform/PhotoPicker.h"
#include "app/platform/Platform.h"

using namespace nvapp;

namespace {

// A folder holding `count` small pictures named 0.png, 1.png, ... with distinct colours.
void writePictures(const QString& dir, int count) {
    // Each picture's red level is i * 40, so 0, 40, 80 and so on, which tells the frames apart; a
    // failed save ends only this helper, not the calling test.
    for (int i = 0; i < count; ++i) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(QColor(i * 40, 0, 0));
        ASSERT_TRUE(img.save(QStringLiteral("%1/%2.png").arg(dir).arg(i)));
    }
}

// Polls up to 10000 rounds, each handling events for up to 5 ms and then sleeping 1 ms, so it
// gives up after roughly a minute; the final check also counts a condition that came true in the
// last round.
template <typename Pred>
bool spinUntil(Pred done) {
    for (int i = 0; i < 10000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!done()) QThread::msleep(1);
    }
    return done();
}

}  // namespace

TEST(CameraTest, FramesComeAtMostAtTheSetRate) {
    // The gap is 1000 / fps ms, counted from the last admitted frame; refused frames never restart
    // it. At 15 fps the gap is about 66.7 ms, so 67 passes but 100 does not (33 after 67), and 134
    // passes. At 10 fps, 100 passes but 150 is only 50 ms after it.
    struct Case {
        int fps;
        std::vector<qint64> times;
        std::vector<bool> admitted;
    } cases[] = {
        {15, {0, 30, 66, 67, 100, 134}, {true, false, false, true, false, true}},
        {10, {0, 99, 100, 150, 200}, {true, false, true, false, true}},
        {0, {0, 500, 999, 1000}, {true, false, false, true}},  // below 1 means 1 a second
    };
    for (const auto& c : cases) {
        FrameRateLimiter limiter(c.fps);
        for (std::size_t i = 0; i < c.times.size(); ++i)
            EXPECT_EQ(limiter.admit(c.times[i]), c.admitted[i]) << c.fps << " fps at " << c.times[i];
    }
}

TEST(CameraTest, TheDoubleDeliversHandedFramesWhileRunning) {
    // Frames are handed in by hand with their timestamps; at 15 fps, 0 passes, 10 is refused and
    // 70 passes, giving widths 2 and 4.
    ManualCameraSource camera;
    camera.setMaxFramesPerSecond(15);
    std::vector<int> widths;
    camera.setFrameHandler([&](const QImage& f) { widths.push_back(f.width()); });
    camera.deliver(QImage(1, 1, QImage::Format_RGB32), 0);  // not started: dropped
    ASSERT_TRUE(camera.start());
    camera.deliver(QImage(2, 2, QImage::Format_RGB32), 0);
    camera.deliver(QImage(3, 3, QImage::Format_RGB32), 10);  // too soon
    camera.deliver(QImage(4, 4, QImage::Format_RGB32), 70);
    EXPECT_EQ(widths, (std::vector<int>{2, 4}));
    EXPECT_EQ(camera.deliveredFrames(), 2);

    // Switching is refused until the double's frontCamera flag is set; asking for the torch leaves
    // it off.
    EXPECT_FALSE(camera.switchCamera());
    camera.frontCamera = true;
    EXPECT_TRUE(camera.switchCamera());
    EXPECT_TRUE(camera.isFrontCamera());
    camera.setTorchOn(true);
    EXPECT_FALSE(camera.isTorchOn());  // no torch
}

TEST(CameraTest, APhotoFolderPlaysAsTheCameraInNameOrderAndLoops) {
    // The reds 0, 40 and 80 show name order, and a fourth red of 0 shows the loop back to the
    // first picture. Only the first four are compared because more frames may arrive before stop.
    QTemporaryDir dir;
    writePictures(dir.path(), 3);
    FileCameraSource camera(dir.path());
    EXPECT_EQ(camera.maxFramesPerSecond(), FileCameraSource::kMaxFramesPerSecond);
    std::vector<int> reds;
    camera.setFrameHandler([&](const QImage& f) { reds.push_back(qRed(f.pixel(0, 0))); });
    ASSERT_TRUE(camera.start()) << camera.errorString().toStdString();
    ASSERT_TRUE(spinUntil([&] { return reds.size() >= 4; }));
    camera.stop();
    EXPECT_EQ(std::vector<int>(reds.begin(), reds.begin() + 4), (std::vector<int>{0, 40, 80, 0}));

    QTemporaryDir empty;
    // An empty folder and a path that does not exist both make start fail, with an error text.
    FileCameraSource none(empty.path());
    EXPECT_FALSE(none.start());
    EXPECT_FALSE(none.errorString().isEmpty());
    FileCameraSource missing(empty.path() + "/no-such.mp4");
    EXPECT_FALSE(missing.start());
}

TEST(PhotoPickerTest, TheDialogAnswersInTheOrderOfChoiceUpToTheLimit) {
    QTemporaryDir dir;
    writePictures(dir.path(), 5);
    // The limit is 3. The fourth choice is refused; unchoosing 1 frees a slot, so 0 is added at
    // the end and the order of choice is kept.
    PhotoPickerDialog dialog(dir.path(), 3);
    auto path = [&](int i) { return QStringLiteral("%1/%2.png").arg(dir.path()).arg(i); };
    dialog.toggle(4);
    dialog.toggle(1);
    dialog.toggle(2);
    dialog.toggle(0);  // a fourth one is refused
    EXPECT_EQ(dialog.chosen(), (QStringList{path(4), path(1), path(2)}));
    dialog.toggle(1);  // unchosen
    dialog.toggle(0);
    EXPECT_EQ(dialog.chosen(), (QStringList{path(4), path(2), path(0)}));

    // The preset picker answers at once with the first paths up to the limit, even with a null
    // receiver.
    PresetPhotoPicker preset;
    preset.paths = {"a.jpg", "b.jpg", "c.jpg"};
    QStringList got;
    preset.pickPhotos(nullptr, 2, [&](const QStringList& p) { got = p; });
    EXPECT_EQ(got, (QStringList{"a.jpg", "b.jpg"}));
}

// The picker's dialog (a top-level window in the tests: there is no active window).
PhotoPickerDialog* openPickerDialog() {
    // Returns the first visible picker dialog among the top-level widgets, or null if none is
    // open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<PhotoPickerDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The picker opens its dialog and returns without waiting; the answer comes when the user is
// done, to the receiver that asked, and never once that receiver has gone.
TEST(PhotoPickerTest, TheFolderPickerDoesNotWaitAndAnswersOnlyALivingReceiver) {
    QTemporaryDir dir;
    writePictures(dir.path(), 3);
    FolderPhotoPicker picker(dir.path());
    struct Case {
        const char* what;
        bool receiverGoes;
        bool accept;
        QStringList answer;
    };
    const Case cases[] = {
        {"chosen and accepted", false, true, {dir.path() + "/2.png"}},
        {"cancelled", false, false, {}},
        {"receiver gone while open", true, true, {}},
    };
    // Each case gets a fresh receiver; the answer starts as "untouched" so an answer that never
    // comes shows up.
    for (const Case& c : cases) {
        auto receiver = std::make_unique<QObject>();
        int answers = 0;
        QStringList answer{"untouched"};
        picker.pickPhotos(receiver.get(), 2, [&](const QStringList& paths) {
            ++answers;
            answer = paths;
        });
        // A QPointer turns null once the dialog is deleted, so the later waits can watch it.
        QPointer<PhotoPickerDialog> dialog = openPickerDialog();
        ASSERT_TRUE(dialog) << c.what;
        EXPECT_TRUE(dialog->isModal()) << c.what;
        EXPECT_EQ(answers, 0) << c.what;  // back here while the dialog is open
        // Choosing picture 2 is what makes the accepted answer that one path; a cancel answers
        // with an empty list.
        dialog->toggle(2);
        // Deleting the receiver is expected to close the dialog on its own, so the test waits for
        // that before going on.
        if (c.receiverGoes) {
            receiver.reset();
            ASSERT_TRUE(spinUntil([&] { return !dialog || !dialog->isVisible(); })) << c.what;
        }
        // Accept or reject only a dialog that is still showing; in the receiver-gone case it is
        // already closed.
        if (dialog && dialog->isVisible()) c.accept ? dialog->accept() : dialog->reject();
        // Deletion happens in the event loop, so the events are spun until the pointer is null.
        ASSERT_TRUE(spinUntil([&] { return !dialog; })) << c.what;  // the dialog deletes itself
        EXPECT_EQ(answers, c.receiverGoes ? 0 : 1) << c.what;
        if (!c.receiverGoes) {
            EXPECT_EQ(answer, c.answer) << c.what;
        }
    }
}

// The folder chooser of the picker is read-only (it cannot delete, rename or make folders),
// Qt's own dialog, opened without waiting, and shows pictures and videos only.
TEST(PhotoPickerTest, TheFolderChooserIsReadOnlyAndDoesNotWait) {
    QTemporaryDir dir, other;
    writePictures(dir.path(), 1);
    writePictures(other.path(), 2);
    PhotoPickerDialog dialog(dir.path(), 24);
    dialog.chooseFolder();
    QFileDialog* chooser = dialog.folderChooser();
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_TRUE(chooser->isModal());
    EXPECT_TRUE(chooser->testOption(QFileDialog::ReadOnly));
    EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(chooser->acceptMode(), QFileDialog::AcceptOpen);
    const QStringList filters = chooser->nameFilters();
    ASSERT_EQ(filters.size(), 1);
    for (const char* pattern : {"*.jpg", "*.png", "*.mp4", "*.mov"}) EXPECT_TRUE(filters[0].contains(pattern)) << pattern;
    EXPECT_FALSE(filters[0].contains("*.*"));
    dialog.chooseFolder();  // a second click brings the open chooser forward
    EXPECT_EQ(dialog.folderChooser(), chooser);

    // Emitting the signal by hand stands for the user choosing a folder, with no interaction
    // needed.
    Q_EMIT chooser->fileSelected(other.path());
    EXPECT_EQ(dialog.folder(), other.path());
    chooser->reject();
    // Once rejected, the chooser is let go and folderChooser goes back to null, after a turn of
    // the event loop.
    ASSERT_TRUE(spinUntil([&] { return !dialog.folderChooser(); }));
}

TEST(MailTest, TheHelperGetsOneArgumentPerValueAndItsFailuresAreReported) {
    QTemporaryDir dir;
    const QString gif = dir.path() + "/a b.gif";
    ASSERT_TRUE(QFile(gif).open(QIODevice::WriteOnly));
    // The subject holds shell syntax to show that each value reaches the helper as one argument,
    // read literally; the attachment path has a space for the same reason.
    MailMessage m{QStringLiteral("主题; rm -rf ~"), QStringLiteral("<b>看看</b>"), {"x@example.org", "-evil"}, gif};
    EXPECT_EQ(XdgMailComposer::arguments(m),
              (QStringList{"--utf8", "--subject", "主题; rm -rf ~", "--body", "<b>看看</b>", "--attach", gif, "x@example.org"}));

    // A stand-in helper that records its arguments and exits with a given status.
    const QString log = dir.path() + "/args";
    // Writes a shell script that prints each argument on its own line into the log and exits with
    // the given status.
    auto helper = [&](int status) {
        const QString script = dir.path() + QStringLiteral("/mail%1").arg(status);
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1'\nexit %2\n").arg(log).arg(status).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    };
    struct Case {
        int status;
        bool ok;
    } cases[] = {{0, true}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        XdgMailComposer composer(helper(c.status));
        ASSERT_TRUE(composer.canSendMail());
        std::optional<MailResult> result;
        composer.compose(m, [&](const MailResult& r) { result = r; });
        // The result comes back later, from the event loop, so the test spins for it.
        ASSERT_TRUE(spinUntil([&] { return result.has_value(); })) << c.status;
        EXPECT_EQ(result->ok, c.ok) << c.status;
        EXPECT_EQ(result->error.isEmpty(), c.ok) << c.status;
    }
    // The log is rewritten on each run, so it holds the arguments of the last one; splitting on
    // newlines works because no argument contains one.
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts), XdgMailComposer::arguments(m));

    // A helper that does not exist cannot send, and compose answers with a failure at once, with
    // no spinning.
    XdgMailComposer absent(dir.path() + "/no-such-helper");
    EXPECT_FALSE(absent.canSendMail());
    std::optional<MailResult> result;
    absent.compose(m, [&](const MailResult& r) { result = r; });
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    EXPECT_FALSE(result->error.isEmpty());
}

TEST(PlatformDefaultsTest, ADefaultPlatformIsCompleteAndInert) {
    Platform p;
    // Every part of a default platform is present but does nothing real: no network, no camera, no
    // mail, an empty pick, and HTTP requests that still get a positive id.
    EXPECT_FALSE(p.network().isNetworkCanUse(false));
    p.settings->setString(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(p.settings->stringValue(QStringLiteral("k")), QStringLiteral("v"));
    bool ran = false;
    p.scheduler->callAfter(0, [&] { ran = true; });
    p.alerts->showAlert(QStringLiteral("t"), QStringLiteral("m"), {});
    EXPECT_EQ(p.http->send(HttpRequest::get(QUrl("http://example.org/")), {}) > 0, true);
    EXPECT_FALSE(p.camera->start());
    EXPECT_FALSE(p.mail->canSendMail());
    QStringList picked{"x"};
    p.photoPicker->pickPhotos(nullptr, 3, [&](const QStringList& paths) { picked = paths; });
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_TRUE(p.mediaPlayer->play(QStringLiteral("tutorial.mp4")));
    // Events are processed so that a timer with a zero delay would have had its chance to fire.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);  // inert timers never fire

    // Copies share the stand-ins, so what one copy points at stays alive.
    Platform copy = p;
    // The setting written through the original can be read through the copy, because both use the
    // same settings.
    EXPECT_EQ(copy.settings->stringValue(QStringLiteral("k")), QStringLiteral("v"));
}
