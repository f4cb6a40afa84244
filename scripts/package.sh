#!/usr/bin/env bash
# Builds the Debian package: build/nuvatgif_<version>_amd64.deb (or in $BUILD_DIR), with the
# library dependencies read from the programs. Extra arguments go to CMake on the first configure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/build.sh" "$@"
cd "$build"
cpack -G DEB >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' CMakeCache.txt)
deb="$build/nuvatgif_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "package.sh: $deb was not written" >&2; exit 1; }
echo "$deb"
