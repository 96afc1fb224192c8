#!/usr/bin/env bash
# Recorded runs and state hashes:
#   the committed walk through the demo (a crystal clicked, the closed door, a click that opens it, a shot
#   at the guard, the portal) replays to the committed state-hash sequence on the null driver and on
#   Burning's under Xvfb, and twice in a row to the same file;
#   the walk does what it says: the score rises, the guard and the player lose health, the closing scene
#   comes;
#   a document whose first-person MoveSpeed was changed makes --expect-hash stop at the first differing
#   frame and name the camera's node with both values;
#   a run recorded under Xvfb with real keys and a drag (xdotool) replays on the null driver to its own
#   state hashes (during the drag frames may differ, see below), and twice to the same;
#   --record without --fixed-step, a broken replay file and a mismatched step are refused with a message.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
DEMO="$BUILD/demo.vxl"
FIXTURES="$(cd "$(dirname "$0")/../fixtures/replay" && pwd)"
WALK="$FIXTURES/demo-walk.replay"
EXPECTED="$FIXTURES/demo-walk.hash"
[ -s "$DEMO" ] || e2e_fail "no demo document at $DEMO (the build's demo target makes it)"

# Replays the walk with the given extra options; its store is its own, so every run starts with score 0.
replay() {
	local name=$1
	shift
	timeout 120 "$PLAYER" "$DEMO" --replay="$WALK" --store="$WORK/store-$name" --log="$WORK/$name.log" "$@" \
		2>"$WORK/$name.err"
}

replay null1 --driver=null --state-hash="$WORK/null1.hash" || e2e_fail "replay on the null driver: exit $?: $(cat "$WORK/null1.err")"
replay null2 --driver=null --state-hash="$WORK/null2.hash" --expect-hash="$EXPECTED" ||
	e2e_fail "the second replay differs from the committed expectation: $(cat "$WORK/null2.err")"
cmp -s "$WORK/null1.hash" "$WORK/null2.hash" || e2e_fail "two replays on the null driver gave different hash files"
cmp -s "$WORK/null1.hash" "$EXPECTED" || e2e_fail "the replay's hashes differ from $EXPECTED (scripts/rebase-expectations.sh if meant)"
frames=$(grep -c '^frame ' "$WORK/null1.hash")
[ "$frames" -eq 700 ] || e2e_fail "the replay drew $frames frames, not the 700 its end line gives"

# What the walk does, as the hashes show it.
health() { awk -v node="$1" '/^frame/ { f = $2 } $1 == "=" && $3 == node { match($0, /health [0-9]+/); h = substr($0, RSTART + 7, RLENGTH - 7) } END { print h }' "$WORK/null1.hash"; }
grep -q '^= variable score float 10.000$' "$WORK/null1.hash" || e2e_fail "the crystal was not taken (no score 10)"
grep -q '^= scene current Exit$' "$WORK/null1.hash" || e2e_fail "the portal did not bring the closing scene"
[ "$(health /Guard)" -lt 100 ] || e2e_fail "the shot did not hit the guard (health $(health /Guard))"
[ "$(health /Player)" -lt 100 ] || e2e_fail "the guard never hit the player (health $(health /Player))"
awk '/^frame/ { f = $2 } $1 == "=" && $3 == "/Door" && f > 151 { moved = 1 } END { exit !moved }' "$WORK/null1.hash" ||
	e2e_fail "the door did not move after the click"

# A changed MoveSpeed of the first-person camera: the first frame the camera walks differs, and says so.
cp -r "$(dirname "$0")/../../examples/demo" "$WORK/demo2"
sed -i 's/"MoveSpeed": 0.1,/"MoveSpeed": 0.12,/' "$WORK/demo2/demo.json"
grep -q '"MoveSpeed": 0.12,' "$WORK/demo2/demo.json" || e2e_fail "the demo's MoveSpeed could not be changed"
"$BUILD/prismora-scene" compile "$WORK/demo2/demo.json" -o "$WORK/demo2.vxl" >/dev/null || e2e_fail "compiling the changed demo"
if timeout 120 "$PLAYER" "$WORK/demo2.vxl" --driver=null --replay="$WALK" --store="$WORK/store-changed" \
	--expect-hash="$EXPECTED" --trace="$WORK/changed.trace" 2>"$WORK/changed.err"; then
	e2e_fail "a changed MoveSpeed passed the expectation"
fi
cat "$WORK/changed.err"
# W goes down after frame 50: frame 51 is the first whose camera is elsewhere.
grep -q "^prismora-player: the state differs from the expectation: frame 51: node /Player: expected '.* pos 0.000 15.000 -83.400 .*', got '.* pos 0.000 15.000 -83.080 .*'$" \
	"$WORK/changed.err" || e2e_fail "the difference was not told as frame 51, node /Player, both positions"
[ "$(e2e_frame_count "$WORK/changed.trace")" -eq 51 ] || e2e_fail "the run did not stop at the first differing frame"

