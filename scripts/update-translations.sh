#!/bin/sh
# Refreshes the English translation files from the sources with lupdate: each area's file
# collects the texts of its folders. New texts arrive unfinished (to be translated in the .ts
# file); texts no longer in the sources are marked obsolete and removed.
#   scripts/update-translations.sh [AREA...]     (default: every area below)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
cd "$root/app"

# One line per area: the area's name, then its folders (relative to app/).
areas='
shell platform widgets shell
capture capture
editor editor
library library
settings settings notices
composer composer
magic magic
'
run() {
  area=$1; shift
  "$lupdate" -silent -locations none -no-obsolete -I "$root" -source-language zh_CN -target-language en "$@" \
    -ts "translations/${area}_en.ts"
}
echo "$areas" | while read -r area dirs; do
  [ -n "$area" ] || continue
  if [ $# -gt 0 ]; then
    case " $* " in *" $area "*) ;; *) continue ;; esac
  fi
  # shellcheck disable=SC2086
  run "$area" $dirs
done
