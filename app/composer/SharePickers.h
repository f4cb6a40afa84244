#pragma once
// What the composer's pickers share: the progress message shown over a picker.

#include <QObject>
#include <QString>
#include <functional>

namespace nvapp {

class Scheduler;

// A progress message over a picker that can hide itself after a while. The hiding belongs to
// `owner` (the picker) and is dropped with it.
class PickerHud {
public:
    PickerHud(Scheduler& scheduler, const QObject* owner) : scheduler_(scheduler), owner_(owner) {}
    PickerHud(const PickerHud&) = delete;
    PickerHud& operator=(const PickerHud&) = delete;

    // Shows `text` (empty hides), hiding it after `hideAfterMs` when positive.
    void show(const QString& text, int hideAfterMs = 0);
    void hide() { show(QString()); }
    QString text() const { return text_; }
    std::function<void()> changed;

private:
    Scheduler& scheduler_;
    const QObject* owner_;
    QString text_;
    int call_ = 0;
};

}  // namespace nvapp
