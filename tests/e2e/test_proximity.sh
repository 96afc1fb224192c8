#!/usr/bin/env bash
# A proximity trigger in a real window: the first-person camera walks (W held) towards a box whose trigger
# hides a marker when the camera comes nearer than 30 units. A short walk that stays outside leaves the
# marker; walking on into range hides it. Where the camera was comes from the player's trace.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" proximity "$WORK/proximity.vxel" || e2e_fail "make fixture"

BACKGROUND=51,102,153 GREEN=0,255,0
# Fixed steps: a step walks the same way however late the frame comes, so a loaded machine that draws
# slowly does not carry the camera further between two looks at the trace.
e2e_spawn "$PLAYER" "$WORK/proximity.vxel" -debug --driver=burnings --fixed-step=16 --trace="$WORK/trace.txt"
pid=$LAST_PID
win=$(e2e_find_window "Proximity Fixture") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
for _ in $(seq 600); do [ -s "$WORK/trace.txt" ] && break; sleep 0.1; done
sleep 0.5

# trace: frame N time T position X Y Z target X Y Z; the box is at the origin, the camera walks along +Z.
distance() {
	e2e_last_frame "$WORK/trace.txt" | awk '{ d = sqrt($6 * $6 + $7 * $7 + $8 * $8); printf "%.2f\n", d }'
}
# Waits until the player has drawn a few frames more than when called, so a screenshot shows the scene as
# it is now and not a frame drawn before the last step (a loaded machine draws slowly).
frames_on() {
	local from now
	from=$(e2e_last_frame "$WORK/trace.txt" | awk '{ print $2 }')
	for _ in $(seq 300); do
		now=$(e2e_last_frame "$WORK/trace.txt" | awk '{ print $2 }')
		[ "$now" -ge $((from + 3)) ] && return 0
		sleep 0.1
	done
	e2e_fail "the player stopped drawing frames (frame $now)"
}
marker() {
	frames_on
	import -window "$win" "$WORK/$1.png" || e2e_fail "screenshot $1"
	e2e_pixel "$WORK/$1.png" 40 40
}
[ "$(marker start)" = "$GREEN" ] || e2e_fail "the marker is not shown at the start"
[ "$(distance)" = "100.00" ] || e2e_fail "the camera does not start 100 units away: $(distance)"

# A short walk, W held until the trace shows the camera has moved (0.8 units a step): still far outside
# the radius once the release is seen.
xdotool keydown w
for _ in $(seq 600); do
	awk -v d="$(distance)" 'BEGIN { exit !(d < 95) }' && break
	sleep 0.05
done
xdotool keyup w
frames_on
outside=$(distance)
echo "after a short walk: $outside units away"
awk -v d="$outside" 'BEGIN { exit !(d < 100 && d > 30) }' || e2e_fail "the short walk ended $outside units away"
[ "$(marker outside)" = "$GREEN" ] || e2e_fail "the marker was hidden $outside units away"

# On into range: W is held until the trace shows the camera 25 units away or nearer.
xdotool keydown w
for _ in $(seq 600); do
	awk -v d="$(distance)" 'BEGIN { exit !(d <= 25) }' && break
	sleep 0.1
done
xdotool keyup w
frames_on
inside=$(distance)
echo "after walking on: $inside units away"
awk -v d="$inside" 'BEGIN { exit !(d < 30) }' || e2e_fail "the camera did not come into range ($inside units)"
[ "$(marker inside)" = "$BACKGROUND" ] || e2e_fail "the marker is still shown $inside units away"
xdotool key Escape
e2e_wait_exit "$pid" 60 || e2e_fail "the player did not end on ESCAPE"
wait "$pid" || e2e_fail "the player failed"
echo "PASS"
