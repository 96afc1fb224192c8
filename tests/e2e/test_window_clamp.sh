#!/usr/bin/env bash
# A settings record asking for a 100000 x 100000 window (a software driver would allocate tens of GB for it)
# plays in a window clamped to the screen, with a console line saying so; without a screen to fit (the null
# driver) the limit is 16384 per side.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm

"$MAKE_DOC" "$WORK/doc.vxl" --empty --title "Huge Window" || e2e_fail "make document"
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/game" --driver burnings || e2e_fail "publish"
# The tool refuses such sizes, so the record's width and height (bytes 12-19) are written by hand.
record=$(( $(stat -c %s "$WORK/game") - 307 ))
printf '\xa0\x86\x01\x00\xa0\x86\x01\x00' | dd of="$WORK/game" bs=1 seek=$((record + 12)) conv=notrunc 2>/dev/null \
	|| e2e_fail "patching the record"

timeout 60 "$WORK/game" --frames=3 --log="$WORK/game.log"
rc=$?
[ $rc -eq 0 ] || e2e_fail "huge window exited $rc, log: $(cat "$WORK/game.log")"
grep -q "^Window size 100000 x 100000 clamped to 1024 x 768 " "$WORK/game.log" \
	|| e2e_fail "no clamp line: $(cat "$WORK/game.log")"

timeout 60 "$WORK/game" --driver=null --frames=3 --log="$WORK/null.log"
rc=$?
[ $rc -eq 0 ] || e2e_fail "huge window on the null driver exited $rc"
grep -q "^Window size 100000 x 100000 clamped to 16384 x 16384 " "$WORK/null.log" \
	|| e2e_fail "no clamp line for the null driver: $(cat "$WORK/null.log")"
echo "PASS"
