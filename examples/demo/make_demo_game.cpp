// Writes the demo game played by the README's first command: a first-person level (a hall, a door that
// slides open on a click, a corridor and an arena with a patrolling guard who shoots), crystals to click
// for points kept across runs, a humming machine heard in 3D, an on-screen joystick, a portal that leads
// to a closing scene, and the document script (given as a file) that draws the crosshair, health bar
// and map. Every texture and sound is made here, so the document depends on nothing downloaded.
//   prismora-make-demo-game OUTPUT SCRIPT.js
#include "examples/demo/CDemoAssets.h"
#include "examples/demo/DemoParts.h"

#include "actions/CPMActionSetOrChangeAVariable.h"
#include "actions/CPMActionShoot.h"
#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelAnimatorCollisionResponse.h"
#include "behaviors/CVexelAnimatorFlyCircle.h"
#include "behaviors/CVexelAnimatorGameAI.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexel2DMobileInputNode.h"
#include "nodes/CVexel2DOverlayNode.h"
#include "nodes/CVexel3DSoundSceneNode.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelParticleSystemSceneNode.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace irr;
using namespace prismora;
using namespace prismora::demo;

namespace
{

// Node ids the action lists name (ids below 10 are not kept by the editor's node choices).
const s32 ID_PLAYER = 10;
const s32 ID_DOOR = 11;
const s32 ID_GUARD = 12;
const s32 ID_FIRST_CRYSTAL = 13;
const s32 ID_SCORE = 20;
const s32 ID_HINT = 21;
const s32 ID_EXIT_MESSAGE = 30;

const char* const SCORE_TEXT = "Score: $score$";
const char* const BIG_FONT = "#fnt_22;Default;Arial;Normal;Bold;False";
const char* const SMALL_FONT = "#fnt_10;Default;Arial;Normal;Normal;False";

const core::vector3df START_POSITION(0, 16, -85);
const core::vector3df DOOR_CLOSED(0, 16, 0);
// Slid into the wall beside the doorway.
const core::vector3df DOOR_OPEN(24, 16, 0);

// Cheap, repeatable noise for the painters: 0 to 1 from integer coordinates.
f32 noise(u32 x, u32 y, u32 seed)
{
	u32 h = x * 374761393u + y * 668265263u + seed * 2246822519u;
	h = (h ^ (h >> 13)) * 1274126177u;
	return static_cast<f32>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

video::SColor shade(u32 r, u32 g, u32 b, f32 factor, u32 alpha = 255)
{
	const auto channel = [factor](u32 c) { return static_cast<u32>(core::clamp(c * factor, 0.0f, 255.0f)); };
	return video::SColor(alpha, channel(r), channel(g), channel(b));
}

struct STextures
{
	video::ITexture* Floor;
	video::ITexture* Wall;
	video::ITexture* Door;
	video::ITexture* Machine;
	video::ITexture* Crystal;
	video::ITexture* Guard;
	video::ITexture* Portal;
	video::ITexture* Pad;
	video::ITexture* Knob;
};

STextures makeTextures(CDemoAssets& assets)
{
	STextures t;
	// Floor: four worn tiles with dark joints.
	t.Floor = assets.addTexture("floor.png", 64, [](u32 x, u32 y, u32) {
		const bool joint = x % 32 < 2 || y % 32 < 2;
		const f32 n = 0.85f + 0.3f * noise(x, y, 1) * noise(x / 4, y / 4, 2);
		return joint ? shade(40, 44, 52, 1.0f) : shade(104, 112, 126, n);
	});
	// Wall: rows of bricks, every other row offset by half a brick.
	t.Wall = assets.addTexture("wall.png", 64, [](u32 x, u32 y, u32) {
		const u32 row = y / 16;
		const u32 shifted = (x + (row % 2) * 16) % 64;
		const bool mortar = y % 16 < 2 || shifted % 32 < 2;
		const f32 brick = 0.8f + 0.25f * noise(shifted / 32 + row * 7, row, 3);
		return mortar ? shade(70, 66, 60, 1.0f) : shade(150, 96, 70, brick * (0.9f + 0.2f * noise(x, y, 4)));
	});
	// Door: a steel panel with hazard stripes at top and bottom and a row of rivets.
	t.Door = assets.addTexture("door.png", 64, [](u32 x, u32 y, u32) {
		if (y < 8 || y >= 56)
			return ((x + y) / 6) % 2 ? shade(230, 190, 30, 1.0f) : shade(30, 30, 30, 1.0f);
		const bool rivet = (y == 12 || y == 51) && x % 8 == 4;
		if (rivet)
			return shade(220, 220, 230, 1.0f);
		return shade(120, 130, 140, 0.85f + 0.15f * noise(x / 2, y, 5) + (x % 32 == 0 ? -0.4f : 0.0f));
	});
	// Machine: dark casing with glowing vents.
	t.Machine = assets.addTexture("machine.png", 64, [](u32 x, u32 y, u32) {
		const bool vent = y % 12 < 3 && x > 8 && x < 56;
		return vent ? shade(60, 220, 255, 0.8f + 0.2f * noise(x, y, 6)) : shade(50, 58, 66, 0.8f + 0.3f * noise(x, y, 7));
	});
	// Crystal: facets of green that brighten towards the middle.
	t.Crystal = assets.addTexture("crystal.png", 32, [](u32 x, u32 y, u32 size) {
		const f32 dx = static_cast<f32>(x) - size / 2.0f, dy = static_cast<f32>(y) - size / 2.0f;
		const f32 glow = 1.4f - std::sqrt(dx * dx + dy * dy) / size;
		return shade(60, 230, 130, glow * (((x / 8) + (y / 8)) % 2 ? 1.0f : 0.8f));
	});
	// Guard: red armour plates with dark seams.
	t.Guard = assets.addTexture("guard.png", 32, [](u32 x, u32 y, u32) {
		const bool seam = x % 16 == 0 || y % 11 == 0;
		return seam ? shade(40, 10, 10, 1.0f) : shade(190, 40, 40, 0.8f + 0.3f * noise(x, y, 8));
	});
	// Portal: rings of cyan and violet.
	t.Portal = assets.addTexture("portal.png", 64, [](u32 x, u32 y, u32 size) {
		const f32 dx = static_cast<f32>(x) - size / 2.0f, dy = static_cast<f32>(y) - size / 2.0f;
		const f32 r = std::sqrt(dx * dx + dy * dy);
		const f32 wave = 0.5f + 0.5f * std::sin(r * 0.6f + std::atan2(dy, dx) * 3.0f);
		return video::SColor(255, static_cast<u32>(120 + 100 * wave), static_cast<u32>(60 + 160 * (1 - wave)), 255);
	});
	// Joystick pad: a dim disc with a rim and four arrow marks; the knob is drawn over it at the deflection.
	t.Pad = assets.addTexture("pad.png", 128, [](u32 x, u32 y, u32 size) {
		const f32 dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
		const f32 r = std::sqrt(dx * dx + dy * dy) / (size / 2.0f);
		if (r > 1.0f)
			return video::SColor(0, 0, 0, 0);
		const f32 along = core::max_(core::abs_(dx), core::abs_(dy)), across = core::min_(core::abs_(dx), core::abs_(dy));
		const bool arrow = along > 40 && along < 56 && across < (56 - along) * 0.8f;
		if (arrow || r > 0.94f)
			return video::SColor(170, 230, 240, 255);
		return video::SColor(70, 20, 30, 40);
	});
	t.Knob = assets.addTexture("knob.png", 48, [](u32 x, u32 y, u32 size) {
		const f32 dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
		const f32 r = std::sqrt(dx * dx + dy * dy) / (size / 2.0f);
		if (r > 1.0f)
			return video::SColor(0, 0, 0, 0);
		return r > 0.8f ? video::SColor(230, 40, 60, 80) : video::SColor(210, 220, 230, 240);
	});
	return t;
}

void makeSounds(CDemoAssets& assets)
{
	const f32 pi2 = 2.0f * core::PI;
	// A machine hum: whole cycles of 55 Hz and its harmonics in one second, so the loop has no seam.
	assets.addSound("hum.wav", 1000, [pi2](u32 i, u32, u32 rate) {
		const f32 t = static_cast<f32>(i) / rate;
		const f32 tremolo = 0.8f + 0.2f * std::sin(pi2 * 4.0f * t);
		return tremolo * (0.35f * std::sin(pi2 * 55 * t) + 0.2f * std::sin(pi2 * 110 * t) + 0.1f * std::sin(pi2 * 165 * t));
	});
	// A shot: a falling square-ish sweep that dies away.
	assets.addSound("zap.wav", 250, [pi2](u32 i, u32 count, u32 rate) {
		const f32 t = static_cast<f32>(i) / rate, left = 1.0f - static_cast<f32>(i) / count;
		const f32 phase = pi2 * (1400.0f * t - 2000.0f * t * t);
		return 0.5f * left * left * (std::sin(phase) > 0 ? 1.0f : -1.0f) * 0.6f;
	});
	// A chime for a crystal: two bell partials with an exponential decay.
	assets.addSound("chime.wav", 500, [pi2](u32 i, u32, u32 rate) {
		const f32 t = static_cast<f32>(i) / rate;
		return std::exp(-6.0f * t) * (0.4f * std::sin(pi2 * 988 * t) + 0.25f * std::sin(pi2 * 1482 * t));
	});
	// The door: filtered noise that rises and falls.
	assets.addSound("door.wav", 700, [low = 0.0f](u32 i, u32 count, u32) mutable {
		const f32 envelope = std::sin(core::PI * i / count);
		low += 0.08f * (noise(i, 0, 9) * 2.0f - 1.0f - low);
		return 1.6f * envelope * low;
	});
}

CVexel2DOverlayNode* addOverlay(scene::ISceneManager* manager, s32 id, const char* name, const core::recti& rect,
	const char* text, const char* font, video::SColor background)
{
	CVexel2DOverlayNode* overlay =
		new CVexel2DOverlayNode(manager->getRootSceneNode(), manager, id, core::vector3df(0, 0, 0), 0, 0);
	overlay->setName(name);
	overlay->setPixelRect(rect.UpperLeftCorner.X, rect.UpperLeftCorner.Y, rect.getWidth(), rect.getHeight());
	overlay->setDrawBackground(background.getAlpha() != 0);
	overlay->setBackgroundColor(background);
	overlay->setDrawText(true);
	overlay->setAlignment(VEXEL_OVERLAY_CENTER);
	// The document's text loads the font; texts set by actions later are drawn with it.
	overlay->setText(text);
	overlay->setTextColor(video::SColor(0xFFFFFFFF));
	overlay->setFontDescription(font);
	overlay->drop();
	return overlay;
}

IPMAction* shoot(s32 damage, f32 range)
{
	CPMActionShoot* action = new CPMActionShoot();
	action->BulletType = CPMActionShoot::EBT_DIRECT_HIT;
	action->Damage = damage;
	action->WeaponRange = range;
	return action;
}

//! Adds points to the score, keeps it in the store and shows it.
CPMActionHandler* scoreList(const char* points, IPMAction* first, IPMAction* second)
{
	return listOf({ first, second, setVariable("score", CPMActionSetOrChangeAVariable::OP_ADD, points),
		storeVariable("score"), showText(ID_SCORE, SCORE_TEXT) });
}

void addWalls(scene::ISceneManager* manager, const STextures& t)
{
	const video::SColor white(0xFFFFFFFF);
	addBlock(manager, "Floor", core::vector3df(-64, -2, -104), core::vector3df(64, 0, 184), t.Floor, 16, white);
	const struct
	{
		const char* Name;
		core::vector3df From, To;
	} walls[] = {
		// The hall: x -50 to 50, z -100 to 0, its north wall open for the door.
		{ "Hall south wall", core::vector3df(-52, 0, -102), core::vector3df(52, 40, -98) },
		{ "Hall west wall", core::vector3df(-52, 0, -98), core::vector3df(-48, 40, -2) },
		{ "Hall east wall", core::vector3df(48, 0, -98), core::vector3df(52, 40, -2) },
		{ "Hall north wall left", core::vector3df(-52, 0, -2), core::vector3df(-12, 40, 2) },
		{ "Hall north wall right", core::vector3df(12, 0, -2), core::vector3df(52, 40, 2) },
		{ "Door lintel", core::vector3df(-12, 32, -2), core::vector3df(12, 40, 2) },
		// The corridor: x -12 to 12, z 2 to 58.
		{ "Corridor west wall", core::vector3df(-16, 0, 2), core::vector3df(-12, 40, 58) },
		{ "Corridor east wall", core::vector3df(12, 0, 2), core::vector3df(16, 40, 58) },
		// The arena: x -60 to 60, z 60 to 180.
		{ "Arena south wall left", core::vector3df(-62, 0, 58), core::vector3df(-12, 40, 62) },
		{ "Arena south wall right", core::vector3df(12, 0, 58), core::vector3df(62, 40, 62) },
		{ "Arena west wall", core::vector3df(-62, 0, 62), core::vector3df(-58, 40, 178) },
		{ "Arena east wall", core::vector3df(58, 0, 62), core::vector3df(62, 40, 178) },
		{ "Arena north wall", core::vector3df(-62, 0, 178), core::vector3df(62, 40, 182) },
		{ "Pillar west", core::vector3df(-36, 0, 96), core::vector3df(-28, 40, 104) },
		{ "Pillar east", core::vector3df(28, 0, 146), core::vector3df(36, 40, 154) },
	};
	for (const auto& wall : walls)
		addBlock(manager, wall.Name, wall.From, wall.To, t.Wall, 16, white);
}

//! The machine in the hall: it hums (a looping 3D sound), its cap turns and it throws sparks.
void addMachine(scene::ISceneManager* manager, const STextures& t)
{
	const core::vector3df at(-35, 0, -70);
	addBox(manager, "Machine", core::vector3df(14, 18, 14), at + core::vector3df(0, 9, 0), t.Machine, 14,
		video::SColor(0xFFFFFFFF), true);
	CVexelMeshSceneNode* cap = addBox(manager, "Machine cap", core::vector3df(10, 3, 10), at + core::vector3df(0, 19.5f, 0),
		t.Machine, 10, video::SColor(0xFFB0F0FF), false);
	attach(cap, new CVexelAnimatorRotation(0, core::vector3df(0, 1.2f, 0)));

	CVexel3DSoundSceneNode* hum = new CVexel3DSoundSceneNode(manager->getRootSceneNode(), manager, -1, 0);
	hum->setName("Machine hum");
	hum->setPosition(at + core::vector3df(0, 10, 0));
	hum->setSoundFileName("hum.wav");
	hum->setPlayMode(EVSPM_LOOPING);
	hum->setPlayAs2D(false);
	hum->setVolume(0.8f);
	hum->setRadius(15, 150);
	hum->drop();

	CVexelParticleSystemSceneNode* sparks = new CVexelParticleSystemSceneNode(manager->getRootSceneNode(), manager, -1,
		at + core::vector3df(0, 21, 0));
	sparks->setName("Sparks");
	CVexelParticleSystemSceneNode::SSettings settings = sparks->getSettings();
	settings.Direction = core::vector3df(0, 0.03f, 0);
	settings.MaxAngleDegrees = 40;
	settings.MinParticlesPerSecond = 30;
	settings.MaxParticlesPerSecond = 60;
	settings.MinLifeTime = 500;
	settings.MaxLifeTime = 900;
	settings.MaxParticles = 200;
	settings.MinStartColor = video::SColor(0xFF60E0FF);
	settings.MaxStartColor = video::SColor(0xFFFFFFFF);
	settings.MinStartSize = core::dimension2df(0.6f, 0.6f);
	settings.MaxStartSize = core::dimension2df(1.0f, 1.0f);
	settings.Gravity = true;
	settings.GravityAffectingTime = 600;
	settings.GravityForce = core::vector3df(0, -0.03f, 0);
	sparks->setSettings(settings);
	sparks->getMaterial(0).Lighting = false;
	sparks->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
	sparks->drop();
}

//! Crystals tumble in place; a click takes one: it vanishes, chimes and adds 10 to the score.
void addCrystals(scene::ISceneManager* manager, const STextures& t)
{
	const core::vector3df places[] = { core::vector3df(-10, 8, -55), core::vector3df(30, 8, -30),
		core::vector3df(-45, 8, 150) };
	for (u32 i = 0; i < 3; ++i)
	{
		const std::string name = "Crystal " + std::to_string(i + 1);
		CVexelMeshSceneNode* crystal = addBox(manager, name.c_str(), core::vector3df(4, 4, 4), places[i], t.Crystal, 4,
			video::SColor(0xFFFFFFFF), false, ID_FIRST_CRYSTAL + static_cast<s32>(i));
		crystal->setRotation(core::vector3df(45, 0, 45));
		attach(crystal, new CVexelAnimatorRotation(0, core::vector3df(0, 0.9f, 0)));
		CPMActionHandler* take = scoreList("10", hideNode(-1), playSound("chime.wav"));
		onClick(manager, crystal, take);
		take->drop();
	}
}

//! The door fills the doorway; a click slides it into the wall over one and a half seconds.
void addDoor(scene::ISceneManager* manager, const STextures& t)
{
	CVexelMeshSceneNode* door = addBox(manager, "Door", core::vector3df(24, 32, 2), DOOR_CLOSED, t.Door, 32,
		video::SColor(0xFFFFFFFF), true, ID_DOOR);
	CPMActionHandler* open = listOf({ moveNodeTo(ID_DOOR, DOOR_OPEN, 1500), playSound("door.wav"),
		showText(ID_HINT, "The portal is beyond the arena. Mind the guard: F shoots back.") });
	onClick(manager, door, open);
	open->drop();
}

//! The guard patrols the arena, shoots at the player in sight and falls to three hits of the player's.
void addGuard(scene::ISceneManager* manager, const STextures& t)
{
	CVexelMeshSceneNode* guard = addBox(manager, "Guard", core::vector3df(8, 20, 8), core::vector3df(15, 11, 120),
		t.Guard, 10, video::SColor(0xFFFFFFFF), false, ID_GUARD);
	// Its visor and gun face +Z, the way the actor turns when it walks or aims.
	addBox(manager, "Guard visor", core::vector3df(6, 3, 1), core::vector3df(0, 5, 4.2f), 0, 8,
		video::SColor(0xFF40E0FF), false, -1, guard);
	addBox(manager, "Guard gun", core::vector3df(2, 2, 8), core::vector3df(5, 0, 4), 0, 8,
		video::SColor(0xFF303030), false, -1, guard);

	CVexelAnimatorGameAI* actor = new CVexelAnimatorGameAI(manager);
	actor->setMode(CVexelAnimatorGameAI::EM_PATROL);
	actor->setMovementSpeed(25);
	actor->setActivationRadius(90);
	// Patrol points lie up to half the radius from home in x and z, most of the arena; nearer ones than
	// the guard's own width are skipped.
	actor->setPatrolRadius(80);
	actor->setTags("enemy");
	actor->setAttacksActorsWithTags("player");
	CPMActionHandler* attack = listOf({ shoot(4, 120), playSound("zap.wav") });
	actor->setList(CVexelAnimatorGameAI::EL_ATTACK, attack);
	attack->drop();
	CPMActionHandler* hit = listOf({ showText(ID_HINT, "A hit! The guard's health is down to $#Guard.health$.") });
	actor->setList(CVexelAnimatorGameAI::EL_HIT, hit);
	hit->drop();
	CPMActionHandler* die = scoreList("50", hideNode(ID_GUARD), showText(ID_HINT, "The guard is down: 50 points."));
	actor->setList(CVexelAnimatorGameAI::EL_DIE, die);
	die->drop();
	attach(guard, actor);
	// Walls keep the guard in the arena: the actor walks straight, the response slides it along them.
	attach(guard, new CVexelAnimatorCollisionResponse(manager, 0, core::vector3df(4, 10, 4), core::vector3df(0, -1, 0),
		core::vector3df(0, 0, 0)));
}

//! The portal at the far end of the arena: coming near it leads to the closing scene.
void addPortal(scene::ISceneManager* manager, const STextures& t)
{
	const video::SColor frame(0xFFC0A0FF);
	addBox(manager, "Portal pillar left", core::vector3df(4, 30, 4), core::vector3df(-12, 15, 165), t.Machine, 8, frame,
		true);
	addBox(manager, "Portal pillar right", core::vector3df(4, 30, 4), core::vector3df(12, 15, 165), t.Machine, 8, frame,
		true);
	addBox(manager, "Portal top", core::vector3df(28, 4, 4), core::vector3df(0, 32, 165), t.Machine, 8, frame, true);
	CVexelMeshSceneNode* field = addBox(manager, "Portal", core::vector3df(20, 28, 0.5f), core::vector3df(0, 15, 165),
		t.Portal, 20, video::SColor(0xFFFFFFFF), false);
	field->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
	field->getMaterial(0).BackfaceCulling = false;
	attach(field, new CVexelAnimatorRotation(0, core::vector3df(0, 0, 0.4f)));
	CPMActionHandler* leave = listOf({ playSound("chime.wav"), switchToScene("Exit") });
	onCameraNear(manager, field, 12, leave);
	leave->drop();
}

//! The player: a walking camera with gravity and collision, an actor the guard attacks, F to shoot.
void addPlayer(scene::ISceneManager* manager)
{
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, ID_PLAYER,
		START_POSITION, core::vector3df(0, 16, 0));
	camera->setName("Player");
	camera->setActive(true);
	camera->setFarValue(2000);
	CVexelAnimatorCameraFPS* walk = new CVexelAnimatorCameraFPS(manager, 0, 200.0f, 0.1f, 1.5f, 0, 0, true);
	walk->setLookOnlyWhenMouseDown(true);
	attach(camera, walk);
	attach(camera, new CVexelAnimatorCollisionResponse(manager));

	CVexelAnimatorGameAI* actor = new CVexelAnimatorGameAI(manager);
	actor->setMode(CVexelAnimatorGameAI::EM_PLAYER);
	actor->setTags("player");
	actor->setAttacksActorsWithTags("");
	actor->setActivationRadius(0);
	CPMActionHandler* die = listOf({ setVariable("#Player.health", CPMActionSetOrChangeAVariable::OP_SET, "100"),
		runScript("respawn();"), showText(ID_HINT, "The guard got you: back to the start.") });
	actor->setList(CVexelAnimatorGameAI::EL_DIE, die);
	die->drop();
	attach(camera, actor);

	CPMActionHandler* fire = listOf({ shoot(34, 400), playSound("zap.wav") });
	onKey(manager, camera, KEY_KEY_F, fire);
	fire->drop();
	camera->drop();
}

//! The score (loaded from the store at the start, refreshed every quarter second in case the store
//! answers late), a hint line and the on-screen joystick.
void addHud(scene::ISceneManager* manager, const STextures& t)
{
	CVexel2DOverlayNode* score = addOverlay(manager, ID_SCORE, "Score", core::recti(10, 10, 170, 42), "Score: 0",
		BIG_FONT, video::SColor(0xFF102030));
	CPMActionHandler* start = listOf({ setVariable("score", CPMActionSetOrChangeAVariable::OP_SET, "0"),
		loadVariable("score"), showText(ID_SCORE, SCORE_TEXT) });
	onFirstFrame(manager, score, start, true);
	start->drop();
	CPMActionHandler* refresh = listOf({ showText(ID_SCORE, SCORE_TEXT) });
	onTimer(manager, score, 250, refresh);
	refresh->drop();

	addOverlay(manager, ID_HINT, "Hint", core::recti(180, 14, 630, 38),
		"Click the door.  Walk: W A S D  Look: drag  Jump: Space  Shoot: F  Map: M", SMALL_FONT, video::SColor(0x90000000));

	CVexel2DMobileInputNode* joystick =
		new CVexel2DMobileInputNode(manager->getRootSceneNode(), manager, -1, 0, 0, 0, core::vector3df(0, 0, 0));
	joystick->setName("Joystick");
	joystick->setPixelRect(20, 350, 110, 110);
	joystick->setDrawBackground(false);
	joystick->setImage(t.Pad);
	joystick->setCursorImage(t.Knob);
	joystick->drop();
}

void fillLevel(scene::ISceneManager* manager, const STextures& t)
{
	addWalls(manager, t);
	addDoor(manager, t);
	addMachine(manager, t);
	addCrystals(manager, t);
	addGuard(manager, t);
	addPortal(manager, t);
	addPlayer(manager);
	addHud(manager, t);
}

//! The closing scene: violet sky, turning crystals over a fountain of light, the score, and Enter to
//! play again (the level is read afresh, the score stays).
void fillExit(scene::ISceneManager* manager, const STextures& t)
{
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, -1,
		core::vector3df(0, 12, -45), core::vector3df(0, 8, 0));
	camera->setName("Exit camera");
	camera->setActive(true);
	CPMActionHandler* again = listOf({ reloadScene("Level"), switchToScene("Level") });
	onKey(manager, camera, KEY_RETURN, again);
	again->drop();
	camera->drop();

