#!/usr/bin/env bash
# Installs what building and playing need, builds the player and the demo, and plays it. Without a display
# it plays the demo on a virtual one for a few seconds, writes a screenshot and prints its path.
# The build shows its progress on one line (steps done of all), with the compiler's warnings and errors.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
say() { echo "play-demo: $*"; }
bash "$top/scripts/install-deps.sh" play
build="$top/build"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# A first configuration leaves out the tests and benchmarks, whose packages only the test set installs;
# scripts/build.sh turns them on again.
options=()
[ -f "$build/CMakeCache.txt" ] || options=(-DPRISMORA_BUILD_TESTS=OFF -DPRISMORA_BUILD_BENCH=OFF)
if ! cmake -S "$top" -B "$build" -G Ninja "${options[@]}" >"$log" 2>&1; then
	cat "$log" >&2
	say "configuring the build failed (output above)" >&2
	exit 1
fi

# Ninja's "[N/M] ..." lines become one updating line on a terminal (a line each tenth elsewhere); every
# other line (warnings, errors, what failed) is passed through.
progress() {
	local line done total shown=-1 tty=0 start=$SECONDS
	[ -t 1 ] && tty=1
	while IFS= read -r line; do
		if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
			done=${BASH_REMATCH[1]}
			total=${BASH_REMATCH[2]}
			if [ $tty -eq 1 ]; then
				printf '\r\033[Kbuilding: %d of %d steps (%d s)' "$done" "$total" $((SECONDS - start))
			elif [ $((done * 10 / total)) -ne "$shown" ]; then
				shown=$((done * 10 / total))
				echo "building: $done of $total steps"
			fi
		else
			[ $tty -eq 1 ] && printf '\r\033[K'
			printf '%s\n' "$line"
		fi
	done
	[ $tty -eq 1 ] && printf '\r\033[K'
	return 0
}
build_started=$SECONDS
set +e
cmake --build "$build" --target prismora-player demo 2>&1 | progress
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
	say "the build failed (errors above)" >&2
	exit 1
fi
say "built in $((SECONDS - build_started)) s; ready in $((SECONDS - started)) s"

demo="$build/demo.vxl"
player="$build/prismora-player"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
	exec "$player" "$demo" "$@"
fi
shot="$build/demo-screenshot.png"
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
wm=
trap 'kill $wm $xvfb 2>/dev/null; rm -f "$displayfile" "$log"' EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$displayfile")"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done
# A window manager makes the window active, and the player only draws while it is.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 0.5
# No sound card on a headless machine: OpenAL's silent backend keeps it quiet.
printf '[general]\ndrivers=null\n' >"$build/alsoft-null.conf"
ALSOFT_CONF="$build/alsoft-null.conf" "$player" "$demo" --frames=180 --screenshot="$shot" "$@"
say "played 180 frames in $((SECONDS - started)) s in all"
echo "$shot"
