#include "cli/Args.h"
#include "cli/Commands.h"

namespace nv::cli {

// Not built yet.
int runMagic(int, char**) { return fail("magic", "not available yet"); }

}  // namespace nv::cli