# Refusals.
"$PLAYER" "$DEMO" --driver=null --record="$WORK/x.replay" 2>"$WORK/refused.err" && e2e_fail "--record without --fixed-step was accepted"
grep -q "record needs --fixed-step" "$WORK/refused.err" || e2e_fail "no reason for refusing --record: $(cat "$WORK/refused.err")"
printf 'prismora-replay 1\nstep 16\n10 key W down\n12 key W sideways\n' >"$WORK/bad.replay"
"$PLAYER" "$DEMO" --driver=null --replay="$WORK/bad.replay" 2>"$WORK/bad.err" && e2e_fail "a broken replay was played"
grep -q "bad.replay:4: expected 'down' or 'up', got 'sideways'" "$WORK/bad.err" || e2e_fail "the broken line was not named: $(cat "$WORK/bad.err")"
"$PLAYER" "$DEMO" --driver=null --replay="$WALK" --fixed-step=20 2>"$WORK/step.err" && e2e_fail "a mismatched step was played"
grep -q "fixed-step=20 differs from the step 16" "$WORK/step.err" || e2e_fail "no reason for the step: $(cat "$WORK/step.err")"

# Burning's driver in a window: the same hashes, frame by frame.
e2e_start_display
replay burnings --driver=burnings --state-hash="$WORK/burnings.hash" --expect-hash="$EXPECTED" ||
	e2e_fail "the replay on Burning's driver differs: $(cat "$WORK/burnings.err")"
cmp -s "$WORK/burnings.hash" "$EXPECTED" || e2e_fail "Burning's driver gave other hashes"

# A run recorded with real keys and a drag under Xvfb (a window manager gives the window the focus) replays to the
# same state on the null driver.
e2e_start_display --wm
e2e_spawn "$PLAYER" "$DEMO" --driver=burnings --fixed-step=16 --store="$WORK/store-rec" --record="$WORK/rec.replay" \
	--state-hash="$WORK/rec.hash" --trace="$WORK/rec.trace" -debug
GAME=$LAST_PID
WIN=$(e2e_find_window "Prismora Demo") || e2e_fail "no window for recording"
xdotool windowfocus --sync "$WIN" 2>/dev/null
wait_lines() {
	local target=$1 i
	for i in $(seq 600); do
		[ "$(e2e_frame_count "$WORK/rec.trace" 2>/dev/null || echo 0)" -ge "$target" ] && return 0
		sleep 0.1
	done
	e2e_fail "the recording player stopped drawing"
}
wait_lines 20
xdotool keydown w
wait_lines 60
xdotool keyup w
xdotool key d
# A drag turns the view (the demo's camera looks while the left button is down).
xdotool mousemove --window "$WIN" 320 240
wait_lines 85
xdotool mousedown 1
wait_lines 90
for _ in 1 2 3 4; do xdotool mousemove_relative 15 3; sleep 0.05; done
wait_lines 95
xdotool mouseup 1
wait_lines 110
xdotool key Escape
e2e_wait_exit "$GAME" 10 || e2e_fail "the recording player did not end on ESCAPE"
wait "$GAME" || e2e_fail "the recording player failed"
grep -q ' key W down' "$WORK/rec.replay" && grep -q ' key W up' "$WORK/rec.replay" || e2e_fail "the record lacks the W key: $(cat "$WORK/rec.replay")"
grep -q ' end$' "$WORK/rec.replay" || e2e_fail "the record has no end line"
grep -q ' mouse left-down ' "$WORK/rec.replay" && grep -q ' mouse move ' "$WORK/rec.replay" ||
	e2e_fail "the record lacks the drag: $(cat "$WORK/rec.replay")"
timeout 120 "$PLAYER" "$DEMO" --driver=null --replay="$WORK/rec.replay" --store="$WORK/store-rec2" -debug \
	--state-hash="$WORK/rec2.hash" 2>"$WORK/rec2.err" || e2e_fail "replaying the record: $(cat "$WORK/rec2.err")"
# Up to the drag every frame is the same. The camera reads the pointer while a frame is drawn, and a pointer
# that moved meanwhile is seen by the replay only at the next frame's start (docs/replay.md): during the drag
# a frame may differ, but the turn adds up to the same, so from the release on they agree again.
press=$(awk '$3 == "left-down" { print $1; exit }' "$WORK/rec.replay")
release=$(awk '$3 == "left-up" { print $1; exit }' "$WORK/rec.replay")
frames_until() { awk -v last="$2" '/^frame / { keep = $2 <= last } keep' "$1"; }
[ "$(frames_until "$WORK/rec.hash" "$press")" = "$(frames_until "$WORK/rec2.hash" "$press")" ] ||
	e2e_fail "the replay of the recorded run differs before the drag: $(diff "$WORK/rec.hash" "$WORK/rec2.hash" | head -5)"
after() { awk -v first="$2" '/^frame / { keep = $2 > first } keep && /^frame /' "$1"; }
[ "$(after "$WORK/rec.hash" "$((release + 1))")" = "$(after "$WORK/rec2.hash" "$((release + 1))")" ] ||
	e2e_fail "the replay of the recorded run differs after the drag (press $press, release $release): $(diff "$WORK/rec.hash" "$WORK/rec2.hash" | head -5)"
cmp -s "$WORK/rec.hash" "$WORK/rec2.hash" || echo "the recorded run and its replay differ during the drag only"
timeout 120 "$PLAYER" "$DEMO" --driver=null --replay="$WORK/rec.replay" --store="$WORK/store-rec3" -debug \
	--expect-hash="$WORK/rec2.hash" 2>"$WORK/rec3.err" || e2e_fail "two replays of the record differ: $(cat "$WORK/rec3.err")"
echo "PASS"
