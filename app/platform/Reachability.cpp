/*
 * Answers reachability from Qt's network-information backend when it reports a known state, and
 * otherwise by scanning interfaces. NetInterface wraps any Reachability and can tell the user when
 * there is no network.
 */
#include "app/platform/Reachability.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>

#include "app/platform/Alerts.h"

namespace nvapp {

namespace {

bool anyInterfaceUp() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        auto f = i.flags();
        if (!(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::IsRunning) || (f & QNetworkInterface::IsLoopBack))
            continue;
        if (!i.addressEntries().isEmpty()) return true;
    }
    return false;
}

// Returns null both without a backend and while it reports Unknown, so callers fall back to the
// interface scan.
QNetworkInformation* information() {
    auto* info = QNetworkInformation::instance();
    if (info && info->reachability() != QNetworkInformation::Reachability::Unknown) return info;
    return nullptr;
}

}  // namespace

// The default backend is loaded only when no instance exists yet.
SystemReachability::SystemReachability() {
    if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
}

bool SystemReachability::isReachable() const {
    if (auto* info = information()) return info->reachability() != QNetworkInformation::Reachability::Disconnected;
    return anyInterfaceUp();
}

// A metered report counts only when the backend supports that feature. Otherwise a cellular medium
// alone means metered.
bool SystemReachability::isUnmetered() const {
    if (!isReachable()) return false;
    if (auto* info = information()) {
        if (info->supportedFeatures().testFlag(QNetworkInformation::Feature::Metered) && info->isMetered()) return false;
        auto medium = info->transportMedium();
        return medium != QNetworkInformation::TransportMedium::Cellular;
    }
    return true;  // a desktop without network information: wired or Wi-Fi
}

// The alert needs all three conditions: no connection, showAlert true and a presenter; the answer
// is the same either way.
bool NetInterface::isNetworkCanUse(bool showAlert) const {
    bool ok = isNetworkCanUse();
    if (!ok && showAlert && alerts_)
        alerts_->showAlert(QCoreApplication::translate("NetInterface", "提示"),
                           QCoreApplication::translate("NetInterface", "当前无网络可以使用，请确保您已经开启GPRS或WIFI"),
                           {QCoreApplication::translate("NetInterface", "确定")});
    return ok;
}

}  // namespace nvapp
