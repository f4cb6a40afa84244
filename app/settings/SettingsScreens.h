#pragma once
// The settings area's screens (settings, account, capture and magic settings, version, feedback,
// help and tutorial video, recommended apps) and the home screen's notice hooks and banner.

namespace nvapp {

struct AppContext;
class ScreenshotScenes;

void registerSettingsScreens(AppContext& context);
// Scenes "settings", "settings-more", "settings-picsize", "settings-about", "help", "notice".
void addSettingsScreenshotScenes(ScreenshotScenes& scenes);

}  // namespace nvapp
