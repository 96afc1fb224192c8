/*
 * Builds three small scenes whose overlays and boxes react to mouse, keyboard, time or camera
 * distance, and writes each as a document. writeInputFixture picks a fill function by the kind
 * string and passes it to writeScene, which supplies the scene manager to fill. Each trigger is an
 * animator holding an action list, and the lists name their targets by numeric id, so an id given
 * to a node must match the one in the list. Every new object is dropped once its owner has it.
 */
#include "InputFixtures.h"
#include "FixtureSupport.h"

#include "actions/CPMActionMakeSceneNodeInvisible.h"
#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelAnimatorOnClick.h"
#include "behaviors/CVexelAnimatorOnCollide.h"
#include "behaviors/CVexelAnimatorOnKeyPress.h"
#include "behaviors/CVexelAnimatorOnMouseMove.h"
#include "behaviors/CVexelAnimatorTimer.h"
#include "nodes/CVexel2DOverlayNode.h"

using namespace irr;

namespace prismora
{
namespace fixture
{

namespace
{

// The returned pointer is borrowed: the reference made by new is dropped here and the root node
// keeps the overlay alive.
CVexel2DOverlayNode* addOverlay(scene::ISceneManager* manager, const char* name, s32 id, const core::rect<s32>& rect,
	u32 colour)
{
	CVexel2DOverlayNode* overlay =
		new CVexel2DOverlayNode(manager->getRootSceneNode(), manager, id, core::vector3df(0, 0, 0), 0, 0);
	overlay->setName(name);
	// Takes a position and a size, not two corners: (40,40)-(200,120) becomes 160 x 80 at (40,40).
	overlay->setPixelRect(rect.UpperLeftCorner.X, rect.UpperLeftCorner.Y, rect.getWidth(), rect.getHeight());
	overlay->setBackgroundColor(video::SColor(colour));
	overlay->drop();
	return overlay;
}

//! A key trigger on the node that hides it; key codes 1 and 2 are the left and right mouse buttons.
void hideOnKey(scene::ISceneManager* manager, scene::ISceneNode* node, s32 keyCode, s32 keyEvent)
{
	CVexelAnimatorOnKeyPress* key = new CVexelAnimatorOnKeyPress(manager);
	key->setKeyCode(keyCode);
	key->setKeyEvent(keyEvent);
	// The target is read from the node, so the node needs its own id before this call.
	CPMActionHandler* list = hideList(node->getID());
	key->setAction(list);
	list->drop();
	node->addAnimator(key);
	key->drop();
}

//! Each trigger's list hides a box of its own, so one screenshot tells which lists ran.
void fillTriggers(scene::ISceneManager* manager)
{
	// The wall's place depends on this camera. At two thirds of the way to "Occluded" its centre
	// is (-6.67, 13.33, -20), where an edge of 10 covers as much of the view as 15 would at z = 0,
	// against the box's 8.
	addCamera(manager, core::vector3df(0, 0, -60), core::vector3df(0, 0, 0));
	const core::vector3df edge(8, 8, 8);
	const struct
	{
		const char* Name;
		core::vector3df Centre;
		u32 Colour;
		s32 Id;
	} boxes[] = {
		{ "Clicked", core::vector3df(-35, 20, 0), 0xFFFF0000, 21 },
		{ "Occluded", core::vector3df(-10, 20, 0), 0xFFFF0000, 22 },
		{ "Occluded marker", core::vector3df(15, 20, 0), 0xFF00FF00, 23 },
		{ "Key", core::vector3df(-35, -5, 0), 0xFFFFFF00, 24 },
		{ "Timed", core::vector3df(-10, -5, 0), 0xFF00FFFF, 25 },
		{ "Hover", core::vector3df(15, -5, 0), 0xFFFF00FF, 26 },
		{ "Enter marker", core::vector3df(-35, -25, 0), 0xFFFFFFFF, 27 },
		{ "Leave marker", core::vector3df(-10, -25, 0), 0xFFFF8000, 28 },
	};
	for (const auto& box : boxes)
		addColouredBox(manager, box.Name, edge, box.Centre, box.Colour, false, box.Id);
	// On the line from the camera to "Occluded", covering all of it on screen.
	addColouredBox(manager, "Wall", core::vector3df(10, 10, 2), core::vector3df(-10, 20, 0) * (40.0f / 60.0f) +
		core::vector3df(0, 0, -20), 0xFF808080, true);

	// Returns a list the caller owns and must drop after handing it to a trigger.
	const auto hide = [](s32 id, s32 mode) {
		CPMActionHandler* list = new CPMActionHandler(0, 0);
		CPMActionMakeSceneNodeInvisible* action = new CPMActionMakeSceneNodeInvisible();
		action->Target = SPMTargetNodeReference(id, false);
		action->Mode = mode;
		list->addAction(action);
		action->drop();
		return list;
	};
	const s32 invisible = CPMActionMakeSceneNodeInvisible::EM_MAKE_INVISIBLE;
	// "Occluded" hides marker 23 instead of itself, so a click that gets past the wall shows up on
	// a box in plain view.
	const struct
	{
		const char* Node;
		s32 Target;
	} clicks[] = { { "Clicked", 21 }, { "Occluded", 23 } };
	for (const auto& click : clicks)
	{
		CVexelAnimatorOnClick* onClick = new CVexelAnimatorOnClick(manager);
		onClick->setNoClickWhenOccluded(true);
		CPMActionHandler* list = hide(click.Target, invisible);
		onClick->setAction(list);
		list->drop();
		// The lookup result is used unchecked, so the names here must match those in the box
		// table.
		manager->getSceneNodeFromName(click.Node)->addAnimator(onClick);
		onClick->drop();
	}

	CVexelAnimatorOnKeyPress* key = new CVexelAnimatorOnKeyPress(manager);
	key->setKeyCode(KEY_KEY_K);
	key->setOnlyIfCameraActive(false);
	CPMActionHandler* keyList = hide(24, invisible);
	key->setAction(keyList);
	keyList->drop();
	manager->getSceneNodeFromName("Key")->addAnimator(key);
	key->drop();

	CVexelAnimatorTimer* timer = new CVexelAnimatorTimer(manager);
	timer->setIntervalMS(1000);
	// The timer fires at every interval. Making the box invisible again changes nothing, where a
	// toggle would bring it back at 2000 ms.
	CPMActionHandler* timerList = hide(25, invisible);
	timer->setAction(timerList);
	timerList->drop();
	manager->getSceneNodeFromName("Timed")->addAnimator(timer);
	timer->drop();

	// Toggles, so a list that ran twice shows its marker again.
	CVexelAnimatorOnMouseMove* hover = new CVexelAnimatorOnMouseMove(manager, 0);
	hover->setNoActionWhenOccluded(true);
	// The hover box is no target itself, so it stays in place to be left and entered again. Enter,
	// leave, enter ends with 27 visible and 28 hidden.
	CPMActionHandler* enter = hide(27, CPMActionMakeSceneNodeInvisible::EM_TOGGLE);
	hover->setActionOnEnterMouse(enter);
	enter->drop();
	CPMActionHandler* leave = hide(28, CPMActionMakeSceneNodeInvisible::EM_TOGGLE);
	hover->setActionOnLeaveMouse(leave);
	leave->drop();
	manager->getSceneNodeFromName("Hover")->addAnimator(hover);
	hover->drop();
}

void fillOverlayInput(scene::ISceneManager* manager)
{
	addCamera(manager, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
	CVexel2DOverlayNode* clicked = addOverlay(manager, "Click overlay", 71, core::rect<s32>(40, 40, 200, 120), 0xFF00C000);
	CVexelAnimatorOnClick* click = new CVexelAnimatorOnClick(manager);
	// Must repeat the id given to the overlay above, as the click hides the overlay it lands on.
	CPMActionHandler* list = hideList(71);
	click->setAction(list);
	list->drop();
	clicked->addAnimator(click);
	click->drop();

	CVexel2DOverlayNode* hover = addOverlay(manager, "Hover overlay", 72, core::rect<s32>(40, 200, 200, 280), 0xFF0000C0);
	// No trigger or list here: the node itself swaps its background colour.
	hover->setHoverAnimate(true);
	hover->setHoverBackgroundColor(true, video::SColor(0xFFC0C000));

	hideOnKey(manager, addOverlay(manager, "Right marker", 73, core::rect<s32>(280, 200, 360, 280), 0xFFFF0000), 2,
		CVexelAnimatorOnKeyPress::EKE_PRESSED_DOWN);
	// Fires on release, so this marker is still shown while the left button is held.
	hideOnKey(manager, addOverlay(manager, "Left marker", 74, core::rect<s32>(400, 200, 480, 280), 0xFFFFFFFF), 1,
		CVexelAnimatorOnKeyPress::EKE_LEFT_UP);
}

void fillProximity(scene::ISceneManager* manager)
{
	// Starts 100 units from the goal, outside the trigger's radius of 30, so that there is a
	// radius to enter. At 0.05 units/ms the 70 units between take about 1400 ms of walking.
	CVexelCameraSceneNode* camera = addCamera(manager, core::vector3df(0, 0, -100), core::vector3df(0, 0, 0));
	CVexelAnimatorCameraFPS* walk = new CVexelAnimatorCameraFPS(manager, 0, 300.0f, 0.05f);
	// Without this, plain cursor movement could turn the camera away from the goal.
	walk->setLookOnlyWhenMouseDown(true);
	camera->addAnimator(walk);
	walk->drop();

	addOverlay(manager, "Near marker", 81, core::rect<s32>(10, 10, 70, 70), 0xFF00FF00);
	CVexelMeshSceneNode* goal =
		addColouredBox(manager, "Goal", core::vector3df(8, 8, 8), core::vector3df(0, 0, 0), 0xFFFF0000, false);
	CVexelAnimatorOnCollide* near = new CVexelAnimatorOnCollide(manager);
	near->setNearToWhat(CVexelAnimatorOnCollide::ENTW_ACTIVE_CAMERA);
	near->setTriggeredWhen(CVexelAnimatorOnCollide::ETW_ENTERS_RADIUS);
	near->setDistance(30.0f);
	// The trigger sits on the goal but hides the overlay, whose fixed pixel position shows the
	// result wherever the camera stands.
	CPMActionHandler* list = hideList(81);
	near->setAction(list);
	list->drop();
	goal->addAnimator(near);
	near->drop();
}

} // namespace

// Keep these strings in step with writeInputFixture: a kind accepted here but not handled there
// ends as a failed write.
bool isInputFixture(const std::string& kind)
{
	return kind == "triggers" || kind == "overlay-input" || kind == "proximity";
}

bool writeInputFixture(IrrlichtDevice* device, const std::string& kind, const std::string& target)
{
	if (kind == "triggers")
		return writeScene(device, target, "Trigger Fixture", 0xFF336699, fillTriggers);
	if (kind == "overlay-input")
		return writeScene(device, target, "Overlay Input Fixture", 0xFF336699, fillOverlayInput);
	if (kind == "proximity")
		return writeScene(device, target, "Proximity Fixture", 0xFF336699, fillProximity);
	return false;
}

} // namespace fixture
} // namespace prismora
