#!/usr/bin/env bash
# With "-debug" ESCAPE ends the player; without it ESCAPE does nothing.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm
"$MAKE_DOC" "$WORK/doc.vxl" --empty --title "Escape Test" || e2e_fail "make document"

e2e_spawn "$PLAYER" "$WORK/doc.vxl"
plain=$LAST_PID
win=$(e2e_find_window "Escape Test") || e2e_fail "no window without -debug"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" Escape
xdotool key Escape
e2e_wait_exit "$plain" 2 && e2e_fail "ESCAPE closed the player without -debug"
kill "$plain"

e2e_spawn "$PLAYER" "$WORK/doc.vxl" -debug
debug=$LAST_PID
win=$(e2e_find_window "Escape Test - Testing. Press ESCAPE to close") || e2e_fail "no debug caption"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key Escape
e2e_wait_exit "$debug" 60 || e2e_fail "ESCAPE did not close the player with -debug"
wait "$debug"
rc=$?
[ $rc -eq 0 ] || e2e_fail "player exited $rc after ESCAPE"
echo "PASS"
