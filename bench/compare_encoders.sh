#!/usr/bin/env bash
# Whole-command comparison: nuvatgif against ImageMagick and ffmpeg on the same 24 photos,
# all producing a looping GIF with delay 15. Runs interleaved, prints median wall times and
# median CPU times (user + system, less disturbed by other work on a loaded machine), both as
# ratios to the nuvatgif row of the same group, peak memory, output sizes and mean PSNR against
# the centre cuts (decoded and composited by Pillow, so transparent pixels count as shown).
#
# Groups: make at 220 x 220 (nuvatgif make, ImageMagick, ffmpeg palettegen+paletteuse);
# encode at 220 x 220 (ffmpeg single pass); high quality at 220 x 220 (encode --quality high
# against ffmpeg palettegen=stats_mode=full+paletteuse); encode at 480 x 480; phone photos
# (the photos scaled up to 4032 x 3024 by bench/make_phone_photos.sh) through make --effect 6
# to 220 x 220 against ffmpeg scale+crop with and without a palette pass.
#
# usage: [PHONE_PHOTOS=DIR] bench/compare_encoders.sh [PHOTO_DIR] [ROUNDS]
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

# The same at 480 x 480, and the phone-sized pictures.
mkdir -p "$work/ref480"
for ((k = 1; k <= 24; k++)); do
  convert "${inputs[k - 1]}" -resize '480x480^' -gravity center -extent 480x480 "$(printf '%s/ref480/%02d.png' "$work" "$k")"
done
# PHONE_PHOTOS=DIR reuses phone-sized pictures made before (making them takes a while).
phone_dir=${PHONE_PHOTOS:-$work/phone}
[ -n "${PHONE_PHOTOS:-}" ] || "$root/bench/make_phone_photos.sh" "$phone_dir" "$photos"
mapfile -t phone < <(find "$phone_dir" -maxdepth 1 -name '*.jpg' | sort)
first_phone=$(basename "${phone[0]}" .jpg)
phone_pattern="$phone_dir/${first_phone%_*}_%02d.jpg"
cover220="scale=220:220:force_original_aspect_ratio=increase,crop=220:220"

home="$work/home"
declare -A cmd
cmd[nuvatgif_make]="'$cli' make --home '$home' --no-library --effect 0 --size 220 -o '$work/nuvatgif.gif' ${inputs[*]}"
cmd[imagemagick]="convert -delay 15 -loop 0 ${inputs[*]} -resize '220x220^' -gravity center -extent 220x220 '$work/imagemagick.gif'"
cmd[ffmpeg_2pass]="ffmpeg -v error -y -framerate 100/15 -i '$work/ref/%02d.png' -filter_complex '[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse' -loop 0 '$work/ffmpeg.gif'"
cmd[nuvatgif_encode]="'$cli' encode --delay 15 --size 220x220 -o '$work/encode.gif' $work/ref/*.png"
cmd[ffmpeg_1pass]="ffmpeg -v error -y -framerate 100/15 -i '$work/ref/%02d.png' -loop 0 '$work/ffmpeg1.gif'"
cmd[nuvatgif_hq]="'$cli' encode --quality high --delay 15 --size 220x220 -o '$work/hq.gif' $work/ref/*.png"
cmd[ffmpeg_2pass_full]="ffmpeg -v error -y -framerate 100/15 -i '$work/ref/%02d.png' -vf 'split[a][b];[a]palettegen=stats_mode=full[p];[b][p]paletteuse' -loop 0 '$work/ffmpeg_full.gif'"
cmd[nuvatgif_encode480]="'$cli' encode --delay 15 --size 480x480 -o '$work/encode480.gif' $work/ref480/*.png"
cmd[ffmpeg_1pass480]="ffmpeg -v error -y -framerate 100/15 -i '$work/ref480/%02d.png' -loop 0 '$work/ffmpeg480.gif'"
cmd[nuvatgif_phone]="'$cli' make --home '$home' --no-library -q --effect 6 --size 220 -o '$work/phone.gif' ${phone[*]}"
cmd[ffmpeg_phone_2pass]="ffmpeg -v error -y -framerate 100/15 -start_number 1 -i '$phone_pattern' -vf '$cover220,split[a][b];[a]palettegen[p];[b][p]paletteuse' -loop 0 '$work/ffmpeg_phone.gif'"
cmd[ffmpeg_phone_1pass]="ffmpeg -v error -y -framerate 100/15 -start_number 1 -i '$phone_pattern' -vf '$cover220' -loop 0 '$work/ffmpeg_phone1.gif'"
order=(nuvatgif_make imagemagick ffmpeg_2pass nuvatgif_encode ffmpeg_1pass nuvatgif_hq ffmpeg_2pass_full
       nuvatgif_encode480 ffmpeg_1pass480 nuvatgif_phone ffmpeg_phone_2pass ffmpeg_phone_1pass)

