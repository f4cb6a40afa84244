#!/usr/bin/env bash
# The main job: install what is missing, build, make a GIF from the bundled sample burst, and
# open the desktop application when a display is present.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
out=${OUT:-$root/build/sample.gif}
"$build/cli/nuvatgif" encode --delay 15 -o "$out" "$root"/samples/street/*.jpg
echo "wrote $out"
