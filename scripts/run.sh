#!/usr/bin/env bash
# The main job: install what is missing, build, make an effect GIF from the bundled sample burst
# (registered in the library of the app home), and open the desktop application when a display
# is present.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
out=${OUT:-$root/build/sample.gif}
"$build/cli/nuvatgif" make --effect 6 -o "$out" "$root"/samples/street/*.jpg
echo "The GIF is at $out (and in the library: '$build/cli/nuvatgif library list')."
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/app/nuvatgif-app" ]; then
  exec "$build/app/nuvatgif-app"
fi
