#pragma once
// Screens and the one navigation stack.
//
// A Screen is the controller of one screen: its state, event codes, alerts and settings keys.
// Its view is a thin widget made on first use (loadView), so a test can drive the controller
// without ever drawing it. A screen is a QObject so that everything asynchronous it starts
// (timers, replies, job results) can name it as receiver and is dropped when it goes. The NavigationController holds the stack (push, pop, pop to root)
// and modally presented screens on top of it, and shows the top one.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QStackedLayout;

namespace nvapp {

class NavigationController;

class Screen : public QObject {
public:
    ~Screen() override;
    // The controller's class name ("NVPZGifMakerVC"); the shell uses it to recognise screens.
    virtual QString screenName() const = 0;

    // The view, made (and viewDidLoad run) on first use.
    QWidget* view();
    bool isViewLoaded() const { return !view_.isNull(); }
    NavigationController* navigationController() const { return navigation_; }
    // Leaves this screen: dismisses it when it is the presented modal screen on top, else pops
    // it off the stack. Does nothing for the root or for a screen not on top.
    void goBack();
    // The screen's back action, whatever asks for it: its back button, Escape, Alt+Left, the
    // mouse's back button. A screen whose back button does more than leave (asks first, stops
    // the camera, keeps a draft, counts the click) overrides this with that action; the default
    // just leaves.
    virtual void backRequested() { goBack(); }
    // The window is closing with this screen on top: the steps the screen takes when it leaves
    // (the camera stopped, a draft kept), without asking anything. The default runs the
    // disappearance calls.
    virtual void windowClosing() {
        viewWillDisappear();
        viewDidDisappear();
    }

    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

protected:
    virtual QWidget* loadView() = 0;  // the widget, without a parent
    virtual void viewDidLoad() {}

private:
    friend class NavigationController;
    QPointer<QWidget> view_;
    NavigationController* navigation_ = nullptr;
};

class NavigationController : public QWidget {
public:
    // The root screen appears at once, or, with `appearNow` false, only when appear() is called
    // (the window holding the stack has been shown). Until then the stack changes without
    // appearance calls.
    explicit NavigationController(std::unique_ptr<Screen> root, QWidget* parent = nullptr, bool appearNow = true);
    ~NavigationController() override;

    // Shows the top screen and runs its appearance; later calls do nothing.
    void appear();
    bool hasAppeared() const { return appeared_; }

    void pushViewController(std::unique_ptr<Screen> screen);
    // Removes the top screen of the stack; the root stays. The removed controller is destroyed
    // once control returns to the event loop, so a screen may pop itself from its own handler.
    void popViewController();
    void popToRootViewController();
    void presentModalViewController(std::unique_ptr<Screen> screen);
    void dismissModalViewController();

    // The screen on top: the last presented modal screen, else the top of the stack.
    Screen* topViewController() const;
    Screen* rootViewController() const { return stack_.front().get(); }
    std::size_t stackDepth() const { return stack_.size(); }
    std::size_t modalDepth() const { return modal_.size(); }

private:
    void show(Screen* leaving, Screen* arriving);
    void retire(std::unique_ptr<Screen> screen);
    std::vector<std::unique_ptr<Screen>> stack_;
    std::vector<std::unique_ptr<Screen>> modal_;
    std::vector<std::unique_ptr<Screen>> retired_;  // gone from view, deleted from the event loop
    QStackedLayout* layout_;
    bool appeared_ = false;
};

}  // namespace nvapp
