/*
 * Drives a random run through the event loop alone. start queues step, and each step queues the
 * next before it acts, so the run goes on inside nested dialog loops too. act picks a target
 * window and an input kind, and sends mouse and key input to the window's QWindow as if it came
 * from the platform; the wheel is sent straight to a widget. note writes each action, with its
 * count, elapsed time and screen name, into the shared ActionLog before it happens. Per-screen
 * counters make the monkey leave a screen after a while, and per-control click counts steer clicks
 * toward controls clicked less.
 */
#include "app/tests/monkey/Monkey.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace nvmonkey {

namespace {

// Item views take their clicks on a plain viewport widget, so that viewport counts as a control
// although its own class is none of the inputs listed below.
bool isItemViewport(const QWidget* w) {
    const auto* view = qobject_cast<const QAbstractItemView*>(w->parentWidget());
    return view && view->viewport() == w;
}

// What a user sees as a control: the usual Qt inputs and every widget the application marked
// for accessibility (its painted buttons, tiles, sliders and segmented controls).
bool isControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || isItemViewport(w) ||
           !w->accessibleDescription().isEmpty();
}

// The label is the first non-empty one of: accessible description, object name, accessible name,
// button text, cut to 40 characters, as in "QPushButton 'Save'". The result also keys
// clicksOnControl_ together with the screen name.
QString describe(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    QString label = w->accessibleDescription();
    if (label.isEmpty()) label = w->objectName();
    if (label.isEmpty()) label = w->accessibleName();
    if (label.isEmpty())
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) label = b->text();
    if (!label.isEmpty()) name += " '" + label.left(40) + "'";
    return name;
}

struct KeyChoice {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int weight;  // the back keys are rarer, so that runs get deep into the screens
};

// The weights add up to 36, so Left is pressed with chance 4/36 and Alt+Left or Shift+Tab with
// 1/36 each.
const KeyChoice kKeys[] = {
    {"Escape", Qt::Key_Escape, Qt::NoModifier, 2},     {"Alt+Left", Qt::Key_Left, Qt::AltModifier, 1},
    {"Left", Qt::Key_Left, Qt::NoModifier, 4},         {"Right", Qt::Key_Right, Qt::NoModifier, 4},
    {"Up", Qt::Key_Up, Qt::NoModifier, 3},             {"Down", Qt::Key_Down, Qt::NoModifier, 3},
    {"Return", Qt::Key_Return, Qt::NoModifier, 4},     {"Delete", Qt::Key_Delete, Qt::NoModifier, 3},
    {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, 2},     {"F5", Qt::Key_F5, Qt::NoModifier, 2},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, 3},           {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 1},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 2}, {"Space", Qt::Key_Space, Qt::NoModifier, 2},
};

// Typed text: letters, digits, punctuation, Chinese, an emoji (a surrogate pair).
const QString kAlphabet = QStringLiteral("abcxyzABC0189 .,@#_-/\\\"'%&中文字图片😀");

// The press can destroy the window, as Escape closing a dialog does; the QPointer is then null and
// the release is not sent.
void sendKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QPointer<QWindow> w(window);
    qt_handleKeyEvent(w, QEvent::KeyPress, key, modifiers, text);
    if (w) qt_handleKeyEvent(w, QEvent::KeyRelease, key, modifiers, text);
}

// The global position is mapped from the window, so the event carries both coordinates a real
// mouse event would have.
void sendMouse(QWindow* window, QPoint pos, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
               int timestamp) {
    if (!window) return;
    qt_handleMouseEvent(window, pos, window->mapToGlobal(QPointF(pos)), state, button, type, Qt::NoModifier, timestamp);
}

}  // namespace

Monkey::Monkey(MonkeyOptions options, QWidget& window, std::function<QString()> screenName, ActionLog& log)
    : options_(options), window_(&window), screenName_(std::move(screenName)), log_(log), rng_(options.seed) {}

void Monkey::start() {
    started_ = std::chrono::steady_clock::now();
    QTimer::singleShot(0, this, [this] { step(); });
}

// Each action starts 600 ms after the last. Within an action the offsets reach at most t + 176 (a
// drag of ten moves), so the next action's timestamp is always later.
int Monkey::nextTimestamp() {
    timestamp_ += 600;
    return timestamp_;
}

double Monkey::elapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

// Widths of 0 or 1 give 0 without drawing a number, so a zero-sized target yields a click at its
// origin.
int Monkey::pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }

bool Monkey::chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

