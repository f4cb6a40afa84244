#!/usr/bin/env bash
# Makes a third test burst from one still photo: 24 pictures of 320 x 240 taken by a window that
# pans and zooms slowly across it, like a hand-held camera following a subject.
#
# usage: bench/make_pan_burst.sh OUT_DIR [PHOTO]
#   PHOTO  default ../shared/data/photos/astronaut.jpg (relative to the checkout)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make_pan_burst.sh OUT_DIR [PHOTO]}
photo=${2:-$root/../shared/data/photos/astronaut.jpg}
mkdir -p "$out"
read -r w h < <(identify -format '%w %h\n' "$photo")
for ((i = 0; i < 24; i++)); do
  # The window is 70 % .. 62 % of the picture wide and moves from the left edge towards the right.
  cw=$((w * (70 - i / 3) / 100)); ch=$((cw * 3 / 4)); [ "$ch" -le "$h" ] || { ch=$h; cw=$((ch * 4 / 3)); }
  x=$(((w - cw) * i / 23)); y=$(((h - ch) * (23 - i) / 46))
  convert "$photo" -crop "${cw}x${ch}+${x}+${y}" +repage -resize '320x240!' -quality 92 "$(printf '%s/pan_%02d.jpg' "$out" $((i + 1)))"
done
