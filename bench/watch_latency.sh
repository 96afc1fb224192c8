#!/usr/bin/env bash
# From a save of the demo's JSON to the new scene in the player's window, through `prismora-scene watch`:
# the goal is under 200 ms. Each run changes the first scene's background colour (saved as editors do,
# a new file renamed over the old one) and waits for the player's log to say it reloaded, which it
# writes just before drawing the first frame of the new document; a frame (16 ms at most) follows.
# Runs on its own Xvfb with a window manager, the player focused.
# Usage: bash bench/watch_latency.sh [BUILD_DIR] [RUNS]   (default build/, 10 runs after one warm-up)
# Prints each run (and the compile time watch reports), then the minimum, median and maximum; exit code 1
# when the median misses the goal or a save is not followed by a reload within 10 s.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-10}
goal=200
work=$(mktemp -d /tmp/prismora-bench.XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
printf '[general]\ndrivers=null\n' >"$work/alsoft.conf"
export ALSOFT_CONF="$work/alsoft.conf"
cp -r "$top/examples/demo" "$work/demo"
scene="$work/demo/demo.json"
first=$(grep -m1 -o '"background": "#[0-9A-F]*"' "$scene" | grep -o '#[0-9A-F]*') \
	|| { echo "no background colour in $scene" >&2; exit 1; }

"$build/prismora-scene" watch "$scene" -o "$work/demo.vxl" -- --store="$work/store" --log="$work/log" \
	>"$work/watch.out" 2>"$work/watch.err" &
pids+=($!)
watch=$!
for _ in $(seq 300); do grep -q "Reloaded\|Loading" "$work/log" 2>/dev/null; [ -s "$work/log" ] && break; sleep 0.1; done
win=$(xdotool search --sync --onlyvisible --name "" 2>/dev/null | tail -n 1)
[ -n "$win" ] && xdotool windowfocus "$win" 2>/dev/null
sleep 1
kill -0 "$watch" 2>/dev/null || { echo "watch ended: $(cat "$work/watch.err")" >&2; exit 1; }

times=()
for i in $(seq 0 "$runs"); do
	before=$(grep -c '^.*Reloaded' "$work/log")
	colour=$(printf '#FF%06X' $((0x101828 + i + 1)))
	[ "$i" -eq "$runs" ] && colour=$first
	sed "0,/\"background\": \"#[0-9A-F]*\"/s//\"background\": \"$colour\"/" "$scene" >"$scene.new"
	start=$(date +%s%N)
	mv "$scene.new" "$scene"
	reloaded=0
	for _ in $(seq 5000); do
		[ "$(grep -c '^.*Reloaded' "$work/log")" -gt "$before" ] && { reloaded=1; break; }
		sleep 0.002
	done
	end=$(date +%s%N)
	[ $reloaded -eq 1 ] || { echo "run $i: no reload after the save: $(tail -n 3 "$work/watch.err")" >&2; exit 1; }
	ms=$(( (end - start) / 1000000 ))
	compiled=$(grep -o 'compiled in [0-9]* ms' "$work/watch.err" | tail -n 1)
	if [ "$i" -eq 0 ]; then
		echo "warm-up: $ms ms ($compiled)"
	else
		echo "run $i: $ms ms ($compiled)"
		times+=("$ms")
	fi
	sleep 0.3
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$(( ${#sorted[@]} / 2 ))]}
echo "save to reloaded: min ${sorted[0]} ms, median $median ms, max ${sorted[-1]} ms (goal < $goal ms)"
[ "$median" -lt "$goal" ]
