#!/usr/bin/env bash
# Bad input to prismora-scene: each class of error gives its exit code (1 unreadable, 2 invalid) and a
# message that says where (file:line:column, JSON path, file name), and leaves no output file behind -
# neither a new one nor a changed old one, nor a temporary one.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
SCENE="$BUILD/prismora-scene"
cd "$WORK" || e2e_fail "no work folder"

# A valid scene the cases below change: one cube with a click trigger running one action.
cat >base.json <<'JSON'
{"format": "prismora-scene 1", "startScene": 0, "scenes": [{"kind": "3d", "name": "Main", "nodes": [
 {"type": "fmsh", "id": 10, "name": "Cube",
  "behaviors": [{"type": "OnClick", "Action": [{"type": "SetOrChangeAVariable", "VariableName": "clicks"}]}]}]}]}
JSON
"$SCENE" compile base.json -o base.vxl || e2e_fail "the base scene does not compile"

# name | exit code | message fragment | JSON (or a file to compile when it starts with @)
cases=(
"syntax|2|bad.json:3:|{\"scenes\": [\n  {\"kind\": \"3d\",\n   \"name\": }]}"
"unknown top field|2|/scenez: unknown field|{\"scenez\": []}"
"unknown node property|2|/scenes/0/nodes/0/properties/Bogus: unknown field; the fields here are: |{\"scenes\": [{\"nodes\": [{\"type\": \"fmsh\", \"properties\": {\"Bogus\": 1}}]}]}"
"wrong type|2|/scenes/0/name: 5 is of the wrong type: expected a string|{\"scenes\": [{\"name\": 5}]}"
"wrong vector|2|/scenes/0/nodes/0/position: \"up\" is of the wrong type: expected [x, y, z]|{\"scenes\": [{\"nodes\": [{\"type\": \"fmsh\", \"position\": \"up\"}]}]}"
"enumeration|2|/scenes/0/nodes/0/behaviors/0/Mode: \"sleep\" is not one of the allowed values: \"This is the Player\", \"Stand Still\"|{\"scenes\": [{\"nodes\": [{\"type\": \"fmsh\", \"behaviors\": [{\"type\": \"GameAI\", \"Mode\": \"sleep\"}]}]}]}"
"node type|2|/scenes/0/nodes/0/type: \"mesh\" is not a node type; the types are: \"fcam\", \"flgh\", \"fmsh\"|{\"scenes\": [{\"nodes\": [{\"type\": \"mesh\"}]}]}"
"behavior type|2|/scenes/0/root/behaviors/0/type: \"Teleport\" is not a behavior type|{\"scenes\": [{\"root\": {\"behaviors\": [{\"type\": \"Teleport\"}]}}]}"
"nested action type|2|/scenes/0/nodes/0/behaviors/0/Action/0/Action/0/type: \"Explode\" is not an action type|{\"scenes\": [{\"nodes\": [{\"type\": \"fmsh\", \"behaviors\": [{\"type\": \"OnClick\", \"Action\": [{\"type\": \"If\", \"Action\": [{\"type\": \"Explode\"}]}]}]}]}]}"
"action field type|2|/scenes/0/nodes/0/behaviors/0/Action/0/VariableName: 3 is of the wrong type: expected a string|{\"scenes\": [{\"nodes\": [{\"type\": \"fmsh\", \"behaviors\": [{\"type\": \"OnClick\", \"Action\": [{\"type\": \"SetOrChangeAVariable\", \"VariableName\": 3}]}]}]}]}"
"material field|2|/scenes/0/nodes/0/materials/0/layers/0/wrap: \"spiral\" is not one of the allowed values|{\"scenes\": [{\"nodes\": [{\"type\": \"fbll\", \"materials\": [{\"layers\": [{\"wrap\": \"spiral\"}]}]}]}]}"
"start scene|2|/startScene: 3 is not the index of a scene|{\"startScene\": 3, \"scenes\": [{}]}"
"missing embedded file|1|cannot read the file \"./missing.png\"|{\"embeddedFiles\": [{\"kind\": \"texture\", \"name\": \"a.png\", \"file\": \"missing.png\"}], \"scenes\": []}"
"missing script file|1|/script/file: cannot read the file \"./nothing.js\"|{\"script\": {\"file\": \"nothing.js\"}, \"scenes\": []}"
"missing mesh file|1|/scenes/0/nodes/0/properties/OwnMesh/file: cannot read the file \"./meshes/gone.vxmesh\"|{\"scenes\": [{\"nodes\": [{\"type\": \"fmsh\", \"properties\": {\"OwnMesh\": {\"file\": \"meshes/gone.vxmesh\"}}}]}]}"
"missing part|1|/scenes/0/nodes/0/include: cannot read the file \"./part-gone.json\"|{\"scenes\": [{\"nodes\": [{\"include\": \"part-gone.json\"}]}]}"
"include cycle|2|includes itself|@cycle.json"
"missing model|1|/scenes/0/nodes/0/import: cannot import \"./models/level.obj\": ./models/level.obj: no such file|{\"scenes\": [{\"nodes\": [{\"import\": \"models/level.obj\"}]}]}"
"missing input|1|cannot read the file \"./absent.json\"|@absent.json"
"nodes too deep|2|children: nodes are nested more than 256 deep|@deep.json"
"lists too deep|2|Action: action lists are nested more than 63 deep|@deeplist.json"
"not JSON at all|2|JSON syntax error at ./bad.json:1:1|\x01\x02binary"
)
printf '{"nodes": [{"include": "cycle.json"}]}' >cycle.json
# Deeper than the document reader reads: nodes in children, actions in nested lists.
{
	printf '{"nodes": '
	for _ in $(seq 300); do printf '[{"type": "fdyt", "children": '; done
	printf '[]'
	for _ in $(seq 300); do printf '}]'; done
	printf '}'
} >deep.json
{
	printf '{"scenes": [{"root": {"behaviors": [{"type": "OnClick", "Action": '
	for _ in $(seq 100); do printf '[{"type": "If", "Action": '; done
	printf '[]'
	for _ in $(seq 100); do printf '}]'; done
	printf '}]}}]}'
} >deeplist.json
for entry in "${cases[@]}"; do
	IFS='|' read -r name code fragment json <<<"$entry"
	input=./bad.json
	if [ "${json:0:1}" = "@" ]; then
		input="./${json:1}"
	else
		printf '%b' "$json" >bad.json
	fi
	rm -f out.vxl
	"$SCENE" compile "$input" -o out.vxl 2>err.txt
	status=$?
	[ "$status" = "$code" ] || e2e_fail "$name: exit $status, expected $code: $(cat err.txt)"
	grep -qF -- "$fragment" err.txt || e2e_fail "$name: message lacks \"$fragment\": $(cat err.txt)"
	[ ! -e out.vxl ] || e2e_fail "$name: an output file was written"
