#!/usr/bin/env bash
# A published game opens a window of its record's size captioned with the document title; "-windowed"
# beats full screen; the publish tool refuses what does not load cleanly, an output naming its input or player
# and a player that is no ELF executable, leaving nothing behind; a published game gives its document back.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
e2e_start_display --wm

"$MAKE_DOC" "$WORK/doc.vxl" --empty --title "Published Game" --background 0xFF204060 || e2e_fail "make document"
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/game" --width 320 --height 200 --driver opengl \
	--loading-text 'Loading $PROGRESS$...' || e2e_fail "publish"
[ -x "$WORK/game" ] || e2e_fail "published game is not executable"
# The player goes in without its debug information and symbol table: the game is its program part, the
# document and the record, and the program part is what the loader maps plus section headers.
program=$("$PUBLISH" --print-settings "$WORK/game" | sed -n 's/^document: [0-9]* bytes at byte \([0-9]*\)$/\1/p')
[ -n "$program" ] || e2e_fail "no document offset in --print-settings"
[ "$(stat -c %s "$WORK/game")" -eq $(( program + $(stat -c %s "$WORK/doc.vxl") + 307 )) ] \
	|| e2e_fail "published size is not program part + document + record"
readelf -SW "$PLAYER" | grep -q '\.debug_info' || e2e_fail "the build's player has no debug information to strip"
# The code of a release build is under 2 MB; a sanitizer build's is many times that.
if ! readelf -W --dyn-syms "$PLAYER" | grep -q __asan_init; then
	[ "$program" -lt 3000000 ] || e2e_fail "program part of $program bytes: not under 3 MB"
fi
head -c "$program" "$WORK/game" >"$WORK/program"
readelf -SW "$WORK/program" >"$WORK/sections.txt" 2>"$WORK/readelf-err.txt" || e2e_fail "readelf cannot read the program part"
[ -s "$WORK/readelf-err.txt" ] && e2e_fail "readelf warns: $(cat "$WORK/readelf-err.txt")"
grep -Eq '\.debug_|\.symtab|\.strtab' "$WORK/sections.txt" && e2e_fail "program part keeps: $(grep -E 'debug|symtab|strtab' "$WORK/sections.txt")"
grep -q '\.dynsym' "$WORK/sections.txt" || e2e_fail "program part lost its dynamic symbols"
readelf -lW "$PLAYER" | grep LOAD >"$WORK/load-player.txt"
readelf -lW "$WORK/program" | grep LOAD >"$WORK/load-program.txt"
cmp -s "$WORK/load-player.txt" "$WORK/load-program.txt" || e2e_fail "stripping changed the loaded segments"
# An ELF player this tool cannot strip (here one marked 32-bit) is published as it is, with a warning.
cp "$PLAYER" "$WORK/odd-player"
printf '\001' | dd of="$WORK/odd-player" bs=1 seek=4 conv=notrunc 2>/dev/null
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/odd-game" --player "$WORK/odd-player" --quiet 2>"$WORK/err.txt" || e2e_fail "publish with an odd player"
grep -q "as it is, not stripped: not a 64-bit little-endian ELF file" "$WORK/err.txt" || e2e_fail "odd player said: $(cat "$WORK/err.txt")"
[ "$(stat -c %s "$WORK/odd-game")" -eq $(( $(stat -c %s "$PLAYER") + $(stat -c %s "$WORK/doc.vxl") + 307 )) ] \
	|| e2e_fail "an unstrippable player is not published whole"

e2e_spawn "$WORK/game"
game=$LAST_PID
win=$(e2e_find_window "Published Game") || e2e_fail "no window captioned with the title"
[ "$(xdotool getwindowname "$win")" = "Published Game" ] || e2e_fail "caption is '$(xdotool getwindowname "$win")'"
size=$(e2e_window_size "$win")
[ "$size" = "320x200" ] || e2e_fail "window is $size, not 320x200"
e2e_stop "$game" "Published Game"

# Full screen in the record, "-windowed" on the command line: a window of the record's size.
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/full" --width 400 --height 300 --fullscreen || e2e_fail "publish fullscreen"
e2e_spawn "$WORK/full" -windowed
full=$LAST_PID
win=$(e2e_find_window "Published Game") || e2e_fail "no window with -windowed"
size=$(e2e_window_size "$win")
[ "$size" = "400x300" ] || e2e_fail "-windowed window is $size, not 400x300"
e2e_stop "$full"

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

