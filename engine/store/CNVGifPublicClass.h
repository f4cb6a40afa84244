#pragma once
// Upright rotation of frame lists, system-version gates, and saving finished GIFs to the
// saved-photos album (a folder on the desktop), with the album's permission check and alerts.
//
// An album object is made for an app home and what the caller knows of the running platform
// (its version, the album permission) and is given the caller's way of showing an alert; nothing
// here is process-wide. The temporary frame store is nv::FrameStore (FrameStore.h).

#include <filesystem>
#include <functional>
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

    // What the album calls know of the running platform.
    struct Platform {
        std::string systemVersion = "17.0";  // for the version gates
        int albumAuthorization = kAuthorizationAuthorized;
    };

    // Shows an alert with the title, the message and one button "确定", in the caller's way (a
    // dialog, a line on standard error, a record in a test).
    using ShowAlert = std::function<void(const std::string& title, const std::string& message)>;

    // Receives the outcome of an album write: the saved file, or a failure whose error() is the
    // failure reason shown to the user.
    using AlbumCompletion = std::function<void(const nv::Result<std::filesystem::path>&)>;

    // The album folder of `home` on `platform` (a modern one by default). Without `showAlert`,
    // alerts are not shown.
    explicit CNVGifPublicClass(nv::AppHome home);
    CNVGifPublicClass(nv::AppHome home, Platform platform, ShowAlert showAlert = {});

    const std::filesystem::path& albumFolder() const { return home_.album(); }

    // Orientations 0, 1, 5, 6 give the list itself; others a new list of upright redraws.
    static std::vector<nv::Image> RotateImageArrayWithOrientation(const std::vector<nv::Image>& images,
                                                                  int orientation);

    // Whether the platform version is `version` or later (see the .cpp for the exact rule).
    bool systemVersionIsLaterThan(std::string_view version) const;
    // The same over an explicit platform version.
    static bool versionIsLaterThan(std::string_view systemVersion, std::string_view version);

    // Whether the album may be used: always before "6.0"; afterwards unless the permission is
    // denied or restricted. The failure (Denied) carries the text that tells the user how to
    // allow it.
    nv::Status AlbumAccess() const;
    // AlbumAccess as a flag; when it is false and `showAlert` is set, the alert "无访问权限"
    // with the failure's text is shown.
    bool isAuthoriedAccessAlbumWithAlertView(bool showAlert) const;

    // Copies the GIF bytes unchanged into the album folder under a new name
    // ("NuvatGIF-YYYYMMDD-HHMMSS[-k].gif", never replacing a file) and gives the new file.
    // Fails before "4.1" (nothing written), or when the folder or the file cannot be written
    // (Io, with the path and the system's reason).
    nv::Result<std::filesystem::path> SaveToAlbum(const std::vector<std::uint8_t>& gifData) const;
    // SaveToAlbum in its classic form: false before "4.1"; otherwise true, the outcome going to
    // the completion handler (on "6.0" and later the default handler alerts "保存失败" with the
    // reason when the write failed). The copy is made before the call returns and the handler
    // runs on the calling thread.
    bool saveGifToUserAlbum(const std::vector<std::uint8_t>& gifData) const;
    bool saveGifToUserAlbum(const std::vector<std::uint8_t>& gifData, AlbumCompletion completionBlock) const;

    // Alerts with one button "确定": the message under the title "NuvatGIF", or under `title`.
    void ShowAlertViewWithString(const std::string& message) const;
    void ShowAlertView(const std::string& title, const std::string& message) const;

private:
    nv::AppHome home_;
    Platform platform_;
    ShowAlert showAlert_;
};