	addBox(manager, "Exit floor", core::vector3df(60, 2, 60), core::vector3df(0, -1, 0), t.Floor, 12,
		video::SColor(0xFFB090E0), true);
	// Three crystals circle the fountain at their own heights and speeds, inside a ring of standing stones.
	for (u32 i = 0; i < 3; ++i)
	{
		const std::string name = "Exit crystal " + std::to_string(i + 1);
		const core::vector3df centre(0, 6.0f + 5.0f * i, 0);
		CVexelMeshSceneNode* crystal = addBox(manager, name.c_str(), core::vector3df(4, 4, 4), centre, t.Crystal, 4,
			video::SColor(0xFFFFFFFF), false);
		attach(crystal, new CVexelAnimatorRotation(0, core::vector3df(0.3f, 0.6f, 0)));
		attach(crystal, new CVexelAnimatorFlyCircle(0, centre, 9.0f + 3.0f * i, 0.0008f + 0.0004f * i,
			core::vector3df(0, 1, 0)));
	}
	for (u32 i = 0; i < 8; ++i)
	{
		// Half a step off the axes, so none stands between the camera and the fountain.
		const f32 angle = core::PI * (2.0f * i + 1.0f) / 8;
		const std::string name = "Standing stone " + std::to_string(i + 1);
		addBox(manager, name.c_str(), core::vector3df(4, 14, 4),
			core::vector3df(26 * std::cos(angle), 7, 26 * std::sin(angle)), t.Machine, 8, video::SColor(0xFFD0B0FF),
			true);
	}

