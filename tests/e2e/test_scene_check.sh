#!/usr/bin/env bash
# prismora-scene check and what compile does with its findings: one line each with its path, exit 1 on
# errors, --json for editors, nothing for the demo (JSON or compiled); compile prints the findings as
# warnings and still writes, refuses a mesh index past its vertices; each command has its own help.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
SCENE="$BUILD/prismora-scene"
FIXTURES="$(cd "$(dirname "$0")/../fixtures/check" && pwd)"
DEMO="$(cd "$(dirname "$0")/../../examples/demo" && pwd)"
cd "$WORK" || e2e_fail "no work folder"

"$SCENE" check "$FIXTURES/broken.json" >out.txt 2>err.txt; rc=$?
[ "$rc" -eq 1 ] || e2e_fail "check of the broken fixture exits $rc, not 1"
grep -qF 'error: /scenes/0/nodes/8/behaviors/0/Action/0/Change which Overlay (node "Logic", id 14): "Missing overlay"' out.txt \
	|| e2e_fail "no line for the missing overlay: $(cat out.txt)"
grep -qF 'warning: /scenes/1: scene "Never visited"' out.txt || e2e_fail "no line for the unreachable scene"
[ "$(grep -vc '^\(error\|warning\): /' out.txt)" -eq 0 ] || e2e_fail "lines that are no findings: $(cat out.txt)"
grep -qF "16 errors, 8 warnings" err.txt || e2e_fail "no summary: $(cat err.txt)"

"$SCENE" check "$FIXTURES/broken.json" --json >out.json 2>/dev/null
python3 -c 'import json,sys; d=json.load(open("out.json")); sys.exit(0 if d["errors"] == 16 and len(d["findings"]) == 24 else 1)' \
	|| e2e_fail "--json does not hold the findings: $(head -c 400 out.json)"

"$SCENE" check "$DEMO/demo.json" >out.txt 2>err.txt || e2e_fail "check of the demo fails: $(cat out.txt err.txt)"
[ ! -s out.txt ] || e2e_fail "check finds things in the demo: $(cat out.txt)"
"$SCENE" check "$BUILD/demo.vxl" >out.txt 2>err.txt || e2e_fail "check of the compiled demo fails: $(cat out.txt err.txt)"
[ ! -s out.txt ] || e2e_fail "check finds things in the compiled demo: $(cat out.txt)"
"$SCENE" check "$BUILD/prismora-demo" >out.txt 2>err.txt || e2e_fail "check of the published demo fails: $(cat out.txt err.txt)"
[ ! -s out.txt ] || e2e_fail "check finds things in the published demo: $(cat out.txt)"
"$SCENE" check "$DEMO/demo.js" >out.txt 2>err.txt; rc=$?
[ "$rc" -eq 2 ] && grep -qF "neither a scene document nor a published game" err.txt || e2e_fail "check of a script: $rc $(cat err.txt)"

# compile writes a document that does nothing in places, and says where.
"$SCENE" compile "$FIXTURES/broken.json" -o broken.vxl 2>err.txt || e2e_fail "compile refuses what only does nothing"
[ -s broken.vxl ] || e2e_fail "compile wrote nothing"
grep -qF 'prismora-scene compile: warning: /scenes/0/nodes/3/id (node "Crate copy", id 12): id 12 is node "Crate"' err.txt \
	|| e2e_fail "compile does not warn of the second id 12: $(cat err.txt)"
[ "$(grep -c ': warning: ' err.txt)" -eq 24 ] || e2e_fail "compile warns $(grep -c ': warning: ' err.txt) times, not 24"
# --no-check says only what compiling itself noticed: the names that found nothing, the files not had.
"$SCENE" compile "$FIXTURES/broken.json" -o broken.vxl --no-check 2>err.txt || e2e_fail "compile --no-check fails"
[ "$(grep -c ': warning: ' err.txt)" -eq 4 ] || e2e_fail "compile --no-check warns: $(cat err.txt)"
grep -qF '"Missing overlay" is the name of nothing' err.txt || e2e_fail "compile --no-check: $(cat err.txt)"
# and refuses what the player would drop.
"$SCENE" compile "$FIXTURES/bad-index.json" -o bad.vxl 2>err.txt; rc=$?
[ "$rc" -eq 2 ] || e2e_fail "a mesh index past its vertices compiles (exit $rc)"
grep -qF '/nodes/0/properties/OwnMesh/buffers/0/indices/2: index 999 is past the buffer'"'"'s 3 vertices' err.txt \
	|| e2e_fail "no message for index 999: $(cat err.txt)"
[ ! -e bad.vxl ] || e2e_fail "a refused compile wrote its document"

# Each command's own help, and a missing -o said so.
for command in info check compile decompile import-mesh new-panorama format-reference; do
	"$SCENE" "$command" --help >help.txt 2>&1 || e2e_fail "$command --help fails"
	grep -q "^Usage: prismora-scene $command" help.txt || e2e_fail "$command --help: $(cat help.txt)"
done
"$SCENE" compile "$DEMO/demo.json" 2>err.txt; rc=$?
[ "$rc" -eq 2 ] && grep -qF 'compile: missing -o DOCUMENT' err.txt || e2e_fail "compile without -o: $rc $(cat err.txt)"
"$SCENE" decompile "$BUILD/demo.vxl" -o 2>err.txt; rc=$?
[ "$rc" -eq 2 ] && grep -qF 'decompile: -o needs the name of the file to write' err.txt \
	|| e2e_fail "decompile with -o last: $rc $(cat err.txt)"
echo "PASS"
