/*
 * Locates bundle resources: programFolder reads the /proc/self/exe link, resourcesFolder takes a
 * non-empty NUVATGIF_RESOURCES or else a folder relative to the program's, and resourcePath
 * appends a checked plain name. An empty path means failure at any step.
 */
#include "engine/core/Resources.h"

#include <cstdlib>
#include <system_error>

namespace nv {

std::filesystem::path programFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return self.parent_path();
}

std::filesystem::path resourcesFolder() {
    if (const char* r = std::getenv("NUVATGIF_RESOURCES"); r && *r) return r;
    // <prefix>/share/nuvatgif/resources for a program at <prefix>/<folder>/<name>.
    const std::filesystem::path folder = programFolder();
    if (folder.empty()) return {};
    // For example, a program at /opt/nv/bin/tool gives /opt/nv/share/nuvatgif/resources.
    return folder.parent_path() / "share" / "nuvatgif" / "resources";
}

std::filesystem::path resourcePath(std::string_view fileName) {
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find('/') != std::string_view::npos || fileName.find('\0') != std::string_view::npos)
        return {};
    const std::filesystem::path folder = resourcesFolder();
    if (folder.empty()) return {};
    return folder / std::string(fileName);
}

}  // namespace nv
