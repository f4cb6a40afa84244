#include "cli/Args.h"
#include "cli/Commands.h"

namespace nv::cli {

// Not built yet.
int runLibrary(int, char**) { return fail("library", "not available yet"); }

}  // namespace nv::cli
