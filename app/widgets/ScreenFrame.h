#pragma once
// The common frame of a screen: the navigation bar (title, back button, optional right button)
// at the top, the content area, and an optional toolbar at the bottom, all laid out in points
// over the whole screen (320 points wide, nvui::screenHeight() high).
//
//   auto* frame = new NVScreenFrame(tr("我的GIF"), [this] { goBack(); });
//   frame->navBar()->setRightButton(tr("编辑"), QStringLiteral("editAction:"), [this] { edit(); });
//   new QLabel(..., frame->content());        // children laid out with nvui::ptRect
//   QWidget* bar = frame->addToolbar(49);     // bottom toolbar, 49 points high

#include <QWidget>
#include <functional>

#include "app/widgets/Controls.h"

namespace nvapp {

class NVScreenFrame : public QWidget {
    Q_OBJECT

public:
    NVScreenFrame(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);

    NVNavBar* navBar() const { return navBar_; }
    // The area between the bar and the toolbar; its children are placed in points from its
    // top-left corner.
    QWidget* content() const { return content_; }
    // The toolbar, made on the first call (the content shrinks by its height); null until then.
    QWidget* addToolbar(double heightPoints = 44);
    QWidget* toolbar() const { return toolbar_; }
    // The content area's size in points.
    double contentHeightPoints() const;
    // Hides the navigation bar (the content then starts at the top).
    void setNavBarHidden(bool hidden);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void layoutParts();
    NVNavBar* navBar_;
    QWidget* content_;
    QWidget* toolbar_ = nullptr;
    double toolbarHeight_ = 0;
};

}  // namespace nvapp
