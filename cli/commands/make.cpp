#include "cli/Args.h"
#include "cli/Commands.h"

namespace nv::cli {

// Not built yet.
int runMake(int, char**) { return fail("make", "not available yet"); }

}  // namespace nv::cli
