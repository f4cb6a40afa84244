#pragma once
// The library of finished GIFs: one folder (the app home's Documents/gif/) holding
//   <name>.gif            one GIF89a file per GIF
//   cached/<name>         its 75 x 75 PNG thumbnail (bare name, no extension)
//   gifFilesList.plist    the index: an XML property list whose root is an array of
//                         {"name": string, "createDate": date, "size": string "%d",
//                          "url_nvServer": string (only after an upload)} in order of
//                         registration; the place in the array is the GIF's position.
//                         ("createDate" keeps whole seconds, as XML property-list dates do.)
//
// Nothing is kept in memory: every call reads the index afresh and every change writes the whole
// index back atomically (temporary file, then rename), so a reader sees the old or the new index.
//
// Names. A GIF's name is the decimal Unix time in seconds at which it was made: plain ASCII
// digits. Every name, whether it comes from a caller or from the index file, is checked with
// isValidGifName() before a path is built from it; an invalid name is treated like an unknown
// one (no data, -1, false, "0") and no file is ever touched for it.
//
// Same-second names. newGifName(seconds) hands out the first number n >= seconds that is free
// in the library (no n.gif, no thumbnail n, no index entry named n, no reservation of n) and
// reserves it: a hidden marker ".n.reserved", locked for as long as this store object holds the
// reservation, and an empty n.gif created exclusively, so two GIFs made within the same second
// (even by two processes) get different names and never overwrite each other. The caller writes
// the GIF over the reserved file (into the same file, not by replacing it) and registers it with
// addGif(), which ends the reservation; or gives the name back with releaseGifName() when the GIF
// is not kept (cancelled or failed encoding). A store object that goes away gives back what it
// still holds.
//
// Concurrency. Every read-modify-write of the index and every reservation holds the advisory
// lock of the library folder (FolderLock), so runs of the tool and the app on one home never
// lose each other's entries. Reads take no lock: the index is only ever replaced by an atomic
// rename, so a reader sees the old or the new index. A reservation whose marker is no longer
// locked belongs to a run that was killed: the next reservation removes its marker, its partial
// GIF and thumbnail (only when no index entry carries the name), and temporary files left by
// processes that no longer exist. Files the library did not make are never touched.
//
// A read-only library can be listed and read; changes then fail with the system's reason.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AppHome.h"
#include "engine/core/Image.h"
#include "engine/core/Result.h"

// One element of the index, as read.
struct GifEntry {
    std::string name;                          // "" when the element has no string "name"
    std::optional<std::string> size;           // the "size" text as stored
    std::optional<std::string> urlNvServer;    // "url_nvServer"
    std::optional<std::chrono::system_clock::time_point> createDate;
    int sizeValue() const;                     // integer value of "size"; 0 when missing or not numeric
};

class GifManager {
public:
    static constexpr const char* kIndexFileName = "gifFilesList.plist";
    static constexpr const char* kThumbnailFolderName = "cached";
    static constexpr int kThumbnailSide = 75;

    // Opens the library in `libraryFolder` and runs the set-up: creates the folder and its
    // thumbnail folder when missing and writes an empty index when there is none.
    explicit GifManager(std::filesystem::path libraryFolder);
    explicit GifManager(const nv::AppHome& home) : GifManager(home.gifLibrary()) {}
    ~GifManager();
    GifManager(const GifManager&) = delete;
    GifManager& operator=(const GifManager&) = delete;

    // The process-wide store, created on first use in the library of the default app home
    // (nv::AppHome::resolve()) or of the home given to setSharedHome() before that first use.
    static GifManager& sharedManager();
    // Chooses the home of sharedManager(); false when the store already exists.
    static bool setSharedHome(const nv::AppHome& home);

    const std::filesystem::path& libraryFolder() const { return folder_; }
    std::filesystem::path indexPath() const { return folder_ / kIndexFileName; }
    std::filesystem::path thumbnailFolder() const { return folder_ / kThumbnailFolderName; }
    // "<folder>/<name>.gif" and "<folder>/cached/<name>"; empty for an invalid name.
    std::filesystem::path gifPath(std::string_view name) const;
    std::filesystem::path thumbnailPath(std::string_view name) const;

