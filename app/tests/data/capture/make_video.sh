#!/usr/bin/env bash
# Rebuilds walk.avi: the three fixture photos of this folder as a 1.5-second Motion-JPEG video
# (2 frames a second, 160 x 120), the video dropped on the capture screen in the app tests.
set -euo pipefail
cd "$(dirname "$0")"
ffmpeg -v error -y -framerate 2 -pattern_type glob -i 'street_*.jpg' -vf scale=160:120 \
  -c:v mjpeg -q:v 5 walk.avi
