/*
 * Sends every log line to standard error and routes warnings and errors to an alert presenter on
 * the main thread. The State is owned by ProblemNotices, while the log sink and each queued call
 * hold only a weak_ptr. A delivery still queued after destruction therefore finds nothing and does
 * nothing. Lines delivered before a presenter is attached collect in `waiting` until attach
 * replays them.
 */
#include "app/platform/ProblemNotices.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <utility>

#include "app/platform/Alerts.h"
#include "engine/core/Log.h"

namespace nvapp {

struct ProblemNotices::State {
    AlertPresenter* presenter = nullptr;
    QStringList waiting;

    void deliver(const QString& line) {
        if (presenter)
            presenter->showNotice(noticeText(line));
        else
            waiting << line;
    }
};

ProblemNotices::ProblemNotices() : state_(std::make_shared<State>()) {
    std::weak_ptr<State> weak = state_;
    nv::setLogSink([weak](nv::LogLevel level, std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        // Lines below Warning, and all lines logged while no QCoreApplication exists, go to
        // standard error only.
        if (level < nv::LogLevel::Warning) return;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        // The log holds its lock here: the notice is shown later, from the main event loop.
        const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        // The text is copied into the lambda because the string_view is valid only during this
        // call. The queued call runs on the application object's thread.
        QMetaObject::invokeMethod(
            app,
            [weak, text] {
                if (auto state = weak.lock()) state->deliver(text);
            },
            Qt::QueuedConnection);
    });
}

ProblemNotices::~ProblemNotices() { nv::setLogSink({}); }

void ProblemNotices::attach(AlertPresenter* presenter) {
    state_->presenter = presenter;
    if (!presenter) return;
    // The list is taken out before the replay, so each waiting line is delivered through the new
    // presenter exactly once.
    const QStringList waiting = std::exchange(state_->waiting, {});
    for (const QString& line : waiting) report(line);
}

void ProblemNotices::report(const QString& line) { state_->deliver(line); }

QString ProblemNotices::noticeText(const QString& line) {
    return QCoreApplication::translate("ProblemNotices", "出现问题：%1").arg(line);
}

}  // namespace nvapp
