#pragma once
// The settings area's screens (settings, account, capture and magic settings, version, feedback,
// help and tutorial video, recommended apps) and the home screen's notice hooks and banner.

namespace nvapp {

struct AppContext;

void registerSettingsScreens(AppContext& context);

}  // namespace nvapp
