#!/usr/bin/env bash
# Saved variables from real processes: four writers at once lose nothing, also while another process
# holds the database's lock; a writer killed with SIGKILL leaves a sound database holding what it had
# committed; the player keeps its variables where --store or PRISMORA_STORE says, across runs, with a
# second player storing at the same time and another process holding the lock, and killed mid-store; a
# load that fails under a lock that keeps readers out is never applied later, nor stored over.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
HAMMER="$BUILD/prismora-store-hammer"

# The value of a name, or "(none)"; "(integrity ...)" when the database fails its integrity check.
stored() {
	local out
	out=$("$HAMMER" check "$1" "$2") || { echo "($(head -n 1 <<<"$out"))"; return; }
	tail -n +2 <<<"$out"
}

# Four writers of 5000 frames each (one every millisecond) store at once; a fifth process takes the
# write lock in the middle, longer than a writer waits for it in one try: it lets go once a writer has run
# 200 frames while its stores waited, which a store that blocked its frame (about one frame a second)
# would not do before the holder gives up after a minute.
four="$WORK/four"
"$HAMMER" set "$four" created 1 || e2e_fail "create the store"
pids=()
for i in 0 1 2 3; do
	"$HAMMER" write "$four" $i 5000 1000 >"$WORK/writer$i.log" 2>&1 &
	pids+=($!)
done
sleep 1
"$HAMMER" hold "$four" 60000 "frames ran while the stores waited" "$WORK"/writer[0-3].log >"$WORK/hold.log" 2>&1 ||
	e2e_fail "hold: $(cat "$WORK/hold.log")"
for i in 0 1 2 3; do
	wait "${pids[$i]}" || e2e_fail "writer $i: $(cat "$WORK/writer$i.log")"
done
"$HAMMER" verify "$four" 4 5000 >"$WORK/verify.log" 2>&1 || e2e_fail "values lost: $(cat "$WORK/verify.log")"
cat "$WORK"/writer*.log
grep -q "stores waited [1-9]" "$WORK"/writer*.log || e2e_fail "the held lock was never reported"

# SIGKILL while storing, three times: the database opens, passes its check and holds the last value the
# writer saw committed (or the one after it, committed just before the kill).
killed="$WORK/killed"
for round in 1 2 3; do
	"$HAMMER" loop "$killed" >"$WORK/loop.log" 2>&1 &
	pid=$!
	sleep "0.$((RANDOM % 6 + 3))"
	kill -9 "$pid"
	wait "$pid" 2>/dev/null
	last=$(grep -E '^committed [0-9]+$' "$WORK/loop.log" | tail -n 1 | awk '{print $2}')
	[ -n "$last" ] || e2e_fail "round $round: nothing committed before the kill"
	out=$("$HAMMER" check "$killed" tick) || e2e_fail "round $round: $out"
	tick=$(tail -n +2 <<<"$out")
	[ "$tick" = "$last" ] || [ "$tick" = "$((last + 1))" ] || e2e_fail "round $round: tick $tick after committed $last"
done

