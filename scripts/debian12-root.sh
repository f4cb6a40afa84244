#!/usr/bin/env bash
# Makes a clean Debian 12 root folder (debootstrap, minimal variant) for trying the package the
# way a fresh system gets it. Uses the mirror of apt's configured sources. Must run as root.
#   usage: scripts/debian12-root.sh DIR
set -euo pipefail
dir=${1:?usage: $0 DIR}
if [ -x "$dir/usr/bin/apt-get" ]; then
  echo "$dir: already a Debian root"
  exit 0
fi
mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)
mirror=${mirror:-http://deb.debian.org/debian}
debootstrap --variant=minbase bookworm "$dir" "$mirror"
echo "deb $mirror bookworm main" >"$dir/etc/apt/sources.list"
