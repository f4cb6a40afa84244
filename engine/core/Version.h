#pragma once
// The program's version, set once by the build (the project version in CMakeLists.txt); the
// command-line tool, the app's --version and its About screen all show this text.

#include <string_view>

namespace nv {

std::string_view version();

}  // namespace nv
