#include "engine/core/Version.h"

namespace nv {

// Defined for this file alone, so a new version rebuilds one file.
std::string_view version() { return NUVATGIF_VERSION_TEXT; }

}  // namespace nv
