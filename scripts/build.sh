#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given), Release-with-debug-info, with Ninja.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
shift || true
cmake -S "$top" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
