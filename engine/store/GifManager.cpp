/*
 * Manages a folder of GIF files, their thumbnails and a property-list index listing each GIF by
 * name, creation date, size and optional server link. Every change to the index takes a FolderLock
 * on the folder, reloads the index, edits it and writes it back atomically, so concurrent
 * processes work on whole files. newGifName reserves a name by creating an empty GIF file plus a
 * marker file it keeps locked; registerGif ends the reservation once the index names the GIF,
 * releaseGifName undoes it, and sweeps clear names whose reserving process has gone. One shared
 * instance is built lazily, from a home that may be set beforehand.
 */
#include "engine/store/GifManager.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

#include "engine/core/FileUtil.h"
#include "engine/core/FolderLock.h"
#include "engine/core/ImageFile.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyList.h"
#include "engine/frame/CGifPublicClass.h"

namespace fs = std::filesystem;

namespace {

// The index holds one short dictionary per GIF; anything near this size is not ours.
constexpr std::size_t kMaxIndexBytes = 16u << 20;
// A thumbnail is a 75 x 75 PNG.
constexpr std::uintmax_t kMaxThumbnailBytes = 4u << 20;
// Upper bound given to readFileBytes when a GIF's bytes are read.
constexpr std::uintmax_t kMaxGifBytes = 256u << 20;
// How far newGifName() looks past the requested second for a free number.
constexpr std::int64_t kMaxNameProbes = 100000;
// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
constexpr std::int64_t kPlistEpochOffset = 978307200;

// Keys of each index dictionary.
const char* const kName = "name";
const char* const kCreateDate = "createDate";
const char* const kSize = "size";
const char* const kUrl = "url_nvServer";

// The integer value of a text the way the index's readers take it: leading blanks, an optional
// sign, then as many digits as there are; anything else reads as 0. Saturates at the int range.
int intValueOf(std::string_view text) {
    // Worked: "  -42abc" gives -42, "x7" gives 0, and "99999999999" clamps to INT_MAX.
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Stops once v passes INT_MAX + 1, so long long cannot overflow on long digit runs; the
        // clamps below bring the value into int range.
        if (v > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) v = -v;
    // INT_MAX + 1 is kept until negation so "-2147483648" maps exactly to INT_MIN.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// The index's root array, or null when the file is missing, unreadable or not an array.
nv::PlistPtr loadIndex(const fs::path& path) {
    auto loaded = nv::loadPlistFile(path, kMaxIndexBytes);
    if (!loaded) return nullptr;
    nv::PlistPtr root = std::move(loaded.value());
    // Any other root type is refused here so callers can treat the root as an array without
    // checking.
    if (plist_get_node_type(root.get()) != PLIST_ARRAY) {
        nv::logWarning(path.string() + ": index root is not an array");
        return nullptr;
    }
    return root;
}

// A missing name reads as an empty string.
std::string entryName(plist_t entry) { return nv::plistDictString(entry, kName).value_or(std::string()); }

GifEntry readEntry(plist_t entry) {
    GifEntry e;
    e.name = entryName(entry);
    // A non-dictionary entry keeps only its name; every other field stays unset.
    if (plist_get_node_type(entry) != PLIST_DICT) return e;
    // Size may be a string, as registerGif writes it, or an unsigned integer; any other type
    // leaves it unset.
    if (plist_t size = plist_dict_get_item(entry, kSize)) {
        if (plist_get_node_type(size) == PLIST_STRING) {
            e.size = nv::plistDictString(entry, kSize);
        } else if (plist_get_node_type(size) == PLIST_UINT) {
            uint64_t v = 0;
            plist_get_uint_val(size, &v);
            e.size = std::to_string(static_cast<long long>(v));
        }
    }
    e.urlNvServer = nv::plistDictString(entry, kUrl);
    if (plist_t date = plist_dict_get_item(entry, kCreateDate); date && plist_get_node_type(date) == PLIST_DATE) {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(date, &sec, &usec);
        // Date nodes count from 2001; adding the offset moves them to the Unix epoch, e.g. 0
        // becomes 978307200 seconds.
        e.createDate = std::chrono::system_clock::time_point(
            std::chrono::seconds(static_cast<std::int64_t>(sec) + kPlistEpochOffset) + std::chrono::microseconds(usec));
    }
    return e;
}

// Failures are logged here as well as returned, so callers that keep only a bool still leave a
// trace.
nv::Status writeIndexStatus(const fs::path& path, plist_t root) {
    nv::Status s = nv::savePlistXmlAtomic(path, root);
    if (!s) nv::logWarning(s.error());
    return s;
}
bool writeIndex(const fs::path& path, plist_t root) { return writeIndexStatus(path, root).ok(); }

// Every name in the index (the root array of loadIndex), or nothing without a readable index.
std::optional<std::vector<std::string>> indexNames(const fs::path& path) {
    nv::PlistPtr root = loadIndex(path);
    if (!root) return std::nullopt;
    std::vector<std::string> names;
    // Entries without a name contribute empty strings, which no valid GIF name matches.
    const uint32_t n = plist_array_get_size(root.get());
    for (uint32_t i = 0; i < n; ++i) names.push_back(entryName(plist_array_get_item(root.get(), i)));
    return names;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr std::string_view kReservedSuffix = ".reserved";

// The process id in a temporary name ".<file>.tmp<pid>.<k>" (siblingTempPath), or 0.
long tempFileOwner(const std::string& file) {
    // Worked: ".index.tmp123.4" gives 123; a name without a leading dot gives 0.
    if (file.empty() || file[0] != '.') return 0;
    const auto tmp = file.rfind(".tmp");
    if (tmp == std::string::npos) return 0;
    // rfind takes the last ".tmp", so the parse works on the suffix even when the file name itself
    // contains ".tmp".
    const auto dot = file.find('.', tmp + 4);
    if (dot == std::string::npos || dot == tmp + 4 || dot + 1 == file.size()) return 0;
    long pid = 0;
    for (std::size_t i = tmp + 4; i < dot; ++i) {
        // The limit keeps pid inside long; any non-digit in the pid or counter, or an empty
        // counter, gives 0.
        if (file[i] < '0' || file[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (file[i] - '0');
    }
    for (std::size_t i = dot + 1; i < file.size(); ++i)
        if (file[i] < '0' || file[i] > '9') return 0;
    return pid;
}

// Removes temporary files of processes that no longer exist from one folder.
void removeDeadTemporaries(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const long owner = tempFileOwner(entry.path().filename().string());
        // Owner 0 means not a temporary name; files of processes still running are left alone.
        if (owner != 0 && !nv::processAlive(owner)) fs::remove(entry.path(), ec);
    }
}

bool regularFileExists(const fs::path& path) {
    std::error_code ec;
    // An empty path stands for an invalid name, so it never counts as an existing file.
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool anythingAt(const fs::path& path) {
    std::error_code ec;
    // symlink_status makes a dangling symlink count as something, so its name is not reused.
    return fs::exists(fs::symlink_status(path, ec));
}

// Function-local statics are built on first use; all three are guarded by this mutex.
std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}
std::optional<nv::AppHome>& sharedHome() {
    static std::optional<nv::AppHome> home;
    return home;
}
std::unique_ptr<GifManager>& sharedStore() {
    static std::unique_ptr<GifManager> store;
    return store;
}

}  // namespace

// A missing size reads as 0.
int GifEntry::sizeValue() const { return size ? intValueOf(*size) : 0; }

GifManager::GifManager(fs::path libraryFolder) : folder_(std::move(libraryFolder)) { setUp(); }

GifManager::~GifManager() {
    // Reservations still held are released under the folder lock; each placeholder GIF goes unless
    // the index names it.
    if (reservedNames().empty()) return;
    nv::FolderLock lock(folder_);
    for (const std::string& name : reservedNames()) releaseLocked(name);
}

GifManager& GifManager::sharedManager() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    auto& store = sharedStore();
    if (!store) {
        // A home set through setSharedHome wins; otherwise one is resolved when the first manager
        // is built.
        const nv::AppHome home = sharedHome().value_or(nv::AppHome::resolve());
        store = std::make_unique<GifManager>(home.gifLibrary());
    }
    return *store;
}

bool GifManager::setSharedHome(const nv::AppHome& home) {
    std::lock_guard<std::mutex> lock(sharedMutex());
    // Refused once the manager exists, since it already uses its home's library folder.
    if (sharedStore()) return false;
    sharedHome() = home;
    return true;
}

void GifManager::setUp() {
    std::error_code ec;
    // The documents folder of a desktop home may not exist yet, so intermediate folders are made.
    if (!fs::is_directory(folder_, ec)) {
        fs::create_directories(folder_, ec);
        if (ec) nv::logWarning(folder_.string() + ": cannot create library folder: " + ec.message());
    }
    // Made with create_directory, one level only; a failure is just logged.
    if (!fs::is_directory(thumbnailFolder(), ec)) {
        fs::create_directory(thumbnailFolder(), ec);
        if (ec) nv::logWarning(thumbnailFolder().string() + ": cannot create thumbnail folder: " + ec.message());
    }
    // Checked without the lock first and again under it, so a normal start takes no lock and an
    // index written by another process meanwhile is not overwritten with an empty one.
    if (!anythingAt(indexPath())) {
        nv::FolderLock lock(folder_);
        if (!lock.ok() || anythingAt(indexPath())) return;  // another process made it meanwhile
        nv::PlistPtr empty(plist_new_array());
        writeIndex(indexPath(), empty.get());
    }
}

bool GifManager::isValidGifName(std::string_view name) {
    // Names are 1 to 20 decimal digits only, so a name holds no separator or dot and can be put
    // into paths directly.
    if (name.empty() || name.size() > 20) return false;
    for (char c : name)
        if (c < '0' || c > '9') return false;
    return true;
}

fs::path GifManager::gifPath(std::string_view name) const {
    // An invalid name gives an empty path, which regularFileExists treats as absent.
    if (!isValidGifName(name)) return {};
    return folder_ / (std::string(name) + ".gif");
}

fs::path GifManager::thumbnailPath(std::string_view name) const {
    if (!isValidGifName(name)) return {};
    return thumbnailFolder() / std::string(name);
}

bool GifManager::gifFileExists(std::string_view name) const { return regularFileExists(gifPath(name)); }

std::optional<std::vector<GifEntry>> GifManager::getGifList() const {
    nv::PlistPtr root = loadIndex(indexPath());
    // nullopt marks a missing or damaged index, apart from an empty list for an empty one.
    if (!root) return std::nullopt;
    std::vector<GifEntry> list;
    const uint32_t n = plist_array_get_size(root.get());
    list.reserve(n);
    for (uint32_t i = 0; i < n; ++i) list.push_back(readEntry(plist_array_get_item(root.get(), i)));
    return list;
}

// A missing or damaged index counts as 0, the same as an empty one.
int GifManager::getGifTotalNumber() const {
    nv::PlistPtr root = loadIndex(indexPath());
    return root ? static_cast<int>(plist_array_get_size(root.get())) : 0;
}

bool GifManager::addGif(const std::string& name, std::chrono::system_clock::time_point date, int size) {
    return registerGif(name, date, size).ok();
}

nv::Status GifManager::registerGif(const std::string& name, std::chrono::system_clock::time_point date, int size) {
    if (!isValidGifName(name)) return nv::Status::failure(nv::ErrorCode::InvalidArgument, name + ": not a GIF name");
    nv::FolderLock lock(folder_);
    if (!lock.ok()) return lock.status();
    nv::PlistPtr root = loadIndex(indexPath());
    if (!root)
        return nv::Status::failure(nv::ErrorCode::BadInput, indexPath().string() + ": index missing or damaged");
    // Split into whole seconds and a non-negative microsecond part: -1.5 s gives sec -2 and usec
    // 500000.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(date.time_since_epoch()).count();
    std::int64_t sec = us / 1000000, usec = us % 1000000;
    if (usec < 0) {
        usec += 1000000;
        sec -= 1;
    }
    // Moved to the 2001 epoch; a date outside 32-bit seconds is stored as that epoch itself.
    sec -= kPlistEpochOffset;
    if (sec < INT32_MIN || sec > INT32_MAX) sec = 0;  // outside what the date node holds
    plist_t entry = plist_new_dict();
    plist_dict_set_item(entry, kName, plist_new_string(name.c_str()));
    plist_dict_set_item(entry, kCreateDate, plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>(usec)));
    // Stored as a decimal string, which readEntry reads back as text.
    plist_dict_set_item(entry, kSize, plist_new_string(std::to_string(size).c_str()));
    // Appended at the end without checking for an entry of the same name.
    plist_array_append_item(root.get(), entry);
    nv::Status written = writeIndexStatus(indexPath(), root.get());
    // The reservation ends only after the index names the GIF, so a sweep never sees the file
    // unreserved and unindexed.
    if (written) endReservation(name);
    return written;
}

nv::Status GifManager::storeThumbnail(const nv::Image& image, const std::string& name) {
    if (image.isNull()) return nv::Status::failure(nv::ErrorCode::InvalidArgument, "no picture for the thumbnail");
    if (!isValidGifName(name)) return nv::Status::failure(nv::ErrorCode::InvalidArgument, name + ": not a GIF name");
    std::error_code ec;
    if (!fs::is_directory(thumbnailFolder(), ec))
        return nv::Status::failure(nv::ErrorCode::NotFound, thumbnailFolder().string() + ": no thumbnail folder");
    const float side = static_cast<float>(kThumbnailSide);
    // Cut to a square of kThumbnailSide from the picture's centre.
    nv::Image small = CGifPublicClass::UIImageCutCenter(image, nv::SizeF{side, side});
    if (small.isNull()) return nv::Status::failure(nv::ErrorCode::BadInput, "the picture cannot be cut to a thumbnail");
    auto png = nv::encodePng(small);
    if (!png) return nv::Status::failure(png.code(), png.error());
    // Written atomically under the GIF's name, without an extension.
    return nv::writeFileAtomic(thumbnailPath(name), *png);
}

bool GifManager::saveSmallImage(const nv::Image& image, const std::string& name) {
    return storeThumbnail(image, name).ok();
}

nv::Image GifManager::getSmallImage(const std::string& name) const {
    const fs::path path = thumbnailPath(name);
    if (!regularFileExists(path)) return {};
    auto bytes = nv::readFileBytes(path, kMaxThumbnailBytes);
    if (!bytes) return {};
    auto image = nv::decodeImageBytes(*bytes, path.string());
    // Any read or decode failure yields a null image.
    return image ? *image : nv::Image();
}

std::optional<std::vector<std::uint8_t>> GifManager::getGifData(const std::string& name) const {
    const fs::path path = gifPath(name);
    if (!regularFileExists(path)) return std::nullopt;
    auto bytes = nv::readFileBytes(path, kMaxGifBytes);
    if (!bytes) return std::nullopt;
    return std::move(bytes.value());
}

int GifManager::getIndexOfFile(const std::string& name) const {
    if (!isValidGifName(name)) return -1;
    nv::PlistPtr root = loadIndex(indexPath());
    if (!root) return -1;
    const uint32_t n = plist_array_get_size(root.get());
    for (uint32_t i = 0; i < n; ++i) {
        // The first entry with the name decides, and it counts only when its GIF file also exists.
        if (entryName(plist_array_get_item(root.get(), i)) == name)
            return gifFileExists(name) ? static_cast<int>(i) : -1;
    }
    return -1;
}

std::optional<std::string> GifManager::getGifNameIndex(int position) const {
    nv::PlistPtr root = loadIndex(indexPath());
    if (!root || position < 0 || static_cast<uint32_t>(position) >= plist_array_get_size(root.get()))
        return std::nullopt;
    return entryName(plist_array_get_item(root.get(), static_cast<uint32_t>(position)));
}

std::optional<std::vector<std::uint8_t>> GifManager::getGifByIndex(int position) const {
    auto name = getGifNameIndex(position);
    if (!name) return std::nullopt;
    return getGifData(*name);
}

int GifManager::getSizeByIndex(int position) const {
    nv::PlistPtr root = loadIndex(indexPath());
    if (!root || position < 0 || static_cast<uint32_t>(position) >= plist_array_get_size(root.get())) return 0;
    return readEntry(plist_array_get_item(root.get(), static_cast<uint32_t>(position))).sizeValue();
}

std::string GifManager::getFileSizeByName(const std::string& name) const {
    const fs::path path = gifPath(name);
    if (!regularFileExists(path)) return "0";
    std::error_code ec;
    const std::uintmax_t bytes = fs::file_size(path, ec);
    if (ec) return "0";
    // Integer division: 1500 bytes shows as 1KB, anything under 1024 bytes as 0KB.
    return std::to_string(bytes / 1024) + "KB";
}

// Deletion: the first entry of that name goes, with its GIF file and thumbnail. Nothing is
// touched when no entry carries the name; when the GIF file cannot be removed the index stays
// as it was; a thumbnail that cannot be removed is left behind.
nv::Status GifManager::removeGif(const std::string& name) {
    using nv::ErrorCode;
    if (!isValidGifName(name)) return nv::Status::failure(ErrorCode::InvalidArgument, name + ": not a GIF name");
    nv::FolderLock lock(folder_);
    if (!lock.ok()) return lock.status();
    nv::PlistPtr root = loadIndex(indexPath());
    if (!root) return nv::Status::failure(ErrorCode::BadInput, indexPath().string() + ": index missing or damaged");
    const uint32_t n = plist_array_get_size(root.get());
    // found stays n until a match, which also ends the loop at the first match.
    uint32_t found = n;
    for (uint32_t i = 0; i < n && found == n; ++i)
        if (entryName(plist_array_get_item(root.get(), i)) == name) found = i;
    if (found == n) return nv::Status::failure(ErrorCode::NotFound, name + ": not in the library");
    std::error_code ec;
    const fs::path gif = gifPath(name);
    // A false from remove without an error means the file vanished after the check; it is reported
    // as EIO.
    if (anythingAt(gif) && (!fs::remove(gif, ec) || ec))
        return nv::ioFailure(gif.string(), "cannot remove", ec ? ec.value() : EIO);
    const fs::path thumb = thumbnailPath(name);
    // Thumbnail removal errors are ignored.
    if (anythingAt(thumb)) fs::remove(thumb, ec);
    // The entry goes only after the GIF file is gone, so a failed removal leaves index and file
    // together.
    plist_array_remove_item(root.get(), found);
    return writeIndexStatus(indexPath(), root.get());
}

bool GifManager::deleteGif(const std::string& name) { return removeGif(name).ok(); }

// An entry whose name is not a valid GIF name owns no files we could safely address: deleting
// it by position removes just the index entry.
bool GifManager::deleteGifByIndex(int position) {
    // The name is read without the lock, then read again under it.
    auto name = getGifNameIndex(position);
    if (!name) return false;
    if (isValidGifName(*name)) return deleteGif(*name);
    nv::FolderLock lock(folder_);
    if (!lock.ok()) return false;
    nv::PlistPtr root = loadIndex(indexPath());
    if (!root || position < 0 || static_cast<uint32_t>(position) >= plist_array_get_size(root.get())) return false;
    // Checked again under the lock: if entries moved meanwhile, the name at this position differs
    // and nothing is deleted.
    if (entryName(plist_array_get_item(root.get(), static_cast<uint32_t>(position))) != *name) return false;
    plist_array_remove_item(root.get(), static_cast<uint32_t>(position));
    return writeIndex(indexPath(), root.get());
}

std::optional<std::string> GifManager::gifUrlStr(const std::string& name) const {
    if (!gifFileExists(name)) return std::nullopt;
    nv::PlistPtr root = loadIndex(indexPath());
    if (!root) return std::nullopt;
    std::optional<std::string> url;
    const uint32_t n = plist_array_get_size(root.get());
    for (uint32_t i = 0; i < n; ++i) {
        plist_t entry = plist_array_get_item(root.get(), i);
        // The loop does not stop at a match, so with duplicate names the last entry's link is
        // returned.
        if (entryName(entry) == name) url = nv::plistDictString(entry, kUrl);
    }
    return url;
}

bool GifManager::setGifUrlStr(const std::optional<std::string>& urlStr, const std::string& name) {
    if (!urlStr || urlStr->empty()) {
        nv::logWarning("setGifUrlStr: no link given");
        return false;
    }
    if (!isValidGifName(name)) return false;
    nv::FolderLock lock(folder_);
    if (!lock.ok()) return false;
    nv::PlistPtr root = loadIndex(indexPath());
    if (!root) return false;
    const uint32_t n = plist_array_get_size(root.get());
    for (uint32_t i = 0; i < n; ++i) {
        plist_t entry = plist_array_get_item(root.get(), i);
        // Skips non-dictionaries, other names and names whose GIF file is missing; the first write
        // that succeeds ends the call.
        if (plist_get_node_type(entry) != PLIST_DICT || entryName(entry) != name || !gifFileExists(name)) continue;
        plist_dict_set_item(entry, kUrl, plist_new_string(urlStr->c_str()));
        if (writeIndex(indexPath(), root.get())) return true;
    }
    return false;
}

fs::path GifManager::reservationPath(std::string_view name) const {
    // e.g. name 123 gives the hidden marker .123.reserved in the library folder.
    return folder_ / ("." + std::string(name) + std::string(kReservedSuffix));
}

nv::Result<std::string> GifManager::newGifName(std::int64_t unixSeconds) {
    using R = nv::Result<std::string>;
    // Negative times are clamped to the Unix epoch.
    if (unixSeconds < 0) unixSeconds = 0;
    nv::FolderLock lock(folder_);
    if (!lock.ok()) return R::failure(lock.status().code(), lock.status().error());
    // Swept first, so names held by dead runs are free again before probing.
    sweepLocked();
    // An unreadable index counts as no names taken; the file checks below still guard names on
    // disk.
    const std::vector<std::string> taken = indexNames(indexPath()).value_or(std::vector<std::string>());
    for (std::int64_t n = unixSeconds; n < unixSeconds + kMaxNameProbes; ++n) {
        const std::string name = std::to_string(n);
        // A name is free only if the index lacks it and nothing is at its thumbnail, marker or GIF
        // path; e.g. with 1700000000 taken, 1700000001 is tried next.
        if (contains(taken, name) || anythingAt(thumbnailPath(name)) || anythingAt(reservationPath(name))) continue;
        const fs::path gif = gifPath(name);
        if (anythingAt(gif)) continue;
        const fs::path marker = reservationPath(name);
        // O_EXCL creates the marker only if it is absent; any failure ends the search.
        const int markerFd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (markerFd < 0)
            return R::failure(nv::ErrorCode::Io, marker.string() + ": cannot create: " + std::strerror(errno));
        ::flock(markerFd, LOCK_EX);  // held while the reservation lasts; a sweep sees it taken
        // The empty GIF file holds the name on disk; EEXIST here moves on to the next number, any
        // other error ends the search.
        const int fd = ::open(gif.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
            std::lock_guard<std::mutex> guard(reservationsMutex_);
            // The marker's descriptor stays open, keeping its lock, until endReservation closes
            // it.
            reservations_[name] = markerFd;
            return name;
        }
        ::unlink(marker.c_str());
        ::close(markerFd);
        if (error != EEXIST) return R::failure(nv::ErrorCode::Io, gif.string() + ": cannot create: " + std::strerror(error));
    }
    // Reached after kMaxNameProbes numbers from the requested second were all taken.
    return R::failure(folder_.string() + ": no free GIF name");
}

nv::Result<std::string> GifManager::newGifName() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The current time in whole Unix seconds.
    return newGifName(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::vector<std::string> GifManager::reservedNames() const {
    std::lock_guard<std::mutex> guard(reservationsMutex_);
    std::vector<std::string> names;
    // A copy, so callers can walk it while endReservation takes the mutex and erases entries.
    for (const auto& [name, fd] : reservations_) names.push_back(name);
    return names;
}

void GifManager::endReservation(const std::string& name) {
    std::lock_guard<std::mutex> guard(reservationsMutex_);
    auto it = reservations_.find(name);
    if (it == reservations_.end()) return;
    ::unlink(reservationPath(name).c_str());
    ::close(it->second);
    reservations_.erase(it);
}

void GifManager::releaseGifName(const std::string& name) {
    if (!isValidGifName(name)) return;
    nv::FolderLock lock(folder_);
    releaseLocked(name);
}

void GifManager::releaseLocked(const std::string& name) {
    const fs::path gif = gifPath(name);
    std::error_code ec;
    // Taken before endReservation below erases the name.
    const bool ours = contains(reservedNames(), name);  // reserved by this object: made by this run
    bool remove = regularFileExists(gif);
    if (remove) {
        // With a readable index the file goes only when the index does not name it.
        if (auto names = indexNames(indexPath())) {
            remove = !contains(*names, name);
        } else {
            // Without a readable index only this run's file or an untouched reservation is
            // surely unused.
            remove = ours || (fs::file_size(gif, ec) == 0 && !ec);
        }
    }
    if (remove) {
        fs::remove(gif, ec);
        // A reserved name had no thumbnail: one there now was made by this run.
        if (ours) fs::remove(thumbnailPath(name), ec);
    }
    // The reservation ends even when the GIF file is kept.
    endReservation(name);
}

void GifManager::sweepAbandoned() {
    nv::FolderLock lock(folder_);
    // Nothing is swept when the folder lock cannot be taken.
    if (lock.ok()) sweepLocked();
}

void GifManager::sweepLocked() {
    std::optional<std::vector<std::string>> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const std::string file = entry.path().filename().string();
        // Keeps only files of the form ".<name>.reserved" with a non-empty name.
        if (file.size() <= kReservedSuffix.size() + 1 || file[0] != '.' ||
            file.compare(file.size() - kReservedSuffix.size(), kReservedSuffix.size(), kReservedSuffix) != 0)
            continue;
        const std::string name = file.substr(1, file.size() - 1 - kReservedSuffix.size());
        if (!isValidGifName(name)) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // A non-blocking lock succeeds only when no open descriptor holds the marker; this
        // process's own reservations use separate descriptors, so they block it as well.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Nobody holds it: the run that reserved the name is gone.
            if (!names) names = indexNames(indexPath());
            // Without a readable index only the marker is removed.
            if (names && !contains(*names, name)) {
                fs::remove(gifPath(name), ec);
                fs::remove(thumbnailPath(name), ec);
            }
            ::unlink(entry.path().c_str());
        }
        ::close(fd);
    }
    // Leftover temporary files of dead processes are cleared in both folders.
    removeDeadTemporaries(folder_);
    removeDeadTemporaries(thumbnailFolder());
}
