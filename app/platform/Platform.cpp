#include "app/platform/Platform.h"

namespace nvapp {

QUrl Platform::serviceUrl(const char* hostKey, const QString& pathAndQuery) const {
    if (!settings) return {};
    QString base = settings->stringValue(QString::fromLatin1(hostKey)).trimmed();
    if (base.isEmpty()) return {};
    QUrl baseUrl(base, QUrl::StrictMode);
    if (!baseUrl.isValid() || baseUrl.host().isEmpty() ||
        (baseUrl.scheme() != QLatin1String("http") && baseUrl.scheme() != QLatin1String("https")))
        return {};
    if (!base.endsWith('/')) base += '/';
    QUrl url(base + pathAndQuery, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QString queryValue(const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); }

PlatformServices::PlatformServices(const nv::AppHome& home)
    : settings_(std::make_unique<PlistSettingsStore>(
          QString::fromStdString((home.preferences() / PlistSettingsStore::kFileName).string()))),
      http_(std::make_unique<QtHttpClient>()),
      reachability_(std::make_unique<SystemReachability>()) {
    platform_.home = home;
    platform_.clock = &clock_;
    platform_.settings = settings_.get();
    platform_.scheduler = &scheduler_;
    platform_.notifications = &NotificationCenter::defaultCenter();
    platform_.http = http_.get();
    platform_.reachability = reachability_.get();
    platform_.alerts = &silentAlerts_;
    platform_.urlOpener = &urlOpener_;
    platform_.analytics = &analytics_;
    platform_.wechat = &wechat_;
    platform_.info = SystemInfo::current();
}

PlatformServices::~PlatformServices() = default;

}  // namespace nvapp
