#include "app/platform/Alerts.h"

namespace nvapp {

void ShowAlertViewWithString(AlertPresenter& alerts, const QString& message) {
    alerts.showAlert(QStringLiteral("NuvatGIF"), message, {QStringLiteral("确定")});
}

}  // namespace nvapp
