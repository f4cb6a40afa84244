#!/bin/sh
# Regenerates the editors' catalogue property lists (resources/StylizeThumb_*.plist) and their
# thumbnails (resources/stylize_<index>.png) from the sample photo; a rerun writes the same bytes.
#   scripts/make-stylize-catalogues.sh            (builds the tool into $BUILD_DIR or build/)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target nuvatgif-make_stylize_catalogues >/dev/null
"$build/tools/nuvatgif-make_stylize_catalogues" "$root/resources" "$root/samples/street/street_01.jpg"
