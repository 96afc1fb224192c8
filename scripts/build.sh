#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given), Release-with-debug-info, with Ninja, with the
# tests and benchmarks (a build/ that scripts/play-demo.sh configured first has them off); later options win.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
shift || true
cmake -S "$top" -B "$build" -G Ninja -DPRISMORA_BUILD_TESTS=ON -DPRISMORA_BUILD_BENCH=ON "$@" >/dev/null
cmake --build "$build"
