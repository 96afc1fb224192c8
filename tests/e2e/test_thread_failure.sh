#!/usr/bin/env bash
# A machine out of threads: when no thread can be started for the script watchdog, the store's writer or
# the sound mixer, the player says so and plays on (scripts without their time check, variables not
# saved) instead of aborting.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
SHIM="$BUILD/tests/libprismora_thread_start_failure.so"
[ -f "$SHIM" ] || SHIM=$(find "$BUILD" -name 'libprismora_thread_start_failure.so' | head -n 1)
[ -f "$SHIM" ] || e2e_fail "the thread failure library was not built"

"$BUILD/prismora-e2e-fixture" store "$WORK/a.vxl" a_ || e2e_fail "make fixture"
# A script of its own, so the script engine (made only when something runs a script) is made.
echo 'var started = 1;' >"$WORK/script.js"
status=0
LD_PRELOAD="$SHIM" "$PLAYER" "$WORK/a.vxl" "-script:$WORK/script.js" --driver=null --frames=30 --fixed-step=20 --store="$WORK/saves" \
	--log="$WORK/log.txt" >"$WORK/out.txt" 2>&1 || status=$?
cat "$WORK/out.txt" "$WORK/log.txt"
[ "$status" -eq 0 ] || e2e_fail "the player ended with status $status"
grep -q "scripts run without a time or memory check: no thread could be started" "$WORK/log.txt" ||
	e2e_fail "the missing watchdog was not reported"
grep -q "writer thread cannot be started" "$WORK/log.txt" "$WORK/out.txt" ||
	e2e_fail "the store that could not be written was not reported"
echo "PASS"
