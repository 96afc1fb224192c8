#!/usr/bin/env bash
# A player without a document opens a 640 x 480 window and draws it black; a file named on the command
# line that cannot be read ends the player with a message and exit code 1; --show-fps, --version, --opt V.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm

e2e_spawn "$PLAYER" -debug
player=$LAST_PID
win=$(e2e_find_window "Testing") || e2e_fail "no window"
size=$(e2e_window_size "$win")
[ "$size" = "640x480" ] || e2e_fail "bare player window is $size, not 640x480"
sleep 0.5
import -window "$win" "$WORK/bare.png" || e2e_fail "window grab"
for xy in "5 5" "320 240" "630 470"; do
	set -- $xy
	px=$(e2e_pixel "$WORK/bare.png" "$1" "$2")
	[ "$px" = "0,0,0" ] || e2e_fail "pixel $1,$2 is $px, not black"
done
kill "$player"

# --show-fps puts the frame rate in the caption, as the document's flag does.
e2e_spawn "$PLAYER" --show-fps --driver=burnings
fps=$LAST_PID
win=$(e2e_find_window "FPS:[0-9]") || e2e_fail "no window with the frame rate in its caption"
xdotool getwindowname "$win" | grep -Eq "^ - FPS:[0-9]+$" || e2e_fail "caption is '$(xdotool getwindowname "$win")'"
kill "$fps"

"$PLAYER" "$WORK/does-not-exist.vxl" 2>"$WORK/err.txt"
rc=$?
[ $rc -eq 1 ] || e2e_fail "missing file exited $rc, not 1"
grep -q "does-not-exist.vxl" "$WORK/err.txt" || e2e_fail "no message naming the file"
"$PLAYER" --frames=nope 2>/dev/null
[ $? -eq 2 ] || e2e_fail "bad option accepted"
"$PLAYER" --help | grep -q -- "--fixed-step" || e2e_fail "--help does not list the options"
"$PLAYER" --version | grep -Eq "^prismora-player [0-9]+\.[0-9]+\.[0-9]+$" || e2e_fail "player --version"
[ "$("$PLAYER" --version)" = "$("$PUBLISH" --version | sed 's/publish/player/')" ] || e2e_fail "the tools' versions differ"
# Values as separate arguments: the frame count ends the run, the trace has one line per frame.
"$PLAYER" --driver null --frames 4 --fixed-step 16 --trace "$WORK/trace.txt" || e2e_fail "--opt V run failed"
[ "$(e2e_frame_count "$WORK/trace.txt")" -eq 4 ] || e2e_fail "--frames 4 drew $(e2e_frame_count "$WORK/trace.txt") frames"
"$PLAYER" --frames 2>/dev/null
[ $? -eq 2 ] || e2e_fail "--frames without a value accepted"
echo "PASS"
