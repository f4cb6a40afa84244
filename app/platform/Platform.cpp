/*
 * Builds the service bundle in two ways: a default Platform points every member into one shared
 * InertServices block, while PlatformServices owns the real services and re-points its embedded
 * Platform at them. The embedded platform_ is declared last, so its default constructor runs after
 * every service member exists, and the PlatformServices constructor body then overwrites each
 * pointer. serviceUrl joins a path onto a host read from the settings, and cameraSourceSetting
 * chooses the camera both at construction and, through the setting, on the next start.
 */
#include "app/platform/Platform.h"

namespace nvapp {

struct InertServices {
    InertServices() {
        camera.available = false;
        mail.available = false;
    }
    SystemClock clock;
    MemorySettingsStore settings;
    ManualScheduler scheduler;
    NotificationCenter notifications;
    RecordingHttpClient http;
    FixedReachability reachability{false, false};
    RecordingAlertPresenter alerts;
    RecordingUrlOpener urlOpener;
    LocalAnalytics analytics;
    WeChatStandIn wechat;
    QQStandIn qq;
    ManualCameraSource camera;
    PresetPhotoPicker photoPicker;
    RecordingMailComposer mail;
    RecordingMediaPlayer mediaPlayer;
};

// Each pointer aims into the block held by inert_. A copied Platform copies the shared_ptr, so the
// block lives as long as any copy does.
Platform::Platform() : inert_(std::make_shared<InertServices>()) {
    clock = &inert_->clock;
    settings = &inert_->settings;
    scheduler = &inert_->scheduler;
    notifications = &inert_->notifications;
    http = &inert_->http;
    reachability = &inert_->reachability;
    alerts = &inert_->alerts;
    urlOpener = &inert_->urlOpener;
    analytics = &inert_->analytics;
    wechat = &inert_->wechat;
    qq = &inert_->qq;
    camera = &inert_->camera;
    photoPicker = &inert_->photoPicker;
    mail = &inert_->mail;
    mediaPlayer = &inert_->mediaPlayer;
}

QUrl Platform::serviceUrl(const char* hostKey, const QString& pathAndQuery) const {
    QString base = settings->stringValue(QString::fromLatin1(hostKey)).trimmed();
    if (base.isEmpty()) return {};
    if (!isWebUrl(QUrl(base, QUrl::StrictMode))) return {};
    if (!base.endsWith('/')) base += '/';
    QUrl url(base + pathAndQuery, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

// For example, "a b&c" becomes "a%20b%26c".
QString queryValue(const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); }

// The host check turns away URLs that have a web scheme but no host.
bool isWebUrl(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// The settings file lives at the home's preferences folder joined with
// PlistSettingsStore::kFileName.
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
    // Alerts are only recorded until setAlerts hands over the window's presenter.
    platform_.alerts = &silentAlerts_;
    platform_.urlOpener = &urlOpener_;
    platform_.analytics = &analytics_;
    platform_.wechat = &wechat_;
    platform_.qq = &qq_;
    // A video or a photo folder named by the settings plays as the camera (machines without one).
    const QString cameraFile = cameraSourceSetting(*settings_);
    // An empty setting means the desktop camera; anything else is played from that file or folder.
    if (cameraFile.isEmpty())
        camera_ = std::make_unique<QtCameraSource>();
    else
        camera_ = std::make_unique<FileCameraSource>(cameraFile);
    platform_.camera = camera_.get();
    platform_.photoPicker = &photoPicker_;
    platform_.mail = &mail_;
    platform_.mediaPlayer = &mediaPlayer_;
    platform_.info = SystemInfo::current();
}

PlatformServices::~PlatformServices() = default;

// The setting is written first, then the source is rebuilt. The assignment destroys the previous
// camera, so platform_.camera must be re-pointed afterwards.
void PlatformServices::setCameraSource(const QString& path) {
    const QString source = path.trimmed();
    if (source.isEmpty())
        settings_->remove(QString::fromLatin1(config::kCameraSource));
    else
        settings_->setString(QString::fromLatin1(config::kCameraSource), source);
    camera_ = source.isEmpty() ? std::unique_ptr<CameraSource>(std::make_unique<QtCameraSource>())
                               : std::unique_ptr<CameraSource>(std::make_unique<FileCameraSource>(source));
    platform_.camera = camera_.get();
}

// The newer key wins; the older kCameraFile is read only when kCameraSource is empty or blank.
QString cameraSourceSetting(const SettingsStore& settings) {
    const QString source = settings.stringValue(QString::fromLatin1(config::kCameraSource)).trimmed();
    if (!source.isEmpty()) return source;
    return settings.stringValue(QString::fromLatin1(config::kCameraFile)).trimmed();
}

}  // namespace nvapp
