# Shared helpers of the end-to-end tests: each test gets its own Xvfb, optionally a window manager.
# Usage: source lib.sh; e2e_init BUILD_DIR; e2e_start_display [--wm]; ...
# E2E_KEEP=FOLDER keeps a copy of the work folder (documents, logs, screenshots) for a look afterwards.
set -u

e2e_init() {
	BUILD=$(cd "$1" && pwd)
	PLAYER="$BUILD/prismora-player"
	PUBLISH="$BUILD/prismora-publish"
	MAKE_DOC="$BUILD/prismora-make-demo"
	WORK=$(mktemp -d /tmp/prismora-e2e.XXXXXX)
	E2E_PIDS=()
	trap e2e_cleanup EXIT
	# No sound card on test machines: pick OpenAL's silent backend so runs are quiet and alike.
	printf '[general]\ndrivers=null\n' >"$WORK/alsoft.conf"
	export ALSOFT_CONF="$WORK/alsoft.conf"
}

e2e_cleanup() {
	[ -n "${E2E_KEEP:-}" ] && cp -r "$WORK" "$E2E_KEEP" 2>/dev/null
	local pid
	for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
	for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
	rm -rf "$WORK"
}

e2e_fail() {
	echo "FAIL: $*" >&2
	exit 1
}

# Starts Xvfb on a free display (and openbox with --wm, so windows become active when mapped).
# Xvfb picks the display itself (-displayfd), so tests running in parallel never collide. It does not
# reset when its last client leaves (-noreset): a reset refuses connections for a moment, which a loaded
# machine makes long enough to fail the next program. Each step is waited for by what the server
# answers, up to 60 s: a loaded machine can start a server slowly.
e2e_start_display() {
	local n="" i
	Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
	E2E_PIDS+=($!)
	for i in $(seq 600); do
		n=$(cat "$WORK/display" 2>/dev/null)
		[ -n "$n" ] && break
		sleep 0.1
	done
	[ -n "$n" ] || e2e_fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
	export DISPLAY=":$n"
	for i in $(seq 600); do
		xdotool getmouselocation >/dev/null 2>&1 && break
		sleep 0.1
	done
	xdotool getmouselocation >/dev/null 2>&1 || e2e_fail "Xvfb $DISPLAY does not answer: $(cat "$WORK/xvfb.log")"
	if [ "${1:-}" = "--wm" ]; then
		openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
		E2E_PIDS+=($!)
		# Openbox names itself on the root window once it manages windows.
		for i in $(seq 600); do
			xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
			sleep 0.1
		done
		xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
			e2e_fail "openbox does not manage $DISPLAY: $(cat "$WORK/openbox.log")"
	fi
}

# Starts a program in the background; its pid is in LAST_PID.
e2e_spawn() {
	LAST_LOG="$WORK/spawn-$$-$RANDOM.log"
	"$@" >"$LAST_LOG" 2>&1 &
	LAST_PID=$!
	E2E_PIDS+=($LAST_PID)
}

# Prints the id of the first visible window whose name matches the pattern, waiting up to 30 s (a loaded
# machine starts a player slowly; a free one finds the window at once).
e2e_find_window() {
	local id i
	for i in $(seq 300); do
		id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
		[ -n "$id" ] && { echo "$id"; return 0; }
		sleep 0.1
	done
	# What there is instead, for the failure's message: the last program started and the windows shown.
	{
		echo "no visible window named '$1' on $DISPLAY after 30 s; windows:"
		xdotool search --onlyvisible --name '' getwindowname %@ 2>&1 | head -n 20
		if [ -n "${LAST_PID:-}" ]; then
			kill -0 "$LAST_PID" 2>/dev/null && echo "the last program started ($LAST_PID) still runs" ||
				echo "the last program started ($LAST_PID) has ended"
			[ -n "${LAST_LOG:-}" ] && tail -n 20 "$LAST_LOG" 2>/dev/null
		fi
	} >&2
	return 1
}

# Prints WIDTHxHEIGHT of a window.
e2e_window_size() {
	xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH/ {w=$2} /^HEIGHT/ {h=$2} END {print w "x" h}'
}

# Prints "r,g,b" of a pixel of a PNG.
e2e_pixel() {
	convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# The player's --trace has a line per drawn frame ("frame N time T ...") among the lines of what fired:
# the frame lines only, their number, and the last one.
e2e_frames() { grep '^frame ' "$1"; true; }
e2e_frame_count() { grep -c '^frame ' "$1"; true; }
e2e_last_frame() { grep '^frame ' "$1" | tail -n 1; }

# Waits until a process has ended (up to the given seconds); true when it did.
e2e_wait_exit() {
	local i
	for i in $(seq $(($2 * 10))); do
		kill -0 "$1" 2>/dev/null || return 0
		sleep 0.1
	done
	return 1
}

# Ends a program with SIGTERM and waits until it has ended, and with a pattern until no visible window of
# that name is left, so that a window looked for next is not the old one still on its way out.
e2e_stop() {
	local i
	kill "$1" 2>/dev/null
	e2e_wait_exit "$1" 60 || e2e_fail "process $1 did not end on SIGTERM"
	[ -n "${2:-}" ] || return 0
	for i in $(seq 600); do
		xdotool search --onlyvisible --name "$2" >/dev/null 2>&1 || return 0
		sleep 0.1
	done
	e2e_fail "a window named '$2' is still shown after its program ended"
}
