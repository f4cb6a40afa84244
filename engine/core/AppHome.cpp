/*
 * Works out the app home and album folders from the environment, falling back to paths under
 * $HOME, or /tmp when HOME is unset or empty. resolve and the constructor only compute paths;
 * ensureLayout is the one step that touches the disk, so it must run before files are stored under
 * the home's folders.
 */
#include "engine/core/AppHome.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace nv {

namespace fs = std::filesystem;

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

fs::path userHome() {
    std::string h = env("HOME");
    return h.empty() ? fs::path("/tmp") : fs::path(h);
}

}  // namespace

fs::path defaultAlbumFolder() {
    if (auto a = env("NUVATGIF_ALBUM"); !a.empty()) return a;
    if (auto p = env("XDG_PICTURES_DIR"); !p.empty()) return fs::path(p) / "NuvatGIF";
    return userHome() / "Pictures" / "NuvatGIF";
}

AppHome AppHome::resolve(const fs::path& explicitHome) {
    if (!explicitHome.empty()) return AppHome(explicitHome);
    if (auto h = env("NUVATGIF_HOME"); !h.empty()) return AppHome(h);
    if (auto x = env("XDG_DATA_HOME"); !x.empty()) return AppHome(fs::path(x) / "nuvatgif");
    return AppHome(userHome() / ".local" / "share" / "nuvatgif");
}

// The root is made absolute here, so a relative home is fixed against the working directory at
// construction; an empty album falls back to defaultAlbumFolder().
AppHome::AppHome(fs::path root, fs::path album)
    : root_(fs::absolute(root)), album_(album.empty() ? defaultAlbumFolder() : std::move(album)) {}

Status AppHome::ensureLayout() const {
    std::error_code ec;
    for (const fs::path& dir : {documents(), preferences(), tmp(), gifLibrary()}) {
        fs::create_directories(dir, ec);
        if (ec) return Status::failure(ErrorCode::Io, dir.string() + ": cannot create folder: " + ec.message());
    }
    // The temporary folder holds the user's frames: private to the user.
    struct stat st {};
    // A tmp folder that already grants nothing to group or others is left as it is; otherwise,
    // including when stat fails, it is set to 0700.
    if (::stat(tmp().c_str(), &st) == 0 && (st.st_mode & 077) == 0) return {};
    if (::chmod(tmp().c_str(), 0700) != 0)
        return Status::failure(ErrorCode::Io, tmp().string() + ": cannot make private: " + std::strerror(errno));
    return {};
}

}  // namespace nv
