/*
 * Implements the album object. The version gates compare dotted version strings one component at a
 * time. Album saving passes those gates, then writes the GIF bytes to a newly created,
 * timestamp-named file in the home's album folder. Failures come back as Result values. Alerts go
 * only through the caller's ShowAlert callback, so an object built without one shows none. The two
 * saveGifToUserAlbum overloads wrap SaveToAlbum; the form without a handler adds an alerting
 * handler only on "6.0" and later.
 */
#include "engine/store/CNVGifPublicClass.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/frame/CGifPublicClass.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAlertTitle = "NuvatGIF";

// Parses the leading integer of a version component the way the platform's intValue does.
long long componentValue(std::string_view s) {
    // Skips spaces and tabs, takes one optional sign, then reads digits up to the first non-digit.
    // For example "12abc" gives 12, " -3" gives -3, and "x1" or "" gives 0.
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    // Reading stops once v reaches 10^12, so the multiply cannot overflow; a longer digit run
    // keeps only its leading digits.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1000000000000LL; ++i) v = v * 10 + (s[i] - '0');
    return negative ? -v : v;
}

// Splits at every dot and keeps empty pieces: "6..1" gives {"6", "", "1"} and "6." gives {"6",
// ""}. Empty pieces then compare as 0.
std::vector<std::string_view> splitDots(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = s.find('.', start);
        parts.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// The stamp has second resolution, so two saves in the same second share a stem; writeNewAlbumFile
// tells them apart with a numeric suffix.
std::string albumFileStem() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("NuvatGIF-") + stamp;
}

// Writes the bytes to a new file in `folder`; never replaces an existing file.
nv::Result<fs::path> writeNewAlbumFile(const fs::path& folder, const std::vector<std::uint8_t>& data) {
    using R = nv::Result<fs::path>;
    std::error_code ec;
    // The result of create_directories is not checked directly. The is_directory test decides,
    // reporting its error code or ENOTDIR.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec))
        return R::failure(nv::ioFailure(folder.string(), "cannot create", ec ? ec.value() : ENOTDIR));
    const std::string stem = albumFileStem();
    // Tries the bare stem, then stem-1 up to stem-9999. O_EXCL makes any existing name fail with
    // EEXIST, so no file is ever opened over or replaced. Only EEXIST moves on to the next name.
    for (int k = 0; k < 10000; ++k) {
        const fs::path path = folder / (k == 0 ? stem + ".gif" : stem + "-" + std::to_string(k) + ".gif");
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int error = errno;
            if (error == EEXIST) continue;
            return R::failure(nv::ioFailure(path.string(), "cannot create", error));
        }
        std::size_t done = 0;
        int error = 0;
        // write may store fewer bytes than asked. The loop resumes from done and retries on EINTR.
        // A zero-byte write counts as EIO, so the loop cannot spin.
        while (done < data.size()) {
            ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? errno : EIO;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // close can report a deferred write error. It is kept only when the writes themselves
        // succeeded, so the first error is the one reported.
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error != 0) {
            // The partly written file is removed so the album holds no truncated GIF; a failed
            // removal is ignored.
            fs::remove(path, ec);
            return R::failure(nv::ioFailure(path.string(), "cannot write", error));
        }
        return path;
    }
    // Reached only when all 10000 names already exist.
    return R::failure(nv::ErrorCode::Io, folder.string() + ": no free file name for the GIF");
}

}  // namespace

// Uses the default Platform (version "17.0", authorized) and no alert callback.
CNVGifPublicClass::CNVGifPublicClass(nv::AppHome home) : CNVGifPublicClass(std::move(home), Platform{}) {}

CNVGifPublicClass::CNVGifPublicClass(nv::AppHome home, Platform platform, ShowAlert showAlert)
    : home_(std::move(home)), platform_(std::move(platform)), showAlert_(std::move(showAlert)) {}

std::vector<nv::Image> CNVGifPublicClass::RotateImageArrayWithOrientation(const std::vector<nv::Image>& images,
                                                                          int orientation) {
    // These values return the input list itself; every other value redraws each frame through
    // resetImage into a new list.
    if (orientation == 0 || orientation == 1 || orientation == 5 || orientation == 6) return images;
    std::vector<nv::Image> out;
    out.reserve(images.size());
    for (const auto& image : images) out.push_back(CGifPublicClass::resetImage(image, orientation));
    if (!out.empty())
        nv::logDebug("width=" + std::to_string(out.back().width()) + ",height=" + std::to_string(out.back().height()));
    return out;
}