    // Plain ASCII digits, 1 to 20 of them.
    static bool isValidGifName(std::string_view name);

    // Every entry of the index in order; nothing when the index is missing, unreadable, not a
    // property list, or its root is not an array.
    std::optional<std::vector<GifEntry>> getGifList() const;
    int getGifTotalNumber() const;

    // Appends {"name", "createDate", "size" as "%d"}; false without an index, for an invalid
    // name, or when the write fails. Repeated names are accepted. Ends this store's reservation
    // of the name once the entry is written.
    bool addGif(const std::string& name, std::chrono::system_clock::time_point date, int size);
    // The same with the reason of a failure.
    nv::Status registerGif(const std::string& name, std::chrono::system_clock::time_point date, int size);

    // Writes the 75 x 75 centre cut of `image` as PNG to cached/<name>. Fails for a null image or
    // an invalid name (InvalidArgument), a missing thumbnail folder (NotFound) or a failed write
    // (Io, with the system's reason).
    nv::Status storeThumbnail(const nv::Image& image, const std::string& name);
    // storeThumbnail as a flag: true when the thumbnail was written.
    bool saveSmallImage(const nv::Image& image, const std::string& name);
    // The thumbnail of that name; null image when there is none or it is not a picture.
    nv::Image getSmallImage(const std::string& name) const;

    // All bytes of <name>.gif; nothing when it does not exist.
    std::optional<std::vector<std::uint8_t>> getGifData(const std::string& name) const;
    // Position of the first entry named `name`; -1 when there is none or its GIF file is gone.
    int getIndexOfFile(const std::string& name) const;
    bool fileIsExist(const std::string& name) const { return getIndexOfFile(name) != -1; }

    std::optional<std::vector<std::uint8_t>> getGifByIndex(int position) const;
    std::optional<std::string> getGifNameIndex(int position) const;
    int getSizeByIndex(int position) const;
    // "%dKB" of the file size / 1024 (remainder dropped); "0" when the file does not exist.
    std::string getFileSizeByName(const std::string& name) const;

    // Removes the GIF file, its thumbnail and the first index entry of that name (see the .cpp).
    // Fails for an invalid name (InvalidArgument), a name without an entry (NotFound), a missing
    // or damaged index (BadInput), or a file or index that cannot be changed (Io, with the
    // system's reason); the library is then as it was, but for a GIF file already removed
    // when only the index could not be written.
    nv::Status removeGif(const std::string& name);
    // removeGif as a flag: true when the GIF was removed.
    bool deleteGif(const std::string& name);
    bool deleteGifByIndex(int position);

    // The "url_nvServer" link of the last entry named `name`, when its GIF file exists.
    std::optional<std::string> gifUrlStr(const std::string& name) const;
    // Stores the uploaded link in the first entry of that name whose GIF file exists. A missing
    // (or empty) link answers false instead of stopping the program.
    bool setGifUrlStr(const std::optional<std::string>& urlStr, const std::string& name);

    // Same-second naming (see the top of this file). Fails only when no name could be reserved.
    nv::Result<std::string> newGifName(std::int64_t unixSeconds);
    nv::Result<std::string> newGifName();  // from the current time
    // Gives back a name reserved by newGifName() whose GIF is not kept: removes <name>.gif (empty
    // or partly written) unless an index entry carries the name; without a readable index only
    // an empty file is removed.
    void releaseGifName(const std::string& name);
    // Names this store object holds reserved.
    std::vector<std::string> reservedNames() const;

    // Removes what killed runs left (see the top of this file); newGifName() does it too.
    void sweepAbandoned();

private:
    void setUp();
    bool gifFileExists(std::string_view name) const;
    std::filesystem::path reservationPath(std::string_view name) const;
    void endReservation(const std::string& name);
    void releaseLocked(const std::string& name);
    void sweepLocked();

    std::filesystem::path folder_;
    mutable std::mutex reservationsMutex_;
    std::map<std::string, int> reservations_;  // name -> locked descriptor of its marker
};
