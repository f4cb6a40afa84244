#pragma once
// What the composer hears from its pickers.

#include <QString>

namespace nvapp {

class Screen;

class SharePickerDelegate {
public:
    virtual ~SharePickerDelegate() = default;
    // The mention picker's choice ("@name ").
    virtual void finishSelectedFollowerWithName(const QString&) {}
    // A picker closed because the user did not log in.
    virtual void closeAblumsViewControllerWithOutLogined(Screen*) {}
};

}  // namespace nvapp

#include <functional>

namespace nvapp {

class Scheduler;

// A progress message over a picker that can hide itself after a while.
class PickerHud {
public:
    explicit PickerHud(Scheduler& scheduler) : scheduler_(scheduler) {}
    ~PickerHud();
    PickerHud(const PickerHud&) = delete;
    PickerHud& operator=(const PickerHud&) = delete;

    // Shows `text` (empty hides), hiding it after `hideAfterMs` when positive.
    void show(const QString& text, int hideAfterMs = 0);
    void hide() { show(QString()); }
    QString text() const { return text_; }
    std::function<void()> changed;

private:
    Scheduler& scheduler_;
    QString text_;
    int call_ = 0;
};

}  // namespace nvapp
