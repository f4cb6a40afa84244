#include "cli/Args.h"
#include "cli/Commands.h"

namespace nv::cli {

// Not built yet.
int runEffect(int, char**) { return fail("effect", "not available yet"); }

}  // namespace nv::cli
