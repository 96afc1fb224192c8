#!/usr/bin/env bash
# Failures reach the user: a document that loads only partly keeps its window and exit code 0 and says on
# stderr and in the log what failed and where; a FILE that is no document at all is refused; no display,
# no sound card and screenshot paths that cannot be written give one line each (or none, for sound).
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display

"$MAKE_DOC" "$WORK/doc.vxl" --empty --title "Failures" --background 0xFF336699 || e2e_fail "make document"
"$BUILD/prismora-e2e-fixture" unknown-kind "$WORK/unknown.vxl" || e2e_fail "make unknown-kind fixture"
size=$(stat -c %s "$WORK/doc.vxl")
head -c $((size - 40)) "$WORK/doc.vxl" >"$WORK/cut.vxl"
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/game" --quiet >"$WORK/publish.out" || e2e_fail "publish"
[ -s "$WORK/publish.out" ] && e2e_fail "--quiet printed: $(cat "$WORK/publish.out")"
# A published game whose document lost its magic: the document starts right after the player's program part.
cp "$WORK/game" "$WORK/badmagic-game"
program=$("$PUBLISH" --print-settings "$WORK/game" | sed -n 's/^document: [0-9]* bytes at byte \([0-9]*\)$/\1/p')
[ -n "$program" ] || e2e_fail "no document offset in --print-settings"
printf 'X' | dd of="$WORK/badmagic-game" bs=1 seek="$program" conv=notrunc status=none
printf 'just some text\n' >"$WORK/text.txt"
head -c 4096 /dev/urandom >"$WORK/random.bin"
: >"$WORK/empty.vxl"
: >"$WORK/empty.conf"
mkdir "$WORK/folder.png"

# Each case: exit code | pattern stderr must match ("" for empty stderr) | command.
cases=(
	"0|^prismora-player: document: chunk [0-9]+ at byte [0-9]+ runs past the end of the file; loaded 0 of 1 scenes$|$PLAYER $WORK/cut.vxl --driver=burnings --frames=3 --log=$WORK/cut.log"
	"0|^prismora-player: document: scene chunk at byte [0-9]+ is of unknown kind 7; loaded 1 of 2 scenes$|$PLAYER $WORK/unknown.vxl --driver=burnings --frames=3"
	"0|^prismora-player: document: no scene document header at byte 0 \(bad magic\); nothing loaded$|$WORK/badmagic-game --driver=burnings --frames=3"
	"1|^prismora-player: cannot play $WORK/text.txt: neither a published game nor a scene document|$PLAYER $WORK/text.txt --frames=3"
	"1|^prismora-player: cannot play $WORK/random.bin: neither a published game nor a scene document|$PLAYER $WORK/random.bin --frames=3"
	"1|^prismora-player: cannot play $WORK/empty.vxl: the file is empty$|$PLAYER $WORK/empty.vxl --frames=3"
	"0||$PLAYER $WORK/doc.vxl --driver=burnings --frames=3"
	"0||$WORK/game --driver=burnings --frames=3"
	"1|^prismora-player: cannot write $WORK/no/such/shot.png: No such file or directory$|$PLAYER $WORK/doc.vxl --frames=3 --screenshot=$WORK/no/such/shot.png"
	"1|^prismora-player: cannot write $WORK/folder.png: not a regular file$|$PLAYER $WORK/doc.vxl --frames=3 --screenshot=$WORK/folder.png"
	"2|^prismora-player: --screenshot needs a name ending in .png|$PLAYER $WORK/doc.vxl --frames=3 --screenshot=$WORK/shot"
	"0|^prismora-player: ignored argument '$WORK/game': only one FILE is played \('$WORK/doc.vxl'\)$|$PLAYER $WORK/doc.vxl $WORK/game --driver=burnings --frames=3"
)
for entry in "${cases[@]}"; do
	IFS='|' read -r want pattern command <<<"$entry"
	$command >"$WORK/out.txt" 2>"$WORK/err.txt"
	rc=$?
	[ $rc -eq "$want" ] || e2e_fail "'$command' exited $rc, not $want: $(cat "$WORK/err.txt")"
	if [ -z "$pattern" ]; then
		[ -s "$WORK/err.txt" ] && e2e_fail "'$command' printed: $(cat "$WORK/err.txt")"
	else
		head -n 1 "$WORK/err.txt" | grep -Eq "$pattern" || e2e_fail "'$command' said: $(cat "$WORK/err.txt")"
	fi
done
grep -q "^document: chunk [0-9]* at byte [0-9]* runs past the end of the file" "$WORK/cut.log" \
	|| e2e_fail "the failed load is not in the log"
[ -e "$WORK/shot" ] && e2e_fail "a refused screenshot name left a file"

# No display at all: one line, a game's exit code stays 0; a screenshot that cannot be made fails, no file.
DISPLAY= "$PLAYER" "$WORK/doc.vxl" --frames=3 2>"$WORK/err.txt"
rc=$?
[ $rc -eq 0 ] || e2e_fail "no display exited $rc, not 0"
[ "$(wc -l <"$WORK/err.txt")" -eq 1 ] && grep -q "no window could be opened" "$WORK/err.txt" \
	|| e2e_fail "no display said: $(cat "$WORK/err.txt")"
DISPLAY= "$PLAYER" "$WORK/doc.vxl" --frames=3 --screenshot="$WORK/nodisplay.png" 2>/dev/null
[ $? -eq 1 ] || e2e_fail "no display with --screenshot did not exit 1"
[ -e "$WORK/nodisplay.png" ] && e2e_fail "no display left a screenshot file"
# The null driver draws no frame: the screenshot fails, no empty file is left.
"$PLAYER" "$WORK/doc.vxl" --driver=null --frames=3 --screenshot="$WORK/null.png" 2>/dev/null
[ $? -eq 1 ] || e2e_fail "null driver with --screenshot did not exit 1"
[ -e "$WORK/null.png" ] && e2e_fail "a screenshot never written left a file"

# No sound card (ALSA without any device): nothing on stderr, our own line only in the log.
env -u ALSOFT_CONF ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH="$WORK/empty.conf" \
	"$PLAYER" "$WORK/doc.vxl" --driver=burnings --frames=3 2>"$WORK/err.txt" || e2e_fail "no sound card run failed"
[ -s "$WORK/err.txt" ] && e2e_fail "no sound card printed: $(cat "$WORK/err.txt")"
env -u ALSOFT_CONF ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH="$WORK/empty.conf" \
	"$PLAYER" "$WORK/doc.vxl" --driver=burnings --frames=3 --log="$WORK/sound.log" 2>"$WORK/err.txt" \
	|| e2e_fail "no sound card run with --log failed"
[ -s "$WORK/err.txt" ] && e2e_fail "no sound card with --log printed: $(cat "$WORK/err.txt")"
[ "$(grep -c "No sound device" "$WORK/sound.log")" -eq 1 ] || e2e_fail "no single sound line in the log"
echo "PASS"
