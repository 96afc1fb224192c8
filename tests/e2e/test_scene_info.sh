#!/usr/bin/env bash
# prismora-scene info shows the bundled demo and a published copy of it alike (the copy with its settings
# record), says where reading stopped in a cut copy, gives exit codes 1 and 2 with a message for files it
# cannot read or that hold no document, and survives the fuzz fixtures. No display is needed.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
SCENE="$BUILD/prismora-scene"
DEMO="$BUILD/demo.vxl"
FIXTURES="$(cd "$(dirname "$0")/../fixtures" && pwd)"
[ -s "$DEMO" ] || e2e_fail "no bundled demo at $DEMO"

"$SCENE" info "$DEMO" >"$WORK/bare.txt" 2>"$WORK/err.txt" || e2e_fail "info of the demo exited $?: $(cat "$WORK/err.txt")"
for line in 'bare document: ' 'title: "Prismora Demo"' 'scene 0 "Level": 3D' '(start scene)' 'scene 1 "Exit": 3D' \
	'fmsh "Door" id 11 at (0, 16, 0)' 'behavior 107 CVexelAnimatorOnClick: ' \
	'action 1 CPMActionChangeSceneNodePosition: Set position type="Set fixed 3D Position", Change which SceneNode="Door"' \
	'f3ds "Machine hum"' 'sound "hum.wav": ' 'texture "pad.png": ' \
	'totals: 2 scenes, 51 nodes, 26 behaviors, 40 actions, 13 embedded files' 'read completely'; do
	grep -qF -- "$line" "$WORK/bare.txt" || e2e_fail "info of the demo lacks '$line':
$(cat "$WORK/bare.txt")"
done
"$SCENE" info --json "$DEMO" >"$WORK/bare.json" || e2e_fail "info --json of the demo exited $?"
for line in '"kind": "bare document"' '"complete": true' '"scenes": 2,' '"nodes": 51,' '"behaviors": 26,' '"name": "Door"'; do
	grep -qF -- "$line" "$WORK/bare.json" || e2e_fail "info --json of the demo lacks '$line'"
done

# A published copy: its settings record first, then the same document.
"$PUBLISH" "$DEMO" -o "$WORK/game" --width 320 --height 200 --fullscreen --loading-text "Wait a moment" --quiet \
	|| e2e_fail "publish the demo"
"$SCENE" info "$WORK/game" >"$WORK/game.txt" || e2e_fail "info of the published demo exited $?"
# The player goes in stripped: the document starts after its program part.
program=$(( $(stat -c %s "$WORK/game") - $(stat -c %s "$DEMO") - 307 ))
grep -q "^published game: $(stat -c %s "$WORK/game") bytes, the document $(stat -c %s "$DEMO") bytes at byte $program" \
	"$WORK/game.txt" || e2e_fail "published game line: $(head -n 1 "$WORK/game.txt")"
grep -qF 'settings record: 320 x 200, full screen' "$WORK/game.txt" || e2e_fail "no settings record: $(head -n 3 "$WORK/game.txt")"
grep -qF 'loading screen: "Wait a moment"' "$WORK/game.txt" || e2e_fail "no loading text in the record"
# A bare document's file names are shown as the player resolves them, beside the document; a game's as stored.
demo_folder="$(cd "$(dirname "$DEMO")" && pwd)/"
diff <(sed -n '/^document settings:/,$p' "$WORK/bare.txt" | sed "s|=\"$demo_folder|=\"|") <(sed -n '/^document settings:/,$p' "$WORK/game.txt") >"$WORK/diff.txt" \
	|| e2e_fail "the published document reads differently from the demo:
$(cat "$WORK/diff.txt")"
"$SCENE" info --json "$WORK/game" | grep -qF '"width": 320' || e2e_fail "info --json lacks the record's width"

# Cut copies: shown as far as they read, with where reading stopped; exit 0, "complete" false.
size=$(stat -c %s "$DEMO")
for cut in 100 $((size / 2)) $((size - 1)); do
	head -c $cut "$DEMO" >"$WORK/cut.vxl"
	"$SCENE" info "$WORK/cut.vxl" >"$WORK/cut.txt" || e2e_fail "info of a copy cut at $cut exited $?"
	grep -A1 '^could not read all of it:' "$WORK/cut.txt" | grep -qE 'at byte [0-9]+ runs past the end of the file; loaded [0-9]+ of [0-9]+ scenes' \
		|| e2e_fail "a copy cut at $cut does not say where reading stopped:
$(cat "$WORK/cut.txt")"
	"$SCENE" info --json "$WORK/cut.vxl" | grep -qF '"complete": false' || e2e_fail "--json of a copy cut at $cut is complete"
done

# Bad input: exit code and message, nothing on standard output.
: >"$WORK/empty.vxl"
printf 'not a document at all' >"$WORK/junk.txt"
mkdir "$WORK/folder"
cases=(
	"1|cannot read $WORK/missing.vxl: No such file or directory|info $WORK/missing.vxl"
	"1|cannot read $WORK/folder: a folder|info $WORK/folder"
	"2|$WORK/junk.txt: neither a published game|info $WORK/junk.txt"
	"2|$WORK/empty.vxl: the file is empty|info $WORK/empty.vxl"
	"2|no document given|info"
	"2|unknown option \"--yaml\"|info --yaml $DEMO"
	"2|one document at a time|info $DEMO $DEMO"
)
for entry in "${cases[@]}"; do
	IFS='|' read -r code message args <<<"$entry"
	# shellcheck disable=SC2086
	"$SCENE" $args >"$WORK/out.txt" 2>"$WORK/err.txt"
	rc=$?
	[ $rc -eq "$code" ] || e2e_fail "prismora-scene $args exited $rc, not $code: $(cat "$WORK/err.txt")"
	grep -qF -- "$message" "$WORK/err.txt" || e2e_fail "prismora-scene $args said '$(cat "$WORK/err.txt")', not '$message'"
	[ -s "$WORK/out.txt" ] && e2e_fail "prismora-scene $args printed to standard output: $(cat "$WORK/out.txt")"
done
"$SCENE" info --json "$WORK/junk.txt" 2>/dev/null | grep -qF '"complete": false' || e2e_fail "info --json of junk printed no view"
"$SCENE" --help | grep -qF 'info DOCUMENT [--json]' || e2e_fail "the usage text lacks info"

# Hostile documents: a view or a refusal, never a crash.
for fixture in "$FIXTURES"/fuzz/*.vxl; do
	for json in "" --json; do
		# shellcheck disable=SC2086
		timeout 60 "$SCENE" info $json "$fixture" >/dev/null 2>"$WORK/err.txt"
		rc=$?
		[ $rc -le 2 ] || e2e_fail "info $json $(basename "$fixture") exited $rc: $(cat "$WORK/err.txt")"
	done
done
echo "PASS"
