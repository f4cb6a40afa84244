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
    ScreenRegistry& r = context.screens;
    r.registerScreen(screens::kSettings, [](AppContext& c) { return std::make_unique<SettingVC>(c); });
    // The account screen's share services are made on first use and kept for the program's life.
    auto share = std::make_shared<std::unique_ptr<ShareServices>>();
    r.registerScreen(QStringLiteral("SettingAccount"), [share](AppContext& c) {
        if (!*share) *share = std::make_unique<ShareServices>(c.platform);
        return std::make_unique<SettingAccount>((*share)->context());
    });
    r.registerScreen(QStringLiteral("SettingMore"), [](AppContext& c) { return std::make_unique<SettingMore>(c); });
    r.registerScreen(QStringLiteral("SettingPicSize"), [](AppContext& c) {
        return std::make_unique<SettingPicSize>(c, std::make_shared<MagicStateFrameCount>(c.magicState));
    });
    r.registerScreen(QStringLiteral("SettingAbout"), [](AppContext& c) { return std::make_unique<SettingAbout>(c); });
    r.registerScreen(QStringLiteral("SuggestionsMessageViewController"),
                     [](AppContext& c) { return std::make_unique<SuggestionsMessageViewController>(c); });
    r.registerScreen(screens::kTutorial, [](AppContext& c) { return std::make_unique<TutorialVC>(c); });
    r.registerScreen(screens::kRecommendedApps, [](AppContext& c) { return std::make_unique<RecommendAppsVC>(c); });
    NoticeHomeHooks::install(context);
    AdBannerHook::install(context);
}

namespace {

void pushNamed(AppContext& c, NavigationController& nav, const char* name, const QString& title) {
    nav.pushViewController(c.screens.make(QString::fromLatin1(name), title, c));
}

}  // namespace

void addSettingsScreenshotScenes(ScreenshotScenes& scenes) {
    scenes.addOpening(QStringLiteral("settings"), [](AppContext& c, NavigationController& nav) { pushNamed(c, nav, screens::kSettings, {}); });
    scenes.addOpening(QStringLiteral("settings-more"), [](AppContext& c, NavigationController& nav) { pushNamed(c, nav, "SettingMore", {}); });
    scenes.addOpening(QStringLiteral("settings-picsize"),
               [](AppContext& c, NavigationController& nav) { pushNamed(c, nav, "SettingPicSize", {}); });
    scenes.addOpening(QStringLiteral("settings-about"), [](AppContext& c, NavigationController& nav) {
        pushNamed(c, nav, "SettingAbout", {});
        // No notice server is configured for screenshots: the check's failure message is closed.
        const auto alerts = nav.window()->findChildren<NVMessageAlert*>();
        for (NVMessageAlert* a : alerts) a->press(0);
        if (auto* about = dynamic_cast<SettingAbout*>(nav.topViewController())) about->versionCheckDidFinish();
    });
    scenes.addOpening(QStringLiteral("help"), [](AppContext& c, NavigationController& nav) { pushNamed(c, nav, screens::kTutorial, {}); });
    scenes.addOpening(QStringLiteral("notice"), [](AppContext&, NavigationController& nav) {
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
