#!/usr/bin/env bash
# Installs what is needed, builds, and plays the bundled demo. Without a display it plays the demo on a
# virtual one for a few seconds, writes a screenshot and prints its path.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
# Only what the demo needs, quietly: the compiler's output is shown only when the build fails.
build="$top/build"
log=$(mktemp)
if ! { cmake -S "$top" -B "$build" -G Ninja && cmake --build "$build" --target prismora-player demo; } >"$log" 2>&1; then
	cat "$log"
	rm -f "$log"
	echo "play-demo: the build failed (output above)" >&2
	exit 1
fi
rm -f "$log"
demo="$top/build/demo.vxl"
player="$top/build/prismora-player"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
	exec "$player" "$demo" "$@"
fi
shot="$top/build/demo-screenshot.png"
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
wm=
trap 'kill $wm $xvfb 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$displayfile")"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done
# A window manager makes the window active, and the player only draws while it is.
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 0.5
# No sound card on a headless machine: OpenAL's silent backend keeps it quiet.
printf '[general]\ndrivers=null\n' >"$top/build/alsoft-null.conf"
ALSOFT_CONF="$top/build/alsoft-null.conf" "$player" "$demo" --frames=180 --screenshot="$shot" "$@"
echo "$shot"
