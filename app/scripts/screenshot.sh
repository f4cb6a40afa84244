#!/bin/sh
# Renders the home screen offscreen to docs/home-screen.png and the application icon to
# app/resources/nuvatgif.png, from a fresh temporary app home (no settings, so nothing is sent
# anywhere).
#   app/scripts/screenshot.sh [path/to/nuvatgif-app]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
app=${1:-${BUILD_DIR:-$root/build}/app/nuvatgif-app}
if [ ! -x "$app" ]; then
  echo "$app: not built (cmake --build ${BUILD_DIR:-build} --target nuvatgif-app)" >&2
  exit 1
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export QT_QPA_PLATFORM=offscreen
"$app" --home "$home" --screen-height 568 --zoom 1.5 --screenshot "$root/docs/home-screen.png"
"$app" --icon "$root/app/resources/nuvatgif.png"
echo "wrote $root/docs/home-screen.png and $root/app/resources/nuvatgif.png"
