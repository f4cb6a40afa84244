/*
 * Shows a message in the standard one-button alert, with no completion callback.
 */
#include "app/platform/Alerts.h"

#include <QCoreApplication>

namespace nvapp {

void ShowAlertViewWithString(AlertPresenter& alerts, const QString& message) {
    alerts.showAlert(QStringLiteral("NuvatGIF"), message, {QCoreApplication::translate("AlertPresenter", "确定")});
}

}  // namespace nvapp
