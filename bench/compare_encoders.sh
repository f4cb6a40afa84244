#!/usr/bin/env bash
# Whole-command comparison: nuvatgif against ImageMagick and ffmpeg on the same 24 photos,
# all producing a 220 x 220 looping GIF with delay 15. Runs interleaved, prints median wall
# times, ratios, peak memory, output sizes and mean PSNR against the 220 x 220 centre cuts.
#
# usage: bench/compare_encoders.sh [PHOTO_DIR] [ROUNDS]
#   PHOTO_DIR  24 photos (default ../shared/data/bursts/street)   ROUNDS  default 7
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
photos=${1:-$root/../shared/data/bursts/street}
rounds=${2:-7}
cli=${NUVATGIF:-$root/build/cli/nuvatgif}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t inputs < <(find "$photos" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.png' \) | sort | head -n 24)
[ ${#inputs[@]} -eq 24 ] || { echo "need 24 photos in $photos" >&2; exit 1; }

# Reference frames and the PNG frames for the encode-only comparison: centre cut to 220 x 220.
mkdir -p "$work/ref"
i=0
for f in "${inputs[@]}"; do
  i=$((i + 1))
  convert "$f" -resize '220x220^' -gravity center -extent 220x220 "$(printf '%s/ref/%02d.png' "$work" "$i")"
done

home="$work/home"
declare -A cmd
cmd[nuvatgif_make]="'$cli' make --home '$home' --no-library --effect 0 --size 220 -o '$work/nuvatgif.gif' ${inputs[*]}"
cmd[imagemagick]="convert -delay 15 -loop 0 ${inputs[*]} -resize '220x220^' -gravity center -extent 220x220 '$work/imagemagick.gif'"
cmd[ffmpeg_2pass]="ffmpeg -v error -y -framerate 100/15 -i '$work/ref/%02d.png' -filter_complex '[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse' -loop 0 '$work/ffmpeg.gif'"
cmd[nuvatgif_encode]="'$cli' encode --delay 15 --size 220x220 -o '$work/encode.gif' $work/ref/*.png"
cmd[ffmpeg_1pass]="ffmpeg -v error -y -framerate 100/15 -i '$work/ref/%02d.png' -loop 0 '$work/ffmpeg1.gif'"
order=(nuvatgif_make imagemagick ffmpeg_2pass nuvatgif_encode ffmpeg_1pass)

declare -A times mem
for ((r = 0; r < rounds; r++)); do
  for name in "${order[@]}"; do
    # Wall time to the millisecond from the shell's clock (time's own is in hundredths).
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/time" bash -c "${cmd[$name]}" >/dev/null
    end=$EPOCHREALTIME
    read -r kb <"$work/time"
    times[$name]+="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') "
    mem[$name]=$kb
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
declare -A med
for name in "${order[@]}"; do med[$name]=$(echo "${times[$name]}" | median); done

printf '%-16s %10s %9s %10s %10s %8s\n' command median_s vs_make peak_MB bytes PSNR_dB
for name in "${order[@]}"; do
  case $name in
    nuvatgif_make) out=nuvatgif.gif; base=${med[nuvatgif_make]} ;;
    imagemagick) out=imagemagick.gif; base=${med[nuvatgif_make]} ;;
    ffmpeg_2pass) out=ffmpeg.gif; base=${med[nuvatgif_make]} ;;
    nuvatgif_encode) out=encode.gif; base=${med[nuvatgif_encode]} ;;
    ffmpeg_1pass) out=ffmpeg1.gif; base=${med[nuvatgif_encode]} ;;
  esac
  ratio=$(awk -v a="${med[$name]}" -v b="$base" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  size=$(stat -c %s "$work/$out")
  psnr=$(/usr/bin/python3 "$root/bench/gif_psnr.py" "$work/$out" "$work"/ref/*.png 2>/dev/null || echo "-")
  printf '%-16s %10s %9s %10.1f %10s %8s\n' "$name" "${med[$name]}" "${ratio}x" "$(awk -v k="${mem[$name]}" 'BEGIN{print k/1024}')" "$size" "$psnr"
done
echo "(vs_make: time relative to nuvatgif make for the make-like rows, to nuvatgif encode for the encode rows)"
