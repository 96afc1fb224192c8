#!/usr/bin/env bash
# Numbers do not depend on the locale: under de_DE.UTF-8 (a decimal comma, made with localedef in the
# work folder, so nothing is installed) a script's float properties of a camera and a material, a
# Position set from a vector3d, a printed number, a float variable's text in an overlay and the trace
# read exactly as under the C locale.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
SOURCE="$(cd "$(dirname "$0")/../../examples/first-scene" && pwd)"

mkdir "$WORK/locales"
localedef -i de_DE -f UTF-8 "$WORK/locales/de_DE.UTF-8" >"$WORK/localedef.txt" 2>&1
[ -e "$WORK/locales/de_DE.UTF-8/LC_NUMERIC" ] \
	|| e2e_fail "localedef made no de_DE.UTF-8 (is the locales package installed?): $(cat "$WORK/localedef.txt")"
[ "$(env LOCPATH="$WORK/locales" LC_ALL=de_DE.UTF-8 printf '%.1f' 2.5 2>&1)" = "2,5" ] \
	|| e2e_fail "the made locale has no decimal comma"

cp "$SOURCE/cube.obj" "$WORK/cube.obj"
cat >"$WORK/numbers.json" <<'JSON'
{
	"settings": {"title": "Numbers"},
	"scenes": [
		{
			"name": "Start",
			"nodes": [
				{"type": "fcam", "name": "Camera", "position": [0.5, 5.25, -30], "properties": {"Active": true, "Target": [0, 0, 0]}},
				{"type": "fmsh", "name": "Box", "children": [{"import": "cube.obj"}]},
				{
					"type": "f2do", "id": 7, "name": "Readout",
					"properties": {"Draw Text": true},
					"behaviors": [
						{
							"type": "OnFirstFrame",
							"Action": [
								{"type": "SetOrChangeAVariable", "VariableName": "half", "Operation": "Add (+)", "Value": "2.5"},
								{"type": "SetOverlayText", "Change which Overlay (id)": 7, "Text": "half $half$"},
								{"type": "ExecuteJavaScript", "JavaScript": "print('overlay ' + pmbGetSceneNodeProperty(pmbGetSceneNodeFromName('Readout'), 'Text'));"}
							]
						}
					]
				}
			]
		}
	]
}
JSON
"$BUILD/prismora-scene" compile "$WORK/numbers.json" -o "$WORK/numbers.vxl" 2>"$WORK/err.txt" \
	|| e2e_fail "compile: $(cat "$WORK/err.txt")"

cat >"$WORK/numbers.js" <<'JS'
var camera = pmbGetSceneNodeFromName("Camera");
var cube = pmbGetSceneNodeFromName("cube");
pmbSetSceneNodeProperty(camera, "NearPlane", 2.5);
print("near " + pmbGetSceneNodeProperty(camera, "NearPlane"));
pmbSetSceneNodeProperty(camera, "FieldOfView_Degrees", 75.5);
print("field of view " + pmbGetSceneNodeProperty(camera, "FieldOfView_Degrees"));
pmbSetSceneNodeMaterialProperty(cube, 0, "Shininess", 2.5);
print("shininess " + pmbGetSceneNodeMaterialProperty(cube, 0, "Shininess"));
pmbSetSceneNodeProperty(cube, "Position", new vector3d(1.5, 2.25, -3.5));
var p = pmbGetSceneNodeProperty(cube, "Position");
print("position " + p.x + " " + p.y + " " + p.z);
pmbSetSceneNodeProperty(cube, "Scale", 0.5, 1.25, 2);
var s = pmbGetSceneNodeProperty(cube, "Scale");
print("scale " + s.x + " " + s.y + " " + s.z);
print(2.5);
JS

expected="near 2.5
field of view 75.5
shininess 2.5
position 1.5 2.25 -3.5
scale 0.5 1.25 2
2.500000
overlay half 2.500000"
expected_trace="frame 1 time 0 position 0.5000 5.2500 -30.0000 target 0.0000 0.0000 0.0000"

for run in C de_DE; do
	if [ $run = C ]; then
		environment=(env LC_ALL=C)
	else
		environment=(env LOCPATH="$WORK/locales" LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8)
	fi
	"${environment[@]}" "$PLAYER" "$WORK/numbers.vxl" -script:"$WORK/numbers.js" --driver=null --frames=2 \
		--fixed-step=16 --log="$WORK/$run.log" --trace="$WORK/$run.trace" 2>"$WORK/$run.err" \
		|| e2e_fail "$run: the player failed: $(cat "$WORK/$run.err")"
	got=$(grep -E "^(near|field of view|shininess|position|scale|overlay|[0-9])" "$WORK/$run.log")
	[ "$got" = "$expected" ] || e2e_fail "$run: the script printed
$got
not
$expected
(log: $(cat "$WORK/$run.log"))"
	[ "$(e2e_frames "$WORK/$run.trace" | head -n 1)" = "$expected_trace" ] \
		|| e2e_fail "$run: the trace's first frame is '$(e2e_frames "$WORK/$run.trace" | head -n 1)'"
done
echo "PASS"
