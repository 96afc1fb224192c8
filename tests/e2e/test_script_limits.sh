#!/usr/bin/env bash
# Scripts that hang or eat memory are stopped with a line in the log, and the play goes on: a frame handler
# that counts the frames still prints the last one (or, when the scripts' memory stays over the limit,
# every frame is still traced). Memory runs have a data-size limit of 1.5 GB as a guard, and their peak
# resident size must stay far below it; texts over 16 MiB characters never reach a native.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
"$MAKE_DOC" "$WORK/doc.vxl" --empty --title "Limits" || e2e_fail "make document"

FRAMES=30
# A sanitizer build reserves terabytes of address space for its shadow memory and keeps freed memory in a
# quarantine: no data-size limit for it, and a peak bound that leaves room for both.
DATA_LIMIT=1500000 PEAK_KB=600000
if nm -D "$PLAYER" 2>/dev/null | grep -q __asan_init; then
	DATA_LIMIT=unlimited PEAK_KB=1500000
fi
counter="var frames = 0; function frame() { if (++frames == $FRAMES) print('frame ' + frames); }
pmbRegisterOnFrameEvent('frame');"

# play NAME SCRIPT OPTIONS...: runs the script as the document's, with the log in $WORK/NAME.log, the
# trace in $WORK/NAME.trace and the peak resident size (KB) in $WORK/NAME.rss.
play() {
	local name=$1 script=$2
	shift 2
	printf '%s\n%s\n' "$counter" "$script" >"$WORK/$name.js"
	(
		ulimit -d $DATA_LIMIT
		timeout 120 /usr/bin/time -f %M -o "$WORK/$name.rss" "$PLAYER" "$WORK/doc.vxl" --driver=null \
			--frames=$FRAMES --fixed-step=16 -script:"$WORK/$name.js" --log="$WORK/$name.log" \
			--trace="$WORK/$name.trace" "$@"
	) || e2e_fail "$name: the player did not end cleanly: $(tail -n 3 "$WORK/$name.log")"
	[ "$(e2e_frame_count "$WORK/$name.trace")" -eq $FRAMES ] || e2e_fail "$name: $(e2e_frame_count "$WORK/$name.trace") frames drawn"
}
expect_line() {
	grep -qF -- "$2" "$WORK/$1.log" || e2e_fail "$1: no line '$2' in: $(head -c 2000 "$WORK/$1.log")"
}

# Hangs, with a short limit: the document script itself, and a frame handler.
play hang-script "while (true) {}" --script-timeout=1
expect_line hang-script "$WORK/hang-script.js: stopped after running longer than the script time limit of 1000 ms"
expect_line hang-script "frame $FRAMES"
play hang-handler "var count = frame; function spin() { count(); if (frames == 3) for (;;) {} }
pmbRegisterOnFrameEvent('spin');" --script-timeout=1
expect_line hang-handler "spin: stopped after running longer than the script time limit of 1000 ms"
expect_line hang-handler "frame $FRAMES"

# Memory, with a 16 MB limit. Each case grows its memory inside a function, so what it took is garbage
# once it is stopped and the frame handler goes on.
while IFS='|' read -r name script line; do
	play "$name" "$script" --script-memory=16
	expect_line "$name" "$line"
	expect_line "$name" "frame $FRAMES"
	rss=$(cat "$WORK/$name.rss")
	[ "$rss" -lt $PEAK_KB ] || e2e_fail "$name: peak resident size $rss KB"
done <<'CASES'
arrays|(function() { var hog = []; for (;;) hog.push([hog.length]); })();|<no filename>:0:uncaught exception: out of memory
numbers|(function() { var hog = []; for (;;) hog.push(hog.length); })();|over the script memory limit of 16 MB
string|(function() { var s = 'ab'; for (;;) { s = s + s; s.charCodeAt(1); } })();|over the script memory limit of 16 MB
buffer|(function() { new Uint8Array(1024 * 1024 * 1024).fill(1); })();|over the script memory limit of 16 MB
print|var s = 'x'; for (var i = 0; i < 29; i++) s += s; print(s);|print: not run: argument 1 is a text of 536870912 characters
CASES

# Kept in a global, the memory stays over the limit: scripts stop for good, the frames go on.
play kept "var kept = []; for (;;) kept.push(new ArrayBuffer(65536));" --script-memory=16
expect_line kept "over the script memory limit of 16 MB"
expect_line kept "Script memory stays over the limit of 16 MB"
grep -q "frame $FRAMES" "$WORK/kept.log" && e2e_fail "kept: a script ran after its memory ran out"
[ "$(cat "$WORK/kept.rss")" -lt $PEAK_KB ] || e2e_fail "kept: peak resident size $(cat "$WORK/kept.rss") KB"
echo "PASS"
