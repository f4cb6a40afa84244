/*
 * Supplies the desktop side of the platform services: opening a URL with the system handler,
 * gathering the program's and machine's facts, and comparing dotted version strings part by part
 * as numbers.
 */
#include "app/platform/Services.h"

#include <QDesktopServices>
#include <QNetworkInterface>
#include <QStringList>
#include <QSysInfo>

#include "engine/core/Version.h"

namespace nvapp {

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    // An invalid URL is refused here and never reaches the desktop handler.
    if (!url.isValid()) return false;
    return QDesktopServices::openUrl(url);
}

SystemInfo SystemInfo::current() {
    SystemInfo s;
    s.bundleVersion = QString::fromUtf8(nv::version().data(), static_cast<qsizetype>(nv::version().size()));
    // The system version is fixed rather than read from the machine, so every version gate
    // compared against it takes the same branch on every host.
    s.systemVersion = QStringLiteral("17.0");
    s.hardwareModel = QSysInfo::currentCpuArchitecture();
    s.deviceName = QSysInfo::machineHostName();
    // Takes the first non-loopback interface whose upper-cased address has the 17-character colon
    // form and is not the all-zero address; when none qualifies, macAddress stays empty.
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        if (i.flags() & QNetworkInterface::IsLoopBack) continue;
        QString mac = i.hardwareAddress().toUpper();
        if (mac.size() == 17 && mac != QStringLiteral("00:00:00:00:00:00")) {
            s.macAddress = mac;
            break;
        }
    }
    return s;
}

int compareVersions(const QString& a, const QString& b) {
    const QStringList pa = a.split('.'), pb = b.split('.');
    // Missing parts count as 0, and text that is not a number converts to 0, so "1.2" equals
    // "1.2.0"; for "10.0" against "7.0" the first part decides, 10 > 7, giving 1.
    for (qsizetype i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        int x = i < pa.size() ? pa[i].toInt() : 0;
        int y = i < pb.size() ? pb[i].toInt() : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace nvapp
