#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: unit and end-to-end tests through ctest, then the
# document reader's tests, the image check, the script host and natives, the fuzz findings and the
# node-lifetime tests again under AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer; last,
# a minute of each fuzz target (scripts/fuzz-smoke.sh).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh" "$top/build"
(cd "$top/build" && ctest --output-on-failure -j "$jobs" -L unit)
# Each end-to-end test runs its own X server, window manager and player (OpenGL in software): a few at a
# time, so that timing-sensitive ones (windows appearing, a lock held for a while) are not starved.
(cd "$top/build" && ctest --output-on-failure -j 4 -L e2e)

bash "$top/scripts/build.sh" "$top/build-sanitize" -DPRISMORA_SANITIZE=ON -DPRISMORA_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$top/build-sanitize" && ctest --output-on-failure -j "$jobs" -L unit \
	-R '^(Deserializer|Document|Mesh|Material|Skinned|ImageHeaderCheck|TextureLoader|FuzzFixtures/|EveryBehavior/|SceneNodeBounds|StaticWorldChange|FollowPath|FlyStraight|TriggerClick|PlayerRootBehavior|ActionNodeLifetime|ScriptNodeNatives|ScriptHostNatives|ScriptImageFiles|ScriptMeshBuffer|PlayerScript|ScriptEngine|MobileInput|SceneExtension|GameAI|ThirdPersonCamera|ShootAction)')

# A minute of each fuzz target from the project's seeds: any crash, leak or slow input fails the run.
bash "$top/scripts/fuzz-smoke.sh" 60
