/*
 * Writes a two-scene document that keeps creating, deleting and reloading things for as long as it
 * plays. Load comes from two sides: timers and a first-frame trigger on each scene's marker box,
 * and a document script that runs on every frame. Both clone the same hidden template, whose
 * copies bring their own timers, particles and sound. The script and the action lists find nodes,
 * scenes and the sound by the names and ids set here, so these must stay in step. Ownership
 * follows reference counts: a creator drops its reference once a list, node or document holds the
 * object.
 */
#include "SoakFixtures.h"
#include "FixtureSupport.h"

#include "actions/CPMActionChangeSceneNodePosition.h"
#include "actions/CPMActionCloneSceneNode.h"
#include "actions/CPMActionDeleteSceneNode.h"
#include "actions/CPMActionExecuteJavaScript.h"
#include "actions/CPMActionPlaySound.h"
#include "actions/CPMActionReloadScene.h"
#include "actions/CPMActionSetOrChangeAVariable.h"
#include "actions/CPMActionSetOverlayText.h"
#include "actions/CPMActionSwitchToScene.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "behaviors/CVexelAnimatorTimer.h"
#include "document/VexelTags.h"
#include "nodes/CVexel2DOverlayNode.h"
#include "nodes/CVexel3DSoundSceneNode.h"
#include "nodes/CVexelParticleSystemSceneNode.h"

using namespace irr;

