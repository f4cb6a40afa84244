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

# Screens that need prepared data are rendered by the named scenes of the test program
# (a table per screen area, tests "*Screens.Render"), into the same folder.
tests=$(dirname "$app")/test_app
if [ -x "$tests" ]; then
  NUVATGIF_SCREENSHOT_DIR="$root/docs/screens" "$tests" --gtest_filter='*Screens.Render' >/dev/null
fi
"$app" --icon "$root/app/resources/nuvatgif.png"
echo "wrote $root/docs/screens/home-zh.png, home-en.png, $root/docs/home-screen.png and $root/app/resources/nuvatgif.png"
