#include "cli/Args.h"
#include "cli/Commands.h"

namespace nv::cli {

// Not built yet.
int runEncode(int, char**) { return fail("encode", "not available yet"); }

}  // namespace nv::cli
