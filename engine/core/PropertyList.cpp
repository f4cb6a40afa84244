/*
 * Loads, saves and reads property lists through libplist. loadPlistFile reads at most maxBytes
 * with readFileBytes, parses XML or binary with plist_from_memory and hands the root to a
 * PlistPtr, which frees the whole tree. savePlistXmlAtomic serialises a root to XML and passes the
 * text to writeFileAtomic. The dictionary getters check that the node is a dictionary, look up the
 * key and return nullopt for a missing key or a value of another type, so a value of the wrong
 * type reads as absent.
 */
#include "engine/core/PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/FileUtil.h"

namespace nv {

Result<PlistPtr> loadPlistFile(const std::filesystem::path& path, std::size_t maxBytes) {
    auto bytes = readFileBytes(path, maxBytes);
    if (!bytes) return Result<PlistPtr>::failure(bytes.error());
    // An empty file is reported apart from an unparsable one, before any parsing is tried.
    if (bytes->empty()) return Result<PlistPtr>::failure(path.string() + ": empty file, not a property list");
    plist_t root = nullptr;
    // The parser's return code is not checked; a failed parse shows as root still being null.
    plist_from_memory(reinterpret_cast<const char*>(bytes->data()), static_cast<uint32_t>(bytes->size()), &root);
    if (!root) return Result<PlistPtr>::failure(path.string() + ": not a property list");
    return PlistPtr(root);
}

Status savePlistXmlAtomic(const std::filesystem::path& path, plist_t root) {
    if (!root) return Status::failure(path.string() + ": nothing to write");
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    if (!xml) return Status::failure(path.string() + ": cannot serialise property list");
    Status s = writeFileAtomic(path, xml, length);
    // The XML text is freed after the write whether or not it succeeded, and the write's status is
    // what the caller gets.
    std::free(xml);
    return s;
}

std::optional<std::string> plistStringValue(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    // Not plist_get_string_val: it aborts the process on a string whose stored length differs
    // from its C length (a binary list with a zero byte inside a string).
    std::uint64_t length = 0;
    const char* s = plist_get_string_ptr(node, &length);
    if (!s) return std::nullopt;
    // strnlen stops at the first zero byte within the stored length, so a stored "ab\0cd" of
    // length 5 gives "ab".
    return std::string(s, ::strnlen(s, static_cast<std::size_t>(length)));
}

std::optional<std::string> plistDictString(plist_t dict, const char* key) {
    if (!dict || plist_get_node_type(dict) != PLIST_DICT) return std::nullopt;
    return plistStringValue(plist_dict_get_item(dict, key));
}

std::optional<long long> plistDictInt(plist_t dict, const char* key) {
    if (!dict || plist_get_node_type(dict) != PLIST_DICT) return std::nullopt;
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_UINT) return std::nullopt;
    uint64_t v = 0;
    plist_get_uint_val(node, &v);
    return static_cast<long long>(v);
}

std::optional<bool> plistDictBool(plist_t dict, const char* key) {
    if (!dict || plist_get_node_type(dict) != PLIST_DICT) return std::nullopt;
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_BOOLEAN) return std::nullopt;
    uint8_t v = 0;
    plist_get_bool_val(node, &v);
    return v != 0;
}

std::optional<double> plistDictReal(plist_t dict, const char* key) {
    if (!dict || plist_get_node_type(dict) != PLIST_DICT) return std::nullopt;
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_REAL) return std::nullopt;
    double v = 0;
    plist_get_real_val(node, &v);
    return v;
}

}  // namespace nv
