#!/bin/sh
# Renders the home screen offscreen in Chinese and in English (docs/screens/home-zh.png,
# docs/screens/home-en.png; docs/home-screen.png is the Chinese one) and the application icon
# to app/resources/nuvatgif.png, from a fresh temporary app home (no settings, so nothing is
# sent anywhere), and the named scenes listed below (docs/screens/<file>.png).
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

# Named scenes (a screen staged with prepared data; app/shell/ScreenshotTable.cpp): one line per
# picture, "scene language file"; each area adds its lines in a block of its own. Every scene
# starts from a fresh app home.
scenes='
camera zh camera-zh
camera en camera-en
selection zh selection-zh
picker zh picker-zh

editor zh editor-zh
editor en editor-en
save zh save-zh

library-grid zh library-grid-zh
library-grid en library-grid-en
library-edit zh library-edit-zh
library-detail zh library-detail-zh

settings zh settings-zh
settings en settings-en
settings-more zh settings-more-zh
settings-picsize zh settings-picsize-zh
settings-about zh settings-about-zh
help zh help-zh
notice zh notice-zh

magic-capture zh magic-capture-zh
magic-preview zh magic-preview-zh
magic-paint zh magic-paint-zh
magic-paint en magic-paint-en
magic-paint-landscape zh magic-paint-landscape-zh
magic-editor zh magic-editor-zh

composer-tencent zh composer-tencent-zh
composer-tencent en composer-tencent-en
composer-qzone zh composer-qzone-zh
composer-qzone en composer-qzone-en
composer-sina zh composer-sina-zh
composer-sina en composer-sina-en
composer-renren zh composer-renren-zh
composer-renren en composer-renren-en
composer-emoticons zh composer-emoticons-zh
composer-emoticons en composer-emoticons-en
mention-picker zh mention-picker-zh
mention-picker en mention-picker-en
album-picker zh album-picker-zh
album-picker en album-picker-en
'
export NUVATGIF_SCENE_BURST="$root/app/tests/data/magic-burst"
echo "$scenes" | while read -r scene lang file; do
  [ -n "$scene" ] || continue
  scene_home=$(mktemp -d)
  "$app" --home "$scene_home" --screen-height 568 --zoom 1.5 --lang "$lang" --screenshot "$root/docs/screens/$file.png" \
    --scene "$scene" --scene-data "$root/samples/street"
  rm -rf "$scene_home"
done

"$app" --icon "$root/app/resources/nuvatgif.png"
echo "wrote $root/docs/screens/*.png, $root/docs/home-screen.png and $root/app/resources/nuvatgif.png"
