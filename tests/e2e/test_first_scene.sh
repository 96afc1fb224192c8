#!/usr/bin/env bash
# The first-scene tutorial's scene works as docs/first-scene.md says: check finds nothing in it (and the
# misnamed overlay of its example), it compiles (its cube imported from
# the OBJ beside it), the cube is drawn, a click on the counter changes its text, and Q quits with exit code 0.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
SOURCE="$(cd "$(dirname "$0")/../../examples/first-scene" && pwd)"
"$BUILD/prismora-scene" check "$SOURCE/first.json" >"$WORK/check.txt" 2>"$WORK/err.txt" \
	|| e2e_fail "check: $(cat "$WORK/check.txt" "$WORK/err.txt")"
[ ! -s "$WORK/check.txt" ] || e2e_fail "check finds things in the tutorial's scene: $(cat "$WORK/check.txt")"
# The tutorial's example of what check finds: the counter's action naming an overlay that is not there.
sed 's/"Change which Overlay (id)": 7/"Change which Overlay": "Countr"/' "$SOURCE/first.json" >"$WORK/typo.json"
cp "$SOURCE/cube.obj" "$WORK/"
"$BUILD/prismora-scene" check "$WORK/typo.json" >"$WORK/check.txt" 2>/dev/null && e2e_fail "check passes the misnamed overlay"
grep -qF 'error: /scenes/0/nodes/3/behaviors/0/Action/1/Change which Overlay (node "Counter", id 7): "Countr" is the name of nothing' \
	"$WORK/check.txt" || e2e_fail "check of the misnamed overlay: $(cat "$WORK/check.txt")"
"$BUILD/prismora-scene" compile "$SOURCE/first.json" -o "$WORK/first.vxl" 2>"$WORK/err.txt" \
	|| e2e_fail "compile: $(cat "$WORK/err.txt")"
[ ! -s "$WORK/err.txt" ] || e2e_fail "compile warns of the tutorial's scene: $(cat "$WORK/err.txt")"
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
