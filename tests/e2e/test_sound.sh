#!/usr/bin/env bash
# Sound one can hear, measured in what OpenAL's wave backend writes: embedded sounds play when the
# document is opened from another folder, 3D sounds fade with distance, 2D sounds do not, an embedded
# Ogg sound plays through a node and through a PlaySound action, and removing the node silences it.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
FIXTURE="$BUILD/prismora-e2e-fixture"
command -v sox >/dev/null || e2e_fail "sox is not installed"

# A 440 Hz tone at half scale, written by sox in the format the name asks for.
sox -n -r 44100 -c 1 -b 16 "$WORK/tone.wav" synth 1 sine 440 vol 0.5 || e2e_fail "sox wav"
sox -n -r 44100 -c 1 "$WORK/tone.ogg" synth 1 sine 440 vol 0.5 || e2e_fail "sox ogg"

# Plays a document for 120 frames (about two seconds at the player's pace) into OUT.wav, from the
# current folder, with the player options after the document, through OpenAL's wave backend; the device closes when the player ends, which
# completes the file.
hear() {
	local out="$1" doc="$2"
	printf '[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n[wave]\nfile=%s\n' "$out" >"$WORK/wave.conf"
	ALSOFT_CONF="$WORK/wave.conf" "$PLAYER" "$doc" --driver=null --frames=120 "${@:3}" >"$WORK/hear.log" 2>&1 ||
		e2e_fail "player $doc: $(cat "$WORK/hear.log")"
	[ -s "$out" ] || e2e_fail "no wave file for $doc: $(cat "$WORK/hear.log")"
}

# RMS of a stretch of a wave file (start and length in seconds), in 16-bit units.
rms() {
	sox "$1" -n trim "$2" "$3" stat 2>&1 | awk '/^RMS +amplitude/ { printf "%d\n", $3 * 32768 }'
}

# RMS of a stretch counted from where the sound starts (the file begins with silence until the first frame).
rms_from_sound() {
	sox "$1" -n silence 1 0.001 1% trim "$2" "$3" stat 2>&1 | awk '/^RMS +amplitude/ { printf "%d\n", $3 * 32768 }'
}

# Asserts "A OP B" on whole numbers with a message.
expect() {
	awk -v a="$1" -v b="$3" -v op="$2" 'BEGIN { exit !((op == ">") ? a > b : (op == "<") ? a < b : 0) }' ||
		e2e_fail "$4 ($1 $2 $3 expected)"
}

# A tone at half scale has an RMS of about 11585; silence is near 0.
LOUD=5000
QUIET=50

# Embedded sounds by their stored name, opened by an absolute path and by "../" from another folder.
mkdir -p "$WORK/some/dir" "$WORK/other"
"$FIXTURE" sound "$WORK/some/dir/scene.vxel" "$WORK/tone.wav" sounds/tone.wav 2d -30 || e2e_fail "fixture 2d"
cp "$WORK/some/dir/scene.vxel" "$WORK/scene.vxel"
(cd "$WORK/some/dir" && hear "$WORK/own.wav" scene.vxel)
(cd "$WORK/other" && hear "$WORK/absolute.wav" "$WORK/some/dir/scene.vxel")
(cd "$WORK/other" && hear "$WORK/parent.wav" ../scene.vxel)
for f in own absolute parent; do
	level=$(rms "$WORK/$f.wav" 0.3 1)
	echo "$f: RMS $level"
	expect "$level" ">" $LOUD "$f: the embedded sound is not heard"
done

