/*
 * Turns what a user types into the editor's choices, and names those choices back. Frame orders
 * and effect names are compared after normalised() strips spaces, dashes and underscores and
 * lowercases the rest. An effect is tried first as a bounded whole number, then by its catalogue
 * name, and a name shared by several indices is refused. An overlay is accepted only if its
 * resource file exists; otherwise the error lists the .gifbk files found in the resources folder.
 */
#include "engine/flow/EditChoices.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/effects/CGifEffect.h"

namespace nv::flow {

namespace fs = std::filesystem;

namespace {

// tolower gets the byte as unsigned char, so bytes above 127 never reach it as negative values;
// "Ping-Pong" and "ping_pong" both become "pingpong".
std::string normalised(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (c != ' ' && c != '-' && c != '_') out.push_back(static_cast<char>(std::tolower(c)));
    return out;
}

// The whole text as a decimal integer in [min, max].
std::optional<int> wholeNumber(const std::string& text, int min, int max) {
    if (text.empty()) return std::nullopt;
    // errno is cleared first because strtoll sets it only on a range error; a non-null *end
    // rejects trailing text such as "12a".
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

std::optional<FrameOrder> frameOrderFromText(const std::string& text) {
    const std::string t = normalised(text);
    if (t == "forward") return FrameOrder::Forward;
    if (t == "reverse") return FrameOrder::Reverse;
    if (t == "pingpong") return FrameOrder::PingPong;
    return std::nullopt;
}

const char* frameOrderName(FrameOrder order) {
    switch (order) {
        case FrameOrder::Forward: return "forward";
        case FrameOrder::Reverse: return "reverse";
        // scale is old/new, so shrinking 10 samples to 4 gives 2.5 and indices 0, 2, 5 and 7 (7.5
        // truncated).
        case FrameOrder::PingPong: return "pingpong";
    }
    // Reached only when order holds a value outside the three enumerators.
    return "forward";
}

// Speeds above 0.9 give negative delays.
int delayForSpeed(double speed) { return static_cast<int>(std::floor(((0.9 - speed) / 0.1) * 10)); }

Result<int> effectFromName(const std::string& text) {
    // A number is tried before any name, so numeric text never reaches name matching; the range
    // starts one below the first effect index.
    if (auto n = wholeNumber(text, effects::kFirstEffectIndex - 1, effects::kLastEffectIndex)) return *n;
    const std::string wanted = normalised(text);
    // The Chinese names are compared with the raw text, because normalised() only changes single
    // bytes.
    if (wanted == "none" || text == "无") return 0;
    std::vector<int> matches;
    // Text that normalises to nothing skips the search and fails as unknown.
    if (!wanted.empty())
        for (int i = effects::kFirstEffectIndex; i <= effects::kLastEffectIndex; ++i) {
            const effects::EffectInfo* info = effects::effectInfo(i);
            if (info && info->changesFrame && (normalised(info->english) == wanted || text == info->chinese))
                matches.push_back(i);
        }
    if (matches.empty()) return Result<int>::failure(ErrorCode::InvalidArgument, "unknown effect '" + text + "'");
    if (matches.size() > 1) {
        std::string list;
        // The clashing indices are joined with ", ", for example "3, 17".
        for (int i : matches) list += (list.empty() ? "" : ", ") + std::to_string(i);
        return Result<int>::failure(ErrorCode::InvalidArgument,
                                    "effect name '" + text + "' is shared by indices " + list + "; give one of them");
    }
    return matches.front();
}

Status checkOverlay(const std::string& name) {
    const fs::path path = resourcePath(name);
    std::error_code ec;
    // The error_code overloads return false instead of throwing; an empty path counts as not
    // found.
    if (!path.empty() && fs::is_regular_file(path, ec)) return {};
    std::string known;
    // If the folder cannot be listed, known stays empty and the message leaves out the list.
    for (const auto& entry : fs::directory_iterator(resourcesFolder(), ec))
        if (entry.path().extension() == ".gifbk") known += (known.empty() ? "" : ", ") + entry.path().filename().string();
    return Status::failure(ErrorCode::NotFound,
                           name + ": no such overlay" + (known.empty() ? std::string() : " (overlays: " + known + ")"));
}

}  // namespace nv::flow
