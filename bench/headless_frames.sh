#!/usr/bin/env bash
# Wall time of `--frames=600 --fixed-step=16` of the demo on a display without a window manager (the window
# never becomes active), for the null and Burning's drivers: the target is under a second per run. Plays the bundled demo game and,
# for comparison, the plain scene of prismora-make-demo.
# Usage: bash bench/headless_frames.sh [BUILD_DIR] [RUNS]   (default build/, 7 runs after one warm-up)
# Prints each run and the minimum, median and maximum per driver; exit code 1 when a median misses the target
# or a run does not draw its 600 frames.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-7}
work=$(mktemp -d /tmp/prismora-bench.XXXXXX)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done
printf '[general]\ndrivers=null\n' >"$work/alsoft.conf"
export ALSOFT_CONF="$work/alsoft.conf"
# The bundled demo game, and the plain scene of a turning cube, a circling one and a fountain the tests use.
cp "$build/demo.vxl" "$work/demo.vxl" || { echo "no demo in $build" >&2; exit 1; }
"$build/prismora-make-demo" "$work/plain.vxl" || { echo "cannot make the plain scene" >&2; exit 1; }

status=0
for document in demo plain; do
for driver in null burnings; do
	times=()
	for i in $(seq 0 "$runs"); do
		start=$(date +%s%N)
		"$build/prismora-player" "$work/$document.vxl" --store="$work/store" --driver=$driver --frames=600 --fixed-step=16 \
			--trace="$work/trace" >"$work/out" 2>&1
		rc=$?
		end=$(date +%s%N)
		frames=$(wc -l <"$work/trace")
		if [ $rc -ne 0 ] || [ "$frames" -ne 600 ]; then
			echo "$document on $driver: run $i exited $rc after $frames frames: $(cat "$work/out")" >&2
			exit 1
		fi
		ms=$(( (end - start) / 1000000 ))
		[ "$i" -eq 0 ] && { echo "$document on $driver: warm-up $ms ms"; continue; }
		times+=("$ms")
	done
	sorted=($(printf '%s\n' "${times[@]}" | sort -n))
	median=${sorted[$(( ${#sorted[@]} / 2 ))]}
	echo "$document on $driver: ${times[*]} ms; min ${sorted[0]}, median $median, max ${sorted[-1]} ms"
	[ "$median" -lt 1000 ] || { echo "$document on $driver: the median $median ms misses the target of 1000 ms" >&2; status=1; }
done
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
