#!/usr/bin/env bash
# Key-fired scene actions in a published game, seen at the window centre: M moves the red cube out of
# view and ReloadScene (R) puts it back; SwitchToScene (S) shows the second scene's green; an If whose
# condition fails leaves its list alone while its complement runs (E to magenta "Else"), and after T sets
# the flag the other way round (white "Then"); QuitApplication (Q) ends the game with exit code 0.
# Reload needs a published game, so every run plays one.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" scene-actions "$WORK/actions.vxel" || e2e_fail "make fixture"
"$PUBLISH" "$WORK/actions.vxel" -o "$WORK/game" --width 640 --height 480 || e2e_fail "publish"

RED=255,0,0 BACKGROUND=51,102,153 GREEN=0,255,0 WHITE=255,255,255 MAGENTA=255,0,255
start() {
	e2e_spawn "$WORK/game" -debug
	game=$LAST_PID
	win=$(e2e_find_window "Scene Actions Fixture") || e2e_fail "no window"
	xdotool windowfocus --sync "$win" 2>/dev/null
	sleep 1
}
# Presses the keys, then expects the window centre in the colour.
press() {
	local name="$1" colour="$2" got
	shift 2
	for key in "$@"; do xdotool key "$key"; sleep 0.3; done
	sleep 0.3
	import -window "$win" "$WORK/$name.png" || e2e_fail "screenshot $name"
	got=$(e2e_pixel "$WORK/$name.png" 320 240)
	echo "$name: centre $got"
	[ "$got" = "$colour" ] || e2e_fail "$name: centre is $got, not $colour"
}
# Ends the game with KEY and expects exit code 0.
finish() {
	kill -0 "$game" 2>/dev/null || e2e_fail "the game ended before $1"
	xdotool key "$1"
	e2e_wait_exit "$game" 60 || e2e_fail "the game did not end on $1"
	wait "$game" || e2e_fail "the game ended on $1 with exit code $?"
}

start
press start $RED
press moved $BACKGROUND m
press reloaded $RED r
press switched $GREEN s
finish Escape

start
press else $MAGENTA e
finish Escape

start
press then $WHITE t e
finish q
echo "PASS"