# A looping 3D sound at its minimum distance (camera 5 away, minimum 10) and beyond its maximum (200
# away, maximum 50): inverse distance clamped at the maximum leaves 10/50 of the level.
"$FIXTURE" sound "$WORK/near.vxel" "$WORK/tone.wav" tone.wav 3d -5 || e2e_fail "fixture near"
"$FIXTURE" sound "$WORK/far.vxel" "$WORK/tone.wav" tone.wav 3d -200 || e2e_fail "fixture far"
hear "$WORK/near.wav" "$WORK/near.vxel"
hear "$WORK/far.wav" "$WORK/far.vxel"
near=$(rms "$WORK/near.wav" 0.3 1)
far=$(rms "$WORK/far.wav" 0.3 1)
echo "3D: near RMS $near, far RMS $far"
expect "$near" ">" $LOUD "the 3D sound is not loud at its minimum distance"
expect "$far" ">" $QUIET "the 3D sound beyond its maximum distance is silent"
# 10/50 of the level, give or take a few percent.
expect "$((far * 100))" ">" "$((near * 17))" "the 3D sound beyond its maximum distance is too quiet"
expect "$((far * 100))" "<" "$((near * 23))" "the 3D sound beyond its maximum distance is too loud"
# A first frame that takes long (its frame handler busy for half a second, as a loaded machine can make
# any frame) is heard from the camera from the sound's first sample, not from where the listener was
# before the first frame: the first 0.4 s after the sound starts are at 10/50 too.
cat >"$WORK/slow-first-frame.js" <<'JS'
var first = true;
function onFrame() { if (first) { first = false; var end = Date.now() + 500; while (Date.now() < end) {} } }
pmbRegisterOnFrameEvent("onFrame");
JS
hear "$WORK/slow.wav" "$WORK/far.vxel" -script:"$WORK/slow-first-frame.js"
slow=$(rms_from_sound "$WORK/slow.wav" 0 0.4)
echo "3D, slow first frame: RMS $slow from the start"
expect "$((slow * 100))" ">" "$((near * 17))" "the 3D sound is too quiet in a slow first frame"
expect "$((slow * 100))" "<" "$((near * 23))" "the 3D sound is heard from the wrong place in a slow first frame"

# A 2D node sounds the same with the camera near and far away.
"$FIXTURE" sound "$WORK/2d-far.vxel" "$WORK/tone.wav" tone.wav 2d -200 || e2e_fail "fixture 2d far"
hear "$WORK/2d-far.wav" "$WORK/2d-far.vxel"
near2d=$(rms "$WORK/own.wav" 0.3 1)
far2d=$(rms "$WORK/2d-far.wav" 0.3 1)
echo "2D: camera at 30 RMS $near2d, at 200 RMS $far2d"
expect "$((far2d * 100))" ">" "$((near2d * 95))" "the 2D sound got quieter with the camera away"
expect "$((far2d * 100))" "<" "$((near2d * 105))" "the 2D sound got louder with the camera away"

# An embedded Ogg sound by its stored name, through a node and through a PlaySound action (the
# action plays it once: one second of tone).
"$FIXTURE" sound "$WORK/some/dir/ogg-node.vxel" "$WORK/tone.ogg" music/tone.ogg 2d -30 || e2e_fail "fixture ogg node"
"$FIXTURE" sound "$WORK/some/dir/ogg-action.vxel" "$WORK/tone.ogg" music/tone.ogg action -30 || e2e_fail "fixture ogg action"
(cd "$WORK/other" && hear "$WORK/ogg-node.wav" "$WORK/some/dir/ogg-node.vxel")
(cd "$WORK/other" && hear "$WORK/ogg-action.wav" "$WORK/some/dir/ogg-action.vxel")
node=$(rms "$WORK/ogg-node.wav" 0.3 1)
action=$(rms "$WORK/ogg-action.wav" 0.3 0.5)
echo "Ogg: node RMS $node, action RMS $action"
expect "$node" ">" $LOUD "the embedded Ogg sound is not heard through its node"
expect "$action" ">" $LOUD "the embedded Ogg sound is not heard through PlaySound"

