#!/usr/bin/env bash
# Overlays and mouse buttons in a real window, seen in the window itself: hovering an overlay with a hover
# colour changes its background and moving away changes it back; the right button pressed and the left
# button released fire key triggers bound to them (key codes 2 and 1); a click beside an overlay leaves it,
# a click on it fires its click trigger, which hides it.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$BUILD/prismora-e2e-fixture" overlay-input "$WORK/input.vxel" || e2e_fail "make fixture"

BACKGROUND=51,102,153 GREEN=0,192,0 BLUE=0,0,192 YELLOW=192,192,0 RED=255,0,0 WHITE=255,255,255
# Centres of the overlays in the 640 x 480 window, and a point on none of them (nor on the console).
declare -A AT=([click]="120 80" [hover]="120 240" [right]="320 240" [left]="440 240" [away]="600 450")

e2e_spawn "$PLAYER" "$WORK/input.vxel" -debug --driver=burnings
pid=$LAST_PID
win=$(e2e_find_window "Overlay Input Fixture") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool mousemove --window "$win" ${AT[away]}
sleep 0.5

# look NAME click hover right left: the window as it is now, each overlay's centre in its colour.
look() {
	local name="$1" overlay want got
	shift
	import -window "$win" "$WORK/$name.png" || e2e_fail "screenshot $name"
	for overlay in click hover right left; do
		want="$1"
		shift
		got=$(e2e_pixel "$WORK/$name.png" ${AT[$overlay]})
		[ "$got" = "$want" ] || e2e_fail "$name: the $overlay overlay is $got, not $want"
	done
	echo "$name: as expected"
}
look start $GREEN $BLUE $RED $WHITE
xdotool mousemove --window "$win" ${AT[hover]}
sleep 0.5
look hovered $GREEN $YELLOW $RED $WHITE
xdotool mousemove --window "$win" ${AT[away]}
sleep 0.5
look left-alone $GREEN $BLUE $RED $WHITE
xdotool click 3
sleep 0.5
look right-button $GREEN $BLUE $BACKGROUND $WHITE
xdotool click 1
sleep 0.5
look left-button $GREEN $BLUE $BACKGROUND $BACKGROUND
xdotool mousemove --window "$win" ${AT[click]} click 1
sleep 0.5
xdotool mousemove --window "$win" ${AT[away]}
sleep 0.3
look clicked $BACKGROUND $BLUE $BACKGROUND $BACKGROUND
xdotool key Escape
e2e_wait_exit "$pid" 60 || e2e_fail "the player did not end on ESCAPE"
wait "$pid" || e2e_fail "the player failed"
echo "PASS"
