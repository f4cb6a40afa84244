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
        return std::make_unique<SettingPicSize>(
            c, std::make_shared<SettingsMagicFrameCount>(*c.platform.settings, c.platform.info.hardwareModel));
    });
    r.registerScreen(QStringLiteral("SettingAbout"), [](AppContext& c) { return std::make_unique<SettingAbout>(c); });
    r.registerScreen(QStringLiteral("SuggestionsMessageViewController"),
                     [](AppContext& c) { return std::make_unique<SuggestionsMessageViewController>(c); });
    r.registerScreen(screens::kTutorial, [](AppContext& c) { return std::make_unique<TutorialVC>(c); });
    r.registerScreen(screens::kRecommendedApps, [](AppContext& c) { return std::make_unique<RecommendAppsVC>(c); });
    NoticeHomeHooks::install(context);
    AdBannerHook::install(context);
}

}  // namespace nvapp
