#include "engine/core/Resources.h"

#include <cstdlib>

namespace nv {

std::filesystem::path resourcesFolder() {
    if (const char* r = std::getenv("NUVATGIF_RESOURCES"); r && *r) return r;
    return NUVATGIF_DEFAULT_RESOURCES;
}

std::filesystem::path resourcePath(std::string_view fileName) {
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find('/') != std::string_view::npos || fileName.find('\0') != std::string_view::npos)
        return {};
    return resourcesFolder() / std::string(fileName);
}

}  // namespace nv
