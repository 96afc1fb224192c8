#include "InputFixtures.h"
#include "FixtureSupport.h"

#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelAnimatorOnClick.h"
#include "behaviors/CVexelAnimatorOnCollide.h"
#include "behaviors/CVexelAnimatorOnKeyPress.h"
#include "nodes/CVexel2DOverlayNode.h"

using namespace irr;

namespace prismora
{
namespace fixture
{

namespace
{

CVexel2DOverlayNode* addOverlay(scene::ISceneManager* manager, const char* name, s32 id, const core::rect<s32>& rect,
	u32 colour)
{
	CVexel2DOverlayNode* overlay =
		new CVexel2DOverlayNode(manager->getRootSceneNode(), manager, id, core::vector3df(0, 0, 0), 0, 0);
	overlay->setName(name);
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
	CPMActionHandler* list = hideList(node->getID());
	key->setAction(list);
	list->drop();
	node->addAnimator(key);
	key->drop();
}

void fillOverlayInput(scene::ISceneManager* manager)
{
	addCamera(manager, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
	CVexel2DOverlayNode* clicked = addOverlay(manager, "Click overlay", 71, core::rect<s32>(40, 40, 200, 120), 0xFF00C000);
	CVexelAnimatorOnClick* click = new CVexelAnimatorOnClick(manager);
	CPMActionHandler* list = hideList(71);
	click->setAction(list);
	list->drop();
	clicked->addAnimator(click);
	click->drop();

	CVexel2DOverlayNode* hover = addOverlay(manager, "Hover overlay", 72, core::rect<s32>(40, 200, 200, 280), 0xFF0000C0);
	hover->setHoverAnimate(true);
	hover->setHoverBackgroundColor(true, video::SColor(0xFFC0C000));

	hideOnKey(manager, addOverlay(manager, "Right marker", 73, core::rect<s32>(280, 200, 360, 280), 0xFFFF0000), 2,
		CVexelAnimatorOnKeyPress::EKE_PRESSED_DOWN);
	hideOnKey(manager, addOverlay(manager, "Left marker", 74, core::rect<s32>(400, 200, 480, 280), 0xFFFFFFFF), 1,
		CVexelAnimatorOnKeyPress::EKE_LEFT_UP);
}

void fillProximity(scene::ISceneManager* manager)
{
	CVexelCameraSceneNode* camera = addCamera(manager, core::vector3df(0, 0, -100), core::vector3df(0, 0, 0));
	CVexelAnimatorCameraFPS* walk = new CVexelAnimatorCameraFPS(manager, 0, 300.0f, 0.05f);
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
	CPMActionHandler* list = hideList(81);
	near->setAction(list);
	list->drop();
	goal->addAnimator(near);
	near->drop();
}

} // namespace

bool isInputFixture(const std::string& kind)
{
	return kind == "overlay-input" || kind == "proximity";
}

bool writeInputFixture(IrrlichtDevice* device, const std::string& kind, const std::string& target)
{
	if (kind == "overlay-input")
		return writeScene(device, target, "Overlay Input Fixture", 0xFF336699, fillOverlayInput);
	if (kind == "proximity")
		return writeScene(device, target, "Proximity Fixture", 0xFF336699, fillProximity);
	return false;
}

} // namespace fixture
} // namespace prismora
