#pragma once
// Marks a control for screen readers and scripted GUI tests: its accessible name is what the
// user reads (the visible text, or a short label for a control that shows only a picture) and
// its accessible description names the control or the action it runs ("doneButton",
// "captureDone:"), which stays the same in every language.

#include <QString>

class QWidget;

namespace nvui {

void setAccessible(QWidget* control, const QString& name, const QString& description);

}  // namespace nvui