namespace prismora
{
namespace fixture
{

namespace
{

// Both scenes use these ids; each scene has its own manager, and the same lists are built for
// both.
const s32 TEMPLATE_ID = 20;
const s32 OVERLAY_ID = 30;
// SOAK_SCRIPT spells this name out in its pmbPlaySound call, so a change here has to be made there
// too.
const char* const SOUND_NAME = "tone.wav";

// Handles of another scene, or of a scene reloaded since, are refused: soakAlive asks a function that
// refuses them silently, so such handles are let go without a console line (their nodes delete
// themselves once their scene animates again, or went with the old scene).
const char* const SOAK_SCRIPT = R"(
var soakFrame = 0, soakStarts = 0, soakTicks = 0, soakSwitches = 0, soakClones = 0, soakRemoved = 0;
var soakFramesInA = 0;
var soakMine = [];
var soakRing = [];

function soakAlive(node) {
	return pmbDoesLineCollideWithBoundingBoxOfSceneNode(node, 0, 0, 0, 0, 0, 0) !== undefined;
}

function soakOnFrame() {
	++soakFrame;
	var items = [];
	for (var i = 0; i < 40; ++i)
		items.push({ index: i, label: 'item ' + i + ' of frame ' + soakFrame, at: new vector3d(i, soakFrame % 13, -i) });
	soakRing[soakFrame % 64] = JSON.stringify(items.slice(0, 8));
	pmbSetPrismoraVariable('soak_text', soakRing[soakFrame % 64].substring(0, 32));
	pmbSetPrismoraVariable('soak_frame', soakFrame);

	var kept = [];
	for (var entry of soakMine) {
		if (!soakAlive(entry.node))
			continue;
		if (soakFrame - entry.frame >= 3) {
			pmbRemoveSceneNode(entry.node);
			++soakRemoved;
		} else
			kept.push(entry);
	}
	soakMine = kept;
	var template = pmbGetSceneNodeFromName('Template');
	for (var c = 0; template && c < 3; ++c) {
		var copy = pmbCloneSceneNode(template);
		if (!copy)
			continue;
		pmbSetSceneNodeProperty(copy, 'Visible', true);
		pmbSetSceneNodeProperty(copy, 'Position', new vector3d(c * 4 - 4, (soakFrame % 9) - 4, 5));
		soakMine.push({ node: copy, frame: soakFrame });
		++soakClones;
	}
	if (soakFrame % 400 == 0)
		pmbPlaySound('tone.wav');
	if (pmbGetSceneNodeFromName('Marker A') && ++soakFramesInA % 150 == 0) {
		pmbSwitchToScene('Soak B');
		++soakSwitches;
	}
	if (soakFrame % 1000 == 0)
		print('soak frame ' + soakFrame + ' starts ' + soakStarts + ' switches ' + soakSwitches + ' clones ' +
			soakClones + ' removed ' + soakRemoved + ' ticks ' + soakTicks + ' nodes ' +
			pmbGetSceneNodeChildCount(pmbGetRootSceneNode()));
}

pmbRegisterOnFrameEvent('soakOnFrame');
)";

// Like the other action makers here, returns the action with its first reference still held, for
// ownedList to take over. The snippets passed in count in globals that SOAK_SCRIPT declares,
// soakTicks and soakStarts.
IPMAction* javaScript(const char* text)
{
	CPMActionExecuteJavaScript* action = new CPMActionExecuteJavaScript();
	action->Text = text;
	return action;
}

// The scene is looked up by name, so the text has to match one of the names given in
// writeSoakFixture.
IPMAction* reload(const char* scene)
{
	CPMActionReloadScene* action = new CPMActionReloadScene();
	action->Text = scene;
	return action;
}

IPMAction* switchTo(const char* scene)
{
	CPMActionSwitchToScene* action = new CPMActionSwitchToScene();
	action->Text = scene;
	return action;
}

// The reference names no id but the current node, the one the list runs for. The same action
// therefore deletes whichever copy carries it.
IPMAction* deleteCurrent(s32 delay)
{
	CPMActionDeleteSceneNode* action = new CPMActionDeleteSceneNode();
	action->Target = SPMTargetNodeReference(-1, true);
	action->Delay = delay;
	return action;
}

//! A list of the actions, which it takes over.
CPMActionHandler* ownedList(std::initializer_list<IPMAction*> actions)
{
	// The list starts with one reference, which belongs to the caller; each action ends up held by
	// the list alone. An action passed in must not be dropped again by the caller.
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	for (IPMAction* action : actions)
	{
		list->addAction(action);
		action->drop();
	}
	return list;
}

//! A timer on the node running the list (which it takes over) every interval.
void addTimer(scene::ISceneManager* manager, scene::ISceneNode* node, s32 intervalMs, CPMActionHandler* list)
{
	CVexelAnimatorTimer* timer = new CVexelAnimatorTimer(manager);
	timer->setIntervalMS(intervalMs);
	timer->setAction(list);
	// Dropped only after the timer has taken the list; the caller must not use the list afterwards
	// unless it kept a reference of its own.
	list->drop();
	node->addAnimator(timer);
	timer->drop();
}

CVexelParticleSystemSceneNode* addParticles(scene::ISceneManager* manager, scene::ISceneNode* parent,
	const core::vector3df& position, s32 perSecond, s32 lifeTime, s32 maxParticles)
{
	CVexelParticleSystemSceneNode* particles = new CVexelParticleSystemSceneNode(parent, manager, -1, position);
	// Starts from the node's current settings, so whatever is not set below keeps its default.
	CVexelParticleSystemSceneNode::SSettings settings = particles->getSettings();
	settings.Direction = core::vector3df(0, 0.01f, 0);
	settings.MaxAngleDegrees = 30;
	// Equal minimum and maximum make the load steady: the fountain's 300 a second living 2000 ms
	// settle near 600 particles, under its limit of 800, and a template copy's 60 a second living
	// 250 ms near 15, under 40.
	settings.MinParticlesPerSecond = perSecond;
	settings.MaxParticlesPerSecond = perSecond;
	settings.MinLifeTime = lifeTime;
	settings.MaxLifeTime = lifeTime;
	settings.MaxParticles = maxParticles;
	particles->setSettings(settings);
	particles->getMaterial(0).Lighting = false;
	particles->drop();
	return particles;
}

//! The hidden box every clone copies: hidden nodes do not animate, so only its copies delete
//! themselves, play their sound and run their script.
void addTemplate(scene::ISceneManager* manager)
{
	CVexelMeshSceneNode* box = addColouredBox(manager, "Template", core::vector3df(1, 1, 1),
		core::vector3df(0, 0, 5), 0xFFFF8000, false, TEMPLATE_ID);
	box->setVisible(false);
	CVexelAnimatorRotation* rotation = new CVexelAnimatorRotation(0, core::vector3df(0, 1, 0));
	box->addAnimator(rotation);
	rotation->drop();
	addTimer(manager, box, 100, ownedList({ javaScript("++soakTicks; var soakTickText = 'tick ' + soakTicks;") }));
	// A fallback for copies that nothing else removes. The trigger's clones go after 200 ms and
	// the script's after three frames, but the script lets go of its handles when the scene
	// changes, and those copies end through this timer.
	addTimer(manager, box, 300, ownedList({ deleteCurrent(0) }));
	addParticles(manager, box, core::vector3df(0, 0.5f, 0), 60, 250, 40);
	CVexel3DSoundSceneNode* sound = new CVexel3DSoundSceneNode(box, manager, -1, 0);
	sound->setSoundFileName(SOUND_NAME);
	sound->setPlayMode(EVSPM_LOOPING);
	sound->setPlayAs2D(false);
	// The template's spot at z = 5 is 35 units from the camera at z = -30, which lies between the
	// two radii.
	sound->setRadius(5, 40);
	sound->drop();
}

void addOverlay(scene::ISceneManager* manager)
{
	CVexel2DOverlayNode* overlay = new CVexel2DOverlayNode(manager->getRootSceneNode(), manager, OVERLAY_ID,
		core::vector3df(0, 0, 0), 0, 0);
	overlay->setName("Ticks");
	overlay->setPixelRect(10, 10, 300, 40);
	overlay->setBackgroundColor(video::SColor(0xFF000000));
	overlay->setDrawText(true);
	// Shown until the every-frame list first replaces it.
	overlay->setText("ticks 0");
	overlay->setTextColor(video::SColor(0xFFFFFFFF));
	overlay->setFontDescription("#fnt_16;Default;Arial;Normal;Normal;False");
	overlay->drop();
}

//! Every frame: a clone of the template at a random place, deleted 200 ms later, a counted variable
//! and the overlay showing it.
CPMActionHandler* everyFrameList()
{
	CPMActionChangeSceneNodePosition* place = new CPMActionChangeSceneNodePosition();
	place->PositionType = CPMActionChangeSceneNodePosition::EPT_RANDOM_IN_AREA;
	// This list runs for the fresh clone, so the current node is the copy and not the marker that
	// carries the timer.
	place->Target = SPMTargetNodeReference(-1, true);
	// Opposite corners of the area: x from -10 to 10, y from -5 to 5 and z from 0 to 10, all in
	// front of the camera.
	place->Vector = core::vector3df(-10, -5, 0);
	place->MaxPosition = core::vector3df(10, 5, 10);
	CPMActionCloneSceneNode* clone = new CPMActionCloneSceneNode();
	clone->Target = SPMTargetNodeReference(TEMPLATE_ID, false);
	CPMActionHandler* withClone = ownedList({ place, deleteCurrent(200) });
	clone->setList(withClone);
	withClone->drop();
	CPMActionHandler* list = ownedList({ clone });
	addChange(list, "soak_ticks", CPMActionSetOrChangeAVariable::OP_ADD, CPMActionSetOrChangeAVariable::VALUE_LITERAL,
		"1");
	// Comes after the addition, so the text shows the new count: a variable going from 4 to 5
	// gives "ticks 5".
	CPMActionSetOverlayText* text = new CPMActionSetOverlayText();
	text->Target = SPMTargetNodeReference(OVERLAY_ID, false);
	text->Text = "ticks $soak_ticks$";
	list->addAction(text);
	text->drop();
	return list;
}

IPMAction* playSound()
{
	CPMActionPlaySound* play = new CPMActionPlaySound(0);
	play->FileName = SOUND_NAME;
	play->PlayAs2D = false;
	// The same place as the template box, within the camera's view.
	play->Position = core::vector3df(0, 0, 5);
	return play;
}

void fillSoakScene(scene::ISceneManager* manager, bool first)
{
	addCamera(manager, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
	addParticles(manager, manager->getRootSceneNode(), core::vector3df(0, -8, 10), 300, 2000, 800);
	addOverlay(manager);
	addTemplate(manager);
	// Out of sight behind the camera; the script tells the scenes apart by its name.
	CVexelMeshSceneNode* marker = addColouredBox(manager, first ? "Marker A" : "Marker B", core::vector3df(1, 1, 1),
		core::vector3df(0, 0, -100), 0xFF000000, false);
	// The marker is moved out of view and not hidden, because a hidden node does not animate and
	// its timers would stand still. The 10 ms interval is shorter than a 16 ms frame, so the list
	// comes due on every frame.
	addTimer(manager, marker, 10, everyFrameList());
	addTimer(manager, marker, 1000, ownedList({ playSound() }));
	CVexelAnimatorOnFirstFrame* onFirstFrame = new CVexelAnimatorOnFirstFrame(manager);
	// Makes reloads count as starts too, as the script's printed "starts" figure expects.
	onFirstFrame->setAlsoOnReload(true);
	CPMActionHandler* count = ownedList({ javaScript("++soakStarts;") });
	onFirstFrame->setAction(count);
	count->drop();
	marker->addAnimator(onFirstFrame);
	onFirstFrame->drop();
	// A reload starts the new scene's timers afresh, so each scene's own switch or reload comes after
	// whatever else it does: "Soak A" is shown 150 frames (2.4 s) and "Soak B" 400 ms at a time.
	if (first)
	{
		// With 16 ms frames, "Soak B" is reloaded at 700 and 1400 ms, "Soak A" itself at 1500 ms,
		// which restarts these timers, and "Soak B" again at 2200 ms. The script's frame count
		// carries on through the reload and switches at 2400 ms. In the other branch the reload
		// precedes the switch, so "Soak A" is fresh when shown.
		addTimer(manager, marker, 700, ownedList({ reload("Soak B") }));
		addTimer(manager, marker, 1500, ownedList({ reload("Soak A") }));
	}
	else
		addTimer(manager, marker, 400, ownedList({ reload("Soak A"), switchTo("Soak A") }));
}

} // namespace

bool writeSoakFixture(IrrlichtDevice* device, const std::string& target, const std::string& soundFile)
{
	// Read before anything is created, so the early return has nothing to release. A sound file of
	// no bytes is refused just like one that cannot be opened.
	const std::vector<u8> sound = readFile(soundFile);
	if (sound.empty())
		return false;
	CVexelDocument* document = new CVexelDocument(device, 0);
	document->getSettings().Title = "Soak Fixture";
	// The script looks up "Template", "Marker A" and "Soak B" by name; renaming any of them in the
	// scenes would quietly stop its cloning or switching.
	document->setScript(SOAK_SCRIPT);
	const char* const names[] = { "Soak A", "Soak B" };
	for (const char* name : names)
	{
		scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
		CVexel3DScene* scene = new CVexel3DScene(manager);
		scene->setName(name);
		setBackgroundColor(manager, video::SColor(0xFF203040));
		// The scene is added only further down, so the count is 0 while "Soak A" is filled and 1
		// for "Soak B". Adding it before this call would make both scenes the second kind.
		fillSoakScene(manager, document->getSceneCount() == 0);
		manager->drop();
		document->addScene(scene);
		scene->drop();
	}
	document->setStartSceneIndex(0);
	CMemoryWriteFile* file = new CMemoryWriteFile();
	// The embedded name is the one the sound nodes and play actions refer to. If saving fails,
	// writeFile is not reached and an existing target stays as it was.
	const bool good = document->save(file, { { VEXEL_EMBEDDED_SOUND, SOUND_NAME, sound } }) &&
		writeFile(target, file->getData());
	file->drop();
	document->drop();
	return good;
}

} // namespace fixture
} // namespace prismora