declare -A times cpus mem
for ((r = 0; r < rounds; r++)); do
  for name in "${order[@]}"; do
    # Wall time to the millisecond from the shell's clock (time's own is in hundredths).
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M %U %S' -o "$work/time" bash -c "${cmd[$name]}" >/dev/null
    end=$EPOCHREALTIME
    read -r kb user sys <"$work/time"
    times[$name]+="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') "
    cpus[$name]+="$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }') "
    mem[$name]=$kb
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
declare -A med cpu
for name in "${order[@]}"; do
  med[$name]=$(echo "${times[$name]}" | median)
  cpu[$name]=$(echo "${cpus[$name]}" | median)
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }'; }

printf '%-20s %10s %9s %8s %9s %10s %10s %8s\n' command median_s vs_ours cpu_s cpu_vs peak_MB bytes PSNR_dB
for name in "${order[@]}"; do
  refs=("$work"/ref/*.png)
  case $name in
    nuvatgif_make) out=nuvatgif.gif; base=nuvatgif_make ;;
    imagemagick) out=imagemagick.gif; base=nuvatgif_make ;;
    ffmpeg_2pass) out=ffmpeg.gif; base=nuvatgif_make ;;
    nuvatgif_encode) out=encode.gif; base=nuvatgif_encode ;;
    ffmpeg_1pass) out=ffmpeg1.gif; base=nuvatgif_encode ;;
    nuvatgif_hq) out=hq.gif; base=nuvatgif_hq ;;
    ffmpeg_2pass_full) out=ffmpeg_full.gif; base=nuvatgif_hq ;;
    nuvatgif_encode480) out=encode480.gif; base=nuvatgif_encode480; refs=("$work"/ref480/*.png) ;;
    ffmpeg_1pass480) out=ffmpeg480.gif; base=nuvatgif_encode480; refs=("$work"/ref480/*.png) ;;
    nuvatgif_phone) out=phone.gif; base=nuvatgif_phone; refs=() ;;  # an effect: no reference
    ffmpeg_phone_2pass) out=ffmpeg_phone.gif; base=nuvatgif_phone; refs=("$work"/ref/*.png) ;;
    ffmpeg_phone_1pass) out=ffmpeg_phone1.gif; base=nuvatgif_phone; refs=("$work"/ref/*.png) ;;
  esac
  size=$(stat -c %s "$work/$out")
  psnr=-
  [ ${#refs[@]} -gt 0 ] && psnr=$(/usr/bin/python3 "$root/bench/gif_psnr.py" "$work/$out" "${refs[@]}" 2>/dev/null || echo "-")
  printf '%-20s %10s %9s %8s %9s %10.1f %10s %8s\n' "$name" "${med[$name]}" "$(ratio "${med[$name]}" "${med[$base]}")" \
    "${cpu[$name]}" "$(ratio "${cpu[$name]}" "${cpu[$base]}")" "$(awk -v k="${mem[$name]}" 'BEGIN{print k/1024}')" "$size" "$psnr"
done
echo "(vs_ours, cpu_vs: wall and CPU time relative to the nuvatgif row of the same group)"
echo "(load while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors)"
