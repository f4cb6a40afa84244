#include "app/shell/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/shell/Navigation.h"
#include "app/widgets/Art.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/Ui.h"

namespace nvapp {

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
    // The mouse's back button reaches whichever widget is under the pointer; the application
    // filter sees it first for every widget of this window.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::BackButton) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            goBack();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (navigation_) navigation_->topViewController()->windowClosing();
    QWidget::closeEvent(event);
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
    if (navigation_->modalDepth() == 0 && navigation_->stackDepth() < 2) return false;
    navigation_->topViewController()->backRequested();
    return true;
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
