#!/usr/bin/env bash
# Installs the Debian package into a clean Debian 12 root (scripts/debian12-root.sh), makes a GIF
# from the sample burst and a screenshot of the app as an ordinary user there, then purges the
# package and checks that nothing of it is left outside that user's home. Must run as root.
#   usage: scripts/try-package.sh [ROOT_DIR] [PACKAGE.deb]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/var/tmp/nuvatgif-deb12}
deb=${2:-$(ls "${BUILD_DIR:-$src/build}"/nuvatgif_*_amd64.deb | tail -n1)}
case $root in /*/*) ;; *) echo "try-package.sh: give an absolute folder, not '$root'" >&2; exit 2 ;; esac
[ -f "$deb" ] || { echo "try-package.sh: no package (run scripts/package.sh)" >&2; exit 1; }

"$src/scripts/debian12-root.sh" "$root"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }

# What a fresh system has before the package comes: the lists of files, for the comparison.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./tmp -o -path ./var/cache -o -path ./var/log \
     -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./home \) -prune -o -print | sort)
}
in_root apt-get update -qq
in_root sh -c 'id tester >/dev/null 2>&1 || useradd -m tester'
snapshot >"$root/tmp/before.txt"

cp "$deb" "$root/tmp/"
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >/dev/null
echo "installed: $(in_root dpkg-query -W -f='${Package} ${Version}' nuvatgif)"
in_root dpkg -L nuvatgif >"$root/tmp/package-files.txt"

rm -rf "$root/home/tester/burst"
cp -r "$src/samples/street" "$root/home/tester/burst"
chroot "$root" chown -R tester: /home/tester/burst
as_tester() { in_root su tester -s /bin/sh -c "$1"; }
as_tester 'cd && nuvatgif make --quiet -o sample.gif burst && nuvatgif library list'
as_tester 'cd && QT_QPA_PLATFORM=offscreen nuvatgif-app --screenshot home.png'
ls -l "$root/home/tester/sample.gif" "$root/home/tester/home.png"
cp "$root/home/tester/home.png" "${BUILD_DIR:-$src/build}/debian12-home.png"

in_root apt-get purge -y -qq nuvatgif >/dev/null
in_root apt-get autoremove --purge -y -qq >/dev/null
snapshot >"$root/tmp/after.txt"
left=$(comm -13 "$root/tmp/before.txt" "$root/tmp/after.txt")
gone=$(while read -r f; do [ "$f" = /. ] || [ ! -e "$root$f" ] || [ -d "$root$f" ] || echo "$f"; done <"$root/tmp/package-files.txt")
if [ -n "$left" ] || [ -n "$gone" ]; then
  echo "left behind after the purge:" >&2
  printf '%s\n' "$left" "$gone" | sed '/^$/d' >&2
  exit 1
fi
echo "purged: nothing left outside /home/tester"
