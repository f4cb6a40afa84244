/*
 * Wires the settings area into the shared ScreenOpeners. registerSettingsScreens gives each opener
 * a factory that builds its screen from the AppContext passed at opening time, then installs the
 * home screen's notice hooks and ad banner. addSettingsScreenshotScenes registers named scenes
 * that push screens through those same openers, so the scenes show whatever the factories build.
 * The "settings-about" scene also dismisses open alerts and completes the version check. The
 * "notice" scene shows a sample notice alert over the window without pushing a screen.
 */
#include "app/settings/SettingsScreens.h"

#include <memory>

#include "app/notices/AdBanner.h"
#include "app/notices/NoticeHomeHooks.h"
#include "app/settings/MagicFrameCount.h"
#include "app/settings/RecommendAppsVC.h"
#include "app/settings/SettingAbout.h"
#include "app/settings/SettingMore.h"
#include "app/settings/SettingPicSize.h"
#include "app/settings/SettingVC.h"
#include "app/settings/SuggestionsMessageViewController.h"
#include "app/settings/TutorialVC.h"
#include "app/share/SettingAccount.h"
#include "app/share/ShareServices.h"
#include "app/shell/AppContext.h"
#include "app/shell/ScreenshotScenes.h"
#include "app/notices/NVCustomAlertView.h"
#include "app/widgets/Overlays.h"

namespace nvapp {

void registerSettingsScreens(AppContext& context) {
    ScreenOpeners& s = context.screens;
    s.settings.provide([](AppContext& c) { return std::make_unique<SettingVC>(c); });
    // The account screen's share services are made on first use and kept for the program's life.
    auto share = std::make_shared<std::unique_ptr<ShareServices>>();
    s.accountSettings.provide([share](AppContext& c) {
        if (!*share) *share = std::make_unique<ShareServices>(c.platform);
        return std::make_unique<SettingAccount>((*share)->context());
    });
    s.effectGifSettings.provide([](AppContext& c) { return std::make_unique<SettingMore>(c); });
    // Each opening wraps c.magicState in a fresh MagicStateFrameCount. The count itself therefore
    // persists through magicState, not through the wrapper.
    s.magicGifSettings.provide([](AppContext& c) {
        return std::make_unique<SettingPicSize>(c, std::make_shared<MagicStateFrameCount>(c.magicState));
    });
    s.about.provide([](AppContext& c) { return std::make_unique<SettingAbout>(c); });
    s.feedback.provide([](AppContext& c) { return std::make_unique<SuggestionsMessageViewController>(c); });
    s.tutorial.provide([](AppContext& c) { return std::make_unique<TutorialVC>(c); });
    s.recommendedApps.provide([](AppContext& c) { return std::make_unique<RecommendAppsVC>(c); });
    NoticeHomeHooks::install(context);
    AdBannerHook::install(context);
}

namespace {

// Passes an empty title to make, unlike SettingVC::selectRow, which passes the row's title.
void pushOpened(AppContext& c, NavigationController& nav, ScreenOpener<> ScreenOpeners::*opener) {
    nav.pushViewController((c.screens.*opener).make(c, {}));
}

}  // namespace

void addSettingsScreenshotScenes(ScreenshotScenes& scenes) {
    scenes.addOpening(QStringLiteral("settings"), [](AppContext& c, NavigationController& nav) { pushOpened(c, nav, &ScreenOpeners::settings); });
    scenes.addOpening(QStringLiteral("settings-more"), [](AppContext& c, NavigationController& nav) { pushOpened(c, nav, &ScreenOpeners::effectGifSettings); });
    scenes.addOpening(QStringLiteral("settings-picsize"),
               [](AppContext& c, NavigationController& nav) { pushOpened(c, nav, &ScreenOpeners::magicGifSettings); });
    scenes.addOpening(QStringLiteral("settings-about"), [](AppContext& c, NavigationController& nav) {
        pushOpened(c, nav, &ScreenOpeners::about);
        // No notice server is configured for screenshots: the check's failure message is closed.
        const auto alerts = nav.window()->findChildren<NVMessageAlert*>();
        for (NVMessageAlert* a : alerts) a->press(0);
        if (auto* about = dynamic_cast<SettingAbout*>(nav.topViewController())) about->versionCheckDidFinish();
    });
    scenes.addOpening(QStringLiteral("help"), [](AppContext& c, NavigationController& nav) { pushOpened(c, nav, &ScreenOpeners::tutorial); });
    scenes.addOpening(QStringLiteral("notice"), [](AppContext&, NavigationController& nav) {
        // The sample's three lines are joined with the marker and then handed to numberedMessage,
        // as a fetched notice would be.
        NVCustomAlert sample;
        sample.mainTitle = QCoreApplication::translate("SettingsScreens", "新功能上线");
        sample.subTitle = QCoreApplication::translate("SettingsScreens", "NuvatGIF 最新消息");
        // The notice document separates its lines with the "@换行@" marker.
        sample.message = NVPushAndUpdateController::numberedMessage(
            QStringList{QCoreApplication::translate("SettingsScreens", "魔法GIF支持横屏拍摄"),
                        QCoreApplication::translate("SettingsScreens", "新增十款特效"),
                        QCoreApplication::translate("SettingsScreens", "分享更快更稳定")}
                .join(QStringLiteral("@换行@")));
        sample.leftTitle = QCoreApplication::translate("SettingsScreens", "去看看");
        sample.rightTitle = QCoreApplication::translate("SettingsScreens", "以后再说");
        (new NVCustomAlertView(nav.window(), sample, {}))->show();
    });
}

}  // namespace nvapp
