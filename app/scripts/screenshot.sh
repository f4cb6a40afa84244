#!/bin/sh
# Renders the home screen offscreen in Chinese and in English (docs/screens/home-zh.png,
# docs/screens/home-en.png; docs/home-screen.png is the Chinese one) and the application icon
# to app/resources/nuvatgif.png, from a fresh temporary app home (no settings, so nothing is
# sent anywhere).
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
mkdir -p "$root/docs/screens"
for lang in zh en; do
  "$app" --home "$home" --screen-height 568 --zoom 1.5 --lang "$lang" --screenshot "$root/docs/screens/home-$lang.png"
done
cp "$root/docs/screens/home-zh.png" "$root/docs/home-screen.png"
# Named scenes (nuvatgif-app --screenshot-screen NAME), Chinese; the first of each area also in English.
export NUVATGIF_SCENE_BURST="$root/app/tests/data/magic-burst"
for scene in magic-capture magic-preview magic-paint magic-editor; do
  "$app" --home "$home" --screen-height 568 --zoom 1.5 --lang zh --screenshot-screen "$scene" \
    --screenshot "$root/docs/screens/$scene-zh.png"
done
"$app" --home "$home" --screen-height 568 --zoom 1.5 --lang en --screenshot-screen magic-paint \
  --screenshot "$root/docs/screens/magic-paint-en.png"
"$app" --icon "$root/app/resources/nuvatgif.png"
echo "wrote $root/docs/screens/home-zh.png, home-en.png, $root/docs/home-screen.png and $root/app/resources/nuvatgif.png"
