#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: unit and end-to-end tests through ctest, then the
# document reader's and the script natives' tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh" "$top/build"
(cd "$top/build" && ctest --output-on-failure -j "$jobs")

bash "$top/scripts/build.sh" "$top/build-sanitize" -DPRISMORA_SANITIZE=ON -DPRISMORA_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$top/build-sanitize" && ctest --output-on-failure -j "$jobs" -L unit \
	-R '^(Deserializer|Document|Mesh|Material|Skinned|ScriptNodeNatives|ScriptHostNatives|MobileInput|SceneExtension)')
