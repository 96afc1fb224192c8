#!/usr/bin/env bash
# --trace tells an author what fired: a click on the demo's door shows the click trigger and the three
# actions it ran, each with its target and "result done", in the frame the click was taken; the same click
# on a copy of the demo whose overlay action names a node that does not exist shows that action's
# "result target not found" while the other two still run. The first line holds the first frame's time,
# and every frame is still traced exactly once.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
SOURCE="$(cd "$(dirname "$0")/../../examples/demo" && pwd)"
DEMO="$BUILD/demo.vxl"
[ -s "$DEMO" ] || e2e_fail "no demo document at $DEMO (the build's demo target makes it)"

# The copy: the door's SetOverlayText aims at node 999 instead of the hint overlay (id 21).
mkdir "$WORK/broken"
for f in "$SOURCE"/*; do ln -s "$f" "$WORK/broken/"; done
rm "$WORK/broken/demo.json"
perl -0pe 's/("Change which Overlay \(id\)": )21(,\s*"Text": "The portal)/${1}999$2/' "$SOURCE/demo.json" \
	>"$WORK/broken/demo.json"
grep -q '"Change which Overlay (id)": 999' "$WORK/broken/demo.json" || e2e_fail "the door's overlay action was not found"
"$BUILD/prismora-scene" compile "$WORK/broken/demo.json" -o "$WORK/broken.vxl" >"$WORK/compile.txt" 2>&1 ||
	e2e_fail "compiling the copy: $(cat "$WORK/compile.txt")"

# A script's scene switch, variable and frame handler, headless: each has its line, before the frame line
# of the frame it belongs to.
printf '%s\n' 'pmbSwitchToScene("Nowhere");' 'pmbSetPrismoraVariable("greeting", "hi \"you\"");' \
	'function onFrame() {}' 'pmbRegisterOnFrameEvent("onFrame");' >"$WORK/script.js"
timeout 60 "$PLAYER" "$DEMO" --driver=null --frames=3 --fixed-step=16 -script:"$WORK/script.js" \
	--store="$WORK/store-script" --trace="$WORK/script.trace" 2>"$WORK/script.err" || e2e_fail "script run: $(cat "$WORK/script.err")"
for line in 'scene frame 1 time 0 change switch name "Nowhere" result no such scene' \
	'variable frame 1 time 0 name "greeting" old "0" new "hi \"you\""' \
	'script frame 1 time 0 handler frame function "onFrame" result done' \
	'script frame 3 time 32 handler frame function "onFrame" result done'; do
	grep -qxF "$line" "$WORK/script.trace" || e2e_fail "script run: no line '$line' in $(cat "$WORK/script.trace")"
done
[ "$(e2e_frame_count "$WORK/script.trace")" -eq 3 ] || e2e_fail "script run: $(e2e_frame_count "$WORK/script.trace") frames"
awk '/^script frame 2 / { seen = 1 } /^frame 1 / && seen { exit 1 }' "$WORK/script.trace" ||
	e2e_fail "frame 2's handler line came before frame 1's line"

e2e_start_display --wm

# Plays DOCUMENT, clicks the middle of the window (the door, seen from the start) and ends the game.
click_door() {
	local name=$1 document=$2 i
	TRACE="$WORK/$name.trace"
	# A frame count makes the player draw even while its window is not the active one (a busy window
	# manager may take a while); it is ended long before.
	e2e_spawn "$PLAYER" "$document" --frames=1000000 --store="$WORK/store-$name" --trace="$TRACE"
	local game=$LAST_PID win
	win=$(e2e_find_window "Prismora Demo") || e2e_fail "$name: no window"
	xdotool windowfocus --sync "$win" 2>/dev/null
	for i in $(seq 600); do [ "$(e2e_frame_count "$TRACE")" -ge 30 ] && break; sleep 0.1; done
	[ "$(e2e_frame_count "$TRACE")" -ge 30 ] || e2e_fail "$name: the game drew $(e2e_frame_count "$TRACE") frames in 60 s"
	# A loaded machine may lose a click that comes before the window takes input: click until one is seen.
	local attempt
	for attempt in $(seq 20); do
		xdotool mousemove --window "$win" 320 240 click 1
		for i in $(seq 30); do grep -q '^trigger .* behavior OnClick node "Door" ' "$TRACE" && break 2; sleep 0.1; done
	done
	grep -q '^trigger .* behavior OnClick ' "$TRACE" || e2e_fail "$name: no click trigger saw a click"
	# Some frames after the click, so its lines are followed by frame lines.
	local clicked
	clicked=$(e2e_frame_count "$TRACE")
	for i in $(seq 600); do [ "$(e2e_frame_count "$TRACE")" -ge $((clicked + 10)) ] && break; sleep 0.1; done
	xdotool key --window "$win" Escape
	kill "$game" 2>/dev/null
	e2e_wait_exit "$game" 10 || e2e_fail "$name: the game did not end"
}

# The lines of the door's trigger and of the actions after it, up to the next line that is not an action.
door_lines() {
	awk '/^trigger .* behavior OnClick node "Door" id 11 / { on = 1; print; next }
		on && /^action / { print; next }
		on { exit }' "$1"
}

check_trace() {
	local name=$1 overlay_result=$2 lines frame
	lines=$(door_lines "$TRACE")
	echo "$name: the click on the door:"
	echo "$lines"
	[ "$(wc -l <<<"$lines")" -eq 4 ] || e2e_fail "$name: not a trigger and three actions"
	head -n 1 <<<"$lines" | grep -q ' cause "click at 320,240" outcome fired$' ||
		e2e_fail "$name: the trigger line: $(head -n 1 <<<"$lines")"
	frame=$(head -n 1 <<<"$lines" | awk '{ print $3 }')
	local expected=(
		"action frame $frame time [0-9]* depth 0 type ChangeSceneNodePosition target node 11 \"Door\" result done"
		"action frame $frame time [0-9]* depth 0 type PlaySound target sound \"door.wav\" result done"
		"action frame $frame time [0-9]* depth 0 type SetOverlayText target $overlay_result"
	)
	local i
	for i in 0 1 2; do
		sed -n "$((i + 2))p" <<<"$lines" | grep -qx "${expected[$i]}" ||
			e2e_fail "$name: action $((i + 1)) is '$(sed -n "$((i + 2))p" <<<"$lines")', not '${expected[$i]}'"
	done
	# The click's lines come before the line of the frame that took it.
	grep -A 1000000 '^trigger .* behavior OnClick node "Door"' "$TRACE" | grep -m 1 '^frame ' |
		grep -q "^frame $frame " || e2e_fail "$name: the next frame line after the click is not frame $frame"
	# The header first, then frames 1, 2, 3 ... each once.
	head -n 1 "$TRACE" | grep -Eq '^trace version 1 first-frame-ms [0-9]+\.[0-9]{2} player-ms [0-9]+\.[0-9]{2}$' ||
		e2e_fail "$name: the first line is '$(head -n 1 "$TRACE")'"
	e2e_frames "$TRACE" | awk '$2 != NR { print "frame line " NR " is frame " $2; bad = 1 } END { exit bad }' ||
		e2e_fail "$name: frames missing or repeated"
	grep -q '^scene frame 1 time [0-9]* change start name "Level" result done$' "$TRACE" ||
		e2e_fail "$name: no line for the start scene"
}

click_door demo "$DEMO"
check_trace demo 'node 21 "Hint" result done'
click_door broken "$WORK/broken.vxl"
check_trace broken 'node 999 result target not found'
echo "PASS"
