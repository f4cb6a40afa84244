#!/usr/bin/env bash
# Builds the desktop application and its tests with AddressSanitizer and UBSan in a second build
# folder ($BUILD_DIR-asan, default build-asan) and runs, under the sanitizers:
#   1. the app's whole test program in ONE process (not one process per test as ctest does), so
#      that a screen, timer or reply one test leaves behind meets the next test's event loop;
#   2. the seeded random-input program on the real window, in its sandbox
#      (app/tests/monkey/run-monkey.sh), for each seed of $MONKEY_SEEDS (default "1 2") during
#      $MONKEY_SECONDS seconds (default 60). MONKEY_SEEDS="" skips it.
# Any sanitizer report, crash or failed test fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}-asan
BUILD_DIR=$build BUILD_TARGETS="test_app nuvatgif-app nuvatgif-app-monkey" "$root/scripts/build.sh" \
  -DNUVATGIF_SANITIZE=ON -DNUVATGIF_BUILD_BENCH=OFF -DNUVATGIF_BUILD_APP=ON

# A report ends the process with status 1 (UBSan too: the build does not recover from it).
# Leaks are checked; the few that Qt's and the system libraries' one-time set-up leave are
# suppressed by name in scripts/sanitizer/lsan.supp, each with its reason.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:print_summary=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
echo "== the app's tests in one process under ASan and UBSan ($build/app/test_app)"
# A test that never ends would hold the whole job: 40 minutes is far beyond a normal run.
(cd "$home" && QT_QPA_PLATFORM=offscreen NUVATGIF_HOME="$home/unused-home" timeout 2400 "$build/app/test_app" --gtest_brief=1)

for seed in ${MONKEY_SEEDS-1 2}; do
  echo "== random input, seed $seed, ${MONKEY_SECONDS:-60} s, under ASan and UBSan"
  "$root/app/tests/monkey/run-monkey.sh" "$build/app/nuvatgif-app-monkey" --seed "$seed" --seconds "${MONKEY_SECONDS:-60}"
done
echo "sanitized build ($build): the app's tests in one process and the random-input runs pass"
