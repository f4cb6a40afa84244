#pragma once
// The app home: one folder that stands in for the phone application's sandbox.
//
//   <home>/Documents/              data.plist, gif/ (library: *.gif, gifFilesList.plist, cached/)
//   <home>/Library/Preferences/    settings store, CountData.plist
//   <home>/tmp/                    private temporary folder (mode 0700): nvgif/, *.magifgiftemp
//
// The home is, in order: an explicit folder (--home), $NUVATGIF_HOME, $XDG_DATA_HOME/nuvatgif,
// ~/.local/share/nuvatgif. The saved-photos album is a separate folder:
// $NUVATGIF_ALBUM, else $XDG_PICTURES_DIR/NuvatGIF, else ~/Pictures/NuvatGIF.

#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace nv {

class AppHome {
public:
    // Resolves the home from an explicit folder (empty = use the environment) without touching
    // the disk.
    static AppHome resolve(const std::filesystem::path& explicitHome = {});

    explicit AppHome(std::filesystem::path root, std::filesystem::path album = {});

    // Creates the folders above (tmp/ with mode 0700, tightened if it already exists).
    Status ensureLayout() const;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path documents() const { return root_ / "Documents"; }
    std::filesystem::path preferences() const { return root_ / "Library" / "Preferences"; }
    std::filesystem::path tmp() const { return root_ / "tmp"; }
    std::filesystem::path gifLibrary() const { return documents() / "gif"; }
    const std::filesystem::path& album() const { return album_; }

private:
    std::filesystem::path root_;
    std::filesystem::path album_;
};

// The default album folder from the environment (see above).
std::filesystem::path defaultAlbumFolder();

}  // namespace nv
