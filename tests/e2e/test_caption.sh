#!/usr/bin/env bash
# The caption reaches the window manager as UTF-8 (_NET_WM_NAME) whatever the locale and the driver, also
# when the player changes it (-debug adds the escape hint), and WM_NAME says the same instead of keeping an
# older caption where the locale cannot convert it; with a window manager (which puts a frame around the
# window) and without one.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

# Each case: driver | locale | title | extra argument | the caption expected.
cases=(
	"burnings|C|Títle ünïcode one||Títle ünïcode one"
	"opengl|C|Títle ünïcode two||Títle ünïcode two"
	"burnings|C.UTF-8|Заголовок ✓ three||Заголовок ✓ three"
	"opengl|C|Títle ünïcode four|-debug|Títle ünïcode four - Testing. Press ESCAPE to close"
)
check() {
	local driver locale title extra want word pid win got name
	IFS='|' read -r driver locale title extra want <<<"$1"
	word=${title##* }
	"$MAKE_DOC" "$WORK/$word.vxl" --empty --title "$title" || e2e_fail "make document '$title'"
	LC_ALL=$locale e2e_spawn "$PLAYER" "$WORK/$word.vxl" --driver=$driver $extra
	pid=$LAST_PID
	# The ASCII word finds the window through WM_NAME, which only holds the title when it was converted.
	win=$(e2e_find_window "$word") || e2e_fail "$driver, $locale: no window named '$title'"
	got=""
	for _ in $(seq 600); do
		got=$(LC_ALL=C.UTF-8 xprop -id "$win" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
		[ "$got" = "$want" ] && break
		sleep 0.1
	done
	[ "$got" = "$want" ] || e2e_fail "$driver, $locale: _NET_WM_NAME is '$got', not '$want'"
	name=$(LC_ALL=C.UTF-8 xprop -id "$win" WM_NAME | sed -n 's/^WM_NAME([A-Z_]*) = "\(.*\)"$/\1/p')
	[ "$name" = "$want" ] || e2e_fail "$driver, $locale: WM_NAME is '$name', not '$want'"
	echo "$driver, $locale: '$got'"
	kill "$pid"
	wait "$pid" 2>/dev/null
}
e2e_start_display --wm
for entry in "${cases[@]}"; do check "$entry"; done
e2e_start_display
check "burnings|C|Títle ünïcode bare||Títle ünïcode bare"
echo "PASS"
