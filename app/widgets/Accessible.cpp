/*
 * Sets a widget's accessible name and description, and does nothing for a null widget.
 */
#include "app/widgets/Accessible.h"

#include <QWidget>

namespace nvui {

void setAccessible(QWidget* control, const QString& name, const QString& description) {
    if (!control) return;
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

}  // namespace nvui
