#include "app/shell/MainWindow.h"

#include <QVBoxLayout>

#include "app/shell/Navigation.h"
#include "app/widgets/Art.h"
#include "app/widgets/Ui.h"

namespace nvapp {

MainWindow::MainWindow() {
    setWindowTitle(QStringLiteral("NuvatGIF"));
    setWindowIcon(nvart::appIcon());
    setFixedSize(nvui::px(nvui::kScreenWidth), nvui::px(nvui::screenHeight()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void MainWindow::showRoot(NavigationController& navigation) {
    navigation.setParent(this);
    layout()->addWidget(&navigation);
    show();
}

QImage MainWindow::grabContent() { return grab().toImage(); }

}  // namespace nvapp
