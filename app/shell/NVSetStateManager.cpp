/*
 * Keeps per-version launch and tip records and the review-prompt flag in the platform's settings
 * store, and shows the review prompt. The launch and tip records are dictionaries tagged with the
 * bundle version, so a new version reads as a fresh start; the prompt flag is a plain boolean.
 * Either answer to the prompt is counted and turns the prompt off; only the accepting answer also
 * opens the review URL.
 */
#include "app/shell/NVSetStateManager.h"

#include "app/shell/AppContext.h"
#include "app/shell/ClickCount.h"

namespace nvapp {

namespace {
const QString kAppVersion = QStringLiteral("appVersion");
const QString kLaunchTime = QStringLiteral("launchTime");
const QString kTipShowed = QStringLiteral("zelkAlertTipShowed");
}  // namespace

NVSetStateManager::NVSetStateManager(const Platform& platform, ClickCount& clicks)
    : platform_(platform), clicks_(clicks) {}

NVSetStateManager* NVSetStateManager::sharedStateManager() {
    // Returns the state member of whatever AppContext::current() gives; no object is created here.
    return &AppContext::current()->state;
}

void NVSetStateManager::increaseCurrentVersionLaunchTime() {
    const QString key = QString::fromLatin1(kLaunchInfoKey);
    QVariantMap info = platform_.settings->dictionaryValue(key);
    // Example: a stored record of appVersion "2.0" and launchTime 3 becomes 4 under bundle version
    // 2.0. Under 2.1 the record is replaced by "2.1" with a launch time of 1.
    if (!info.isEmpty() && info.value(kAppVersion).toString() == platform_.info.bundleVersion) {
        info.insert(kLaunchTime, info.value(kLaunchTime).toLongLong() + 1);
    } else {
        info = QVariantMap{{kAppVersion, platform_.info.bundleVersion}, {kLaunchTime, 1LL}};
    }
    platform_.settings->setDictionary(key, info);
}

int NVSetStateManager::launchTimeOfCurrentVesion() const {
    QVariantMap info = platform_.settings->dictionaryValue(QString::fromLatin1(kLaunchInfoKey));
    // A record from another version, or no record, counts as zero launches.
    if (info.value(kAppVersion).toString() != platform_.info.bundleVersion) return 0;
    return static_cast<int>(info.value(kLaunchTime).toLongLong());
}

bool NVSetStateManager::isNeedShowBlindZELKAlert() const {
    QVariantMap info = platform_.settings->dictionaryValue(QString::fromLatin1(kZelkAlertKey));
    // The tip is needed when the record is empty, is from another version, or lacks the showed
    // key.
    if (info.isEmpty() || info.value(kAppVersion).toString() != platform_.info.bundleVersion) return true;
    return !info.contains(kTipShowed);
}

void NVSetStateManager::setBlindZELKALertShowed(bool showed) {
    const QString key = QString::fromLatin1(kZelkAlertKey);
    QVariantMap info = platform_.settings->dictionaryValue(key);
    // Retagging with the current version keeps the record's other keys; the showed key is written
    // either way.
    if (info.value(kAppVersion).toString() != platform_.info.bundleVersion)
        info.insert(kAppVersion, platform_.info.bundleVersion);
    info.insert(kTipShowed, showed);
    platform_.settings->setDictionary(key, info);
}

void NVSetStateManager::setShowCommentPromptState(bool state) {
    const QString key = QString::fromLatin1(kCommentPromptKey);
    if (state) {
        // Turning the prompt on only creates the key when it is absent, so an earlier false, such
        // as after the prompt was answered, is never switched back on.
        if (!platform_.settings->contains(key)) platform_.settings->setBool(key, true);
    } else {
        platform_.settings->setBool(key, false);
    }
}

bool NVSetStateManager::isNeedToShowCommentprompt() const {
    return platform_.settings->boolValue(QString::fromLatin1(kCommentPromptKey), false);
}

QUrl NVSetStateManager::reviewUrl() const {
    const QString storeId = platform_.settings->stringValue(QString::fromLatin1(config::kAppStoreId)).trimmed();
    // Below system version 7.0, the store id builds the older review link, and an empty id gives
    // no URL. From 7.0 on, the configured store page is used only if it parses strictly with an
    // http or https scheme; otherwise the URL is empty.
    if (compareVersions(platform_.info.systemVersion, QStringLiteral("7.0")) < 0) {
        if (storeId.isEmpty()) return {};
        return QUrl(QStringLiteral("itms-apps://ax.itunes.apple.com/WebObjects/MZStore.woa/wa/"
                                   "viewContentsUserReviews?type=Purple+Software&id=%1")
                        .arg(queryValue(storeId)));
    }
    QUrl page(platform_.settings->stringValue(QString::fromLatin1(config::kStorePageUrl)).trimmed(), QUrl::StrictMode);
    if (!page.isValid() || (page.scheme() != QLatin1String("http") && page.scheme() != QLatin1String("https"))) return {};
    return page;
}

void NVSetStateManager::showCommentPrompt() {
    clicks_.increaseCountForIndex(QStringLiteral("411"));
    platform_.alerts->showAlert(QString(), tr("觉得不错,就赏个好评吧!\n 我们会努力做的更好!"), {tr("取消"), tr("好的")},
                                [this](int index) {
                                    // Index 0 is the cancel button and any other index is the
                                    // accepting one. Both turn the prompt off; only acceptance
                                    // opens the review URL, and only when one is configured.
                                    if (index == 0) {
                                        clicks_.increaseCountForIndex(QStringLiteral("513"));
                                        setShowCommentPromptState(false);
                                        return;
                                    }
                                    clicks_.increaseCountForIndex(QStringLiteral("514"));
                                    setShowCommentPromptState(false);
                                    QUrl url = reviewUrl();
                                    if (!url.isEmpty()) platform_.urlOpener->openUrl(url);
                                });
}

}  // namespace nvapp
