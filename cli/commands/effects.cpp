#include "cli/Args.h"
#include "cli/Commands.h"

namespace nv::cli {

// Not built yet.
int runEffects(int, char**) { return fail("effects", "not available yet"); }

}  // namespace nv::cli
