#pragma once
// The temporary frame store of an editor run, per-frame effect and overlay processing with an
// on-disk cache, upright rotation of frame lists, system-version gates, and saving finished GIFs
// to the saved-photos album (a folder on the desktop).
//
// The store is the folder "nvgif" inside the app home's private temporary folder:
//   tempTotal              int32 frame count
//   tempImage<i>           unprocessed frame i: int32 width, int32 height, width*height*4 bytes
//   tempImage<i>-<e>       frame i after effect index e and its overlay, same layout
// Integers are 32-bit signed little-endian; pixels ARGB premultiplied, rows top first, packed.
// A frame file for 240 x 240 is 230408 bytes. The processed cache is keyed by the effect index
// alone: while one editor run is open an index always comes with the same overlay.
//
// Every file read back is checked before use: a frame file must hold exactly 8 + w*h*4 bytes
// with acceptable sides, and an overlay frame must have as many pixels as the frame it covers.
//
// All members are static. The process-wide settings (home, platform version, album
// authorisation) are set once at start-up or by tests; the list operations run one at a time
// (the editor's main thread), as the folder is shared state without a lock.

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AppHome.h"
#include "engine/core/Image.h"
#include "engine/core/Result.h"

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

    // --- Frame store -----------------------------------------------------------------------
    // Wipes the store and writes tempTotal and one tempImage<i> per frame. An empty list does
    // nothing; writing stops at the first file that cannot be created (or a null frame).
    static void SaveImageArrayToFile(const std::vector<nv::Image>& frames);

    // Frame `imageIndex` with effect `effectIndex` and, when `frameData` is not empty, the
    // overlay frame blended over it; the result is also written to tempImage<i>-<e>. Null when
    // the frame file is missing or malformed, the overlay frame does not match the frame's
    // pixel count, or the cache file cannot be written. imageCount and reverse are not used.
    static nv::Image EffectProcess(int effectIndex, int imageIndex, int imageCount,
                                   std::span<const std::uint8_t> frameData, int reverse);

    // Fills `list` in place from the processed cache of `effectIndex`: position i gets frame
    // g = n-1-i when reverse is 1, else g = i. Positions whose cache file is missing or
    // malformed keep their image.
    static void ImageArrayProcess(std::vector<nv::Image>& list, int effectIndex, int reverse);

    // Fills `list` in place with the frames for a catalogue entry: from the cache when
    // tempImage0-<e> exists, else by processing every frame (source frame g gets overlay frame
    // g mod m). `framePath` names the overlay bundle resource, empty for none.
    //  - an overlay resource that cannot be opened counts as no overlay;
    //  - a resource without the "GIFBK" tag, or a malformed one, leaves the list unchanged;
    //  - a cached frame that is missing or malformed is processed afresh;
    //  - when any position cannot be produced the list is left unchanged (never a hole).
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

    // --- Alerts (through AlertSink.h) ----------------------------------------------------------
    static void ShowAlertViewWithString(const std::string& message);
    static void ShowAlertView(const std::string& title, const std::string& message);
};
