// nuvatgif library: the store of finished GIFs in the app home (Documents/gif/): list it, add a
// GIF file to it (with its thumbnail), delete one, copy one out, or save one to the album folder.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "engine/core/AppHome.h"
#include "engine/core/FileUtil.h"
#include "engine/core/PixelBuffer.h"
#include "engine/gif/CGif89a.h"
#include "engine/gif/CNVGif.h"
#include "engine/store/CNVGifPublicClass.h"
#include "engine/store/GifManager.h"

namespace fs = std::filesystem;

namespace nv::cli {

namespace {

constexpr const char* kCmd = "library";

constexpr const char* kUsage =
    "usage: nuvatgif library [--home DIR] SUBCOMMAND [ARGS]\n"
    "\n"
    "The library of finished GIFs in the app home (DIR/Documents/gif/).\n"
    "\n"
    "subcommands:\n"
    "  list [--json]             every GIF in order: position, name, size, file size, link\n"
    "  add FILE.gif [--size N]   copy a GIF into the library under a new name, register it\n"
    "                            and make its thumbnail; N defaults to the GIF's width\n"
    "  delete NAME | --index I   remove a GIF, its thumbnail and its entry\n"
    "  export NAME DEST          copy a GIF out (DEST a new file, or a folder)\n"
    "  album NAME [--album DIR]  save a GIF to the album folder (default: the configured album)\n"
    "\n"
    "options:\n"
    "  --home DIR   the app home (default: $NUVATGIF_HOME, else ~/.local/share/nuvatgif)\n"
    "  --help       show this help\n"
    "\n"
    "NAME is a GIF's name as listed (its digits). Exit status: 0 done, 1 bad input, 2 usage.\n";

// Largest GIF file `add` accepts.
constexpr std::uintmax_t kMaxGifBytes = 256u << 20;

// Formats a time point in UTC via gmtime_r as year-month-day, T, hours:minutes:seconds and Z; the
// 20 characters fit the 32-byte buffer.
std::string isoDate(std::chrono::system_clock::time_point t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&s, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buf;
}

// The first image of a GIF as a picture (transparent pixels clear), for the thumbnail; the
// null image when it cannot be decoded.
Image firstFrame(const std::string& path) {
    CGif89a decoder;
    if (!decoder.open(path.c_str(), false)) return {};
    const CGif89a::FRAME* f = decoder.getNextFrame();
    // Without pixel data or a colour table the frame cannot be drawn, and the null image tells the
    // caller the GIF is unreadable.
    if (!f || !f->dataBuf || !f->pColorTable) return {};
    const int w = f->imageWidth, h = f->imageHeight;
    PixelBuffer out(w, h);
    if (out.isNull()) return {};
    // Interlaced images come in passes of rows 0, 4, 2, 1 (every 8, 8, 4, 2 rows).
    std::vector<int> rowOrder;
    // For 10 rows the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9; stored row r is drawn at rowOrder[r].
    if (f->interlaceFlag) {
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < h; y += step) rowOrder.push_back(y);
    } else {
        for (int y = 0; y < h; ++y) rowOrder.push_back(y);
    }
    for (int r = 0; r < h; ++r) {
        // Decoded indices are packed w bytes per stored row.
        const unsigned char* src = f->dataBuf + static_cast<std::size_t>(r) * w;
        for (int x = 0; x < w; ++x) {
            const unsigned idx = src[x];
            std::uint8_t* p = out.pixel(x, rowOrder[static_cast<std::size_t>(r)]);
            // The transparent index and any index past the colour table size leave the pixel
            // untouched.
            if ((f->ctrlExt.trsFlag && idx == f->ctrlExt.trsColorIndex) || idx >= f->lSize) continue;
            // Byte 0 gets full opacity and bytes 1 to 3 get the red, green and blue of the table
            // entry, which holds three bytes per colour.
            p[0] = 255;
            p[1] = f->pColorTable[idx * 3];
            p[2] = f->pColorTable[idx * 3 + 1];
            p[3] = f->pColorTable[idx * 3 + 2];
        }
    }
    return Image(std::move(out));
}

int listCommand(const GifManager& store, bool json) {
    // A missing or unreadable index fails the command; an empty list prints nothing, or [] with
    // --json.
    auto list = store.getGifList();
    if (!list) return fail(kCmd, store.indexPath().string() + ": index missing or not readable");
    if (json) std::printf("[");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const GifEntry& e = (*list)[i];
        std::error_code ec;
        // An entry whose file is gone is still listed, shown as missing or with exists false.
        const bool exists = fs::is_regular_file(store.gifPath(e.name), ec);
        const std::string fileSize = store.getFileSizeByName(e.name);
        if (json) {
            // Each object after the first is preceded by a comma; absent dates and links are
            // written as null.
            std::printf("%s{\"position\":%zu,\"name\":%s,\"size\":%d,\"fileSize\":%s,\"exists\":%s,\"createDate\":%s,"
                        "\"url\":%s}",
                        i ? "," : "", i, jsonString(e.name).c_str(), e.sizeValue(), jsonString(fileSize).c_str(),
                        exists ? "true" : "false",
                        e.createDate ? jsonString(isoDate(*e.createDate)).c_str() : "null",
                        e.urlNvServer ? jsonString(*e.urlNvServer).c_str() : "null");
        } else {
            // The line is tab-separated: position, name, size, file size or missing, and the link
            // only when the entry has one.
            std::printf("%zu\t%s\t%d\t%s%s%s\n", i, e.name.c_str(), e.sizeValue(), exists ? fileSize.c_str() : "missing",
                        e.urlNvServer ? "\t" : "", e.urlNvServer ? e.urlNvServer->c_str() : "");
        }
    }
    if (json) std::printf("]\n");
    return kExitOk;
}

