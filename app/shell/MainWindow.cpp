#include "app/shell/MainWindow.h"

#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/shell/Navigation.h"
#include "app/widgets/Art.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/Ui.h"

namespace nvapp {

bool goBackOneScreen(NavigationController& navigation) {
    if (navigation.modalDepth() > 0) {
        navigation.dismissModalViewController();
        return true;
    }
    if (navigation.stackDepth() > 1) {
        navigation.popViewController();
        return true;
    }
    return false;
}

MainWindow::MainWindow() {
    setWindowTitle(QStringLiteral("NuvatGIF"));
    setWindowIcon(nvart::appIcon());
    setFixedSize(nvui::px(nvui::kScreenWidth), nvui::px(nvui::screenHeight()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    for (const QKeySequence& back : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        auto* shortcut = new QShortcut(back, this);
        QObject::connect(shortcut, &QShortcut::activated, this, [this] { goBack(); });
    }
    // The platform's quit key, and Ctrl+Q where the platform names none (Windows-like key
    // schemes, the offscreen platform).
    QList<QKeySequence> quitKeys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (!quitKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Q))) quitKeys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    auto* quit = new QShortcut(this);
    quit->setKeys(quitKeys);
    QObject::connect(quit, &QShortcut::activated, this, [this] { close(); });
}

void MainWindow::showRoot(NavigationController& navigation) {
    navigation_ = &navigation;
    navigation.setParent(this);
    layout()->addWidget(&navigation);
    show();
}

bool MainWindow::goBack() {
    if (!navigation_) return false;
    // dynamic_cast, not findChildren<NVOverlay*>: the panels have no meta-object of their own,
    // so Qt's cast would take every widget for one.
    const auto children = findChildren<QWidget*>();
    for (const QWidget* child : children)
        if (dynamic_cast<const NVOverlay*>(child) && child->isVisible()) return false;  // the panel is answered first
    return goBackOneScreen(*navigation_);
}

bool MainWindow::isOnScreen() const { return isVisible() && !isMinimized(); }

void MainWindow::reportOnScreen() {
    const bool now = isOnScreen();
    if (now == reportedOnScreen_) return;
    reportedOnScreen_ = now;
    if (onScreenChanged) onScreenChanged(now);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reportOnScreen();
}

void MainWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    reportOnScreen();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) reportOnScreen();
}

QImage MainWindow::grabContent() { return grab().toImage(); }

}  // namespace nvapp
