#pragma once
// The bundle resources folder (textures, blend tables, overlays, catalogues).
// $NUVATGIF_RESOURCES overrides the folder the build was configured with.

#include <filesystem>
#include <string_view>

namespace nv {

std::filesystem::path resourcesFolder();
// The full path of a bundle resource by its file name; empty when the name is not a plain file
// name (no folders, no "..") so a caller-supplied name can never leave the bundle.
std::filesystem::path resourcePath(std::string_view fileName);

}  // namespace nv