# Refusals: exit code, the message on stderr, and nothing written.
size=$(stat -c %s "$WORK/doc.vxl")
head -c $((size - 40)) "$WORK/doc.vxl" >"$WORK/cut.vxl"
cp "$WORK/doc.vxl" "$WORK/input.vxl"
cp "$PLAYER" "$WORK/player-copy"
printf '#!/bin/sh\necho not a player\n' >"$WORK/script.sh"
chmod +x "$WORK/script.sh"
cases=(
	"2|does not load cleanly: chunk [0-9]+ at byte [0-9]+ runs past the end of the file; loaded 0 of 1 scenes|$WORK/out|$WORK/cut.vxl -o $WORK/out"
	"2|-o $WORK/input.vxl is the document itself|$WORK/input.vxl|$WORK/input.vxl -o $WORK/input.vxl"
	"2|-o $WORK/player-copy is the player itself|$WORK/player-copy|$WORK/doc.vxl -o $WORK/player-copy --player $WORK/player-copy"
	"2|--player $WORK/junk.txt is not an ELF executable|$WORK/out|$WORK/doc.vxl -o $WORK/out --player $WORK/junk.txt"
	"2|--player $WORK/script.sh is not an ELF executable|$WORK/out|$WORK/doc.vxl -o $WORK/out --player $WORK/script.sh"
	"2|more than one document given|$WORK/out|$WORK/doc.vxl $WORK/cut.vxl -o $WORK/out"
	"2|--fullscreen takes no value|$WORK/out|$WORK/doc.vxl -o $WORK/out --fullscreen=yes"
	"2|$WORK/doc.vxl: not a published game|$WORK/out|--extract $WORK/doc.vxl -o $WORK/out"
	"2|-o $WORK/game is the game itself|$WORK/game|--extract $WORK/game -o $WORK/game"
)
for entry in "${cases[@]}"; do
	IFS='|' read -r want pattern target arguments <<<"$entry"
	before=$(md5sum "$target" 2>/dev/null)
	"$PUBLISH" $arguments >"$WORK/out.txt" 2>"$WORK/err.txt"
	rc=$?
	[ $rc -eq "$want" ] || e2e_fail "publish $arguments exited $rc, not $want: $(cat "$WORK/err.txt")"
	grep -Eq -- "$pattern" "$WORK/err.txt" || e2e_fail "publish $arguments said: $(cat "$WORK/err.txt")"
	[ "$(md5sum "$target" 2>/dev/null)" = "$before" ] || e2e_fail "publish $arguments wrote $target"
	ls "$WORK" | grep -q '\.[A-Za-z0-9]\{6\}$' && e2e_fail "publish $arguments left a temporary file"
done

# --force publishes the truncated document anyway, saying so; the game plays what loads.
"$PUBLISH" "$WORK/cut.vxl" -o "$WORK/forced" --force 2>"$WORK/err.txt" >/dev/null || e2e_fail "--force refused"
grep -q "although it does not load cleanly" "$WORK/err.txt" || e2e_fail "--force said: $(cat "$WORK/err.txt")"

# The report of what was written, and --opt=V equal to --opt V.
"$PUBLISH" "$WORK/doc.vxl" --output="$WORK/eq" --width=320 --height=200 --driver=opengl --loading-text='Wait' \
	>"$WORK/out.txt" || e2e_fail "publish with --opt=V"
grep -Eq "^wrote $WORK/eq \([0-9.]+ MB\): 320 x 200, windowed, opengl, loading text \"Wait\"" "$WORK/out.txt" \
	|| e2e_fail "publish said: $(cat "$WORK/out.txt")"
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/sp" --width 320 --height 200 --driver opengl --loading-text Wait --quiet \
	>"$WORK/out.txt" || e2e_fail "publish with --opt V"
[ -s "$WORK/out.txt" ] && e2e_fail "--quiet printed: $(cat "$WORK/out.txt")"
cmp -s "$WORK/eq" "$WORK/sp" || e2e_fail "--opt=V and --opt V publish different games"

# A published game gives its document back byte for byte, and shows its settings.
"$PUBLISH" --extract "$WORK/game" -o "$WORK/back.vxl" >/dev/null || e2e_fail "extract"
cmp -s "$WORK/back.vxl" "$WORK/doc.vxl" || e2e_fail "extracted document differs from the published one"
"$PUBLISH" --extract="$WORK/again" -o "$WORK/back2.vxl" --quiet || e2e_fail "extract of a republished game"
cmp -s "$WORK/back2.vxl" "$WORK/doc.vxl" || e2e_fail "document of a republished game differs"
"$PUBLISH" --print-settings "$WORK/game" >"$WORK/settings.txt" || e2e_fail "print-settings"
grep -q "^window: 320 x 200, windowed$" "$WORK/settings.txt" || e2e_fail "settings: $(cat "$WORK/settings.txt")"
grep -q "^loading text: Loading \$PROGRESS\$...$" "$WORK/settings.txt" || e2e_fail "settings: $(cat "$WORK/settings.txt")"
grep -q "^document: $(stat -c %s "$WORK/doc.vxl") bytes at byte $program$" "$WORK/settings.txt" \
	|| e2e_fail "settings: $(cat "$WORK/settings.txt")"
# A driver that is not there here is named with what plays instead; an unknown one lists the names.
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/d3d" --driver direct3d9 >"$WORK/d3d.txt" || e2e_fail "publish for direct3d9"
grep -q ", direct3d9, played with OpenGL," "$WORK/d3d.txt" || e2e_fail "publish report: $(cat "$WORK/d3d.txt")"
"$PUBLISH" --print-settings "$WORK/d3d" | grep -qx "driver: direct3d9, played with OpenGL" ||
	e2e_fail "print-settings: $("$PUBLISH" --print-settings "$WORK/d3d")"
"$PUBLISH" "$WORK/doc.vxl" -o "$WORK/dx" --driver dx9 2>"$WORK/dx.txt" && e2e_fail "an unknown driver was taken"
grep -qx "prismora-publish: unknown driver 'dx9' (the drivers are null, software, burnings, direct3d8, direct3d9, opengl)" \
	"$WORK/dx.txt" || e2e_fail "unknown driver: $(cat "$WORK/dx.txt")"
[ ! -e "$WORK/dx" ] || e2e_fail "an unknown driver left a game behind"
"$PUBLISH" --version | grep -Eq "^prismora-publish [0-9]+\.[0-9]+\.[0-9]+$" || e2e_fail "publish --version"
"$PUBLISH" --help | grep -q "background colour of the loading" || e2e_fail "--help does not say what --loading-color sets"
echo "PASS"
