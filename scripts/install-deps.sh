#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs (build, tests, app, benchmarks), only the
# missing ones; quiet when everything is there. Must run as root on a machine that lacks some.
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build pkg-config
  # engine
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libopencv-videoio-dev libplist-dev
  libpng-dev libjpeg62-turbo-dev libisal-dev
  # desktop application
  qt6-base-dev qt6-base-dev-tools qtkeychain-qt6-dev fonts-noto-cjk xvfb xauth xdg-utils
  qt6-multimedia-dev qt6-l10n-tools qt6-tools-dev appstream ccache
  # the media player's back end: GStreamer with the plugins that demux and decode the tutorial
  # video (MP4 with H.264: qtdemux is in -good, the H.264 decoder in -libav)
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # tests and benchmarks: GoogleTest, Google Benchmark, independent GIF decoders, fuzzing
  googletest libgtest-dev libbenchmark-dev imagemagick ffmpeg python3 python3-pil giflib-tools
  clang libclang-rt-14-dev hyperfine time
  # the Debian package (CPack reads library dependencies with dpkg-shlibdeps and file) and its
  # trial in a clean Debian 12 root
  dpkg-dev file debootstrap
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]} (run this script as root to install them)" >&2
  exit 1
fi
echo "installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
