#pragma once
// The little JSON the commands print with --json.

#include <string>

namespace nv::cli {

// A JSON string literal (quotes included) with every control character escaped.
std::string jsonString(const std::string& text);

}  // namespace nv::cli
