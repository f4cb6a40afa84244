#pragma once
// Alerts with fixed titles, messages and buttons. The widget presenter (app/widgets/
// WidgetAlertPresenter.h) shows them over the window; RecordingAlertPresenter is the double.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace nvapp {

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Shows an alert; `done` receives the index of the pressed button (0 = the first, the
    // cancel button when there are two).
    virtual void showAlert(const QString& title, const QString& message, const QStringList& buttons,
                           std::function<void(int)> done = {}) = 0;
    // A short message that asks for nothing and blocks nothing (a problem the user should know
    // of, such as a file that could not be written). Presenters without a window drop it.
    virtual void showNotice(const QString& message) { (void)message; }
};

// The standard alert: title "NuvatGIF", one button "确定".
void ShowAlertViewWithString(AlertPresenter& alerts, const QString& message);

class RecordingAlertPresenter final : public AlertPresenter {
public:
    struct Shown {
        QString title;
        QString message;
        QStringList buttons;
        std::function<void(int)> done;
    };
    void showAlert(const QString& title, const QString& message, const QStringList& buttons,
                   std::function<void(int)> done) override {
        shown.push_back(Shown{title, message, buttons, std::move(done)});
    }
    void showNotice(const QString& message) override { notices.push_back(message); }
    // Presses a button of the most recent alert.
    void answer(int index) {
        if (shown.empty()) return;
        auto done = shown.back().done;
        if (done) done(index);
    }
    std::vector<Shown> shown;
    std::vector<QString> notices;
};

}  // namespace nvapp
