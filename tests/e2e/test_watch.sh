#!/usr/bin/env bash
# prismora-scene watch plays a JSON scene and follows its edits: a new cube colour shows with the camera
# where the player had walked it; a broken edit keeps the old scene and shows the error on the window's
# last line; the fix brings the scene back without it. Q in the player ends watch with the player's status.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
cp "$(dirname "$0")/../fixtures/watch/cube.json" "$WORK/cube.json"
e2e_start_display --wm
"$BUILD/prismora-scene" watch "$WORK/cube.json" -o "$WORK/cube.vxl" -- --store="$WORK/store" \
	--trace="$WORK/trace.txt" >"$WORK/watch.out" 2>"$WORK/watch.err" &
pid=$!
E2E_PIDS+=($pid)
win=$(e2e_find_window "Watched cube") || e2e_fail "no window: $(cat "$WORK/watch.err")"
xdotool windowfocus --sync "$win" 2>/dev/null

# Polls screenshots until the pixel at X Y is R,G,B (a loaded machine reloads slowly: no latency is asserted).
wait_pixel() {
	local i
	for i in $(seq 150); do
		if import -window "$win" "$WORK/shot.png" 2>/dev/null && [ "$(e2e_pixel "$WORK/shot.png" "$1" "$2")" = "$3" ]; then
			return 0
		fi
		sleep 0.2
	done
	return 1
}
# The camera's position and target in the trace's last line.
camera() { e2e_last_frame "$WORK/trace.txt" | sed 's/.* position //'; }

# The message line is red with white text from x 4 to 4 pixels before the right edge: its last pixels
# on the right, below the text, are red whatever the text is.
red="204,32,32" green="32,204,32" blue="32,32,204" strip="160,0,0" background="32,32,32"
wait_pixel 320 240 "$red" || e2e_fail "no red cube: $(e2e_pixel "$WORK/shot.png" 320 240)"
[ "$(e2e_pixel "$WORK/shot.png" 638 478)" = "$background" ] || e2e_fail "a message line before any error"

# Walk toward the cube, so that the camera is no longer where the document puts it.
xdotool keydown --window "$win" Up; sleep 0.5; xdotool keyup --window "$win" Up
sleep 0.5
walked=$(camera)
z=$(echo "$walked" | awk '{print $3}')
awk -v z="$z" 'BEGIN {exit !(z > -25)}' || e2e_fail "the camera did not walk: $walked"

# The edit an author makes: a new colour, saved as editors do (a new file renamed over the old one).
sed -i 's/#FFCC2020/#FF20CC20/g' "$WORK/cube.json"
wait_pixel 320 240 "$green" || e2e_fail "the new colour did not show: $(e2e_pixel "$WORK/shot.png" 320 240); $(cat "$WORK/watch.err")"
sleep 0.3
[ "$(camera)" = "$walked" ] || e2e_fail "the camera moved on reload: $walked became $(camera)"

# A broken edit, written in place: the green cube plays on, the error is on stderr and on the last line.
sed 's/"Cube",/"Cube",,/' "$WORK/cube.json" >"$WORK/broken.json"
cat "$WORK/broken.json" >"$WORK/cube.json"
wait_pixel 638 478 "$strip" || e2e_fail "no message line: $(e2e_pixel "$WORK/shot.png" 638 478); $(cat "$WORK/watch.err")"
[ "$(e2e_pixel "$WORK/shot.png" 320 240)" = "$green" ] || e2e_fail "the broken edit did not keep the scene"
grep -q 'cube.json:[0-9]*:[0-9]*: syntax error' "$WORK/watch.err" || e2e_fail "no file:line:column: $(cat "$WORK/watch.err")"
kill -0 "$pid" 2>/dev/null || e2e_fail "watch ended on a broken edit"

# The fix, with yet another colour: the scene comes back, the line goes.
sed 's/"Cube",,/"Cube",/; s/#FF20CC20/#FF2020CC/g' "$WORK/broken.json" >"$WORK/fixed.json"
mv "$WORK/fixed.json" "$WORK/cube.json"
wait_pixel 320 240 "$blue" || e2e_fail "the fixed edit did not show: $(e2e_pixel "$WORK/shot.png" 320 240)"
wait_pixel 638 478 "$background" || e2e_fail "the message line stayed after the fix"
[ "$(camera)" = "$walked" ] || e2e_fail "the camera moved on the second reload: $walked became $(camera)"

xdotool key --window "$win" q
e2e_wait_exit "$pid" 60 || e2e_fail "Q did not end watch"
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || e2e_fail "watch exit code $rc after Q: $(cat "$WORK/watch.err")"
[ ! -e "$WORK/cube.vxl.error" ] || e2e_fail "the error marker was left behind"

# A player that fails gives watch its exit code; the private folder of a run without -o is removed.
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
"$BUILD/prismora-scene" watch "$WORK/cube.json" -- --frames=nope 2>"$WORK/bad.err"
rc=$?
[ "$rc" -eq 2 ] || e2e_fail "watch exit code $rc for a player that refused its options: $(cat "$WORK/bad.err")"
grep -q "frames needs" "$WORK/bad.err" || e2e_fail "the player's message did not reach stderr: $(cat "$WORK/bad.err")"
[ -z "$(ls -A "$XDG_RUNTIME_DIR/prismora" 2>/dev/null)" ] || e2e_fail "watch left $(ls "$XDG_RUNTIME_DIR/prismora")"
echo "PASS"
