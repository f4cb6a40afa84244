#!/bin/sh
# Renders the home screen offscreen in Chinese and in English (docs/screens/home-zh.png,
# docs/screens/home-en.png; docs/home-screen.png is the Chinese one) and the application icon
# to app/resources/nuvatgif.png, from a fresh temporary app home (no settings, so nothing is
# sent anywhere), and the screen scenes listed below (docs/screens/<file>.png; the scenes are
# registered by each screen area in AppContext::screenshotScenes).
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

# Screen scenes (nuvatgif-app --scene NAME): one line per picture, "scene language file".
export NUVATGIF_SCENE_PHOTOS="$root/samples/street"
scenes='
editor zh editor-zh
editor en editor-en
save zh save-zh
'
echo "$scenes" | while read -r scene lang file; do
  [ -n "$scene" ] || continue
  "$app" --home "$home" --screen-height 568 --zoom 1.5 --lang "$lang" --scene "$scene" \
    --screenshot "$root/docs/screens/$file.png"
  echo "wrote $root/docs/screens/$file.png"
done
"$app" --icon "$root/app/resources/nuvatgif.png"
echo "wrote $root/docs/screens/home-zh.png, home-en.png, $root/docs/home-screen.png and $root/app/resources/nuvatgif.png"