// A line reads like "#12 3.45s [Library] click QPushButton 'Save' at 10,20"; the screen is asked
// for again here, so it names the screen at the moment of the action.
void Monkey::note(const QString& what) {
    const QString screen = screenName_ ? screenName_() : QString();
    const QString line = QStringLiteral("#%1 %2s [%3] %4")
                             .arg(actions_)
                             .arg(elapsedSeconds(), 0, 'f', 2)
                             .arg(screen, what);
    const QByteArray bytes = line.toUtf8();
    log_.add(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (options_.verbose) std::printf("%s\n", bytes.constData());
}

void Monkey::step() {
    if (finishing_) return;
    if (elapsedSeconds() >= options_.seconds) {
        finish();
        return;
    }
    // The next step is armed before acting: an action that opens a dialog with its own event
    // loop keeps the monkey going inside that loop.
    int gap = std::uniform_int_distribution<int>(2, 40)(rng_);
    // About one step in 25 waits 300 to 2500 ms instead of 2 to 40 ms.
    if (chance(0.04)) gap = std::uniform_int_distribution<int>(300, 2500)(rng_);  // let work finish
    QTimer::singleShot(gap, this, [this] { step(); });
    ++actions_;
    const QString screen = screenName_ ? screenName_() : QString();
    // The empty name counts as a screen too, for when no screen is on top.
    ++screens_[screen];
    // A new screen resets the count and draws a new limit, so each visit gets its own length.
    if (screen != currentScreen_) {
        currentScreen_ = screen;
        actionsHere_ = 0;
        // Long enough to try most controls of a screen, short enough to reach the others.
        leaveAfter_ = std::uniform_int_distribution<int>(60, 240)(rng_);
    }
    // While a modal dialog or popup is active the counter keeps rising without leaving; once it
    // closes, the next step on the same screen goes back at once.
    if (++actionsHere_ > leaveAfter_ && !QApplication::activeModalWidget() && !QApplication::activePopupWidget()) {
        actionsHere_ = 0;
        return goBackOnPurpose();
    }
    act();
}

// Alt+Left is used three times in ten, Escape otherwise. The main window is activated first so
// that it is likely the focus window; its own handle is the fallback.
void Monkey::goBackOnPurpose() {
    const bool alt = chance(0.3);
    note(QStringLiteral("key %1 (long on this screen)").arg(QString::fromLatin1(alt ? "Alt+Left" : "Escape")));
    if (window_) window_->activateWindow();
    QWindow* window = QGuiApplication::focusWindow();
    if (!window && window_) window = window_->windowHandle();
    if (window) sendKey(window, alt ? Qt::Key_Left : Qt::Key_Escape, alt ? Qt::AltModifier : Qt::NoModifier, {});
}

// Dialogs other than the main window are answered directly one time in about 17. Otherwise the
// roll of 0..99 gives clickControl 42%, clickAnywhere 13%, drag 10%, wheel 3%, pressKey 24% and
// type 8%.
void Monkey::act() {
    QWidget* top = chooseTarget();
    if (!top) return;
    windows_.insert(QString::fromLatin1(top->metaObject()->className()));
    if (top != window_ && qobject_cast<QDialog*>(top) && chance(0.06)) return answerDialog(top);
    const int roll = pick(100);
    if (roll < 42) return clickControl(top);
    if (roll < 55) return clickAnywhere(top);
    if (roll < 65) return drag(top);
    if (roll < 68) return wheel(top);
    if (roll < 92) return pressKey();
    type();
}

// The target follows what a user would meet: an active popup first, then an active modal widget,
// then in 30% of cases another visible, non-minimized top-level that is not a tooltip, and else
// the main window.
QWidget* Monkey::chooseTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    std::vector<QWidget*> others;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != window_ && w->isVisible() && !w->isMinimized() && w->windowHandle() && w->windowType() != Qt::ToolTip)
            others.push_back(w);
    if (!others.empty() && chance(0.3)) return others[static_cast<std::size_t>(pick(static_cast<int>(others.size())))];
    if (!window_) return nullptr;
    // A hidden or minimized main window is shown and activated again, so the run keeps having
    // somewhere to act.
    if (!window_->isVisible() || window_->isMinimized()) {
        note(QStringLiteral("show the window again"));
        window_->showNormal();
        window_->activateWindow();
    }
    return window_;
}

