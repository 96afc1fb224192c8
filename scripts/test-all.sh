#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. Two builds and no more, so that a small CI machine
# (2 cores) gets through in well under its time:
#   build/       the release build: unit and end-to-end tests, and the Debian package made from it;
#   build-fuzz/  one clang build with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzers'
#                coverage: the whole unit suite again with LeakSanitizer, the end-to-end suite once under
#                AddressSanitizer, then each fuzz target from the project's seeds (scripts/fuzz-smoke.sh).
# The short forms are CI's; --full runs the long ones: the soak plays 100,000 frames instead of 20,000 and
# each fuzz target runs a minute instead of 30 s.
# Usage: scripts/test-all.sh [--full]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
full=0
[ "${1:-}" = "--full" ] && full=1
jobs=$(nproc)
# End-to-end tests at once: each runs its own X server, window manager and player (OpenGL in software), so
# one per two cores and at most four; on a two-core machine several at once starved each other's windows
# and frames past the tests' waits.
e2e_jobs=$((jobs / 2))
[ "$e2e_jobs" -ge 1 ] || e2e_jobs=1
[ "$e2e_jobs" -le 4 ] || e2e_jobs=4
soak=20000
[ "$full" -eq 1 ] && soak=100000
export PRISMORA_SOAK_FRAMES=$soak
step() { echo "== $* ($(date +%H:%M:%S))"; }

step "packages"
bash "$top/scripts/install-deps.sh" test
step "release build"
bash "$top/scripts/build.sh" "$top/build"
step "unit tests"
(cd "$top/build" && ctest --output-on-failure -j "$jobs" -L unit)
# Each end-to-end test runs its own X server, window manager and player (OpenGL in software): a few at a
# time, so that timing-sensitive ones (windows appearing, a lock held for a while) are not starved.
step "end-to-end tests"
(cd "$top/build" && ctest --output-on-failure -j "$e2e_jobs" -L e2e)

# From the release build just made: a few seconds.
step "Debian package"
deb=$(bash "$top/scripts/package.sh" "$top/build")
bash "$top/scripts/check-package.sh" "$deb"

step "sanitizer build"
CC=clang CXX=clang++ bash "$top/scripts/build.sh" "$top/build-fuzz" -DPRISMORA_FUZZ=ON -DPRISMORA_BUILD_BENCH=OFF
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$top/tests/lsan-suppressions.txt
step "unit tests under the sanitizers"
(cd "$top/build-fuzz" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	ctest --output-on-failure -j "$jobs" -L unit)
# Leaks are not looked for here: the OpenGL driver unloads itself before the leak check and leaves
# allocations no stack can name. Memory errors and undefined behaviour still stop the run.
step "end-to-end tests under AddressSanitizer"
# The soak compares resident memory, which the sanitizer's quarantine changes: it runs next, from the
# release build, with the sanitizer build's player for the leak check.
(cd "$top/build-fuzz" && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
	ctest --output-on-failure -j "$e2e_jobs" -L e2e -E soak)
step "soak with the leak check"
(cd "$top/build" && PRISMORA_SANITIZE_PLAYER="$top/build-fuzz/prismora-player" ctest --output-on-failure -R soak)

step "fuzz targets"
if [ "$full" -eq 1 ]; then
	bash "$top/scripts/fuzz-smoke.sh" 60
else
	bash "$top/scripts/fuzz-smoke.sh" 30
fi
step "all passed"
