#!/usr/bin/env bash
# The first-scene tutorial's scene works as docs/first-scene.md says: it compiles (its cube imported from
# the OBJ beside it), the cube is drawn, a click on the counter changes its text, and Q quits with exit code 0.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
SOURCE="$(cd "$(dirname "$0")/../../examples/first-scene" && pwd)"
"$BUILD/prismora-scene" compile "$SOURCE/first.json" -o "$WORK/first.vxl" 2>"$WORK/err.txt" \
	|| e2e_fail "compile: $(cat "$WORK/err.txt")"
"$BUILD/prismora-scene" info "$WORK/first.vxl" >"$WORK/info.txt" || e2e_fail "info"
for line in 'fmsh "cube"' 'behavior 107 CVexelAnimatorOnClick' 'Change which Overlay="Counter"' 'action 14 CPMActionQuitApplication'; do
	grep -qF -- "$line" "$WORK/info.txt" || e2e_fail "info lacks '$line': $(cat "$WORK/info.txt")"
done

e2e_start_display --wm
e2e_spawn "$PLAYER" "$WORK/first.vxl" --store="$WORK/store"
pid=$LAST_PID
win=$(e2e_find_window "My first scene") || e2e_fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 1
import -window "$win" "$WORK/before.png" || e2e_fail "screenshot"
[ "$(e2e_pixel "$WORK/before.png" 320 250)" != "51,85,119" ] || e2e_fail "no cube in the middle"
convert "$WORK/before.png" -crop 200x40+10+10 +repage "$WORK/a.png"
changed=0
xdotool mousemove --window "$win" 100 30 click 1
for _ in $(seq 150); do
	sleep 0.2
	import -window "$win" "$WORK/after.png" || continue
	convert "$WORK/after.png" -crop 200x40+10+10 +repage "$WORK/b.png"
	changed=$(compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1 | awk '{print int($1)}')
	[ "$changed" -gt 10 ] && break
done
[ "$changed" -gt 10 ] || e2e_fail "a click on the counter did not change it"
xdotool key --window "$win" q
e2e_wait_exit "$pid" 60 || e2e_fail "Q did not quit"
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || e2e_fail "exit code $rc after Q"
echo "PASS"
