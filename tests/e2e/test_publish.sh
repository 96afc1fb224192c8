#!/usr/bin/env bash
# A published game opens a window of its record's size captioned with the document title; "-windowed"
# beats full screen; the publish tool refuses what is not a scene document and leaves nothing behind.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm

"$MAKE_DOC" "$WORK/doc.vxl" --empty --title "Published Game" --background 0xFF204060 || e2e_fail "make document"
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/game" --width 320 --height 200 --driver opengl \
	--loading-text 'Loading $PROGRESS$...' || e2e_fail "publish"
[ -x "$WORK/game" ] || e2e_fail "published game is not executable"
[ "$(stat -c %s "$WORK/game")" -eq $(( $(stat -c %s "$PLAYER") + $(stat -c %s "$WORK/doc.vxl") + 307 )) ] \
	|| e2e_fail "published size is not player + document + record"

e2e_spawn "$WORK/game"
game=$LAST_PID
win=$(e2e_find_window "Published Game") || e2e_fail "no window captioned with the title"
[ "$(xdotool getwindowname "$win")" = "Published Game" ] || e2e_fail "caption is '$(xdotool getwindowname "$win")'"
size=$(e2e_window_size "$win")
[ "$size" = "320x200" ] || e2e_fail "window is $size, not 320x200"
kill "$game"

# Full screen in the record, "-windowed" on the command line: a window of the record's size.
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/full" --width 400 --height 300 --fullscreen || e2e_fail "publish fullscreen"
e2e_spawn "$WORK/full" -windowed
full=$LAST_PID
win=$(e2e_find_window "Published Game") || e2e_fail "no window with -windowed"
size=$(e2e_window_size "$win")
[ "$size" = "400x300" ] || e2e_fail "-windowed window is $size, not 400x300"
kill "$full"

# Republishing a published game takes only its program part.
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/again" --player "$WORK/game" || e2e_fail "publish over a game"
[ "$(stat -c %s "$WORK/again")" -eq "$(stat -c %s "$WORK/game")" ] || e2e_fail "republished size differs"

# Not a scene document: exit 2, clear message, no output.
printf 'not a document at all' >"$WORK/junk.txt"
"$PUBLISH" "$WORK/junk.txt" -o "$WORK/junk-game" 2>"$WORK/err.txt"
rc=$?
[ $rc -eq 2 ] || e2e_fail "publishing junk exited $rc, not 2"
grep -q "junk.txt" "$WORK/err.txt" || e2e_fail "message does not name the file: $(cat "$WORK/err.txt")"
ls "$WORK" | grep -q junk-game && e2e_fail "output left behind"
"$PUBLISH" "$WORK/missing.vxl" -o "$WORK/m" 2>/dev/null
[ $? -ne 0 ] || e2e_fail "publishing a missing file succeeded"
echo "PASS"