int addCommand(GifManager& store, const std::string& file, const std::optional<std::string>& sizeText) {
    std::optional<long long> size;
    // An explicit --size must be 1..100000; without it, the width of the GIF is used.
    if (sizeText) {
        size = parseInt(*sizeText, 1, 100000);
        if (!size) return usageError(kCmd, "--size needs a whole number from 1 to 100000");
    }
    // The file is read whole, with kMaxGifBytes (256 MiB) as the limit passed to readFileBytes;
    // these bytes are what gets stored.
    auto bytes = readFileBytes(file, kMaxGifBytes);
    if (!bytes) return fail(kCmd, bytes.error());
    const Image thumbnailSource = firstFrame(file);
    // A GIF whose first frame cannot be decoded is refused before any name is reserved.
    if (thumbnailSource.isNull()) return fail(kCmd, file + ": not a readable GIF");
    if (!size) size = static_cast<long long>(CNVGif().GetGifSizeWithFilePath(file).width);

    // The GIF and its thumbnail go in under a reserved name first; the entry is written last,
    // so a failure at any step leaves the library as it was.
    auto name = store.newGifName();
    // Every failure after the name is reserved releases it again, except a thumbnail failure,
    // which only warns.
    if (!name) return fail(kCmd, name.error());
    if (auto s = writeFileAtomic(store.gifPath(*name), *bytes); !s) {
        store.releaseGifName(*name);
        return fail(kCmd, s.error());
    }
    // A missing thumbnail does not stop the add: the warning goes to stderr and the GIF is still
    // registered.
    if (Status thumbnail = store.storeThumbnail(thumbnailSource, *name); !thumbnail)
        std::fprintf(stderr, "nuvatgif library: %s: thumbnail not written: %s\n", store.thumbnailPath(*name).c_str(),
                     thumbnail.error().c_str());
    // Registration comes last; the size stored is the --size value or the GIF's width.
    if (auto s = store.registerGif(*name, std::chrono::system_clock::now(), static_cast<int>(*size)); !s) {
        store.releaseGifName(*name);
        return fail(kCmd, "cannot register the GIF: " + s.error());
    }
    // The new name is the only output line; it is the NAME that delete, export and album take.
    std::printf("%s\n", name->c_str());
    return kExitOk;
}

int deleteCommand(GifManager& store, const std::vector<std::string>& names, const std::optional<std::string>& index) {
    if (index) {
        if (!names.empty()) return usageError(kCmd, "delete takes a NAME or --index, not both");
        // Any 32-bit value is accepted here; whether a GIF sits at that position is left to the
        // store.
        auto position = parseInt(*index, INT32_MIN, INT32_MAX);
        if (!position) return usageError(kCmd, "--index needs a whole number");
        // Looking the position up first tells an empty position apart from a failed deletion.
        if (!store.getGifNameIndex(static_cast<int>(*position)))
            return fail(kCmd, "no GIF at position " + *index);
        if (!store.deleteGifByIndex(static_cast<int>(*position)))
            return fail(kCmd, "GIF at position " + *index + " could not be deleted");
        return kExitOk;
    }
    if (names.size() != 1) return usageError(kCmd, "delete needs one NAME or --index I");
    const std::string& name = names[0];
    // The name is checked for the GIF name form before the store removes anything.
    if (!GifManager::isValidGifName(name)) return fail(kCmd, name + ": not a GIF name");
    if (Status removed = store.removeGif(name); !removed) return fail(kCmd, removed.error());
    return kExitOk;
}

// The GIF bytes of a listed name, or a one-line failure.
std::optional<std::vector<std::uint8_t>> gifBytes(const GifManager& store, const std::string& name, int& status) {
    // status is set to kExitBadInput up front, so every empty return carries it; the caller reads
    // it only when no bytes come back.
    status = kExitBadInput;
    if (!GifManager::isValidGifName(name)) {
        fail(kCmd, name + ": not a GIF name");
        return std::nullopt;
    }
    // -1 from the index lookup means the name is not registered.
    if (store.getIndexOfFile(name) == -1) {
        fail(kCmd, name + ": not in the library");
        return std::nullopt;
    }
    auto data = store.getGifData(name);
    // Unreadable data prints the failure here and passes the empty result on.
    if (!data) fail(kCmd, store.gifPath(name).string() + ": cannot be read");
    return data;
}

