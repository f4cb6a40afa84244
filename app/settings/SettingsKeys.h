#pragma once
// The settings keys the settings screens edit (the capture screens read the same keys) and the
// settings of the feedback and advertising servers.

namespace nvapp::settingkeys {
inline constexpr const char* kPicScale = "nvgif_picScale";                // 160 or 220, float
inline constexpr const char* kCaptureCount = "nvgif_capture_count";       // "18", "21" or "24"
inline constexpr const char* kCaptureMode = "nvgif_captureMode";          // 0 automatic, 1 manual
inline constexpr const char* kCaptureTime = "nvgif_captureTime";          // seconds, float
inline constexpr const char* kCaptureShadowOn = "nvgif_captureShadowOn";  // "1" or "0"
inline constexpr const char* kMagicPicSize = "nvgif_magic_picSize";       // 150 or 180, float
inline constexpr const char* kMagicCount = "nvgif_magic_count";           // frames per magic burst, "%d"
inline constexpr const char* kFeedbackHost = "nvgif_feedback_host";       // base URL of the feedback server
inline constexpr const char* kAdHost = "nvgif_ad_host";                   // base URL of the banner feed
inline constexpr const char* kRecommendedAppsUrl = "nvgif_recommended_apps_url";  // the recommended-apps page

// The open range of the capture interval slider (seconds), shared with the capture screen.
inline constexpr float kCaptureTimeMin = 1.0f;
inline constexpr float kCaptureTimeMax = 10.0f;
inline constexpr float kCaptureTimeDefault = 4.0f;
}  // namespace nvapp::settingkeys