// Weights are 1 / (1 + clicks so far) for this screen and label: a control clicked three times
// weighs 0.25 against 1 for one never clicked. Only widgets in this very window that are shown,
// enabled and of non-zero size are candidates.
void Monkey::clickControl(QWidget* top) {
    std::vector<QWidget*> controls;
    std::vector<double> weights;
    const QString screen = screenName_ ? screenName_() : QString();
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->window() != top || !w->isVisible() || !w->isEnabled() || w->width() <= 0 || w->height() <= 0) continue;
        if (!isControl(w)) continue;
        controls.push_back(w);
        weights.push_back(1.0 / (1 + clicksOnControl_[screen + describe(w)]));
    }
    if (controls.empty()) return clickAnywhere(top);
    std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
    // Up to six random points are tried; a point counts only if the widget found there is the
    // control itself or one of its children, so covered controls are skipped. After six misses the
    // click goes anywhere instead.
    for (int attempt = 0; attempt < 6; ++attempt) {
        QWidget* w = controls[choose(rng_)];
        // A point of the control that is not covered by another widget (an open panel).
        const QPoint local(pick(w->width()), pick(w->height()));
        const QPoint inTop = w->mapTo(top, local);
        QWidget* hit = top->childAt(inTop);
        if (!top->rect().contains(inTop) || (hit != w && !w->isAncestorOf(hit))) continue;
        const QString what = describe(w);
        ++clicksOnControl_[screen + what];
        // A double click is the second press 60 ms after the first, inside one action, so it stays
        // within one pair of timestamps.
        const bool twice = chance(0.1);
        note(QStringLiteral("%1 %2 at %3,%4").arg(QString::fromLatin1(twice ? "double-click" : "click"), what).arg(inTop.x()).arg(inTop.y()));
        // If the first click closes the window, the QPointer turns null and sendMouse drops the
        // remaining events.
        QPointer<QWindow> window(top->windowHandle());
        const int t = nextTimestamp();
        sendMouse(window, inTop, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, t);
        sendMouse(window, inTop, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, t + 20);
        if (twice) {
            sendMouse(window, inTop, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, t + 60);
            sendMouse(window, inTop, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, t + 80);
        }
        return;
    }
    clickAnywhere(top);
}

void Monkey::clickAnywhere(QWidget* top) {
    const QPoint at(pick(top->width()), pick(top->height()));
    // One click in ten uses the right button, which opens context menus.
    const bool right = chance(0.1);
    note(QStringLiteral("%1 %2 at %3,%4")
             .arg(QString::fromLatin1(right ? "right-click" : "click"), QString::fromLatin1(top->metaObject()->className()))
             .arg(at.x())
             .arg(at.y()));
    QPointer<QWindow> window(top->windowHandle());
    const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
    const int t = nextTimestamp();
    sendMouse(window, at, button, button, QEvent::MouseButtonPress, t);
    sendMouse(window, at, Qt::NoButton, button, QEvent::MouseButtonRelease, t + 30);
}

// Moves are 2 to 10 steps along the straight line. Example: from 0,0 to 100,40 in four moves gives
// 25,10, 50,20, 75,30 and 100,40; the last move always lands on the end point, where the button is
// released 16 ms later.
void Monkey::drag(QWidget* top) {
    QPoint at(pick(top->width()), pick(top->height()));
    const QPoint to(pick(top->width()), pick(top->height()));
    note(QStringLiteral("drag in %1 from %2,%3 to %4,%5")
             .arg(QString::fromLatin1(top->metaObject()->className()))
             .arg(at.x())
             .arg(at.y())
             .arg(to.x())
             .arg(to.y()));
    QPointer<QWindow> window(top->windowHandle());
    int t = nextTimestamp();
    sendMouse(window, at, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, t);
    const int moves = 2 + pick(9);
    const QPoint from = at;
    for (int i = 1; i <= moves; ++i) {
        at = from + (to - from) * i / moves;
        sendMouse(window, at, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove, t += 16);
    }
    sendMouse(window, at, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, t + 16);
}

void Monkey::wheel(QWidget* top) {
    const QPoint at(pick(top->width()), pick(top->height()));
    QWidget* under = top->childAt(at);
    if (!under) under = top;
    // The delta is one to three notches of 120 in either direction: ±120, ±240 or ±360.
    const int delta = (chance(0.5) ? 1 : -1) * 120 * (1 + pick(3));
    note(QStringLiteral("wheel %1 over %2").arg(delta).arg(describe(under)));
    const QPointF local = under->mapFrom(top, QPointF(at));
    // The wheel event goes straight to the widget under the point, in that widget's coordinates,
    // not through the window.
    QWheelEvent event(local, top->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &event);
}