int exportCommand(const GifManager& store, const std::string& name, const std::string& dest) {
    int status = kExitOk;
    auto data = gifBytes(store, name, status);
    if (!data) return status;
    fs::path target = dest;
    std::error_code ec;
    // A folder as DEST gets NAME.gif inside it, so 'export 12 out/' writes out/12.gif.
    if (fs::is_directory(target, ec)) target /= name + ".gif";
    // symlink_status counts a link, even a dangling one, as existing, so a link or file already at
    // the target is refused.
    if (fs::exists(fs::symlink_status(target, ec))) return fail(kCmd, target.string() + ": already exists");
    if (auto s = writeFileAtomic(target, *data); !s) return fail(kCmd, s.error());
    std::printf("%s\n", target.c_str());
    return kExitOk;
}

int albumCommand(const AppHome& home, const GifManager& store, const std::string& name) {
    int status = kExitOk;
    auto data = gifBytes(store, name, status);
    if (!data) return status;
    // The album object is built from home, which carries the --album folder when one was given.
    const CNVGifPublicClass album(home);
    // Access is checked before saving, and the path SaveToAlbum returns for the saved file is
    // printed.
    if (Status access = album.AlbumAccess(); !access)
        return fail(kCmd, "no permission to use the album: " + access.error());
    const Result<fs::path> outcome = album.SaveToAlbum(*data);
    if (!outcome) return fail(kCmd, outcome.error());
    std::printf("%s\n", outcome->c_str());
    return kExitOk;
}

}  // namespace

int runLibrary(int argc, char** argv) {
    int status = kExitOk;
    const auto args = parseCommandArgs(kCmd, argc, argv, kUsage,
        {{"--home", true}, {"--json", false}, {"--size", true}, {"--index", true}, {"--album", true}},
        status);
    if (!args) return status;
    const auto& pos = args->positional();
    // The first positional is the subcommand and the rest are its arguments.
    if (pos.empty()) return usageError(kCmd, "expected a subcommand: list, add, delete, export or album");
    const std::string sub = pos[0];
    const std::vector<std::string> rest(pos.begin() + 1, pos.end());

    // Options belong to one subcommand each.
    struct Owner { const char* option; const char* subcommand; };
    // An option used with another subcommand is a usage error: 'add x.gif --json' reports that
    // --json belongs to 'list'.
    for (const Owner& o : {Owner{"--json", "list"}, Owner{"--size", "add"}, Owner{"--index", "delete"},
                           Owner{"--album", "album"}})
        if (args->has(o.option) && sub != o.subcommand)
            return usageError(kCmd, std::string(o.option) + " belongs to '" + o.subcommand + "'");

    const bool known = sub == "list" || sub == "add" || sub == "delete" || sub == "export" || sub == "album";
    if (!known) return usageError(kCmd, "unknown subcommand '" + sub + "'");
    // Argument counts are checked here for every subcommand but delete, whose NAME or --index form
    // is checked in deleteCommand.
    if ((sub == "list" && !rest.empty()) || (sub == "add" && rest.size() != 1) ||
        (sub == "export" && rest.size() != 2) || (sub == "album" && rest.size() != 1))
        return usageError(kCmd, "wrong arguments for '" + sub + "'");

    const fs::path homeArg = args->valueOr("--home", "");
    AppHome resolved = AppHome::resolve(homeArg);
    // --album replaces the album folder while keeping the resolved root.
    const AppHome home = args->has("--album") ? AppHome(resolved.root(), args->valueOr("--album", ""))
                                              : resolved;
    // An empty --album value is refused after the home is built but before it is used.
    if (args->has("--album") && args->valueOr("--album", "").empty())
        return usageError(kCmd, "--album needs a folder");
    // Listing and copying out only read: a read-only home serves them as it is.
    const bool readsOnly = sub == "list" || sub == "export";
    // A layout failure stops only add, delete and album; list and export go on with what is there.
    if (auto s = home.ensureLayout(); !s && !readsOnly) return fail(kCmd, s.error());
    GifManager store(home);

    if (sub == "list") return listCommand(store, args->has("--json"));
    if (sub == "add") return addCommand(store, rest[0], args->value("--size"));
    if (sub == "delete") return deleteCommand(store, rest, args->value("--index"));
    if (sub == "export") return exportCommand(store, rest[0], rest[1]);
    // Only album remains after the known-subcommand check.
    return albumCommand(home, store, rest[0]);
}

}  // namespace nv::cli
