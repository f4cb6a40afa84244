#!/usr/bin/env bash
# Runs the random-input program in a sandbox where nothing but a fresh temporary folder is
# writable, and refuses to run it when that sandbox cannot be made.
#
#   app/tests/monkey/run-monkey.sh BINARY [--seed N] [--seconds S] [--verbose] ...
#
# BINARY is build*/app/nuvatgif-app-monkey; the other arguments go to it. The sandbox: a private
# mount namespace (so nothing here is seen outside) in which every mount is remounted read-only,
# /dev holds only null, zero, full, random, urandom and tty (no disks to write a "saved" GIF
# into), a tmpfs is the one writable folder (home, temporary files, app home, photos), with a
# PID namespace that ends every process the run starts, a network namespace with only loopback,
# and an environment emptied of session buses and displays. The program checks the mounts
# itself before it acts. Needs root (CAP_SYS_ADMIN) for the namespaces.
set -euo pipefail
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 BINARY [monkey options]  (BINARY: build*/app/nuvatgif-app-monkey)" >&2
  exit 2
fi
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
if [ "$(id -u)" != 0 ]; then
  echo "run-monkey.sh: refusing to run: the sandbox needs root for a private mount namespace (unshare --mount)" >&2
  exit 2
fi
sandbox=$(mktemp -d /tmp/nuvatgif-monkey.XXXXXX)
trap 'rmdir "$sandbox" 2>/dev/null || true' EXIT

inner='
set -eu
sandbox=$1; binary=$2; shift 2
# A /dev of harmless devices only, and a /proc of this PID namespace (the ones inherited, with
# their submounts, go: a hidden writable mount is still a writable mount).
umount -R -l /dev
mount -t tmpfs -o mode=755,size=64k nvmonkey-dev /dev
mknod -m 666 /dev/null c 1 3
mknod -m 666 /dev/zero c 1 5
mknod -m 666 /dev/full c 1 7
mknod -m 666 /dev/random c 1 8
mknod -m 666 /dev/urandom c 1 9
mknod -m 666 /dev/tty c 5 0
ln -s /proc/self/fd /dev/fd
umount -R -l /proc
mount -t proc -o nosuid,nodev,noexec nvmonkey-proc /proc
# Every mount read-only: what a dialog deletes or writes outside the sandbox fails with EROFS.
while read -r _ _ _ _ mountpoint _; do
  mount -o remount,bind,ro "$(printf "%b" "$mountpoint")" 2>/dev/null || true
done < /proc/self/mountinfo
mount -t tmpfs -o mode=700,size=2g nvmonkey-sandbox "$sandbox"
mkdir -p "$sandbox/home" "$sandbox/tmp"
mkdir -m 700 "$sandbox/run"
ip link set lo up 2>/dev/null || true
cd "$sandbox"
status=0
env HOME="$sandbox/home" TMPDIR="$sandbox/tmp" XDG_RUNTIME_DIR="$sandbox/run" \
  XDG_CONFIG_HOME="$sandbox/home/.config" XDG_DATA_HOME="$sandbox/home/.local/share" \
  XDG_CACHE_HOME="$sandbox/home/.cache" XDG_PICTURES_DIR="$sandbox/home/Pictures" \
  "$binary" --sandbox "$sandbox" "$@" || status=$?
exit $status
'
status=0
unshare --mount --propagation private --pid --fork --net \
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
  bash -c "$inner" run-monkey "$sandbox" "$binary" "$@" || status=$?
if [ "$status" != 0 ]; then
  echo "run-monkey.sh: the monkey failed with status $status ($binary $*)" >&2
fi
exit "$status"
