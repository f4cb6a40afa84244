/*
 * Builds one run's stores: a frame store of its own, plus the home's library only when asked.
 */
#include "engine/flow/JobStores.h"

namespace nv::flow {

RunStores::RunStores(const AppHome& home, bool withLibrary) : home_(home), frames_(home) {
    if (withLibrary) library_.emplace(home);
}

JobStores RunStores::stores() {
    return {&frames_.store(), library_ ? &*library_ : nullptr, home_.tmp()};
}

}  // namespace nv::flow
