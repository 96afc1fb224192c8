#!/usr/bin/env bash
# A -script: file sees real input: key, mouse and frame handlers are called with what xdotool sent (the
# script writes what it saw to a file), the frame handler's rectangle is in the frame, pmbEndProgram
# ends the player with exit code 0; a script that throws in every handler does not stop the play.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$MAKE_DOC" "$WORK/doc.vxl" --empty --title "Script Test" --background 0xFF336699 || e2e_fail "make document"

cat >"$WORK/input.js" <<JS
var seen = [];
var frames = 0;
function save() { pmbWriteFileContent("$WORK/seen.txt", seen.join(" ") + "\n"); }
function onKeyDown(key) { seen.push("down" + key); save(); if (key == 81) pmbEndProgram(); }
function onKeyUp(key) { seen.push("up" + key); save(); }
function onMouseDown(button) { seen.push("press" + button + "@" + pmbGetMousePosX() + "," + pmbGetMousePosY()); save(); }
function onMouseUp(button) { seen.push("release" + button); save(); }
function onFrame() {
	frames++;
	pmbDrawColoredRectangle(0xFFFF0000, 100, 100, 200, 200);
	if (frames == 5) { seen.push("frames"); save(); }
}
pmbRegisterKeyDownEvent("onKeyDown");
pmbRegisterKeyUpEvent("onKeyUp");
pmbRegisterMouseDownEvent("onMouseDown");
pmbRegisterMouseUpEvent("onMouseUp");
pmbRegisterOnFrameEvent("onFrame");
// Drawing outside the frame handler is ignored.
pmbDrawColoredRectangle(0xFF00FF00, 0, 0, 640, 480);
JS

e2e_spawn "$PLAYER" "$WORK/doc.vxl" --driver=burnings -script:"$WORK/input.js" --screenshot="$WORK/shot.png" \
	--log="$WORK/input.log"
player=$LAST_PID
win=$(e2e_find_window "Script Test") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
for i in $(seq 600); do grep -q frames "$WORK/seen.txt" 2>/dev/null && break; sleep 0.1; done
grep -q frames "$WORK/seen.txt" 2>/dev/null || e2e_fail "the frame handler did not run: $(cat "$WORK/input.log")"
xdotool key --delay 50 w
xdotool mousemove --window "$win" 30 40
sleep 0.2
xdotool click 1
sleep 0.2
xdotool click 3
sleep 0.2
xdotool key q
e2e_wait_exit "$player" 60 || e2e_fail "pmbEndProgram did not end the player"
wait "$player"
rc=$?
[ $rc -eq 0 ] || e2e_fail "player exited $rc after pmbEndProgram"
# The document has no camera of its own: the player's first-person camera keeps the pointer at the
# window's centre, which is where the handlers find it.
expected="frames down87 up87 press0@320,240 release0 press1@320,240 release1 down81"
[ "$(cat "$WORK/seen.txt")" = "$expected" ] || e2e_fail "script saw '$(cat "$WORK/seen.txt")', not '$expected'"
[ "$(e2e_pixel "$WORK/shot.png" 150 150)" = "255,0,0" ] || e2e_fail "no red rectangle: $(e2e_pixel "$WORK/shot.png" 150 150)"
[ "$(e2e_pixel "$WORK/shot.png" 50 50)" = "51,102,153" ] || e2e_fail "outside the rectangle: $(e2e_pixel "$WORK/shot.png" 50 50)"

cat >"$WORK/throws.js" <<'JS'
function fail(what) { throw new Error("handler failed: " + what); }
function onKeyDown(key) { fail("key " + key); }
function onKeyUp(key) { fail("key up " + key); }
function onMouseDown(button) { fail("press " + button); }
function onMouseUp(button) { fail("release " + button); }
var frames = 0;
function onFrame() { frames++; if (frames % 10 == 0) fail("frame " + frames); }
pmbRegisterKeyDownEvent("onKeyDown");
pmbRegisterKeyUpEvent("onKeyUp");
pmbRegisterMouseDownEvent("onMouseDown");
pmbRegisterMouseUpEvent("onMouseUp");
pmbRegisterOnFrameEvent("onFrame");
JS
e2e_spawn "$PLAYER" "$WORK/doc.vxl" --driver=burnings -debug -script:"$WORK/throws.js" --log="$WORK/throws.log" \
	--trace="$WORK/throws.trace"
player=$LAST_PID
win=$(e2e_find_window "Script Test") || e2e_fail "no window for the throwing script"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.3
xdotool key --delay 50 a b
xdotool mousemove --window "$win" 100 100 click 1
sleep 0.5
before=$(e2e_frame_count "$WORK/throws.trace")
sleep 0.5
after=$(e2e_frame_count "$WORK/throws.trace")
[ "$after" -gt "$before" ] || e2e_fail "frames stopped after the handlers threw ($before, $after)"
kill -0 "$player" 2>/dev/null || e2e_fail "the player ended after the handlers threw"
xdotool key Escape
e2e_wait_exit "$player" 60 || e2e_fail "ESCAPE did not close the player"
for line in "handler failed: key 65" "handler failed: key up 66" "handler failed: press 0" "handler failed: release 0" \
	"handler failed: frame 10"; do
	# The -script: file's name, not "script".
	grep -qF "$WORK/throws.js:1:$line" "$WORK/throws.log" || e2e_fail "'$line' not reported: $(tail -5 "$WORK/throws.log")"
done
echo "PASS"