done

# An old output stays as it was when a compile fails, and no temporary file is left.
cp base.vxl old.vxl
printf '{"scenez": []}' >bad.json
"$SCENE" compile bad.json -o old.vxl 2>/dev/null && e2e_fail "invalid input compiled"
cmp base.vxl old.vxl || e2e_fail "a failed compile changed the old output"
ls | grep -q '\.part' && e2e_fail "a temporary file was left: $(ls)"

# Decompile: a missing document is unreadable, a file that is no document invalid; no JSON, no side files.
mkdir -p out
"$SCENE" decompile absent.vxl -o out/scene.json 2>err.txt
[ $? = 1 ] || e2e_fail "decompile of a missing file: $(cat err.txt)"
head -c 100 /dev/urandom >noise.vxl
"$SCENE" decompile noise.vxl -o out/scene.json 2>err.txt
[ $? = 2 ] || e2e_fail "decompile of noise: $(cat err.txt)"
grep -q "not a readable scene document" err.txt || e2e_fail "decompile of noise says: $(cat err.txt)"
mkfifo fifo.vxl
timeout 10 "$SCENE" decompile fifo.vxl -o out/scene.json 2>err.txt
[ $? = 1 ] || e2e_fail "decompile of a FIFO: $(cat err.txt)"
[ -z "$(ls out)" ] || e2e_fail "a failed decompile wrote: $(ls out)"

# The command line: unknown command, missing output.
"$SCENE" frobnicate 2>/dev/null; [ $? = 2 ] || e2e_fail "unknown command"
"$SCENE" compile base.json 2>/dev/null; [ $? = 2 ] || e2e_fail "compile without -o"
echo "ok: ${#cases[@]} bad inputs"
