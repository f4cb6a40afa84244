#pragma once
// The temporary frame store of an editor run, per-frame effect and overlay processing with an
// on-disk cache, upright rotation of frame lists, system-version gates, and saving finished GIFs
// to the saved-photos album (a folder on the desktop).
//
// The frame store itself is nv::FrameStore (FrameStore.h), an object made for an app home; the
// static frame-store calls here use the store of the process-wide home set with setHome().
//
// The process-wide settings (home, platform version, album authorisation) are set once at
// start-up or by tests.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AppHome.h"
#include "engine/core/Image.h"
#include "engine/core/Result.h"
#include "engine/store/FrameStore.h"

class CNVGifPublicClass {
public:
    // Photo-library authorisation statuses of the platform.
    enum AlbumAuthorization { kAuthorizationNotDetermined = 0, kAuthorizationRestricted = 1,
                              kAuthorizationDenied = 2, kAuthorizationAuthorized = 3 };

    // Receives the outcome of an album write: the saved file, or a failure whose error() is the
    // failure reason shown to the user.
    using AlbumCompletion = std::function<void(const nv::Result<std::filesystem::path>&)>;

    // --- Process-wide settings -------------------------------------------------------------
    // The home whose tmp/nvgif holds the store and whose album folder receives saved GIFs
    // (default: nv::AppHome::resolve()).
    static void setHome(const nv::AppHome& home);
    static std::filesystem::path storeFolder();
    static std::filesystem::path albumFolder();
    // The running platform's version string for the version gates (default "17.0").
    static void setSystemVersion(std::string version);
    static std::string systemVersion();
    // The photo library's authorisation status (default kAuthorizationAuthorized).
    static void setAlbumAuthorizationStatus(int status);

    // --- Frame store (delegates to defaultFrameStore(); see FrameStore.h) ---------------------
    // The store of the home set above.
    static nv::FrameStore defaultFrameStore();
    static void SaveImageArrayToFile(const std::vector<nv::Image>& frames);
    static nv::Image EffectProcess(int effectIndex, int imageIndex, int imageCount,
                                   std::span<const std::uint8_t> frameData, int reverse);
    static void ImageArrayProcess(std::vector<nv::Image>& list, int effectIndex, int reverse);
    static void ImageArrayEffectProcess(std::vector<nv::Image>& list, std::string_view framePath, int index,
                                        int reverse);

    // Orientations 0, 1, 5, 6 give the list itself; others a new list of upright redraws.
    static std::vector<nv::Image> RotateImageArrayWithOrientation(const std::vector<nv::Image>& images,
                                                                  int orientation);

    // Whether the platform version is `version` or later (see the .cpp for the exact rule).
    static bool systemVersionIsLaterThan(std::string_view version);
    // Static form over an explicit platform version, for callers and tests.
    static bool versionIsLaterThan(std::string_view systemVersion, std::string_view version);

    // --- Album -------------------------------------------------------------------------------
    static bool isAuthoriedAccessAlbumWithAlertView(bool showAlert);
    // Copies the GIF bytes unchanged into the album folder under a new name
    // ("NuvatGIF-YYYYMMDD-HHMMSS[-k].gif", never replacing a file). False before "4.1";
    // otherwise true, the outcome going to the completion handler (on "6.0" and later the
    // default handler alerts "保存失败" with the reason when the write failed). The copy is
    // made before the call returns and the handler runs on the calling thread.
    static bool saveGifToUserAlbum(const std::vector<std::uint8_t>& gifData);
    static bool saveGifToUserAlbum(const std::vector<std::uint8_t>& gifData, AlbumCompletion completionBlock);
    // The same into the album folder of an explicit home (a screen's own), whatever home is set
    // process-wide.
    static bool saveGifToUserAlbum(const nv::AppHome& home, const std::vector<std::uint8_t>& gifData,
                                   AlbumCompletion completionBlock);

    // --- Alerts (through AlertSink.h) ----------------------------------------------------------
    static void ShowAlertViewWithString(const std::string& message);
    static void ShowAlertView(const std::string& title, const std::string& message);
};
