#pragma once
// Apple-format property lists (XML, and binary on reading) over libplist, with RAII ownership.
// Used for the library index, the settings store, the counters and the bundle catalogues.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <plist/plist.h>

#include "engine/core/Result.h"

namespace nv {

struct PlistDeleter {
    void operator()(plist_t p) const {
        if (p) plist_free(p);
    }
};
// Owns a plist node (and everything below it).
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Reads a property list file (XML or binary). Fails for a missing file or one that is not a
// property list. maxBytes bounds what is read.
Result<PlistPtr> loadPlistFile(const std::filesystem::path& path, std::size_t maxBytes = 64u << 20);

// Serialises as XML and writes atomically (temporary file, then rename).
Status savePlistXmlAtomic(const std::filesystem::path& path, plist_t root);

// The text of a string node (up to a zero byte inside it); nullopt for another node.
std::optional<std::string> plistStringValue(plist_t node);

// Typed look-ups on a dictionary node; nullopt when the key is missing or of another type.
std::optional<std::string> plistDictString(plist_t dict, const char* key);
std::optional<long long> plistDictInt(plist_t dict, const char* key);
std::optional<bool> plistDictBool(plist_t dict, const char* key);
std::optional<double> plistDictReal(plist_t dict, const char* key);

}  // namespace nv
