#pragma once
// The capture settings (the settings screen edits the same keys) and the hand-off of frames to
// the editor.

#include <vector>

#include "app/flow/EditSession.h"
#include "engine/core/Image.h"

namespace nvapp {

class Screen;
struct AppContext;
class SettingsStore;

namespace capture {

inline constexpr const char* kCaptureCount = "nvgif_capture_count";        // decimal string, 18/21/24
inline constexpr const char* kCaptureMode = "nvgif_captureMode";           // integer, 0 automatic, 1 manual
inline constexpr const char* kCaptureTime = "nvgif_captureTime";           // float seconds
inline constexpr const char* kPicScale = "nvgif_picScale";                 // float, 160 or 220
inline constexpr const char* kCaptureShadowOn = "nvgif_captureShadowOn";   // integer, 1 shows the ghost
inline constexpr const char* kIsBackCamera = "nvgif_isBackCamera";         // "0" or "1"

inline constexpr int kDefaultCount = 21;
inline constexpr int kMaxCount = 24;  // the largest count the camera offers
inline constexpr double kDefaultCaptureTime = 4.0;
inline constexpr double kMaxCaptureTime = 10.0;
inline constexpr double kDefaultPicScale = 220;
inline constexpr int kMaxAlbumPhotos = 24;

// "nvgif_capture_count" read as a number; the default when absent, not a number or outside
// 2..kMaxCount (each frame is kept in memory).
int captureCountSetting(const SettingsStore& settings);
// "nvgif_captureTime" in seconds; the default when absent or not within (0, kMaxCaptureTime].
double captureTimeSetting(const SettingsStore& settings);

// A session holding `frames`, with the output size of "nvgif_picScale".
flow::EditSessionPtr makeEditSession(const SettingsStore& settings, std::vector<nv::Image> frames);

// Pushes the editor (by its registered name) with a session over `frames` on `from`'s stack.
void openEditor(AppContext& context, Screen& from, std::vector<nv::Image> frames);

}  // namespace capture
}  // namespace nvapp
