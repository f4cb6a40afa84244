#pragma once
// The application window: the phone's proportions (320 points wide, 480 or 568 high) at the
// zoom factor, holding the navigation stack. Escape and Alt+Left go back one screen, the
// platform's quit key (Ctrl+Q) closes the window. It tells its host whether it is on screen
// (shown and not minimised), which is what activation means for the application.

#include <QWidget>

#include "app/shell/AppDelegate.h"

namespace nvapp {

// Takes the top screen away: dismisses the top modal screen, else pops the stack. False on
// the root screen, which stays.
bool goBackOneScreen(NavigationController& navigation);

class MainWindow final : public QWidget, public WindowHost {
public:
    MainWindow();
    void showRoot(NavigationController& navigation) override;
    bool isOnScreen() const override;
    // The content as an image of the window's size.
    QImage grabContent();
    // The back key: goes back one screen unless a panel (alert, progress) is open over the window.
    bool goBack();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void reportOnScreen();
    NavigationController* navigation_ = nullptr;
    bool reportedOnScreen_ = false;
};

}  // namespace nvapp
