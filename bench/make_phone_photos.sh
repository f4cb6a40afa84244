#!/usr/bin/env bash
# Makes phone-camera-sized pictures from a burst: every photo scaled up to 4032 x 3024 and
# saved as a quality-90 JPEG, the input of the phone-photo row of compare_encoders.sh.
#
# usage: bench/make_phone_photos.sh OUT_DIR [PHOTO_DIR]
#   PHOTO_DIR  default ../shared/data/bursts/street (relative to the checkout)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make_phone_photos.sh OUT_DIR [PHOTO_DIR]}
photos=${2:-$root/../shared/data/bursts/street}
mkdir -p "$out"
find "$photos" -maxdepth 1 -type f -iname '*.jpg' | sort | head -n 24 | while read -r f; do
  convert "$f" -filter Lanczos -resize '4032x3024!' -quality 90 "$out/$(basename "${f%.*}").jpg"
done
