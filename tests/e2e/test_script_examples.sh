#!/usr/bin/env bash
# The examples of docs/scripting.md run as they stand: each block after an "<!-- example: NAME -->" line is
# played with -script: on a scene holding "Crate", and does what its comment says: "// prints: TEXT" puts
# TEXT in the log (the key example once M is pressed), "// shows: red at X,Y" draws red there.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
TOP=$(cd "$(dirname "$0")/../.." && pwd)
cd "$WORK" || e2e_fail "no work folder"

cat >scene.json <<'JSON'
{"settings": {"title": "Script examples"}, "scenes": [{"name": "Main", "background": "#FF000000",
 "defaultCamera": {"position": [0, 3, -10], "target": [0, 0, 0]},
 "nodes": [
  {"type": "flgh", "name": "Sun", "position": [5, 10, -10]},
  {"type": "fmsh", "id": 10, "name": "Crate", "position": [0, 1, 0], "properties": {"OwnMesh": {"box": [2, 2, 2], "color": "#FFC03020"}}}
 ]}]}
JSON
"$BUILD/prismora-scene" compile scene.json -o scene.vxl || e2e_fail "the examples' scene does not compile"

# Each example into NAME.js.
awk '/^<!-- example: [a-z]+ -->$/ { name = $3; next }
	name != "" && /^```js$/ { file = name ".js"; printf "" > file; next }
	file != "" && /^```$/ { close(file); file = ""; name = ""; next }
	file != "" { print >> file }' "$TOP/docs/scripting.md"
for name in move key draw variable; do
	[ -s "$name.js" ] || e2e_fail "docs/scripting.md has no example \"$name\""
done

e2e_start_display --wm
for js in *.js; do
	name=${js%.js}
	expected=$(sed -n 's|.*// prints: \(.*\)$|\1|p' "$js")
	shows=$(sed -n 's|.*// shows: red at \([0-9]*\),\([0-9]*\)$|\1 \2|p' "$js")
	[ -n "$expected$shows" ] || e2e_fail "example $name says nothing it does"
	e2e_spawn "$PLAYER" scene.vxl -script:"$js" --log="$name.log" --store="$WORK/store"
	pid=$LAST_PID
	win=$(e2e_find_window "Script examples") || e2e_fail "$name: no window"
	xdotool windowfocus --sync "$win" 2>/dev/null
	done_=0
	for _ in $(seq 40); do
		sleep 0.25
		[ "$name" = key ] && xdotool key --window "$win" m
		if [ -n "$expected" ] && grep -qxF "$expected" "$name.log" 2>/dev/null; then done_=1; break; fi
		if [ -n "$shows" ]; then
			import -window "$win" "$name.png" 2>/dev/null || continue
			[ "$(e2e_pixel "$name.png" $shows)" = "255,0,0" ] && { done_=1; break; }
		fi
	done
	kill "$pid" 2>/dev/null
	wait "$pid" 2>/dev/null
	[ "$done_" -eq 1 ] || e2e_fail "example $name: ${expected:-no red at $shows}; log: $(tail -5 "$name.log")"
	! grep -q "script:[0-9]*:\|$js:[0-9]*:" "$name.log" || e2e_fail "example $name has script errors: $(grep ':[0-9]*:' "$name.log")"
done
echo "PASS"
