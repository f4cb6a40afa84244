#!/bin/sh
# Makes the tutorial video resources/tutorial.mp4 from the sample burst (samples/street): the
# burst frames one after another, each numbered, then the same frames played fast as the loop
# the finished GIF makes. 320 x 320 pixels, H.264, no sound. Bit-exact flags and one encoder
# thread make a rerun write the same file.
#   tools/video/make_tutorial_video.sh [OUTPUT]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/resources/tutorial.mp4}
font=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
i=0
for f in "$root"/samples/street/*.jpg; do
  i=$((i + 1))
  cp "$f" "$work/$(printf 'f%02d.jpg' "$i")"
done
caption="drawtext=fontfile=$font:fontsize=22:fontcolor=white:box=1:boxcolor=black@0.5:boxborderw=8:x=(w-text_w)/2:y=h-48"
# Part one: every frame for half a second with its number; part two: the loop, three times.
ffmpeg -v error -y -framerate 2 -i "$work/f%02d.jpg" \
  -vf "scale=320:320:force_original_aspect_ratio=increase,crop=320:320,$caption:text='%{eif\:n+1\:d} / $i'" \
  -r 10 -pix_fmt yuv420p -c:v libx264 -preset veryslow -crf 32 -x264-params threads=1 \
  -fflags +bitexact -flags +bitexact "$work/part1.mp4"
ffmpeg -v error -y -stream_loop 2 -framerate 10 -i "$work/f%02d.jpg" \
  -vf "scale=320:320:force_original_aspect_ratio=increase,crop=320:320,$caption:text='GIF'" \
  -r 10 -pix_fmt yuv420p -c:v libx264 -preset veryslow -crf 32 -x264-params threads=1 \
  -fflags +bitexact -flags +bitexact "$work/part2.mp4"
printf "file '%s'\nfile '%s'\n" "$work/part1.mp4" "$work/part2.mp4" > "$work/list.txt"
ffmpeg -v error -y -f concat -safe 0 -i "$work/list.txt" -c copy -movflags +faststart \
  -fflags +bitexact -flags +bitexact "$out"
echo "wrote $out"
