#!/usr/bin/env bash
# A walk through the demo game with real keys and clicks, as a player would take it:
#   the script's frame handler draws the crosshair and health bar, and its key handler shows the map on M;
#   a click on a crystal takes it and the score overlay changes; the score is kept in the store (a
#   temporary --store folder) and a second run shows it from the start;
#   walking into the closed door stops at it (collision), a click on it slides it open, and walking on
#   goes through the corridor into the arena, where the guard shoots at the player (the health bar
#   shrinks), and on into the portal, whose proximity trigger shows the closing scene (its own
#   background colour); Enter there starts the level again with the score kept;
#   Space jumps and gravity brings the camera down again; the on-screen joystick walks it forward;
#   600 frames on the null driver finish, and the machine's hum is heard at the start.
# Fixed steps make the camera's path the same whatever the machine's speed; walking waits for the trace.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
DEMO="$BUILD/demo.vxl"
for tool in sox sqlite3; do command -v $tool >/dev/null || e2e_fail "$tool is not installed (scripts/install-deps.sh)"; done
[ -s "$DEMO" ] || e2e_fail "no demo document at $DEMO (the build's demo target makes it)"
size=$(stat -c %s "$DEMO")
echo "demo document: $size bytes"
[ "$size" -lt 2000000 ] || e2e_fail "the demo document has grown to $size bytes"

timeout 60 "$PLAYER" "$DEMO" --driver=null --frames=600 --fixed-step=16 --store="$WORK/null-store" --log="$WORK/null.log" 2>"$WORK/null.err" ||
	e2e_fail "600 frames on the null driver: exit $?: $(cat "$WORK/null.err")"
[ ! -s "$WORK/null.err" ] || e2e_fail "the null-driver run complained: $(cat "$WORK/null.err")"
# A clean run logs the engine's greeting and the nine embedded textures it loads, nothing else.
! grep -vE "^(Irrlicht Engine version|Linux |Loaded texture: )" "$WORK/null.log" ||
	e2e_fail "the demo did not load or run cleanly (lines above)"
[ "$(grep -c "^Loaded texture: " "$WORK/null.log")" -eq 9 ] || e2e_fail "not all nine textures loaded"

# The machine in the hall hums (a looping 3D sound): OpenAL's wave backend records what the player plays
# in its first two seconds, where nothing else sounds.
printf '[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n[wave]\nfile=%s\n' "$WORK/hum.wav" >"$WORK/wave.conf"
ALSOFT_CONF="$WORK/wave.conf" timeout 60 "$PLAYER" "$DEMO" --driver=null --frames=120 --store="$WORK/null-store" >"$WORK/hear.log" 2>&1 ||
	e2e_fail "playing with the wave backend: $(cat "$WORK/hear.log")"
hum=$(sox "$WORK/hum.wav" -n trim 0.5 1 stat 2>&1 | awk '/^RMS +amplitude/ { printf "%d\n", $3 * 32768 }')
echo "the machine's hum at the start: RMS $hum"
[ "${hum:-0}" -gt 300 ] || e2e_fail "the machine's hum is not heard at the start (RMS ${hum:-none})"

e2e_start_display --wm
STORE="$WORK/store"
# The overlay "Score" is at (10,10)-(170,42), opaque, so its pixels depend on its text alone.
score_region() { convert "$1" -crop 160x32+10+10 +repage "$2"; }
differ() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{print int($1)}'; }

# Starts a run; waits for its window and its first frames.
start() {
	RUN=$1
	TRACE="$WORK/$RUN.trace"
	e2e_spawn "$PLAYER" "$DEMO" --fixed-step=16 --store="$STORE" --trace="$TRACE" --log="$WORK/$RUN.log"
	GAME=$LAST_PID
	WIN=$(e2e_find_window "Prismora Demo") || e2e_fail "$RUN: no window"
	xdotool windowfocus --sync "$WIN" 2>/dev/null
	wait_frames 30
}
# Waits until the trace has N more frames (up to 60 s).
wait_frames() {
	local target=$(($(e2e_frame_count "$TRACE") + $1)) i
	for i in $(seq 600); do
		[ "$(e2e_frame_count "$TRACE")" -ge "$target" ] && return 0
		sleep 0.1
	done
	e2e_fail "$RUN: the player stopped drawing"
}
shot() {
	import -window "$WIN" "$WORK/$RUN-$1.png" || e2e_fail "$RUN: screenshot $1"
	SHOT="$WORK/$RUN-$1.png"
}
expect_pixel() {
	local got
	got=$(e2e_pixel "$SHOT" "$1" "$2")
	[ "$got" = "$3" ] || e2e_fail "$RUN: $4: pixel ($1,$2) is $got, not $3"
}
# The camera position of the last frame: X Y Z.
position() { e2e_last_frame "$TRACE" | awk '{print $6, $7, $8}'; }
# Holds KEY until the last frame's camera position (x, y, z) meets the awk condition, up to 60 s.
hold_until() {
	local key=$1 condition=$2 i
	xdotool keydown "$key"
	for i in $(seq 600); do
		position | awk "{ x = \$1; y = \$2; z = \$3; exit !($condition) }" && break
		sleep 0.1
	done
	xdotool keyup "$key"
	position | awk "{ x = \$1; y = \$2; z = \$3; exit !($condition) }" ||
		e2e_fail "$RUN: holding $key never got the camera to $condition (it is at $(position))"
}
finish() {
	xdotool key Escape
	e2e_wait_exit "$GAME" 60 || e2e_fail "$RUN: the game did not end on ESCAPE"
	wait "$GAME" || e2e_fail "$RUN: the game ended with exit code $?"
	! grep -E "script:[0-9]+:" "$WORK/$RUN.log" || e2e_fail "$RUN: the script failed"
}

