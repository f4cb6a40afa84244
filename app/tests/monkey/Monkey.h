#pragma once
// Random input for the real window: clicks on visible, enabled controls, clicks and drags
// anywhere, the wheel, the keys the application listens to, and typing, into whichever window
// has the input (a modal dialog or a popup first, as a user would meet them). Every action is
// noted in an ActionLog. The choices come from one seeded generator; the timing is the real
// event loop's, so a seed replays the same choices but not always the same run.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "app/tests/monkey/ActionLog.h"

namespace nvmonkey {

struct MonkeyOptions {
    std::uint64_t seed = 1;
    double seconds = 60;
    bool verbose = false;  // every action also on standard output
};

class Monkey final : public QObject {
public:
    // `window` is the application's main window; `screenName` names the screen on top of it.
    Monkey(MonkeyOptions options, QWidget& window, std::function<QString()> screenName, ActionLog& log);

    // Starts acting from the event loop; when the time is up, closes what is open over the
    // window and quits the application.
    void start();

    std::uint64_t actions() const { return actions_; }
    const std::map<QString, int>& screensSeen() const { return screens_; }
    const std::set<QString>& windowsSeen() const { return windows_; }

private:
    void step();
    void act();
    void finish();
    double elapsedSeconds() const;
    int pick(int n);  // 0 .. n-1
    bool chance(double p);
    // Timestamps of the synthetic input: rising, and far enough apart that two clicks make a
    // double click only when the monkey means one.
    int nextTimestamp();

    QWidget* chooseTarget();
    void clickControl(QWidget* top);
    void clickAnywhere(QWidget* top);
    void drag(QWidget* top);
    void wheel(QWidget* top);
    void pressKey();
    void type();
    void answerDialog(QWidget* top);
    void note(const QString& what);
    // The back key after a while on one screen, so that one run sees many screens.
    void goBackOnPurpose();

    MonkeyOptions options_;
    QPointer<QWidget> window_;
    std::function<QString()> screenName_;
    ActionLog& log_;
    std::mt19937_64 rng_;
    std::chrono::steady_clock::time_point started_;
    std::uint64_t actions_ = 0;
    bool finishing_ = false;
    int timestamp_ = 1;
    QString currentScreen_;
    int actionsHere_ = 0;
    int leaveAfter_ = 0;
    std::map<QString, int> screens_;
    std::set<QString> windows_;
    std::map<QString, int> clicksOnControl_;  // fewer clicks so far: more likely chosen next
};

}  // namespace nvmonkey