// The key is drawn before the window is looked for, so a missing window still uses a random number
// but notes nothing.
void Monkey::pressKey() {
    std::vector<int> weights;
    for (const KeyChoice& k : kKeys) weights.push_back(k.weight);
    std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
    const KeyChoice& k = kKeys[choose(rng_)];
    QWindow* window = QGuiApplication::focusWindow();
    if (!window && window_) window = window_->windowHandle();
    if (!window) return;
    note(QStringLiteral("key %1").arg(QString::fromLatin1(k.name)));
    QString text;
    // Return, Space and Tab carry their text, so widgets that read characters instead of key codes
    // see them as typed.
    if (k.key == Qt::Key_Return) text = QStringLiteral("\r");
    if (k.key == Qt::Key_Space) text = QStringLiteral(" ");
    if (k.key == Qt::Key_Tab) text = QStringLiteral("\t");
    sendKey(window, k.key, k.modifiers, text);
}

void Monkey::type() {
    // Usually 1 to 10 characters; one time in 20, 150 to 209, for long inputs. A draw that lands
    // on the emoji's second half adds nothing, so the text can be shorter than length.
    const int length = chance(0.05) ? 150 + pick(60) : 1 + pick(10);
    QString text;
    for (int i = 0; i < length; ++i) {
        const int at = pick(static_cast<int>(kAlphabet.size()));
        // Keeps a surrogate pair whole.
        if (kAlphabet.at(at).isHighSurrogate() && at + 1 < kAlphabet.size())
            text += kAlphabet.mid(at, 2);
        else if (!kAlphabet.at(at).isLowSurrogate())
            text += kAlphabet.at(at);
    }
    QPointer<QWindow> window(QGuiApplication::focusWindow());
    if (!window && window_) window = window_->windowHandle();
    if (!window) return;
    note(QStringLiteral("type \"%1\"").arg(text.left(30)));
    // The loop stops if the window goes away mid-text. Letters of either case map to Key_A..Key_Z,
    // digits to Key_0..Key_9 and the space to Key_Space; every other character, and the emoji as
    // one two-unit event, goes as Key_unknown carrying its text.
    for (int i = 0; i < text.size() && window; ++i) {
        QString one = text.at(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) one = text.mid(i++, 2);
        const char16_t c = one.at(0).unicode();
        Qt::Key key = Qt::Key_unknown;
        if (c >= 'a' && c <= 'z') key = Qt::Key(Qt::Key_A + (c - 'a'));
        else if (c >= 'A' && c <= 'Z') key = Qt::Key(Qt::Key_A + (c - 'A'));
        else if (c >= '0' && c <= '9') key = Qt::Key(Qt::Key_0 + (c - '0'));
        else if (c == ' ') key = Qt::Key_Space;
        sendKey(window, key, Qt::NoModifier, one);
    }
}

void Monkey::answerDialog(QWidget* top) {
    // A message box gets one of its own buttons, chosen at random.
    if (auto* box = qobject_cast<QMessageBox*>(top)) {
        const auto buttons = box->buttons();
        if (!buttons.isEmpty()) {
            QAbstractButton* b = buttons[pick(static_cast<int>(buttons.size()))];
            note(QStringLiteral("answer QMessageBox with %1").arg(b->text()));
            b->click();
            return;
        }
    }
    // act calls this only for a QDialog, so the cast does not fail. File dialogs are always
    // rejected; other dialogs are rejected seven times in ten and closed otherwise.
    auto* dialog = qobject_cast<QDialog*>(top);
    if (qobject_cast<QFileDialog*>(top) || chance(0.7)) {
        note(QStringLiteral("reject %1").arg(QString::fromLatin1(top->metaObject()->className())));
        dialog->reject();
    } else {
        note(QStringLiteral("close %1").arg(QString::fromLatin1(top->metaObject()->className())));
        dialog->close();
    }
}

// finishing_ makes every step still queued return at once. Up to 20 rounds close the active popup
// or modal dialog, one per round, before the application quits.
void Monkey::finish() {
    finishing_ = true;
    note(QStringLiteral("time is up: closing dialogs and quitting"));
    // Dialogs with their own event loops end with the application's loop; the rest are closed.
    for (int round = 0; round < 20; ++round) {
        QWidget* open = QApplication::activePopupWidget();
        if (!open) open = QApplication::activeModalWidget();
        if (!open) break;
        if (auto* dialog = qobject_cast<QDialog*>(open))
            dialog->reject();
        else
            open->close();
    }
    QApplication::quit();
}

}  // namespace nvmonkey