start first
shot start
# The frame handler's crosshair and full health bar.
expect_pixel 320 233 255,255,255 "crosshair"
expect_pixel 300 458 32,192,64 "health bar"
score_region "$SHOT" "$WORK/score-before.png"
xdotool key m
wait_frames 5
shot map
expect_pixel 555 321 10,42,58 "map panel (M)"

# The first crystal lies left of the way to the door; it tumbles, but its centre stays green.
# (Its darkest shading is about 17,65,37; the floor behind it is bluish grey.)
green() { awk -F, '{ exit !($2 > $1 + 30 && $2 > $3 + 10) }' <<<"$1"; }
green "$(e2e_pixel "$SHOT" 207 318)" || e2e_fail "no crystal at (207,318): $(e2e_pixel "$SHOT" 207 318)"
xdotool mousemove --window "$WIN" 207 318 click 1
wait_frames 20
shot crystal
score_region "$SHOT" "$WORK/score-after.png"
changed=$(differ "$WORK/score-before.png" "$WORK/score-after.png")
echo "score overlay: $changed pixels changed by the click"
[ "$changed" -gt 20 ] || e2e_fail "the score overlay did not change when the crystal was taken"
! green "$(e2e_pixel "$SHOT" 207 318)" || e2e_fail "the crystal is still there"

# Walking at the closed door: the camera stops in front of it (the door's face is at z = -1), standing
# on the floor where gravity brought it (it starts a unit above its eye height of 15).
xdotool keydown w
wait_frames 90
xdotool keyup w
wait_frames 5
read -r x y z <<<"$(position)"
echo "walked into the closed door: camera at $x $y $z"
awk -v z="$z" -v y="$y" 'BEGIN { exit !(z > -20 && z < -6 && y > 14.99 && y < 15.01) }' ||
	e2e_fail "the closed door did not stop the camera (at $x $y $z)"

# A click on the door slides it away; walking on goes through the doorway, the corridor and the arena to
# the portal, which switches to the closing scene and its camera (at 0, 12, -45).
xdotool mousemove --window "$WIN" 320 240 click 1
wait_frames 120
hold_until w "z > 100"
# In the arena the guard sees the player and shoots: the health bar (2 pixels a point, full to x = 420)
# gets shorter. Its shots come about once a second; it is given ten.
for i in $(seq 20); do
	wait_frames 30
	shot arena
	[ "$(e2e_pixel "$SHOT" 416 458)" = 64,16,16 ] && break
done
expect_pixel 416 458 64,16,16 "health bar after the guard's shots"
hold_until w "z == -45 && y == 12 && x == 0"
awk '$8 > 5 && $8 < 55 { corridor = 1 } $8 > 140 { arena = 1 } END { exit !(corridor && arena) }' <(e2e_frames "$TRACE") ||
	e2e_fail "the camera never went through the corridor and the arena"
# Gravity holds the camera on the floor (eye height 15) all the way; the closing scene's camera is exempt.
awk '!($7 == 12 && $8 == -45) && ($7 < 14.99 || $7 > 16.001) { print "frame " $2 " at height " $7; bad = 1 }
	END { exit bad }' <(e2e_frames "$TRACE") || e2e_fail "the camera left the floor"
wait_frames 10
shot exit
expect_pixel 600 120 75,30,120 "closing scene background"
# Enter plays again: the level is read afresh (the camera back at the start, the door closed) and the
# score stays.
xdotool key Return
wait_frames 30
read -r x y z <<<"$(position)"
[ "$z" = -85.0000 ] || e2e_fail "Enter did not start the level again (camera at $x $y $z)"
shot again
score_region "$SHOT" "$WORK/score-again.png"
[ "$(differ "$WORK/score-again.png" "$WORK/score-after.png")" -eq 0 ] || e2e_fail "playing again lost the score"
finish
stored=$(sqlite3 "$STORE/user-store.sqlite3" "SELECT value FROM store_values WHERE name = 'score'")
echo "stored score: $stored"
[ "$stored" = 10 ] || e2e_fail "the store holds score '$stored', not 10"

# The second run starts with the stored score, and its joystick walks the camera forward.
start second
shot start
score_region "$SHOT" "$WORK/score-second.png"
[ "$(differ "$WORK/score-second.png" "$WORK/score-after.png")" -eq 0 ] ||
	e2e_fail "the second run does not show the stored score"
# Space jumps (the collision response's impulse) and gravity brings the camera back to the floor.
jump_from=$(e2e_frame_count "$TRACE")
xdotool keydown space
wait_frames 5
xdotool keyup space
wait_frames 60
awk -v from="$jump_from" 'NR > from && $7 > top { top = $7 } END { print "jumped to height " top; exit !(top > 17) }' \
	<(e2e_frames "$TRACE") || e2e_fail "Space did not jump"
read -r x0 y0 z0 <<<"$(position)"
awk -v y="$y0" 'BEGIN { exit !(y > 14.99 && y < 15.01) }' || e2e_fail "the camera did not come down (height $y0)"
xdotool mousemove --window "$WIN" 75 405
xdotool mousedown 1
for _ in 1 2 3 4; do xdotool mousemove_relative 0 -10; sleep 0.05; done
wait_frames 30
xdotool mouseup 1
wait_frames 5
read -r x y z <<<"$(position)"
echo "joystick: camera from $x0 $y0 $z0 to $x $y $z"
awk -v z0="$z0" -v z="$z" -v x="$x" 'BEGIN { exit !(z - z0 > 10 && x == 0) }' ||
	e2e_fail "the joystick did not walk the camera forward"
finish
echo "PASS"
