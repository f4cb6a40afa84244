#!/usr/bin/env bash
# Makes a clean Debian 12 root folder (debootstrap, minimal variant) for trying the package the
# way a fresh system gets it, with the release, its updates and the security archive as sources.
# Uses the mirror of apt's configured sources. Must run as root.
#   usage: scripts/debian12-root.sh DIR
set -euo pipefail
dir=${1:?usage: $0 DIR}
mirror=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)
mirror=${mirror:-http://deb.debian.org/debian}
if [ ! -x "$dir/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$dir" "$mirror"
fi
cat >"$dir/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian}/debian-security bookworm-security main
SOURCES
