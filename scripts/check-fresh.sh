#!/usr/bin/env bash
# Proves the README's two commands on a fresh machine: makes a clean Debian 12 root
# (scripts/debian12-root.sh), clones the current commit into it and runs, as root inside it and
# exactly as the README writes them, `bash scripts/run.sh` and then `bash scripts/test.sh`,
# timing each. Only what the project's own scripts install is there. Must run as root.
#
#   usage: scripts/check-fresh.sh [ROOT_DIR]      (default /var/tmp/nuvatgif-fresh)
#
# The root is made anew on every run. A pristine copy of the bare root is kept beside it
# (ROOT_DIR.base.tar) so that later runs skip debootstrap; delete it to start from the mirror.
# FRESH_CCACHE=DIR lends that compiler cache to the root (faster, but then the root's build is
# not cold); by default the root compiles everything itself.
# Logs: ROOT_DIR.run.log and ROOT_DIR.test.log.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/var/tmp/nuvatgif-fresh}
case $root in /*/*) ;; *) echo "check-fresh.sh: give an absolute folder, not '$root'" >&2; exit 2 ;; esac
[ "$(id -u)" -eq 0 ] || { echo "check-fresh.sh: must run as root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "check-fresh.sh: debootstrap is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }

commit=$(git -C "$src" rev-parse HEAD)
if [ -n "$(git -C "$src" status --porcelain --untracked-files=no)" ]; then
  echo "check-fresh.sh: note: uncommitted changes are not part of the check (it tries $commit)" >&2
fi

mounts=()
unmount_all() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  mounts=()
}
trap unmount_all EXIT
trap 'unmount_all; exit 130' INT TERM
mount_in_root() {  # mount_in_root TARGET MOUNT-ARGS...
  local target=$root$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
}

# A new root from the pristine copy, or from the mirror the first time.
base=$root.base.tar
if [ -d "$root" ]; then
  if grep -q " $root/" /proc/mounts; then
    echo "check-fresh.sh: something is still mounted under $root" >&2
    exit 1
  fi
  rm -rf "$root"
fi
if [ -f "$base" ]; then
  mkdir -p "$root"
  tar -C "$root" -xf "$base"
else
  "$src/scripts/debian12-root.sh" "$root"
  tar -C "$root" -cf "$base.part" . && mv "$base.part" "$base"
fi
"$src/scripts/debian12-root.sh" "$root"  # the sources, whichever way the root came
cp /etc/resolv.conf "$root/etc/resolv.conf"

mount_in_root /proc -t proc proc
mount_in_root /sys -t sysfs sysfs
mount_in_root /dev --bind /dev
mount_in_root /dev/pts -t devpts devpts
mount_in_root /dev/shm -t tmpfs tmpfs
env_extra=()
if [ -n "${FRESH_CCACHE:-}" ]; then
  mount_in_root /var/cache/lent-ccache --bind "$FRESH_CCACHE"
  # The root's compiler comes from the same Debian packages (same size and time stamp), so
  # ccache's default compiler check finds the entries this machine's builds made.
  env_extra=(CCACHE_DIR=/var/cache/lent-ccache)
fi

# The clone: what a newcomer has after `git clone`, at this commit.
git clone -q --no-local "$src" "$root/root/nuvatgif"
git -C "$root/root/nuvatgif" checkout -q "$commit"
rm -rf "$root/root/nuvatgif/.git/hooks"

in_root() {
  chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 TERM=dumb "${env_extra[@]}" "$@"
}
status=0
for cmd in run test; do
  log=$root.$cmd.log
  start=$(date +%s)
  if in_root bash -c "cd /root/nuvatgif && bash scripts/$cmd.sh" >"$log" 2>&1; then
    result=passed
  else
    result="FAILED (status $?)"
    status=1
  fi
  echo "bash scripts/$cmd.sh: $result in $(($(date +%s) - start)) s (log: $log)"
  if [ "$result" != passed ]; then
    tail -n 40 "$log" >&2
    break
  fi
done
[ $status -eq 0 ] && tail -n 3 "$root.test.log"
echo "commit $commit, Debian $(cat "$root/etc/debian_version") root at $root"
exit $status
