#pragma once
// The bundle resources folder (textures, blend tables, overlays, catalogues). Looked for in
// order: $NUVATGIF_RESOURCES, then share/nuvatgif/resources beside the folder of the running
// program (bin/../share/... once installed; a build folder links the same place to the
// checkout's resources/). No path is compiled in, so an installed tree can be moved.

#include <filesystem>
#include <string_view>

namespace nv {

// The folder of the running program's executable; empty when it cannot be told.
std::filesystem::path programFolder();

std::filesystem::path resourcesFolder();
// The full path of a bundle resource by its file name; empty when the name is not a plain file
// name (no folders, no "..") so a caller-supplied name can never leave the bundle.
std::filesystem::path resourcePath(std::string_view fileName);

}  // namespace nv
