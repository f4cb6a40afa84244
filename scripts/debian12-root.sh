#!/usr/bin/env bash
# Makes a clean Debian 12 root folder (debootstrap, minimal variant) for trying the package the
# way a fresh system gets it, with the release, its updates and the security archive as sources.
# Uses the Debian mirror of apt's configured sources, in either format (deb822 files in
# sources.list.d, as a stock install has, or one-line entries in sources.list, as a debootstrap
# root has), else deb.debian.org. Must run as root.
#   usage: scripts/debian12-root.sh DIR
set -euo pipefail
dir=${1:?usage: $0 DIR}
configured_mirror() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed -n 's/^URIs: *\(http[^ ]*\/debian\)\/\{0,1\}$/\1/p' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\(http[^ ]*\/debian\)\/\{0,1\} .*/\2/p' "$f"
  done
  return 0
}
mirror=$(configured_mirror | head -n1)
mirror=${mirror:-http://deb.debian.org/debian}
if [ ! -x "$dir/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$dir" "$mirror"
fi
cat >"$dir/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian}/debian-security bookworm-security main
SOURCES
