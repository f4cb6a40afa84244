#include "app/shell/Navigation.h"

#include <QStackedLayout>
#include <QTimer>
#include <algorithm>

namespace nvapp {

Screen::~Screen() {
    if (view_) delete view_.data();
}

QWidget* Screen::view() {
    if (!view_) {
        view_ = loadView();
        viewDidLoad();
    }
    return view_;
}

void Screen::goBack() {
    NavigationController* nav = navigation_;
    if (!nav || nav->topViewController() != this) return;
    if (nav->modalDepth() > 0)
        nav->dismissModalViewController();
    else
        nav->popViewController();
}

NavigationController::NavigationController(std::unique_ptr<Screen> root, QWidget* parent, bool appearNow)
    : QWidget(parent), layout_(new QStackedLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    root->navigation_ = this;
    stack_.push_back(std::move(root));
    if (appearNow) appear();
}

void NavigationController::appear() {
    if (appeared_) return;
    appeared_ = true;
    show(nullptr, topViewController());
}

NavigationController::~NavigationController() {
    // Screens own their views; destroy them before the layout goes.
    // Taken out of the list before they go, for the same reason as in retire().
    std::vector<std::unique_ptr<Screen>> retired = std::move(retired_);
    retired_.clear();
    retired.clear();
    modal_.clear();
    while (!stack_.empty()) stack_.pop_back();
}

Screen* NavigationController::topViewController() const {
    if (!modal_.empty()) return modal_.back().get();
    return stack_.back().get();
}

void NavigationController::show(Screen* leaving, Screen* arriving) {
    if (!appeared_) return;  // nothing is on screen yet: appear() shows the top screen
    if (leaving) leaving->viewWillDisappear();
    QWidget* v = arriving->view();
    arriving->viewWillAppear();
    if (layout_->indexOf(v) < 0) layout_->addWidget(v);
    layout_->setCurrentWidget(v);
    if (leaving) leaving->viewDidDisappear();
    arriving->viewDidAppear();
}

void NavigationController::retire(std::unique_ptr<Screen> screen) {
    if (screen->view_) {
        layout_->removeWidget(screen->view_);
        screen->view_->hide();
    }
    screen->navigation_ = nullptr;
    // Deleted from the event loop, not here: the screen may be running one of its own handlers.
    // One still waiting when this controller goes is deleted with it, while the services the
    // screen uses are still there.
    Screen* raw = screen.get();
    retired_.push_back(std::move(screen));
    QTimer::singleShot(0, this, [this, raw] {
        auto it = std::find_if(retired_.begin(), retired_.end(), [raw](const auto& s) { return s.get() == raw; });
        if (it == retired_.end()) return;
        // Out of the list first: a screen's destructor may serve events, and with them this call
        // for another screen.
        std::unique_ptr<Screen> leaving = std::move(*it);
        retired_.erase(it);
    });
}

void NavigationController::pushViewController(std::unique_ptr<Screen> screen) {
    if (!screen) return;
    Screen* leaving = topViewController();
    screen->navigation_ = this;
    stack_.push_back(std::move(screen));
    if (modal_.empty()) show(leaving, stack_.back().get());
}

void NavigationController::popViewController() {
    if (stack_.size() < 2) return;
    std::unique_ptr<Screen> leaving = std::move(stack_.back());
    stack_.pop_back();
    if (modal_.empty()) show(leaving.get(), stack_.back().get());
    retire(std::move(leaving));
}

void NavigationController::popToRootViewController() {
    if (stack_.size() < 2) return;
    std::unique_ptr<Screen> leaving = std::move(stack_.back());
    stack_.pop_back();
    // The screens between the top and the root go without appearing.
    while (stack_.size() > 1) {
        std::unique_ptr<Screen> s = std::move(stack_.back());
        stack_.pop_back();
        retire(std::move(s));
    }
    if (modal_.empty()) show(leaving.get(), stack_.back().get());
    retire(std::move(leaving));
}

void NavigationController::presentModalViewController(std::unique_ptr<Screen> screen) {
    if (!screen) return;
    Screen* leaving = topViewController();
    screen->navigation_ = this;
    modal_.push_back(std::move(screen));
    show(leaving, modal_.back().get());
}

void NavigationController::dismissModalViewController() {
    if (modal_.empty()) return;
    std::unique_ptr<Screen> leaving = std::move(modal_.back());
    modal_.pop_back();
    show(leaving.get(), topViewController());
    retire(std::move(leaving));
}

}  // namespace nvapp
