/*
 * Splits the text at commas and reads each item as one frame number or a dash range, with both
 * ends checked by parseInt against 1..frameCount. It gathers the 0-based indices in an ordered
 * set, which sorts them and drops repeats.
 */
#include "cli/Selection.h"

#include <set>
#include <sstream>

#include "cli/Args.h"

namespace nv::cli {

Result<std::vector<int>> parseFrameSelection(const std::string& text, int frameCount) {
    using R = Result<std::vector<int>>;
    std::set<int> chosen;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        if (part.empty()) return R::failure("empty item in frame selection '" + text + "'");
        // Searching from position 1 leaves a leading dash to the number, so "-3" fails the range
        // check, while "5-9" gives indices 4 to 8.
        const auto dash = part.find('-', 1);
        auto first = parseInt(part.substr(0, dash), 1, frameCount);
        auto last = dash == std::string::npos ? first : parseInt(part.substr(dash + 1), 1, frameCount);
        if (!first || !last || *last < *first)
            return R::failure("frame selection item '" + part + "' is not a frame number or range within 1-" +
                              std::to_string(frameCount));
        for (long long i = *first; i <= *last; ++i) chosen.insert(static_cast<int>(i - 1));
    }
    if (chosen.empty()) return R::failure("empty frame selection");
    return std::vector<int>(chosen.begin(), chosen.end());
}

}  // namespace nv::cli