# The player: a 5000-byte value under a name with quotes, slashes and "..'" loads its first 4083 bytes
# and stays whole; a counter survives runs; the folder comes from --store, else PRISMORA_STORE.
"$BUILD/prismora-e2e-fixture" store "$WORK/a.vxl" a_ || e2e_fail "make fixture a"
"$BUILD/prismora-e2e-fixture" store "$WORK/b.vxl" b_ || e2e_fail "make fixture b"
saves="$WORK/saves"
head4083=$(head -c 4083 /dev/zero | tr '\0' a)
long="$head4083$(head -c 917 /dev/zero | tr '\0' b)"
"$HAMMER" set "$saves" "long'../\"value" "$long" || e2e_fail "seed the long value"
play() {
	"$PLAYER" "$1" --driver=null --frames=30 --fixed-step=20 "${@:2}" || e2e_fail "player $*"
}
play "$WORK/a.vxl" --store="$saves"
play "$WORK/a.vxl" --store="$saves"
[ "$(stored "$saves" a_runs)" = 2 ] || e2e_fail "a_runs is $(stored "$saves" a_runs) after two runs"
[ "$(stored "$saves" a_copy)" = "$head4083" ] || e2e_fail "the long value did not load cut to 4083 bytes"
[ "$(stored "$saves" "long'../\"value")" = "$long" ] || e2e_fail "the long value is no longer whole"
ticks=$(stored "$saves" a_ticks)
[ "$ticks" -gt 0 ] || e2e_fail "no ticks stored"
PRISMORA_STORE="$saves" play "$WORK/a.vxl"
[ "$(stored "$saves" a_runs)" = 3 ] || e2e_fail "PRISMORA_STORE was not used"
PRISMORA_STORE="$WORK/elsewhere" play "$WORK/a.vxl" --store="$saves"
[ "$(stored "$saves" a_runs)" = 4 ] || e2e_fail "--store did not win over PRISMORA_STORE"
[ ! -e "$WORK/elsewhere" ] || e2e_fail "PRISMORA_STORE was used despite --store"

# A load the store cannot answer within its wait is over, never applied later: another process keeps
# readers out until the player has said the load failed, then lets go. Frames paced in real time (no fixed
# step) run for seconds after that; the variable keeps the scene's own value (0 + 5, copied to late_seen
# every 20 ms), the saved 41 is never stored over, and the refused stores are one console line.
"$BUILD/prismora-e2e-fixture" late-load "$WORK/late.vxl" || e2e_fail "make the late-load fixture"
late="$WORK/late"
"$HAMMER" set "$late" late 41 || e2e_fail "seed the late value"
"$HAMMER" hold-readers "$late" "$WORK/late.log" "could not load stored variable 'late'" >"$WORK/hold3.log" 2>&1 &
holder=$!
for i in $(seq 600); do grep -q held "$WORK/hold3.log" && break; sleep 0.1; done
grep -q held "$WORK/hold3.log" || e2e_fail "the readers' lock was not taken: $(cat "$WORK/hold3.log")"
"$PLAYER" "$WORK/late.vxl" --driver=null --frames=150 --store="$late" --log="$WORK/late.log" ||
	e2e_fail "player late-load"
wait "$holder" || e2e_fail "hold-readers: $(cat "$WORK/hold3.log")"
grep -q "could not load stored variable 'late' (database is locked)" "$WORK/late.log" ||
	e2e_fail "the failed load was not on the console: $(cat "$WORK/late.log")"
[ "$(stored "$late" late_seen)" = 5 ] || e2e_fail "late_seen is $(stored "$late" late_seen), not the scene's 5"
[ "$(stored "$late" late)" = 41 ] || e2e_fail "the saved late is $(stored "$late" late), not 41"
[ "$(grep -c "variable 'late' is not stored" "$WORK/late.log")" = 1 ] ||
	e2e_fail "the refused store is not one line: $(cat "$WORK/late.log")"

# Two players at once, while another process holds the lock until a player has said on the console that
# its stores wait (a wait over a second is reported): both end with the ticks one player alone stores in
# as many frames, and the end of the wait is on the console. Fixed steps run the frames back to back, so
# the players wait for the lock at their end; the 2 s they wait at exit outlast the reported second.
play "$WORK/a.vxl" --store="$WORK/solo" --frames=100
solo=$(stored "$WORK/solo" a_ticks)
both="$WORK/both"
"$HAMMER" set "$both" created 1 || e2e_fail "create the second store"
"$HAMMER" hold "$both" 60000 "stored variables wait to be written (database is locked)" "$WORK/a.log" "$WORK/b.log" \
	>"$WORK/hold2.log" 2>&1 &
holder=$!
for i in $(seq 600); do grep -q held "$WORK/hold2.log" && break; sleep 0.1; done
grep -q held "$WORK/hold2.log" || e2e_fail "the lock was not taken: $(cat "$WORK/hold2.log")"
play "$WORK/a.vxl" --store="$both" --frames=100 --log="$WORK/a.log" &
player_a=$!
play "$WORK/b.vxl" --store="$both" --frames=100 --log="$WORK/b.log"
wait "$player_a" || e2e_fail "player a"
wait "$holder" || e2e_fail "hold: $(cat "$WORK/hold2.log")"
for p in a b; do
	[ "$(stored "$both" ${p}_runs)" = 1 ] || e2e_fail "${p}_runs lost"
	[ "$(stored "$both" ${p}_ticks)" = "$solo" ] || e2e_fail "${p}_ticks $(stored "$both" ${p}_ticks), alone $solo"
done
grep -q "stored variables wait to be written (database is locked)" "$WORK/a.log" "$WORK/b.log" ||
	e2e_fail "the wait was not on the console"
grep -q "Stored variables that waited are written" "$WORK/a.log" "$WORK/b.log" ||
	e2e_fail "the end of the wait was not on the console"

# A player killed while it stores every frame leaves a sound database with its ticks.
"$PLAYER" "$WORK/a.vxl" --driver=null --store="$WORK/player-killed" &
pid=$!
sleep 2
kill -9 "$pid"
wait "$pid" 2>/dev/null
[ "$(stored "$WORK/player-killed" a_ticks)" -gt 0 ] || e2e_fail "no ticks before the kill"
echo "PASS"