	CVexelParticleSystemSceneNode* fountain = new CVexelParticleSystemSceneNode(manager->getRootSceneNode(), manager,
		-1, core::vector3df(0, 0, 0));
	fountain->setName("Fountain");
	CVexelParticleSystemSceneNode::SSettings settings = fountain->getSettings();
	settings.Direction = core::vector3df(0, 0.05f, 0);
	settings.MaxAngleDegrees = 20;
	settings.MinParticlesPerSecond = 80;
	settings.MaxParticlesPerSecond = 120;
	settings.MinLifeTime = 1200;
	settings.MaxLifeTime = 1800;
	settings.MaxParticles = 400;
	settings.MinStartColor = video::SColor(0xFFFF80FF);
	settings.MaxStartColor = video::SColor(0xFF80FFFF);
	settings.MinStartSize = core::dimension2df(0.8f, 0.8f);
	settings.MaxStartSize = core::dimension2df(1.4f, 1.4f);
	settings.Gravity = true;
	settings.GravityAffectingTime = 1200;
	settings.GravityForce = core::vector3df(0, -0.04f, 0);
	fountain->setSettings(settings);
	fountain->getMaterial(0).Lighting = false;
	fountain->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
	fountain->drop();

	CVexel2DOverlayNode* message = addOverlay(manager, ID_EXIT_MESSAGE, "Message", core::recti(120, 50, 520, 90),
		"You escaped!", BIG_FONT, video::SColor(0xA0200030));
	CPMActionHandler* show = listOf({ showText(ID_EXIT_MESSAGE, "You escaped! Score: $score$") });
	onFirstFrame(manager, message, show, true);
	show->drop();
	addOverlay(manager, -1, "Again", core::recti(170, 410, 470, 436), "Press Enter to play again", SMALL_FONT,
		video::SColor(0xA0200030));
}