# A looping node deleted by an action 1000 ms after the start: heard before, silent after.
"$FIXTURE" sound "$WORK/delete.vxel" "$WORK/tone.wav" tone.wav delete -30 || e2e_fail "fixture delete"
hear "$WORK/delete.wav" "$WORK/delete.vxel"
before=$(rms "$WORK/delete.wav" 0.3 0.5)
after=$(rms "$WORK/delete.wav" 1.5 0.4)
echo "delete: before RMS $before, after RMS $after"
expect "$before" ">" $LOUD "the node's sound is not heard before its deletion"
expect "$after" "<" $QUIET "the node's sound goes on after its deletion"
# Walking with the first-person keys from 200 away to inside the minimum distance, in a real window:
# the listener follows the camera, so a 3D node rises from a fifth to full level, and a 2D node keeps
# its level all the way.
# OpenAL's wave backend mixes as many samples as real time asks for, with the state at the time it mixes
# them: a backend held off the processor catches up later, with the listener where it is then. So the
# keys wait for what the file shows: a second of samples written after the sound has started, and again
# after the camera has stopped.
e2e_start_display --wm
# Waits until the wave file has SECONDS more of samples than it has now (up to 60 s).
wave_grows() {
	local out="$1" seconds="$2" rate size target i
	rate=$(od -An -tu4 -j28 -N4 "$out" 2>/dev/null | tr -d ' ')
	[ -n "$rate" ] && [ "$rate" -gt 0 ] || e2e_fail "no wave header in $out"
	size=$(stat -c %s "$out")
	target=$(awk -v s="$size" -v r="$rate" -v t="$seconds" 'BEGIN { printf "%d", s + r * t }')
	for i in $(seq 600); do
		[ "$(stat -c %s "$out")" -ge "$target" ] && return 0
		sleep 0.1
	done
	e2e_fail "the wave file did not grow by $seconds s in 60 s"
}
# The frame number of the last trace line.
last_frame() {
	e2e_last_frame "$WORK/trace.txt" 2>/dev/null | awk '{print $2}'
}
walk() {
	local out="$1" doc="$2" pid win i z="" frame
	printf '[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n[wave]\nfile=%s\n' "$out" >"$WORK/wave.conf"
	rm -f "$WORK/trace.txt" "$out"
	e2e_spawn env ALSOFT_CONF="$WORK/wave.conf" "$PLAYER" "$doc" -debug --fixed-step=16 --trace="$WORK/trace.txt"
	pid=$LAST_PID
	win=$(e2e_find_window "Sound Fixture") || e2e_fail "no window for $doc"
	xdotool windowfocus --sync "$win" 2>/dev/null
	# The sound starts in the first frame.
	for i in $(seq 600); do
		[ -n "$(last_frame)" ] && break
		sleep 0.1
	done
	[ -n "$(last_frame)" ] || e2e_fail "no frame drawn for $doc"
	wave_grows "$out" 1
	xdotool keydown w
	# trace: frame N time T position X Y Z target X Y Z
	for i in $(seq 600); do
		z=$(e2e_last_frame "$WORK/trace.txt" | awk '{print $8}')
		awk -v z="$z" 'BEGIN { exit !(z > -10) }' && break
		sleep 0.05
	done
	xdotool keyup w
	# Two frames more, so the release has been seen and the camera stands still.
	frame=$(last_frame)
	for i in $(seq 600); do
		[ "$(last_frame)" -ge $((frame + 2)) ] && break
		sleep 0.05
	done
	wave_grows "$out" 1
	z=$(e2e_last_frame "$WORK/trace.txt" | awk '{print $8}')
	xdotool key Escape
	e2e_wait_exit "$pid" 60 || e2e_fail "player did not end on ESCAPE"
	awk -v z="$z" 'BEGIN { exit !(z > -10 && z < 10) }' || e2e_fail "the camera ended at z $z, not within 10 of the sound"
	[ -s "$out" ] || e2e_fail "no wave file for $doc"
}
# The level before the walk (from 0.1 s after the sound starts), and the level after it (the last second is after the key was released).
walked() {
	local length
	length=$(soxi -D "$1")
	echo "$(rms_from_sound "$1" 0.1 0.5) $(rms "$1" "$(awk -v l="$length" 'BEGIN { print l - 0.8 }')" 0.5)"
}
"$FIXTURE" sound "$WORK/walk3d.vxel" "$WORK/tone.wav" tone.wav 3d -200 walk || e2e_fail "fixture walk 3d"
"$FIXTURE" sound "$WORK/walk2d.vxel" "$WORK/tone.wav" tone.wav 2d -200 walk || e2e_fail "fixture walk 2d"
walk "$WORK/walk3d.wav" "$WORK/walk3d.vxel"
read -r start end <<<"$(walked "$WORK/walk3d.wav")"
echo "3D walk: RMS $start at 200 away, $end within the minimum distance"
expect "$start" ">" "$((near * 17 / 100))" "the 3D sound is too quiet before the walk"
expect "$start" "<" "$((near * 23 / 100))" "the 3D sound is too loud before the walk"
expect "$end" ">" "$((near * 95 / 100))" "the 3D sound did not reach full level when the camera walked to it"
walk "$WORK/walk2d.wav" "$WORK/walk2d.vxel"
read -r start end <<<"$(walked "$WORK/walk2d.wav")"
echo "2D walk: RMS $start at 200 away, $end at the sound"
expect "$((end * 100))" ">" "$((start * 95))" "the 2D sound got quieter as the camera walked"
expect "$((end * 100))" "<" "$((start * 105))" "the 2D sound got louder as the camera walked"
echo "PASS"
