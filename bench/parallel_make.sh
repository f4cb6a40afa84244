#!/usr/bin/env bash
# Runs P parallel `nuvatgif make` loops of R rounds each on one fresh app home, then checks that
# every GIF made is listed once in a valid index with its file, and that no temporary or
# reservation file is left.
#   bench/parallel_make.sh [BUILD_DIR] [P=8] [R=20]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build}/cli/nuvatgif
processes=${2:-8}
rounds=${3:-20}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
photos=("$root/tests/data/gif/street_01.jpg" "$root/tests/data/gif/street_05.jpg")
start=$(date +%s.%N)
for _ in $(seq "$processes"); do
  (for _ in $(seq "$rounds"); do "$cli" make --home "$home" --size 160 -q "${photos[@]}" >/dev/null || echo FAILED; done) &
done
wait
end=$(date +%s.%N)
library="$home/Documents/gif"
python3 - "$library/gifFilesList.plist" "$((processes * rounds))" <<'PY'
import os, plistlib, sys
entries = plistlib.load(open(sys.argv[1], 'rb'))
names = [e['name'] for e in entries]
folder = os.path.dirname(sys.argv[1])
missing = [n for n in names if not os.path.isfile(os.path.join(folder, n + '.gif'))]
hidden = [f for f in os.listdir(folder) if f.startswith('.')]
print(f"listed {len(names)} of {sys.argv[2]}, unique {len(set(names))}, missing files {len(missing)}, stray {hidden}")
sys.exit(0 if len(names) == int(sys.argv[2]) == len(set(names)) and not missing and not hidden else 1)
PY
echo "$processes x $rounds runs in $(echo "$end - $start" | bc) s"
