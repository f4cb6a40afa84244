#include "cli/Args.h"
#include "cli/Commands.h"

namespace nv::cli {

// Not built yet.
int runInfo(int, char**) { return fail("info", "not available yet"); }

}  // namespace nv::cli
