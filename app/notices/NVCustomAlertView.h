#pragma once
// The two-button alert of the notices: a main title, a subtitle, a message of numbered lines
// and a left (confirm) and right (cancel) button, either of which may be absent. NVCustomAlert
// is its content, which the notice controller builds and a test can read; NVCustomAlertView
// shows it over a window with a short pop-up animation and reports the pressed button (0 left,
// 1 right) once, then removes itself.

#include <QPointer>
#include <QString>
#include <functional>

#include "app/widgets/Overlays.h"

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace nvapp {

struct NVCustomAlert {
    QString mainTitle;
    QString subTitle;
    QString message;     // lines separated by CR LF
    QString leftTitle;   // empty: no left button
    QString rightTitle;  // empty: no right button
    int tag = 0;

    int numberOfButtons() const { return (leftTitle.isEmpty() ? 0 : 1) + (rightTitle.isEmpty() ? 0 : 1); }
};

class NVCustomAlertView : public NVOverlay {
    Q_OBJECT

public:
    // initWithMainTitle:subTitle:message:delegate:cancelButtonTitle:otherButtonTitles:
    NVCustomAlertView(QWidget* over, const NVCustomAlert& alert, std::function<void(int)> clickedButtonAtIndex);
    const NVCustomAlert& alert() const { return alert_; }
    int numberOfButtons() const { return alert_.numberOfButtons(); }
    // Shows the alert with its pop-up scale animation, raised above everything in its window.
    void show();
    void press(int index);
    QPushButton* button(int index) const { return index == 0 ? left_ : right_; }

private:
    void layoutButtons();
    NVCustomAlert alert_;
    std::function<void(int)> clicked_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* message_;
    QPushButton* left_ = nullptr;
    QPushButton* right_ = nullptr;
    QPointer<QVariantAnimation> popUp_;
    bool answered_ = false;
};

// The window an alert of the notices covers: the active top-level window, else the first
// visible one; null when there is none.
QWidget* noticeAlertHost();

}  // namespace nvapp
