/*
 * Free helpers used by the settings screens. Each one creates a child widget of the given parent,
 * places it in points through nvui::ptRect, sets its accessible name and description, and returns
 * it; the parent owns it through Qt's parent chain. Callers stack these widgets at explicit y
 * positions they compute themselves.
 */
#include "app/settings/SettingRows.h"

#include "app/widgets/Accessible.h"
#include "app/widgets/Ui.h"

namespace nvapp::settingsui {

// The header is 24 points tall in a 280-point strip at x 20. SettingVC leaves 26 points below it
// before the first row.
QLabel* sectionHeader(QWidget* parent, const QString& title, double y) {
    auto* l = new QLabel(title, parent);
    l->setFont(nvui::font(13, true));
    l->setStyleSheet(QStringLiteral("color: rgba(43,45,66,170); background: transparent;"));
    l->setGeometry(nvui::ptRect(20, y, 280, 24));
    nvui::setAccessible(l, title, QStringLiteral("sectionHeader"));
    return l;
}

// The trailing "›" marks a row that leads to another screen. The 14-point left padding is
// converted with nvui::px because style sheets take pixels, not points. onClick is moved into a
// lambda whose context object is the button, so the connection ends when the button is destroyed.
QPushButton* tableRow(QWidget* parent, const QString& title, const QString& action, double y,
                      std::function<void()> onClick) {
    auto* b = new QPushButton(title + QStringLiteral("  ›"), parent);
    b->setFont(nvui::font(15));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: %1px; border: none; "
                                    "border-bottom: 1px solid rgba(43,45,66,30); background: white; color: %2; } "
                                    "QPushButton:pressed { background: rgba(43,45,66,20); }")
                         .arg(nvui::px(14))
                         .arg(nvui::colors::kInk.name()));
    b->setGeometry(nvui::ptRect(10, y, 300, 44));
    nvui::setAccessible(b, title, action);
    QObject::connect(b, &QPushButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

// The accessible name is every item title joined by " / ", and field becomes the description.
// selected is passed on as given, including -1 from SettingPicSize::countIndex.
NVGUISegmentedControl* segments(QWidget* parent, const QStringList& items, const QString& field, double y,
                                int selected, std::function<void(int)> onChange) {
    auto* s = new NVGUISegmentedControl(items, parent);
    s->setGeometry(nvui::ptRect(20, y, 280, 34));
    s->setSelectedSegmentIndex(selected);
    s->onValueChanged = std::move(onChange);
    nvui::setAccessible(s, items.join(QStringLiteral(" / ")), field);
    return s;
}

// Without autofill, the palette's Window colour would not be painted behind the children.
void paintGroupedBackground(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, QColor(0xef, 0xef, 0xf4));
    widget->setPalette(pal);
}

}  // namespace nvapp::settingsui
