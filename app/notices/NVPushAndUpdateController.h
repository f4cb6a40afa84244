#pragma once
// Notices and update offers from the maker's notice server.
//
// At most once per check period the controller fetches the notice document ("push/<app>.json"
// on the host of the setting nvgif_notice_host; with the setting unset nothing is fetched). Of
// its notices the first that passes the filter (not yet answered; app version, system version
// and device model gates) is announced with a notification; a newer version with "updatetype" 1
// is announced when no notice is; the default share topics go to the four share clients. The
// screen that listens (the home screen) shows an announced item at once or parks it until it
// is the visible top screen again. Answered notice ids are kept, the newest 50.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "app/notices/NVCustomAlertView.h"
#include "app/notices/NVPushAndUpdateRequest.h"

namespace nvapp {

struct AppContext;

namespace notices {
// Settings of the notice machinery.
inline constexpr const char* kNoticeHost = "nvgif_notice_host";                 // base URL of the notice server
inline constexpr const char* kSiblingStoreUrl = "nvgif_sibling_app_store_url";  // the sibling app's store page
inline constexpr const char* kRecordKey = "VersionUpdateAndPushLocalInfos";
inline constexpr const char* kShowedIdsKey = "NV_Internal_PushInfoID_Array";
inline constexpr const char* kParkedNoticeKey = "NVPushInfo_NeedTo_Show";
inline constexpr const char* kParkedUpdateKey = "NVUpdateInfo_NeedTo_Show";
// Notification names.
inline constexpr const char* kPushInfoShow = "NVInternalPushInfo_ShowNotification";
inline constexpr const char* kVersionUpdateShow = "NVVersionUpdate_ShowNotification";
inline constexpr const char* kCheckNewVersion = "NVVersion_CheckNewVersionNotification";
inline constexpr const char* kCheckFinishNoShow = "NVInternalPushCheckFinish_NoShowNotification";
inline constexpr const char* kVersionCheckFinished = "NVVersionUpdate_CheckFinishedNotification";
inline constexpr int kMaxShowedIds = 50;
inline constexpr int kSiblingAdvertTag = -100;
}  // namespace notices

// The machine a notice is filtered for.
struct NoticeAudience {
    QString appVersion;
    QString systemVersion;  // the operating system's release ("12" on Debian 12)
    QString deviceModel;    // the machine's product name, else its architecture

    // This machine: VERSION_ID of /etc/os-release (else the system's product version), the DMI
    // product name (else `uname -m`), and the application's version from `info`.
    static NoticeAudience ofThisMachine(const QString& appVersion);
};

class NVPushAndUpdateController final : public QObject {
    Q_OBJECT

public:
    enum AlertType { kNoAlert = 0, kParkedUpdate = 1, kNotice = 2, kForcedUpdate = 3, kSiblingAdvert = 4 };

    // init: restores the answered ids and the record (moving the old keys in).
    explicit NVPushAndUpdateController(AppContext& context);
    ~NVPushAndUpdateController() override;

    // Shows an alert; by default an NVCustomAlertView over the active window. Tests replace it.
    std::function<void(const NVCustomAlert&, std::function<void(int)>)> presentAlert;
    // Whether the sibling app is installed (it answers the "zelk://" scheme); false by default.
    std::function<bool()> siblingAppInstalled;
    NoticeAudience audience;

    void setAppName(const QString& name);  // empty: "rozuveruz"
    QString serverUrlStr() const { return serverUrlStr_; }
    double checkPeriod = 1.0;  // hours

    bool isNeedToCheck() const;
    void checkAllIfNeed();
    void checkVersionUpdate();
    void canceledVersionUpdateChecks();
    bool isExistSavedInfoNeedToShowThenShow();
    void showLatestPushInfoWithAlertView();
    void showUpdateInfoWithAlert();
    void saveCurrentInfo(int type);
    void showBlindAppInfoWithAlertIfNeed();
    bool isShowingPushInfo() const { return isShowingPushInfo_; }

    // The filter for one notice, and its application to the fetched list.
    bool judgeNeedToShow(const QJsonObject& notice) const;
    bool isExistNewPushInfoNeedToShowInPushInfoArray();

    // The pressed button of an alert of this controller.
    void alertViewClickedButtonAtIndex(const NVCustomAlert& alert, int index);

    // State, for the screens and tests.
    const QJsonObject& currentSingleInfoDic() const { return currentSingleInfoDic_; }
    const QStringList& showedPushInfoIDArray() const { return showedPushInfoIDArray_; }
    const QJsonArray& pushInfoArray() const { return pushInfoArray_; }
    QVariantMap updateAndPushRecordInfo() const { return record_; }
    int alertType() const { return alertType_; }
    QString jumpUrl() const { return jumpUrl_; }
    int openUrlMode() const { return openUrlMode_; }
    bool isCheckingAll() const { return request_.isCheckingAll(); }

    // The message of a notice: "1. first line" then "\r\n2. second line" and so on.
    static QString numberedMessage(const QString& content);
    static NVCustomAlert noticeAlert(const QJsonObject& notice);
    static NVCustomAlert updateAlert(const QJsonObject& update);
    NVCustomAlert siblingAdvertAlert() const;

    // Answers of the notice fetch.
    void checkAllFinished(const std::optional<QJsonObject>& document);
    void checkAllFailed(const QVariantMap& userInfo);
    void checkVersionUpateFinished(const std::optional<QJsonObject>& document);
    void checkVersionUpateFailed(const QVariantMap& userInfo);

Q_SIGNALS:
    // A notice's web page to show in the application (open type 1).
    void openUrlWithNVWebViewController(const QString& url);

private:
    void loadRecord();
    void saveRecord();
    void setNewVersionFlag(bool flag);
    bool offersNewerVersion(const QJsonObject& update) const;
    void applyDefaultTopics(const std::optional<QJsonObject>& sharedata);
    void recordAnsweredId(int id);
    void answerNotice(const NVCustomAlert& alert, int index);
    void openInSystem(const QString& url);
    void showPushInfo(const QJsonObject& notice);
    void showVersionUpdateInfo(const QJsonObject& update);
    void show(const NVCustomAlert& alert);
    void post(const char* name);

    AppContext& context_;
    NVPushAndUpdateRequest request_;
    QString serverUrlStr_;
    QJsonArray pushInfoArray_;
    QStringList showedPushInfoIDArray_;
    QJsonObject currentSingleInfoDic_;
    QString jumpUrl_;
    int openUrlMode_ = 0;
    int alertType_ = kNoAlert;
    bool isShowingPushInfo_ = false;
    QVariantMap record_;
};

}  // namespace nvapp
