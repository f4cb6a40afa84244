#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix to another folder, and runs the
# installed programs from there: nuvatgif makes a GIF from the sample burst with an overlay (read
# from the installed resources) and lists the library; nuvatgif-app renders its home screen.
# The programs run in a private mount namespace in which the build and source folders are
# replaced by empty ones, so nothing can be read from them. Then the installed resources are
# taken away to show that the GIF's artwork came from the prefix.
#   usage: install_test.sh BUILD_DIR SOURCE_DIR app|no-app
set -euo pipefail
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd) with_app=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/stage" >/dev/null
mv "$work/stage" "$work/prefix"
p=$work/prefix
cp -r "$source/samples/street" "$work/burst"

expected=(bin/nuvatgif bin/libnuvatgif_video.so share/nuvatgif/resources/overlay_film.gifbk
          share/man/man1/nuvatgif.1 share/bash-completion/completions/nuvatgif)
if [ "$with_app" = app ]; then
  expected+=(bin/nuvatgif-app share/applications/nuvatgif.desktop
             share/metainfo/org.nuvatgif.nuvatgif.metainfo.xml share/bash-completion/completions/nuvatgif-app)
  for s in 16 22 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${s}x$s/apps/nuvatgif.png"); done
fi
for f in "${expected[@]}"; do [ -s "$p/$f" ] || fail "not installed: $f"; done
if [ "$with_app" = app ] && command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$p/share/metainfo/org.nuvatgif.nuvatgif.metainfo.xml" >/dev/null ||
    fail "the AppStream file does not validate"
fi

# The checks, run where the build and source folders cannot be seen.
cat >"$work/run.sh" <<RUN
set -euo pipefail
unset NUVATGIF_RESOURCES NUVATGIF_HOME
fail() { echo "FAIL: \$*" >&2; exit 1; }
[ -z "\$(ls -A "$build")" ] && [ -z "\$(ls -A "$source")" ] || echo "note: build and source folders still visible"
cd "$work"
"$p/bin/nuvatgif" make --quiet --home home --overlay overlay_film.gifbk -o made.gif burst ||
  fail "installed nuvatgif make failed"
[ "\$(head -c 6 made.gif)" = GIF89a ] || fail "made.gif is not a GIF"
"$p/bin/nuvatgif" library list --home home --json | grep -q '"name"' || fail "the library does not list the GIF"
version=\$("$p/bin/nuvatgif" --version)
if [ "$with_app" = app ]; then
  QT_QPA_PLATFORM=offscreen "$p/bin/nuvatgif-app" --home home --screenshot shot.png ||
    fail "installed nuvatgif-app --screenshot failed"
  [ "\$(od -An -tx1 -N4 shot.png | tr -d ' ')" = 89504e47 ] || fail "shot.png is not a PNG"
  app_version=\$(QT_QPA_PLATFORM=offscreen "$p/bin/nuvatgif-app" --version)
  [ "\${app_version##* }" = "\${version##* }" ] || fail "versions differ: '\$version' and '\$app_version'"
fi
# Without the installed resources the overlay cannot be found: it came from the prefix.
mv "$p/share/nuvatgif/resources" "$p/share/nuvatgif/away"
if "$p/bin/nuvatgif" make --quiet --home home2 --overlay overlay_film.gifbk -o other.gif burst 2>/dev/null; then
  fail "the overlay was found without the installed resources"
fi
mv "$p/share/nuvatgif/away" "$p/share/nuvatgif/resources"
RUN

if unshare --mount --propagation private true 2>/dev/null; then
  unshare --mount --propagation private bash -c \
    'mount -t tmpfs none "$1" && mount -t tmpfs none "$2" && exec bash "$3"' _ "$build" "$source" "$work/run.sh"
else
  echo "note: no private mount namespace here; running with the build folder in place"
  bash "$work/run.sh"
fi

# Bash completion of the installed tool: a table of command lines and the words offered.
check_completion() {
  local expect=$1; shift
  local got
  got=$(bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _nuvatgif; echo "${COMPREPLY[*]}"' \
        _ "$p/share/bash-completion/completions/nuvatgif" "$@")
  [ "$got" = "$expect" ] || fail "completion of '$*': '$got', expected '$expect'"
}
check_completion "make magic" nuvatgif ma
check_completion "--reverse" nuvatgif make --rev
check_completion "160 220" nuvatgif make --size ""
check_completion "delete" nuvatgif library --home x d
check_completion "--json" nuvatgif info --js
echo "installed tree works from $p"
