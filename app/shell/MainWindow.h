#pragma once
// The application window: the phone's proportions (320 points wide, 480 or 568 high) at the
// zoom factor, holding the navigation stack.

#include <QWidget>

#include "app/shell/AppDelegate.h"

namespace nvapp {

class MainWindow final : public QWidget, public WindowHost {
public:
    MainWindow();
    void showRoot(NavigationController& navigation) override;
    // The content as an image of the window's size.
    QImage grabContent();
};

}  // namespace nvapp