bool readText(const char* path, std::string& text)
{
	FILE* in = fopen(path, "rb");
	if (!in)
		return false;
	char buffer[4096];
	for (size_t n; (n = fread(buffer, 1, sizeof(buffer), in)) > 0;)
		text.append(buffer, n);
	const bool good = !ferror(in);
	fclose(in);
	return good;
}

bool writeFile(const std::string& target, const std::vector<u8>& bytes)
{
	const std::string temporary = target + ".tmp";
	FILE* out = fopen(temporary.c_str(), "wb");
	bool good = out && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
	if (out)
		good = fclose(out) == 0 && good;
	if (!good || rename(temporary.c_str(), target.c_str()) != 0)
	{
		remove(temporary.c_str());
		return false;
	}
	return true;
}

CVexel3DScene* addScene(CVexelDocument* document, scene::ISceneManager* parent, const char* name, u32 background)
{
	scene::ISceneManager* manager = parent->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(manager);
	manager->drop();
	scene->setName(name);
	setBackgroundColor(scene->getSceneManager(), video::SColor(background));
	document->addScene(scene);
	scene->drop();
	return scene;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 3)
	{
		fputs("usage: prismora-make-demo-game OUTPUT SCRIPT.js\n", stderr);
		return 2;
	}
	const std::string target = argv[1];
	std::string script;
	if (!readText(argv[2], script))
	{
		fprintf(stderr, "prismora-make-demo-game: cannot read %s\n", argv[2]);
		return 1;
	}
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	IrrlichtDevice* device = createDeviceEx(parameters);
	if (!device)
		return 1;
	CDemoAssets assets(device->getVideoDriver());
	const STextures textures = makeTextures(assets);
	makeSounds(assets);

	CVexelDocument* document = new CVexelDocument(device, 0);
	document->getSettings().Title = "Prismora Demo";
	// A fixed identifier (new documents draw a random one), so every build writes the same bytes.
	document->getSettings().ApplicationIdentifier = "com.tolvane.app00000001";
	document->getSettings().Flags |= SDocumentSettings::FLAG_LOADING_SCREEN;
	document->getSettings().LoadingScreenText = "Loading $PROGRESS$...";
	document->getSettings().LoadingScreenColor = video::SColor(0xFF101828);
	document->setScript(script.c_str());
	fillLevel(addScene(document, device->getSceneManager(), "Level", 0xFF101828)->getSceneManager(), textures);
	fillExit(addScene(document, device->getSceneManager(), "Exit", 0xFF4B1E78)->getSceneManager(), textures);
	document->setStartSceneIndex(0);

	CMemoryWriteFile* file = new CMemoryWriteFile();
	const bool good = assets.isGood() && document->save(file, assets.getFiles()) && writeFile(target, file->getData());
	file->drop();
	document->drop();
	device->drop();
	if (!good)
	{
		fprintf(stderr, "prismora-make-demo-game: cannot write %s\n", target.c_str());
		return 1;
	}
	return 0;
}