// --- Version gates ------------------------------------------------------------------------------

// True when the platform version is `version` or later. When either string is empty or has no
// ".", the answer is true. Otherwise the first differing component (compared as integers)
// decides; when all compared components are equal, the platform version counts as later when
// it has at least as many components ("6.0.1" is later than "6.0"; "6.0" is not later than
// "6.0.1").
bool CNVGifPublicClass::versionIsLaterThan(std::string_view system, std::string_view version) {
    // Example: "10.2" against "9.9" gives 10 > 9, so true. A string with no dot, the empty
    // platform version included, lets the gate pass.
    if (system.find('.') == std::string_view::npos || version.find('.') == std::string_view::npos) return true;
    const auto a = splitDots(system), b = splitDots(version);
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const long long x = componentValue(a[i]), y = componentValue(b[i]);
        if (x != y) return x > y;
    }
    // This line is reached only when all shared components are equal. "6.0" against "6.0" gives 2
    // >= 2, true, so an equal version counts as later.
    return a.size() >= b.size();
}

bool CNVGifPublicClass::systemVersionIsLaterThan(std::string_view version) const {
    return versionIsLaterThan(platform_.systemVersion, version);
}

// --- Album ---------------------------------------------------------------------------------------

nv::Status CNVGifPublicClass::AlbumAccess() const {
    // Before "6.0" the permission is not consulted. From then on only denied or restricted fail,
    // so a not-determined permission passes.
    if (!systemVersionIsLaterThan("6.0")) return {};
    switch (platform_.albumAuthorization) {
        case kAuthorizationDenied:
            return nv::Status::failure(nv::ErrorCode::Denied, "请在“系统设置——隐私——照片”中开启NuvatGIF的权限");
        case kAuthorizationRestricted:
            return nv::Status::failure(nv::ErrorCode::Denied, "请检查系统设置，是否开启了“访问限制”功能，并解除限制");
        default: return {};
    }
}

bool CNVGifPublicClass::isAuthoriedAccessAlbumWithAlertView(bool showAlert) const {
    const nv::Status access = AlbumAccess();
    // The alert is shown only for a refusal, and only when the caller asks for it.
    if (!access && showAlert) ShowAlertView("无访问权限", access.error());
    return access.ok();
}

nv::Result<fs::path> CNVGifPublicClass::SaveToAlbum(const std::vector<std::uint8_t>& gifData) const {
    // The gate is checked before the folder is touched, so nothing is written on older versions.
    if (!systemVersionIsLaterThan("4.1"))
        return nv::Result<fs::path>::failure(nv::ErrorCode::Failed, "saving to the album needs system 4.1 or later");
    nv::Result<fs::path> saved = writeNewAlbumFile(home_.album(), gifData);
    // The failure is logged and still returned to the caller.
    if (!saved) nv::logWarning("album: " + saved.error());
    return saved;
}

bool CNVGifPublicClass::saveGifToUserAlbum(const std::vector<std::uint8_t>& gifData) const {
    AlbumCompletion handler;
    // Before "6.0" the handler stays empty, so a failed write is not reported, though the call
    // still returns true.
    if (systemVersionIsLaterThan("6.0")) {
        handler = [this](const nv::Result<fs::path>& saved) {
            if (!saved) ShowAlertView("保存失败", saved.error());
        };
    }
    return saveGifToUserAlbum(gifData, std::move(handler));
}

bool CNVGifPublicClass::saveGifToUserAlbum(const std::vector<std::uint8_t>& gifData,
                                           AlbumCompletion completionBlock) const {
    // When this gate fails, false is returned and the handler is never called.
    if (!systemVersionIsLaterThan("4.1")) return false;
    const nv::Result<fs::path> saved = SaveToAlbum(gifData);
    // The handler runs once, synchronously, with either the saved path or the failure.
    if (completionBlock) completionBlock(saved);
    return true;
}

// --- Alerts ----------------------------------------------------------------------------------------

void CNVGifPublicClass::ShowAlertViewWithString(const std::string& message) const {
    ShowAlertView(kAlertTitle, message);
}

void CNVGifPublicClass::ShowAlertView(const std::string& title, const std::string& message) const {
    // Without a callback the alert is dropped.
    if (showAlert_) showAlert_(title, message);
}
