#pragma once
// Small building blocks of the grouped settings tables: a section header, a 44-point row that
// leads somewhere, and a labelled segmented control, all placed in points.

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <functional>

#include "app/widgets/Controls.h"

namespace nvapp::settingsui {

QLabel* sectionHeader(QWidget* parent, const QString& title, double y);
QPushButton* tableRow(QWidget* parent, const QString& title, const QString& action, double y,
                      std::function<void()> onClick);
NVGUISegmentedControl* segments(QWidget* parent, const QStringList& items, const QString& field, double y,
                                int selected, std::function<void(int)> onChange);
// A grey grouped-table background filling the parent.
void paintGroupedBackground(QWidget* widget);

}  // namespace nvapp::settingsui
