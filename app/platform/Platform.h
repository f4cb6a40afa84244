#pragma once
// The bundle of platform services the shell and the screens run on. The application fills it
// with the real stand-ins (PlatformServices); tests fill it with doubles. A Platform made by
// its default constructor is complete: every service points at an inert stand-in (settings in
// memory, no network, no camera, alerts recorded and never shown, timers that never fire), so
// no caller checks a member for null.

#include <QString>
#include <QUrl>
#include <memory>

#include "app/platform/Alerts.h"
#include "app/platform/CameraSource.h"
#include "app/platform/Clock.h"
#include "app/platform/HttpClient.h"
#include "app/platform/MailComposer.h"
#include "app/platform/MainLoop.h"
#include "app/platform/MediaPlayer.h"
#include "app/platform/NotificationCenter.h"
#include "app/platform/PhotoPicker.h"
#include "app/platform/Reachability.h"
#include "app/platform/Services.h"
#include "app/platform/SettingsStore.h"
#include "engine/core/AppHome.h"

namespace nvapp {

// Settings that configure the machine's links to the outside. Every server is a setting: none
// is built into the program, and with a host unset nothing is sent there.
namespace config {
inline constexpr const char* kStatsHost = "nvgif_stats_host";          // usage reports, click upload
inline constexpr const char* kTrackingHost = "nvgif_tracking_host";    // install-tracking ping
inline constexpr const char* kTrackingKey = "nvgif_tracking_key";
inline constexpr const char* kAnalyticsKey = "nvgif_analytics_key";
inline constexpr const char* kWeChatAppId = "nvgif_wechat_appid";
inline constexpr const char* kSinaAppKey = "nvgif_sina_appkey";        // single sign-on, launch entry
inline constexpr const char* kSinaSsoAppKey = "nvgif_sina_sso_appkey"; // single sign-on, older entry
inline constexpr const char* kTencentAppId = "nvgif_tencent_appid";
inline constexpr const char* kAppStoreId = "nvgif_appstore_id";
inline constexpr const char* kStorePageUrl = "nvgif_store_page_url";   // where "好的" of the rating prompt goes
inline constexpr const char* kScreenHeight = "nvgif_screen_height";    // 480 or 568 points
inline constexpr const char* kZoom = "nvgif_zoom";                     // pixels per point
inline constexpr const char* kLanguage = "nvgif_language";             // "zh" or "en"; unset: the system's
inline constexpr const char* kCameraSource = "nvgif_camera_source";    // a video or photo folder played as the camera
inline constexpr const char* kCameraFile = "nvgif_camera_file";        // older name of kCameraSource, still read
inline constexpr const char* kUploadHost = "nvgif_upload_host";        // the GIF upload server ("upload.php")
}  // namespace config

// The build's partner code; it picks the analytics channel and ends the reported version.
inline constexpr const char* kPartnerCode = "0007";

struct InertServices;

struct Platform {
    Platform();

    nv::AppHome home{std::filesystem::path("/nonexistent")};
    Clock* clock;
    SettingsStore* settings;
    Scheduler* scheduler;
    NotificationCenter* notifications;
    HttpClient* http;
    Reachability* reachability;
    AlertPresenter* alerts;
    UrlOpener* urlOpener;
    AnalyticsSink* analytics;
    WeChatApi* wechat;
    QQApi* qq;
    CameraSource* camera;
    PhotoPicker* photoPicker;
    MailComposer* mail;
    MediaPlayer* mediaPlayer;
    SystemInfo info;

    NetInterface network() const { return NetInterface(*reachability, alerts); }

    // The URL of `pathAndQuery` on the server named by the setting `hostKey` ("http://host:port/
    // base/"). Empty when the setting is unset or is not an http(s) URL.
    QUrl serviceUrl(const char* hostKey, const QString& pathAndQuery) const;

private:
    // The inert stand-ins the members start with; shared by copies of this Platform.
    std::shared_ptr<InertServices> inert_;
};

// The real services for the running application, over an app home.
class PlatformServices {
public:
    explicit PlatformServices(const nv::AppHome& home);
    ~PlatformServices();
    Platform& platform() { return platform_; }
    // Replaces the alert presenter once the window exists.
    void setAlerts(AlertPresenter* alerts) { platform_.alerts = alerts; }
    // Plays `path` (a video file or a photo folder) as the camera from now on and keeps it in
    // the setting kCameraSource; an empty path goes back to the desktop camera.
    void setCameraSource(const QString& path);

private:
    SystemClock clock_;
    std::unique_ptr<PlistSettingsStore> settings_;
    QtScheduler scheduler_;
    std::unique_ptr<QtHttpClient> http_;
    std::unique_ptr<SystemReachability> reachability_;
    RecordingAlertPresenter silentAlerts_;
    DesktopUrlOpener urlOpener_;
    LocalAnalytics analytics_;
    WeChatStandIn wechat_;
    QQStandIn qq_;
    std::unique_ptr<CameraSource> camera_;
    FolderPhotoPicker photoPicker_;
    XdgMailComposer mail_;
    QtMediaPlayer mediaPlayer_;
    Platform platform_;
};

// The camera source the settings name: kCameraSource, else the older kCameraFile; empty for
// the desktop camera.
QString cameraSourceSetting(const SettingsStore& settings);

// Percent-encodes a query value (everything but unreserved characters).
QString queryValue(const QString& v);

// A valid http or https address with a host: the only kind handed to the network or the browser
// from a setting or a server document.
bool isWebUrl(const QUrl& url);

}  // namespace nvapp
