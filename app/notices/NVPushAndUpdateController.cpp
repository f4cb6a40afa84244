/*
 * Fetches the notice document through request_, chooses which notice or update offer to announce
 * by posting named notifications, and shows alerts when a screen asks. checkAllIfNeed starts a
 * fetch; checkAllFinished stamps the record, stores the list and current pick, and applies share
 * topics. Screens then either show the current pick or park it in settings with saveCurrentInfo;
 * isExistSavedInfoNeedToShowThenShow revives a parked item later. Every alert passes through
 * show(), which marks an alert as open, and its answer comes back to
 * alertViewClickedButtonAtIndex, routed by alertType_. The record, the answered ids and the parked
 * items persist in settings.
 */
#include "app/notices/NVPushAndUpdateController.h"

#include <QPointer>

#include <QFile>
#include <QSysInfo>
#include <QUrl>
#include <cstdio>

#include "app/share/NVShareBaseClient.h"
#include "app/shell/AppContext.h"

namespace nvapp {

using namespace notices;

namespace {

// Keys inside the record_ dictionary, not top-level settings.
const QString kLastCheckDate = QStringLiteral("PushLastCheckDate");
const QString kNewFlag = QStringLiteral("versionNewFlagShowState");
const QString kAppVersion = QStringLiteral("appVersion");
const QString kLastCheckTime = QStringLiteral("lastCheckTime");

// Values go through QVariant, so a JSON number reads as text and a numeric string reads as an int;
// a missing key gives an empty string or 0.
QString text(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toVariant().toString(); }
int number(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toVariant().toInt(); }
// A key set to JSON null counts as absent.
bool has(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

void logLine(const char* what) { std::fprintf(stderr, "notices: %s\n", what); }

// The first line of a KEY=value file whose key matches, without quotes.
QString osReleaseValue(const QString& path, const QString& key) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (!line.startsWith(key + '=')) continue;
        QString v = line.mid(key.size() + 1);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

QString firstLineOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(f.readLine()).trimmed();
}

}  // namespace

// Each field falls back when the file value is empty: the system version to Qt's product version
// and the model to the CPU architecture.
NoticeAudience NoticeAudience::ofThisMachine(const QString& appVersion) {
    NoticeAudience a;
    a.appVersion = appVersion;
    a.systemVersion = osReleaseValue(QStringLiteral("/etc/os-release"), QStringLiteral("VERSION_ID"));
    if (a.systemVersion.isEmpty()) a.systemVersion = QSysInfo::productVersion();
    a.deviceModel = firstLineOf(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (a.deviceModel.isEmpty()) a.deviceModel = QSysInfo::currentCpuArchitecture();
    return a;
}

// Answered ids are restored and trimmed from the front to the newest 50 before the record is
// loaded.
NVPushAndUpdateController::NVPushAndUpdateController(AppContext& context)
    : context_(context), request_(*context.platform.http) {
    using R = NVPushAndUpdateRequest;
    using C = NVPushAndUpdateController;
    connect(&request_, &R::checkAllFinished, this, &C::checkAllFinished);
    connect(&request_, &R::checkAllFailed, this, &C::checkAllFailed);
    connect(&request_, &R::checkVersionUpateFinished, this, &C::checkVersionUpateFinished);
    connect(&request_, &R::checkVersionUpateFailed, this, &C::checkVersionUpateFailed);
    audience = NoticeAudience::ofThisMachine(context.platform.info.bundleVersion);
    const QVariant ids = context.platform.settings->value(QString::fromLatin1(kShowedIdsKey));
    for (const QVariant& id : ids.toList()) showedPushInfoIDArray_.append(id.toString());
    while (showedPushInfoIDArray_.size() > kMaxShowedIds) showedPushInfoIDArray_.removeFirst();
    loadRecord();
    // With no host window the alert is dropped and its callback is never called.
    presentAlert = [](const NVCustomAlert& alert, std::function<void(int)> done) {
        QWidget* host = noticeAlertHost();
        if (!host) return;
        (new NVCustomAlertView(host, alert, std::move(done)))->show();
    };
    siblingAppInstalled = [] { return false; };
}

NVPushAndUpdateController::~NVPushAndUpdateController() = default;

void NVPushAndUpdateController::loadRecord() {
    SettingsStore& s = *context_.platform.settings;
    record_ = s.dictionaryValue(QString::fromLatin1(kRecordKey));
    // A non-empty record means the old keys were already moved.
    if (!record_.isEmpty()) return;
    // Keys of the older layout move into the record.
    bool moved = false;
    const QString oldVersion = QStringLiteral("Version_for_newFlagShowState");
    const QString oldFlag = QStringLiteral("newVersion_flag_showState");
    const QString oldTime = QStringLiteral("lastTimer_home_showUpdateInfo");
    if (s.contains(oldVersion)) {
        record_[kAppVersion] = s.value(oldVersion);
        s.remove(oldVersion);
        moved = true;
    }
    // The old flag is dropped rather than carried over; the next finished check writes the flag
    // again.
    if (s.contains(oldFlag)) {
        s.remove(oldFlag);
        moved = true;
    }
    if (s.contains(oldTime)) {
        record_[kLastCheckTime] = s.value(oldTime);
        s.remove(oldTime);
        moved = true;
    }
    // Nothing is written when neither a record nor old keys exist.
    if (moved) saveRecord();
}

void NVPushAndUpdateController::saveRecord() { context_.platform.settings->setDictionary(QString::fromLatin1(kRecordKey), record_); }

void NVPushAndUpdateController::setAppName(const QString& name) {
    const QString app = name.isEmpty() ? QStringLiteral("rozuveruz") : name;
    // Every fetch uses this URL; an empty name falls back to the fixed app name.
    serverUrlStr_ = context_.platform.serviceUrl(kNoticeHost, QStringLiteral("push/%1.json").arg(queryValue(app))).toString();
}

bool NVPushAndUpdateController::isNeedToCheck() const {
    const QDateTime last = record_.value(kLastCheckDate).toDateTime();
    if (!last.isValid()) return true;
    // With checkPeriod 1.0 the threshold is 3600 s; a check 59 minutes ago gives 3540 and no
    // fetch. A clock set back makes the difference negative, which also means no fetch.
    return last.secsTo(context_.platform.clock->now()) >= static_cast<qint64>(checkPeriod * 3600);
}

void NVPushAndUpdateController::checkAllIfNeed() {
    // Without a notice server there is nothing to fetch; the check is simply over.
    if (serverUrlStr_.isEmpty() || !isNeedToCheck()) {
        // Listeners get the same notification as a fetch that found nothing to show.
        post(kCheckFinishNoShow);
        return;
    }
    // The previous pick is cleared so an old item cannot be shown after the new fetch.
    currentSingleInfoDic_ = {};
    request_.checkAll(serverUrlStr_);
}

void NVPushAndUpdateController::checkVersionUpdate() {
    if (serverUrlStr_.isEmpty()) {
        // Reported through the failure handler, so the user sees the network-failure alert.
        checkVersionUpateFailed({{QStringLiteral("error"), QStringLiteral("no notice host")}});
        return;
    }
    request_.checkVersionUpdate(serverUrlStr_);
}

void NVPushAndUpdateController::canceledVersionUpdateChecks() {
    request_.canceledChecks();
    jumpUrl_.clear();
}

bool NVPushAndUpdateController::judgeNeedToShow(const QJsonObject& notice) const {
    // Stored ids are compared as integers, so the stored "7" matches id 7.
    const int id = number(notice, "id");
    for (const QString& shown : showedPushInfoIDArray_)
        if (shown.toInt() == id) return false;
    bool pass = true;
    // Version gate: vertype 2 passes only when compareVersions gives -1, vertype 1 only when it
    // gives 1, any other type passes. An equal version fails both 1 and 2.
    if (has(notice, "vertype") && has(notice, "version")) {
        const int c = compareVersions(audience.appVersion, text(notice, "version"));
        switch (number(notice, "vertype")) {
            case 2: pass = c == -1; break;
            case 1: pass = c == 1; break;
            default: pass = true;
        }
    }
    // The OS gate is combined with the version result; an unknown ostype leaves it unchanged.
    if (has(notice, "ostype") && has(notice, "osversion")) {
        const int c = compareVersions(audience.systemVersion, text(notice, "osversion"));
        const int type = number(notice, "ostype");
        if (type == 2) pass = pass && c == -1;
        if (type == 1) pass = pass && c == 1;
    }
    // Device gate, by exact match on the model: type 2 excludes listed models and type 1 admits
    // only listed ones, returning false at once.
    if (has(notice, "devicetype") && has(notice, "device")) {
        bool listed = false;
        for (const QJsonValue& d : notice.value(QLatin1String("device")).toArray())
            listed = listed || d.toVariant().toString() == audience.deviceModel;
        const int type = number(notice, "devicetype");
        if (type == 2 && listed) return false;
        if (type == 1 && !listed) return false;
    }
    return pass;
}

bool NVPushAndUpdateController::isExistNewPushInfoNeedToShowInPushInfoArray() {
    // The server's order decides which notice wins; non-object entries are skipped, and no match
    // clears the current pick.
    for (const QJsonValue& v : pushInfoArray_) {
        if (v.isObject() && judgeNeedToShow(v.toObject())) {
            currentSingleInfoDic_ = v.toObject();
            return true;
        }
    }
    currentSingleInfoDic_ = {};
    return false;
}

bool NVPushAndUpdateController::offersNewerVersion(const QJsonObject& update) const {
    const QJsonValue version = update.value(QLatin1String("version"));
    // Only a string version counts; a numeric one never offers an update.
    return version.isString() && compareVersions(audience.appVersion, version.toString()) == -1;
}

void NVPushAndUpdateController::setNewVersionFlag(bool flag) {
    record_[kNewFlag] = flag;
    record_[kAppVersion] = context_.platform.info.bundleVersion;
    saveRecord();
}

void NVPushAndUpdateController::checkAllFinished(const std::optional<QJsonObject>& document) {
    // The flag is reset and the date stamped before parsing, so even an empty document delays the
    // next fetch by a full period.
    setNewVersionFlag(false);
    record_[kLastCheckDate] = context_.platform.clock->now();
    saveRecord();
    if (!document) {
        logLine("the notice document is empty or not an object");
        // Every share client is still updated, with no topic.
        applyDefaultTopics(std::nullopt);
        post(kCheckFinishNoShow);
        return;
    }
    bool willShow = false;
    if (document->contains(QLatin1String("pushdata"))) {
        pushInfoArray_ = document->value(QLatin1String("pushdata")).toArray();
        if (isExistNewPushInfoNeedToShowInPushInfoArray()) {
            willShow = true;
            post(kPushInfoShow);
        }
    }
    // The offer needs a newer version and a URL. It becomes the current pick and is announced only
    // with updatetype 1, no notice this round and no open alert; the new-version flag and its
    // notification are set either way.
    const QJsonObject update = document->value(QLatin1String("updatedata")).toObject();
    if (offersNewerVersion(update) && !text(update, "url").isEmpty()) {
        if (number(update, "updatetype") == 1 && !willShow && !isShowingPushInfo_) {
            currentSingleInfoDic_ = update;
            willShow = true;
            post(kVersionUpdateShow);
        }
        setNewVersionFlag(true);
        post(kCheckNewVersion);
    }
    const QJsonValue share = document->value(QLatin1String("sharedata"));
    applyDefaultTopics(share.isObject() ? std::optional<QJsonObject>(share.toObject()) : std::nullopt);
    // Listeners get the no-show notification only when neither a notice nor an update was
    // announced.
    if (!willShow) post(kCheckFinishNoShow);
}

void NVPushAndUpdateController::checkAllFailed(const QVariantMap& userInfo) {
    // The check date is not stamped, so the next checkAllIfNeed fetches again at once.
    std::fprintf(stderr, "notices: the notice check failed (status %d)\n", userInfo.value(QStringLiteral("status")).toInt());
    post(kCheckFinishNoShow);
}

void NVPushAndUpdateController::checkVersionUpateFinished(const std::optional<QJsonObject>& document) {
    // Posted first so any waiting display ends before an alert appears.
    post(kVersionCheckFinished);
    bool found = false;
    if (document) {
        const QJsonObject update = document->value(QLatin1String("updatedata")).toObject();
        if (offersNewerVersion(update)) {
            found = true;
            // A newer version without a URL counts as found, so neither an alert nor the
            // up-to-date message appears.
            if (!text(update, "url").isEmpty()) {
                currentSingleInfoDic_ = update;
                alertType_ = kForcedUpdate;
                showVersionUpdateInfo(update);
            }
        }
        const QJsonValue share = document->value(QLatin1String("sharedata"));
        applyDefaultTopics(share.isObject() ? std::optional<QJsonObject>(share.toObject()) : std::nullopt);
    } else {
        applyDefaultTopics(std::nullopt);
    }
    if (!found) {
        currentSingleInfoDic_ = {};
        // Shown when the document is missing or offers nothing newer.
        context_.platform.alerts->showAlert(tr("暂无新版"), tr("您使用的已经是NuvatGIF最新版啦！"), {tr("确定")});
    }
}

void NVPushAndUpdateController::checkVersionUpateFailed(const QVariantMap&) {
    post(kVersionCheckFinished);
    context_.platform.alerts->showAlert(tr("提示"), tr("当前网络不稳定，检查失败。请稍后再试。"), {tr("确定")});
}

void NVPushAndUpdateController::applyDefaultTopics(const std::optional<QJsonObject>& sharedata) {
    // Pairs of share-client key and type number; each client is set on every call, with no topic
    // when sharedata or its string is missing.
    static const std::pair<const char*, int> clients[] = {{"sina", 2}, {"renren", 3}, {"qzone", 1}, {"tengxunweibo", 0}};
    for (const auto& [key, type] : clients) {
        std::optional<QString> topic;
        if (sharedata) {
            const QJsonValue v = sharedata->value(QLatin1String(key));
            if (v.isString()) topic = v.toString();
        }
        setShareDefaultTopic(*context_.platform.settings, topic, type);
    }
}

bool NVPushAndUpdateController::isExistSavedInfoNeedToShowThenShow() {
    SettingsStore& s = *context_.platform.settings;
    // A parked notice comes before a parked update and is filtered again; a notice answered
    // meanwhile stays parked but unseen. It is removed from settings before showing so it shows
    // once.
    const QJsonObject notice = QJsonObject::fromVariantMap(s.dictionaryValue(QString::fromLatin1(kParkedNoticeKey)));
    if (!notice.isEmpty() && judgeNeedToShow(notice)) {
        currentSingleInfoDic_ = notice;
        s.remove(QString::fromLatin1(kParkedNoticeKey));
        showPushInfo(notice);
        return true;
    }
    const QJsonObject update = QJsonObject::fromVariantMap(s.dictionaryValue(QString::fromLatin1(kParkedUpdateKey)));
    // A parked update shows only while still newer and with a non-zero updatetype; otherwise it
    // stays stored.
    if (!update.isEmpty() && offersNewerVersion(update) && number(update, "updatetype") != 0) {
        currentSingleInfoDic_ = update;
        alertType_ = kParkedUpdate;
        s.remove(QString::fromLatin1(kParkedUpdateKey));
        showVersionUpdateInfo(update);
        return true;
    }
    return false;
}

void NVPushAndUpdateController::showLatestPushInfoWithAlertView() {
    // Does nothing while another alert is open or when nothing is picked.
    if (isShowingPushInfo_ || currentSingleInfoDic_.isEmpty()) return;
    showPushInfo(currentSingleInfoDic_);
}

void NVPushAndUpdateController::showUpdateInfoWithAlert() {
    if (isShowingPushInfo_ || currentSingleInfoDic_.isEmpty()) return;
    // Answered like a forced update: index 0 opens the update's URL.
    alertType_ = kParkedUpdate;
    showVersionUpdateInfo(currentSingleInfoDic_);
}

void NVPushAndUpdateController::saveCurrentInfo(int type) {
    if (currentSingleInfoDic_.isEmpty()) return;
    // Type 1 parks an update, type 2 a notice, the same numbers as kParkedUpdate and kNotice;
    // other types store nothing.
    const char* key = type == 1 ? kParkedUpdateKey : type == 2 ? kParkedNoticeKey : nullptr;
    if (key) context_.platform.settings->setDictionary(QString::fromLatin1(key), currentSingleInfoDic_.toVariantMap());
}

QString NVPushAndUpdateController::numberedMessage(const QString& content) {
    // "a", marker, "b" becomes "1. a\r\n2. b"; empty content gives "1. ".
    const QStringList lines = content.split(QString::fromUtf8(kNoticeLineMarker));
    QString message = QStringLiteral("1. %1").arg(lines.value(0));
    for (qsizetype i = 1; i < lines.size(); ++i) message += QStringLiteral("\r\n%1. %2").arg(i + 1).arg(lines[i]);
    return message;
}

NVCustomAlert NVPushAndUpdateController::noticeAlert(const QJsonObject& notice) {
    NVCustomAlert a;
    a.mainTitle = text(notice, "title");
    a.subTitle = text(notice, "subtitle");
    a.message = numberedMessage(text(notice, "content"));
    a.tag = number(notice, "id");
    const QJsonArray buttons = notice.value(QLatin1String("button")).toArray();
    // Server buttons: two fill left and right, one fills only left, none gives the two default
    // titles. Left reports index 0, which answerNotice treats as acceptance.
    if (buttons.size() >= 2) {
        a.leftTitle = buttons.at(0).toVariant().toString();
        a.rightTitle = buttons.at(1).toVariant().toString();
    } else if (buttons.size() == 1) {
        a.leftTitle = buttons.at(0).toVariant().toString();
    } else {
        a.leftTitle = tr("取消");
        a.rightTitle = tr("下载");
    }
    return a;
}

NVCustomAlert NVPushAndUpdateController::updateAlert(const QJsonObject& update) {
    NVCustomAlert a;
    a.mainTitle = text(update, "title");
    a.subTitle = text(update, "subtitle");
    a.message = numberedMessage(text(update, "content"));
    // The left button, index 0, is the one that opens the update URL.
    a.leftTitle = tr("下载");
    a.rightTitle = tr("取消");
    return a;
}

NVCustomAlert NVPushAndUpdateController::siblingAdvertAlert() const {
    NVCustomAlert a;
    a.mainTitle = tr("ZELK表情");
    a.message = tr("海量动态表情，聊天斗图更有趣！");
    a.leftTitle = tr("免费下载");
    a.rightTitle = tr("取消");
    // A negative tag keeps it apart from notice ids.
    a.tag = kSiblingAdvertTag;
    return a;
}

void NVPushAndUpdateController::showPushInfo(const QJsonObject& notice) {
    alertType_ = kNotice;
    show(noticeAlert(notice));
}

// Leaves alertType_ alone; callers set kForcedUpdate or kParkedUpdate first.
void NVPushAndUpdateController::showVersionUpdateInfo(const QJsonObject& update) { show(updateAlert(update)); }

void NVPushAndUpdateController::show(const NVCustomAlert& alert) {
    // Cleared when the answer arrives; the copied alert carries its tag and button count to the
    // handler.
    isShowingPushInfo_ = true;
    // The alert may be answered after the controller has gone.
    presentAlert(alert, [self = QPointer(this), alert](int index) {
        if (self) self->alertViewClickedButtonAtIndex(alert, index);
    });
}

void NVPushAndUpdateController::showBlindAppInfoWithAlertIfNeed() {
    // Needs no open alert, the sibling app absent, a web store URL, more than one launch of this
    // version and the state's request to show it.
    if (isShowingPushInfo_ || siblingAppInstalled()) return;
    // Without a store page there is nothing to offer.
    if (!isWebUrl(QUrl(context_.platform.settings->stringValue(QString::fromLatin1(kSiblingStoreUrl))))) return;
    if (context_.state.launchTimeOfCurrentVesion() <= 1 || !context_.state.isNeedShowBlindZELKAlert()) return;
    alertType_ = kSiblingAdvert;
    show(siblingAdvertAlert());
}

void NVPushAndUpdateController::recordAnsweredId(int id) {
    while (showedPushInfoIDArray_.size() >= kMaxShowedIds) showedPushInfoIDArray_.removeFirst();
    showedPushInfoIDArray_.append(QString::number(id));
    QVariantList stored;
    for (const QString& shown : showedPushInfoIDArray_) stored << shown;
    context_.platform.settings->setValue(QString::fromLatin1(kShowedIdsKey), stored);
}

void NVPushAndUpdateController::alertViewClickedButtonAtIndex(const NVCustomAlert& alert, int index) {
    isShowingPushInfo_ = false;
    switch (alertType_) {
        case kNotice: answerNotice(alert, index); break;
        case kParkedUpdate:
        case kForcedUpdate:
            if (index == 0) openInSystem(text(currentSingleInfoDic_, "url"));
            break;
        case kSiblingAdvert:
            // Marked shown whichever button was pressed.
            context_.state.setBlindZELKALertShowed(true);
            if (index == 1) {
                context_.platform.analytics->event(QStringLiteral("gifrecommend_no"), QStringLiteral("GIF推荐取消"));
            } else {
                context_.platform.analytics->event(QStringLiteral("gifrecommend_yes"), QStringLiteral("GIF推荐确定"));
                openInSystem(context_.platform.settings->stringValue(QString::fromLatin1(kSiblingStoreUrl)));
            }
            break;
        default: break;
    }
}

void NVPushAndUpdateController::answerNotice(const NVCustomAlert& alert, int index) {
    // Any answer records the id, so the notice fails the filter next time; tag 0 is not recorded.
    if (alert.tag != 0) recordAnsweredId(alert.tag);
    if (index != 0) {
        // Any non-zero index only counts a dismissal.
        context_.clicks.increaseCountForIndex(QStringLiteral("1110802"));
        return;
    }
    context_.clicks.increaseCountForIndex(alert.numberOfButtons() == 1 ? QStringLiteral("1110803") : QStringLiteral("1110801"));
    QJsonObject notice;
    // Looks up the full notice by id in the fetched list, then falls back to the current pick, as
    // with a notice revived from settings.
    for (const QJsonValue& v : pushInfoArray_)
        if (number(v.toObject(), "id") == alert.tag) {
            notice = v.toObject();
            break;
        }
    if (notice.isEmpty() && number(currentSingleInfoDic_, "id") == alert.tag) notice = currentSingleInfoDic_;
    // Only notices with at least two server buttons carry a jump; any other notice opens nothing.
    if (notice.value(QLatin1String("button")).toArray().size() >= 2) {
        openUrlMode_ = number(notice, "open_type");
        jumpUrl_ = text(notice, "url");
    } else {
        openUrlMode_ = 0;
        jumpUrl_.clear();
    }
    if (jumpUrl_.isEmpty()) return;
    // Open types 2 and 3 go to the system opener and type 1 to the in-app view, both only for web
    // URLs; other types do nothing.
    if (openUrlMode_ == 2 || openUrlMode_ == 3) openInSystem(jumpUrl_);
    else if (openUrlMode_ == 1 && isWebUrl(QUrl(jumpUrl_))) Q_EMIT openUrlWithNVWebViewController(jumpUrl_);
}

// Only web pages are handed on: a server document must not be able to start other handlers.
void NVPushAndUpdateController::openInSystem(const QString& url) {
    if (isWebUrl(QUrl(url))) context_.platform.urlOpener->openUrl(QUrl(url));
}

// Listeners subscribe by these names.
void NVPushAndUpdateController::post(const char* name) { context_.platform.notifications->post(QString::fromLatin1(name)); }

}  // namespace nvapp
