#include "engine/store/CNVGifPublicClass.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/ByteOrder.h"
#include "engine/core/FileUtil.h"
#include "engine/core/FrameFile.h"
#include "engine/core/Log.h"
#include "engine/core/PixelBuffer.h"
#include "engine/core/Resources.h"
#include "engine/effects/CGifEffect.h"
#include "engine/frame/CGifPublicClass.h"
#include "engine/store/AlertSink.h"
#include "engine/store/OverlayFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAlertTitle = "NuvatGIF";
constexpr const char* kAlertButton = "确定";

// --- Process-wide settings ------------------------------------------------------------------

struct Settings {
    std::optional<nv::AppHome> home;
    std::string systemVersion = "17.0";
    int albumAuthorization = CNVGifPublicClass::kAuthorizationAuthorized;
};

std::mutex& settingsMutex() {
    static std::mutex m;
    return m;
}

Settings& settings() {
    static Settings s;
    return s;
}

nv::AppHome currentHome() {
    std::lock_guard<std::mutex> lock(settingsMutex());
    if (!settings().home) settings().home = nv::AppHome::resolve();
    return *settings().home;
}


// Parses the leading integer of a version component the way the platform's intValue does.
long long componentValue(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1000000000000LL; ++i) v = v * 10 + (s[i] - '0');
    return negative ? -v : v;
}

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
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return R::failure("相册文件夹无法创建");
    const std::string stem = albumFileStem();
    for (int k = 0; k < 10000; ++k) {
        const fs::path path = folder / (k == 0 ? stem + ".gif" : stem + "-" + std::to_string(k) + ".gif");
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return R::failure(std::string("无法写入相册: ") + std::strerror(errno));
        }
        std::size_t done = 0;
        while (done < data.size()) {
            ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        const bool ok = (::close(fd) == 0) && done == data.size();
        if (!ok) {
            fs::remove(path, ec);
            return R::failure("无法写入相册: 磁盘写入失败");
        }
        return path;
    }
    return R::failure("无法写入相册: 没有可用的文件名");
}

}  // namespace

// --- Settings ------------------------------------------------------------------------------------

void CNVGifPublicClass::setHome(const nv::AppHome& home) {
    std::lock_guard<std::mutex> lock(settingsMutex());
    settings().home = home;
}

fs::path CNVGifPublicClass::storeFolder() { return currentHome().tmp() / "nvgif"; }

fs::path CNVGifPublicClass::albumFolder() { return currentHome().album(); }

void CNVGifPublicClass::setSystemVersion(std::string version) {
    std::lock_guard<std::mutex> lock(settingsMutex());
    settings().systemVersion = std::move(version);
}

std::string CNVGifPublicClass::systemVersion() {
    std::lock_guard<std::mutex> lock(settingsMutex());
    return settings().systemVersion;
}

void CNVGifPublicClass::setAlbumAuthorizationStatus(int status) {
    std::lock_guard<std::mutex> lock(settingsMutex());
    settings().albumAuthorization = status;
}

// --- Frame store: the default store of the home set above ---------------------------------------

nv::FrameStore CNVGifPublicClass::defaultFrameStore() { return nv::FrameStore(currentHome()); }

void CNVGifPublicClass::SaveImageArrayToFile(const std::vector<nv::Image>& frames) {
    defaultFrameStore().SaveImageArrayToFile(frames);
}

nv::Image CNVGifPublicClass::EffectProcess(int effectIndex, int imageIndex, int imageCount,
                                           std::span<const std::uint8_t> frameData, int reverse) {
    return defaultFrameStore().EffectProcess(effectIndex, imageIndex, imageCount, frameData, reverse);
}

void CNVGifPublicClass::ImageArrayProcess(std::vector<nv::Image>& list, int effectIndex, int reverse) {
    defaultFrameStore().ImageArrayProcess(list, effectIndex, reverse);
}

void CNVGifPublicClass::ImageArrayEffectProcess(std::vector<nv::Image>& list, std::string_view overlayName, int index,
                                                int reverse) {
    defaultFrameStore().ImageArrayEffectProcess(list, overlayName, index, reverse);
}

std::vector<nv::Image> CNVGifPublicClass::RotateImageArrayWithOrientation(const std::vector<nv::Image>& images,
                                                                          int orientation) {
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
    if (system.find('.') == std::string_view::npos || version.find('.') == std::string_view::npos) return true;
    const auto a = splitDots(system), b = splitDots(version);
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const long long x = componentValue(a[i]), y = componentValue(b[i]);
        if (x != y) return x > y;
    }
    return a.size() >= b.size();
}

bool CNVGifPublicClass::systemVersionIsLaterThan(std::string_view version) {
    return versionIsLaterThan(systemVersion(), version);
}

// --- Album ---------------------------------------------------------------------------------------

bool CNVGifPublicClass::isAuthoriedAccessAlbumWithAlertView(bool showAlert) {
    if (!systemVersionIsLaterThan("6.0")) return true;
    int status;
    {
        std::lock_guard<std::mutex> lock(settingsMutex());
        status = settings().albumAuthorization;
    }
    if (status != kAuthorizationDenied && status != kAuthorizationRestricted) return true;
    if (showAlert) {
        ShowAlertView("无访问权限", status == kAuthorizationDenied
                                        ? "请在“系统设置——隐私——照片”中开启NuvatGIF的权限"
                                        : "请检查系统设置，是否开启了“访问限制”功能，并解除限制");
    }
    return false;
}

bool CNVGifPublicClass::saveGifToUserAlbum(const std::vector<std::uint8_t>& gifData) {
    if (!systemVersionIsLaterThan("4.1")) return false;
    AlbumCompletion handler;
    if (systemVersionIsLaterThan("6.0")) {
        handler = [](const nv::Result<fs::path>& saved) {
            if (!saved) alertSink()->showAlert("保存失败", saved.error(), kAlertButton);
        };
    }
    return saveGifToUserAlbum(gifData, std::move(handler));
}

bool CNVGifPublicClass::saveGifToUserAlbum(const std::vector<std::uint8_t>& gifData, AlbumCompletion completionBlock) {
    return saveGifToUserAlbum(currentHome(), gifData, std::move(completionBlock));
}

bool CNVGifPublicClass::saveGifToUserAlbum(const nv::AppHome& home, const std::vector<std::uint8_t>& gifData,
                                           AlbumCompletion completionBlock) {
    if (!systemVersionIsLaterThan("4.1")) return false;
    nv::Result<fs::path> saved = writeNewAlbumFile(home.album(), gifData);
    if (!saved) nv::logWarning("album: " + saved.error());
    if (completionBlock) completionBlock(saved);
    return true;
}

// --- Alerts ----------------------------------------------------------------------------------------

void CNVGifPublicClass::ShowAlertViewWithString(const std::string& message) {
    alertSink()->showAlert(kAlertTitle, message, kAlertButton);
}

void CNVGifPublicClass::ShowAlertView(const std::string& title, const std::string& message) {
    alertSink()->showAlert(title, message, kAlertButton);
}
