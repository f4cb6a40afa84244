#include "cli/Args.h"
#include "cli/Commands.h"

namespace nv::cli {

// Not built yet.
int runCompose(int, char**) { return fail("compose", "not available yet"); }

}  // namespace nv::cli
