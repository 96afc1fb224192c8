// The demo's own script: ESCAPE quits, M shows a map of the level, and every frame draws a crosshair,
// the player's health bar (with a red edge when a shot hits) and, when asked, the map with the player,
// the guard and the crystals on it.

var showMap = false;
// Frames left of the red edge drawn when the player loses health, and the health seen last frame.
var hurtFrames = 0, lastHealth = 100;

// The level plan in the map's terms: rooms as (x1, z1, x2, z2) in level units.
var rooms = [[-50, -100, 50, 0], [-12, 0, 12, 60], [-60, 60, 60, 180]];
var MAP_LEFT = 552, MAP_TOP = 318, MAP_SCALE = 0.5;

function mapX(x) { return MAP_LEFT + 6 + (x + 62) * MAP_SCALE; }
function mapY(z) { return MAP_TOP + 6 + (182 - z) * MAP_SCALE; }

function dot(node, colour, size) {
	if (!node || !pmbGetSceneNodeProperty(node, "Visible"))
		return;
	var p = pmbGetSceneNodeProperty(node, "Position");
	pmbDrawColoredRectangle(colour, mapX(p.x) - size, mapY(p.z) - size, mapX(p.x) + size, mapY(p.z) + size);
}

function onKeyDown(key) {
	if (key == 77) // M
		showMap = !showMap;
}

function onFrame() {
	// Only the level has a player; the closing scene draws nothing of ours.
	var player = pmbGetSceneNodeFromName("Player");
	if (!player)
		return;
	pmbDrawColoredRectangle(0xFFFFFFFF, 319, 230, 321, 236);
	pmbDrawColoredRectangle(0xFFFFFFFF, 319, 244, 321, 250);
	pmbDrawColoredRectangle(0xFFFFFFFF, 310, 239, 316, 241);
	pmbDrawColoredRectangle(0xFFFFFFFF, 324, 239, 330, 241);

	var health = Math.max(0, Math.min(100, pmbGetPrismoraVariable("#Player.health")));
	if (health < lastHealth)
		hurtFrames = 12;
	lastHealth = health;
	if (hurtFrames > 0) {
		--hurtFrames;
		pmbDrawColoredRectangle(0xA0FF2020, 0, 0, 640, 8);
		pmbDrawColoredRectangle(0xA0FF2020, 0, 472, 640, 480);
		pmbDrawColoredRectangle(0xA0FF2020, 0, 8, 8, 472);
		pmbDrawColoredRectangle(0xA0FF2020, 632, 8, 640, 472);
	}
	pmbDrawColoredRectangle(0xFF401010, 218, 450, 422, 466);
	pmbDrawColoredRectangle(health > 30 ? 0xFF20C040 : 0xFFE04020, 220, 452, 220 + 2 * health, 464);

	if (!showMap)
		return;
	pmbDrawColoredRectangle(0xFF0A2A3A, MAP_LEFT, MAP_TOP, MAP_LEFT + 74, MAP_TOP + 154);
	for (var i = 0; i < rooms.length; ++i) {
		var r = rooms[i];
		pmbDrawColoredRectangle(0xFF5A7080, mapX(r[0]), mapY(r[3]), mapX(r[2]), mapY(r[1]));
	}
	var door = pmbGetSceneNodeFromName("Door");
	if (door && pmbGetSceneNodeProperty(door, "Position").x < 6)
		pmbDrawColoredRectangle(0xFFE0B020, mapX(-12), mapY(1), mapX(12), mapY(-1));
	dot(pmbGetSceneNodeFromName("Portal"), 0xFFC040FF, 3);
	for (var g = 1; g <= 3; ++g)
		dot(pmbGetSceneNodeFromName("Crystal " + g), 0xFF40FF80, 1);
	dot(pmbGetSceneNodeFromName("Guard"), 0xFFFF3030, 2);
	dot(player, 0xFFFFFFFF, 2);
}

// Called by the player's die list: back to the start, where the hall is safe.
function respawn() {
	var player = pmbGetSceneNodeFromName("Player");
	pmbSetSceneNodePositionWithoutCollision(player, 0, 16, -85);
	pmbSetSceneNodeProperty(player, "Target", 0, 16, 0);
}

pmbSetCloseOnEscapePressed(true);
pmbRegisterKeyDownEvent("onKeyDown");
pmbRegisterOnFrameEvent("onFrame");
