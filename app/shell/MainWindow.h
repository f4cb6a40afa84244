#pragma once
// The application window: the phone's proportions (320 points wide, 480 or 568 high) at the
// zoom factor, holding the navigation stack. Escape, Alt+Left and the mouse's back button run
// the top screen's back action (the same as its back button), the platform's quit key (Ctrl+Q)
// closes the window, and closing runs the top screen's leaving steps. It tells its host whether
// it is on screen (shown and not minimised), which is what activation means for the
// application.

#include <QWidget>

#include "app/shell/AppDelegate.h"

namespace nvapp {

class MainWindow final : public QWidget, public WindowHost {
public:
    MainWindow();
    ~MainWindow() override;
    void showRoot(NavigationController& navigation) override;
    bool isOnScreen() const override;
    // The content as an image of the window's size.
    QImage grabContent();
    // The back key: runs the top screen's back action unless a panel (alert, progress) is open
    // over the window. False when nothing was asked: a panel is open, or the home screen (which
    // stays) is on top.
    bool goBack();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportOnScreen();
    NavigationController* navigation_ = nullptr;
    bool reportedOnScreen_ = false;
};

}  // namespace nvapp
