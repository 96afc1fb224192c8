#!/usr/bin/env bash
# What an author at work sees on standard error when the plain player plays a FILE: script errors (with the
# -script: file's name, not "script") and missing files, while the game plays on and exits 0; --log=- puts
# the whole console there instead of in a file named "-"; a published game keeps all of it in its console.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
FIXTURE="$BUILD/prismora-e2e-fixture"
"$MAKE_DOC" "$WORK/doc.vxl" --empty --title "Messages" || e2e_fail "make document"
printf 'var a = 1;\nundefinedThing();\n' >"$WORK/undefined.js"
printf 'var a = 1;\nvar = ;\n' >"$WORK/syntax.js"
"$FIXTURE" texture-names "$WORK/textures.vxl" "$WORK/nothing.png" || e2e_fail "fixture"

# run NAME ARGS...: plays three frames on the null driver, standard error in $WORK/NAME.err.
run() {
	local name=$1
	shift
	local rc
	(cd "$WORK" && timeout 60 "$@" --driver=null --frames=3 --store="$WORK/store" 2>"$WORK/$name.err")
	rc=$?
	[ $rc -eq 0 ] || e2e_fail "$name: exit code $rc ($(cat "$WORK/$name.err"))"
}
expect_err() {
	grep -qxF -- "$2" "$WORK/$1.err" || e2e_fail "$1: no line '$2' on standard error: $(cat "$WORK/$1.err")"
}

while IFS='|' read -r name script line; do
	run "$name" "$PLAYER" "$WORK/doc.vxl" -script:"$WORK/$script"
	expect_err "$name" "prismora-player: $line"
	[ "$(wc -l <"$WORK/$name.err")" -eq 1 ] || e2e_fail "$name: more than the one line: $(cat "$WORK/$name.err")"
done <<CASES
undefined|undefined.js|$WORK/undefined.js:2:undefinedThing is not defined
syntax|syntax.js|$WORK/syntax.js:2:missing variable name
missing|absent.js|Warning: could not open script file $WORK/absent.js (No such file or directory)
CASES

# A texture the document names that is not there.
run texture "$PLAYER" "$WORK/textures.vxl"
expect_err texture "prismora-player: Could not open texture file $WORK/nothing.png: No such file or directory"

# --log=-: the console on standard error, each line once; no file named "-".
run log "$PLAYER" "$WORK/doc.vxl" -script:"$WORK/undefined.js" --log=-
grep -q "^Irrlicht Engine version" "$WORK/log.err" || e2e_fail "--log=- did not log to standard error: $(cat "$WORK/log.err")"
[ "$(grep -c "undefinedThing is not defined" "$WORK/log.err")" -eq 1 ] ||
	e2e_fail "--log=- shows the script error $(grep -c "undefinedThing" "$WORK/log.err") times"
[ ! -e "$WORK/-" ] || e2e_fail "--log=- wrote a file named '-'"

# A published game: the same script error and missing texture stay in its console (--log shows them).
"$PUBLISH" "$WORK/textures.vxl" -o "$WORK/game" --force --quiet || e2e_fail "publish"
run game "$WORK/game" -script:"$WORK/undefined.js" --log="$WORK/game.log"
[ ! -s "$WORK/game.err" ] || e2e_fail "a published game wrote to standard error: $(cat "$WORK/game.err")"
grep -qF "$WORK/undefined.js:2:undefinedThing is not defined" "$WORK/game.log" || e2e_fail "the game's log lacks the error"
grep -qF "Could not open texture file $WORK/nothing.png" "$WORK/game.log" || e2e_fail "the game's log lacks the texture"
echo "PASS"
