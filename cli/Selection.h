#pragma once
// Frame selections written as "1,2,5-9": 1-based frame numbers and inclusive ranges.

#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace nv::cli {

// Returns the 0-based indices in ascending order without repeats; every number must lie in
// 1..frameCount. Errors name the offending part.
Result<std::vector<int>> parseFrameSelection(const std::string& text, int frameCount);

}  // namespace nv::cli
