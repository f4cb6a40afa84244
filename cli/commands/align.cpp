#include "cli/Args.h"
#include "cli/Commands.h"

namespace nv::cli {

// Not built yet.
int runAlign(int, char**) { return fail("align", "not available yet"); }

}  // namespace nv::cli
