#!/usr/bin/env bash
# FIFOs and devices never hang the player. As the file to play they are refused like an unreadable file;
# as -script: they give the warning line; named as textures by a document they are skipped with a line and
# the load finishes; a log or trace FIFO that nobody reads is left out with a message, one that is read
# gets every line. The publish tool refuses a FIFO as its document or player. Every run is under timeout:
# exit code 124 means a hang.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
FIXTURE="$BUILD/prismora-e2e-fixture"
mkfifo "$WORK/fifo" || e2e_fail "mkfifo"
play() { timeout 20 "$PLAYER" --driver=null --frames=3 "$@"; }

for odd in "$WORK/fifo" /dev/zero; do
	play "$odd" 2>"$WORK/err.txt"
	rc=$?
	[ $rc -eq 1 ] || e2e_fail "playing $odd exited $rc, not 1"
	grep -q "cannot read $odd: a [A-Za-z]*, not a regular file" "$WORK/err.txt" \
		|| e2e_fail "no message for $odd: $(cat "$WORK/err.txt")"
done

# The publish tool reads its inputs the same way.
"$MAKE_DOC" "$WORK/doc.vxl" --empty || e2e_fail "make document"
timeout 20 "$PUBLISH" "$WORK/fifo" -o "$WORK/game" 2>"$WORK/err.txt"
rc=$?
[ $rc -eq 2 ] || e2e_fail "publishing a FIFO exited $rc, not 2"
grep -q "cannot read $WORK/fifo: a FIFO, not a regular file" "$WORK/err.txt" || e2e_fail "publish: $(cat "$WORK/err.txt")"
timeout 20 "$PUBLISH" "$WORK/doc.vxl" -o "$WORK/game" --player "$WORK/fifo" 2>"$WORK/err.txt"
rc=$?
[ $rc -eq 1 ] || e2e_fail "publishing with a FIFO as the player exited $rc, not 1"
grep -q "cannot read $WORK/fifo: a FIFO, not a regular file" "$WORK/err.txt" || e2e_fail "publish: $(cat "$WORK/err.txt")"
[ -e "$WORK/game" ] && e2e_fail "publish left an output behind"

play -script:"$WORK/fifo" --log="$WORK/script.log"
rc=$?
[ $rc -eq 0 ] || e2e_fail "-script: a FIFO exited $rc"
grep -qx "Warning: could not open script file $WORK/fifo (a FIFO, not a regular file)" "$WORK/script.log" \
	|| e2e_fail "no warning line: $(cat "$WORK/script.log")"

"$FIXTURE" texture-names "$WORK/textures.vxl" "$WORK/fifo" /dev/zero || e2e_fail "fixture"
play "$WORK/textures.vxl" --log="$WORK/textures.log" --trace="$WORK/textures.trace"
rc=$?
[ $rc -eq 0 ] || e2e_fail "document naming a FIFO and /dev/zero exited $rc"
grep -q "Skipped $WORK/fifo: a FIFO, not a regular file" "$WORK/textures.log" || e2e_fail "FIFO texture not reported"
grep -q "Skipped /dev/zero: a device, not a regular file" "$WORK/textures.log" || e2e_fail "device texture not reported"
[ "$(e2e_frame_count "$WORK/textures.trace")" -eq 3 ] || e2e_fail "the document did not play its 3 frames"

play --log="$WORK/fifo" --trace="$WORK/fifo" 2>"$WORK/err.txt"
rc=$?
[ $rc -eq 0 ] || e2e_fail "log and trace to a FIFO without a reader exited $rc"
for what in "log file" "trace file"; do
	grep -q "no process reads the FIFO $WORK/fifo; playing without the $what" "$WORK/err.txt" \
		|| e2e_fail "no message for the $what: $(cat "$WORK/err.txt")"
done

# With a reader (this shell holds the FIFO open) the log goes through it.
exec 3<>"$WORK/fifo"
play -script:"$WORK/missing.js" --log="$WORK/fifo" 2>"$WORK/err.txt"
rc=$?
dd if="$WORK/fifo" iflag=nonblock of="$WORK/read.txt" 2>/dev/null
exec 3<&-
[ $rc -eq 0 ] || e2e_fail "log to a read FIFO exited $rc"
grep -q "Warning: could not open script file $WORK/missing.js" "$WORK/read.txt" \
	|| e2e_fail "log line did not come through the FIFO: $(cat "$WORK/read.txt")"
[ -s "$WORK/err.txt" ] && e2e_fail "unexpected message: $(cat "$WORK/err.txt")"
echo "PASS"
