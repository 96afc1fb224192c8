#include "CFakePlayerControl.h"
#include "CSoftwareDriverDevice.h"
#include "ScriptTestSupport.h"

#include "actions/CVexelVariable.h"
#include "behaviors/CVexelAnimatorRotation.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CWorldTriangleSelector.h"
#include "engine/CWrenfoldServices.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "scripting/ScriptNativeTable.h"

#include <cmath>
#include <cstdio>

using namespace irr;

namespace prismora
{
namespace test
{
namespace
{

//! The script fixture with the player's natives, a services object that hands out the fake player, and
//! the device's scene as the one shown.
class ScriptPlayerNativesTest : public ScriptFixture
{
protected:
	void SetUp() override
	{
		ScriptFixture::SetUp();
		Services = new CWrenfoldServices(Device, 0);
		Services->setControlInterface(&Player);
		Player.Scene = Device->getSceneManager();
		ASSERT_TRUE(registerNativeTable(Engine, getPlayerNatives()));
	}
	void TearDown() override
	{
		// The engine lets go of the nodes its handles refer to before the scene goes.
		if (Engine)
			Engine->drop();
		Engine = 0;
		Services->setControlInterface(0);
		Services->drop();
		ScriptFixture::TearDown();
	}

	//! Makes the engine anew on another device (one engine per thread: the old one goes first).
	void useDevice(IrrlichtDevice* device)
	{
		Engine->drop();
		Engine = new CSpidermonkeyScriptEngine(device, 0, true, false);
		ASSERT_TRUE(Engine->isReady());
		ASSERT_TRUE(Engine->registerFunction(&ScriptFixture::checkNative, "check"));
		ASSERT_TRUE(registerNativeTable(Engine, getPlayerNatives()));
	}

	//! Runs the script as the frame handler does: with the flag set, through a named handler call.
	void runInFrameHandler(const std::string& body)
	{
		ASSERT_TRUE(Engine->executeCode(("function onFrame() {\n" + body + "\n}").c_str()));
		Player.InsideFrameHandler = true;
		EXPECT_TRUE(Engine->callFunction("onFrame")) << body;
		Player.InsideFrameHandler = false;
	}

	scene::ISceneManager* scene() { return Device->getSceneManager(); }

	scene::ISceneNode* addNode(const char* name, const core::vector3df& position = core::vector3df(0, 0, 0))
	{
		scene::ISceneNode* node = scene()->addEmptySceneNode();
		node->setName(name);
		node->setPosition(position);
		node->updateAbsolutePosition();
		return node;
	}

	CWrenfoldServices* Services = 0;
	CFakePlayerControl Player;
};

TEST_F(ScriptPlayerNativesTest, HandlersAreStoredByNameAsText)
{
	struct SCase
	{
		const char* Script;
		IPMControlInterface::E_SCRIPT_HANDLER Handler;
		const char* Name;
	};
	const SCase cases[] = {
		{ "pmbRegisterKeyDownEvent('onKeyDown')", IPMControlInterface::SCRIPT_KEY_DOWN, "onKeyDown" },
		{ "pmbRegisterKeyUpEvent('onKeyUp')", IPMControlInterface::SCRIPT_KEY_UP, "onKeyUp" },
		{ "pmbRegisterMouseDownEvent('onPress')", IPMControlInterface::SCRIPT_MOUSE_DOWN, "onPress" },
		{ "pmbRegisterMouseUpEvent('onRelease')", IPMControlInterface::SCRIPT_MOUSE_UP, "onRelease" },
		{ "pmbRegisterOnFrameEvent('onFrame')", IPMControlInterface::SCRIPT_FRAME, "onFrame" },
		// Names may come before their functions; only the first argument counts.
		{ "pmbRegisterKeyDownEvent('later', 'ignored')", IPMControlInterface::SCRIPT_KEY_DOWN, "later" },
		{ "pmbRegisterOnFrameEvent('')", IPMControlInterface::SCRIPT_FRAME, "" },
		{ "pmbRegisterKeyUpEvent(12)", IPMControlInterface::SCRIPT_KEY_UP, "12.000000" },
		{ "pmbRegisterMouseUpEvent(true)", IPMControlInterface::SCRIPT_MOUSE_UP, "true" },
		// A function object is not a name: it arrives as 0.
		{ "pmbRegisterMouseDownEvent(function() {})", IPMControlInterface::SCRIPT_MOUSE_DOWN, "0" },
	};
	for (const SCase& c : cases)
	{
		EXPECT_TRUE(Engine->executeCode(c.Script)) << c.Script;
		EXPECT_EQ(c.Name, Player.Handlers[c.Handler]) << c.Script;
	}
	Player.Log.clear();
	EXPECT_EQ("undefined", value("pmbRegisterKeyDownEvent()"));
	EXPECT_EQ("later", Player.Handlers[IPMControlInterface::SCRIPT_KEY_DOWN]);
	EXPECT_TRUE(Player.Log.empty());
}

TEST_F(ScriptPlayerNativesTest, WindowCursorAndEnd)
{
	struct SCase
	{
		const char* Script;
		const char* Logged;
	};
	const SCase cases[] = {
		{ "pmbSetCursorVisible(false)", "cursor:hidden" },
		{ "pmbSetCursorVisible(true)", "cursor:shown" },
		{ "pmbSetCursorVisible(0)", "cursor:hidden" },
		{ "pmbSetCloseOnEscapePressed(true)", "escape:on" },
		{ "pmbSetCloseOnEscapePressed(false)", "escape:off" },
		{ "pmbSwitchToScene('Level 2')", "switch:Level 2" },
		{ "pmbSwitchToScene('caf\xc3\xa9', 'extra')", "switch:caf\xc3\xa9" },
		{ "pmbEndProgram()", "end" },
		// Exactly one argument for the two switches; none for the rest is nothing at all.
		{ "pmbSetCursorVisible()", 0 },
		{ "pmbSetCursorVisible(true, true)", 0 },
		{ "pmbSetCloseOnEscapePressed()", 0 },
		{ "pmbSwitchToScene()", 0 },
	};
	for (const SCase& c : cases)
	{
		Player.Log.clear();
		EXPECT_EQ("undefined", value(c.Script)) << c.Script;
		if (c.Logged)
			EXPECT_EQ(std::vector<std::string>{ c.Logged }, Player.Log) << c.Script;
		else
			EXPECT_TRUE(Player.Log.empty()) << c.Script;
	}
	Device->getCursorControl()->setPosition(12, 34);
	EXPECT_EQ("12,34", value("pmbGetMousePosX() + ',' + pmbGetMousePosY()"));
	EXPECT_EQ("number", value("typeof pmbGetMousePosX()"));
}

TEST_F(ScriptPlayerNativesTest, Print)
{
	ASSERT_TRUE(Engine->executeCode("print('caf\xc3\xa9'); print(); print(1.5); print('a', 'b'); print(true);"));
	EXPECT_EQ((std::vector<std::wstring>{ L"caf\u00e9", L"", L"1.500000", L"a", L"true" }), Player.Printed);
	EXPECT_TRUE(Log.Lines.empty());
}

TEST_F(ScriptPlayerNativesTest, Variables)
{
	IPMVariable* integer = Player.Variables.getVariable("lives", true, 0);
	integer->setValueAsInt(3);
	integer->drop();
	IPMVariable* text = Player.Variables.getVariable("greeting", true, 0);
	text->setValueAsString("hello");
	text->drop();

	// Reading never creates: an unknown name gives the number 0 and leaves the store as it was.
	EXPECT_EQ("number:0", value("typeof pmbGetPrismoraVariable('never') + ':' + pmbGetPrismoraVariable('never')"));
	EXPECT_EQ(0, Player.Variables.findVariable("never"));
	EXPECT_EQ("number:3", value("typeof pmbGetPrismoraVariable('LIVES') + ':' + pmbGetPrismoraVariable('LIVES')"));
	EXPECT_EQ("string:hello", value("typeof pmbGetPrismoraVariable('greeting') + ':' + pmbGetPrismoraVariable('greeting')"));

	struct SCase
	{
		const char* Value;
		const char* Stored;
		const char* ReadBack;
	};
	// What a set stores ("f:" float, "s:" string) and what a get then gives the script.
	const SCase cases[] = {
		{ "3", "f:3", "number:3" },
		{ "2.5", "f:2.500000", "number:2.5" },
		{ "-4", "f:-4", "number:-4" },
		{ "true", "s:true", "string:true" },
		{ "false", "s:false", "string:false" },
		{ "'text'", "s:text", "string:text" },
		{ "'12'", "s:12", "string:12" },
		{ "new vector3d(1, 2, 3)", "s:1.000000, 2.000000, 3.000000", "string:1.000000, 2.000000, 3.000000" },
		{ "undefined", "s:0", "string:0" },
	};
	for (const SCase& c : cases)
	{
		ASSERT_TRUE(Engine->executeCode((std::string("pmbSetPrismoraVariable('score', ") + c.Value + ")").c_str()));
		IPMVariable* score = Player.Variables.findVariable("score");
		ASSERT_TRUE(score) << c.Value;
		EXPECT_EQ(c.Stored, std::string(score->isString() ? "s:" : score->isFloat() ? "f:" : "i:") +
				score->getValueAsString()) << c.Value;
		EXPECT_EQ(c.ReadBack, value("typeof pmbGetPrismoraVariable('score') + ':' + pmbGetPrismoraVariable('score')"))
			<< c.Value;
	}
	// No change notification reaches the player, so special names never touch their node.
	EXPECT_TRUE(Player.Log.empty());

	// Wrong counts: nothing created, nothing read.
	EXPECT_EQ("undefined", value("pmbSetPrismoraVariable('lonely')"));
	EXPECT_EQ("undefined", value("pmbSetPrismoraVariable('lonely', 1, 2)"));
	EXPECT_EQ(0, Player.Variables.findVariable("lonely"));
	EXPECT_EQ("undefined", value("pmbGetPrismoraVariable()"));
	EXPECT_EQ("undefined", value("pmbGetPrismoraVariable('lives', 'x')"));
}

TEST_F(ScriptPlayerNativesTest, ActiveCamera)
{
	addNode("box");
	scene::ICameraSceneNode* irrlichtCamera = scene()->addCameraSceneNode(0, core::vector3df(0, 0, -10));
	irrlichtCamera->setName("irrlichtCamera");
	CVexelCameraSceneNode* documentCamera = new CVexelCameraSceneNode(scene()->getRootSceneNode(), scene(), -1);
	documentCamera->setName("documentCamera");
	documentCamera->drop();
	scene()->setActiveCamera(0);

	struct SCase
	{
		const char* Node;
		scene::ICameraSceneNode* Active;
	};
	// In order: each switch is immediate, a node that is not a camera changes nothing.
	const SCase cases[] = {
		{ "documentCamera", documentCamera },
		{ "box", documentCamera },
		{ "irrlichtCamera", irrlichtCamera },
		{ "box", irrlichtCamera },
		{ "documentCamera", documentCamera },
	};
	for (const SCase& c : cases)
	{
		ASSERT_TRUE(Engine->executeCode(
			(std::string("pmbSetActiveCamera(pmbGetSceneNodeFromName('") + c.Node + "'))").c_str()));
		EXPECT_EQ(c.Active, scene()->getActiveCamera()) << c.Node;
		EXPECT_EQ(c.Active->getName(), value("pmbGetSceneNodeProperty(pmbGetActiveCamera(), 'Name')")) << c.Node;
	}
	// The deferred path of the control interface is not used.
	EXPECT_TRUE(Player.Log.empty());
	EXPECT_EQ("undefined", value("pmbSetActiveCamera(pmbGetSceneNodeFromName('irrlichtCamera'), 1)"));
	EXPECT_EQ("undefined", value("pmbSetActiveCamera('irrlichtCamera')"));
	EXPECT_EQ(documentCamera, scene()->getActiveCamera());

	// No active camera: a handle all the same, which every node function turns down.
	scene()->setActiveCamera(0);
	EXPECT_EQ("object", value("typeof pmbGetActiveCamera()"));
	Log.Lines.clear();
	EXPECT_EQ("false", value("pmbGetSceneNodeProperty(pmbGetActiveCamera(), 'Name')"));
	EXPECT_TRUE(Log.has("Could not get property, provided scene node is invalid."));
	EXPECT_EQ("undefined", value("pmbSetActiveCamera(pmbGetActiveCamera())"));

	// No scene shown: nothing to ask.
	Player.Scene = 0;
	EXPECT_EQ("undefined", value("typeof pmbGetActiveCamera()"));
	EXPECT_EQ("undefined", value("pmbSetActiveCamera(pmbGetSceneNodeFromName('irrlichtCamera'))"));
	EXPECT_EQ(0, scene()->getActiveCamera());
}

TEST_F(ScriptPlayerNativesTest, PickingRoundTripsThroughTheActiveCamera)
{
	const core::dimension2du screen = Device->getVideoDriver()->getScreenSize();
	scene::ICameraSceneNode* irrlichtCamera = scene()->addCameraSceneNode(0, core::vector3df(5, 20, -100),
		core::vector3df(0, 0, 0));
	CVexelCameraSceneNode* documentCamera = new CVexelCameraSceneNode(scene()->getRootSceneNode(), scene(), -1,
		core::vector3df(5, 20, -100), core::vector3df(0, 0, 0));
	documentCamera->drop();
	for (scene::ICameraSceneNode* camera : { irrlichtCamera, static_cast<scene::ICameraSceneNode*>(documentCamera) })
	{
		scene()->setActiveCamera(camera);
		// The frustum follows the camera when the scene is drawn.
		Device->getVideoDriver()->beginScene();
		scene()->drawAll();
		Device->getVideoDriver()->endScene();

		// Screen to world: the far end of the ray; back to the screen it lands where it started.
		ASSERT_TRUE(Engine->executeCode("var far = pmbGet3DPosFrom2DPos(200, 150);"
										"var back = pmbGet2DPosFrom3DPos(far.x, far.y, far.z);"));
		EXPECT_EQ("true", value("far instanceof vector3d && back instanceof vector3d"));
		EXPECT_NEAR(200.0, std::stod(value("back.x")), 1.0);
		EXPECT_NEAR(150.0, std::stod(value("back.y")), 1.0);
		EXPECT_EQ("0", value("back.z"));
		const core::vector3df farEnd(std::stof(value("far.x")), std::stof(value("far.y")), std::stof(value("far.z")));
		const core::vector3df eye = camera->getAbsolutePosition();
		EXPECT_NEAR(camera->getFarValue(), (farEnd - eye).dotProduct((camera->getTarget() - eye).normalize()),
			camera->getFarValue() * 0.01f);

		// World to screen and back: the ray through the point's pixel passes through the point.
		ASSERT_TRUE(Engine->executeCode("var spot = pmbGet2DPosFrom3DPos(10, -5, 30);"
										"var ray = pmbGet3DPosFrom2DPos(spot.x, spot.y);"));
		const core::vector3df rayEnd(std::stof(value("ray.x")), std::stof(value("ray.y")), std::stof(value("ray.z")));
		const core::line3df ray(eye, rayEnd);
		const core::vector3df point(10, -5, 30);
		EXPECT_LT(ray.getClosestPoint(point).getDistanceFrom(point), 0.5f);

		// Behind the camera: Irrlicht's mark for "not on the screen".
		EXPECT_EQ("(-10000, -10000, 0)", value("pmbGet2DPosFrom3DPos(5, 20, -200)"));
		// The look-at point is the middle of the screen.
		EXPECT_EQ(std::to_string(screen.Width / 2) + "," + std::to_string(screen.Height / 2),
			value("pmbGet2DPosFrom3DPos(0, 0, 0).x + ',' + pmbGet2DPosFrom3DPos(0, 0, 0).y"));
	}
	const char* nothing[] = {
		"pmbGet3DPosFrom2DPos(1)",
		"pmbGet3DPosFrom2DPos(1, 2, 3)",
		"pmbGet2DPosFrom3DPos(1, 2)",
		"pmbGet2DPosFrom3DPos(1, 2, 3, 4)",
	};
	for (const char* script : nothing)
		EXPECT_EQ("undefined", value(script)) << script;
	// Without a camera there is no ray to follow, without a scene nothing to ask.
	scene()->setActiveCamera(0);
	EXPECT_EQ("undefined", value("pmbGet3DPosFrom2DPos(1, 2)"));
	EXPECT_EQ("undefined", value("pmbGet2DPosFrom3DPos(1, 2, 3)"));
	scene()->setActiveCamera(irrlichtCamera);
	Player.Scene = 0;
	EXPECT_EQ("undefined", value("pmbGet3DPosFrom2DPos(1, 2)"));
	EXPECT_EQ("undefined", value("pmbGet2DPosFrom3DPos(1, 2, 3)"));
}

TEST_F(ScriptPlayerNativesTest, LineAgainstBoundingBox)
{
	scene::ISceneNode* cube = scene()->addCubeSceneNode(10, 0, -1, core::vector3df(100, 0, 0));
	cube->setName("cube");
	cube->updateAbsolutePosition();
	ASSERT_TRUE(Engine->executeCode("var cube = pmbGetSceneNodeFromName('cube');"));
	struct SCase
	{
		const char* Line;
		const char* Expected;
	};
	const SCase cases[] = {
		{ "0, 0, 0, 200, 0, 0", "true" },
		{ "200, 0, 0, 0, 0, 0", "true" },
		{ "0, 50, 0, 200, 50, 0", "false" },
		{ "0, 0, 0, 90, 0, 0", "false" },
		{ "99, 1, 1, 101, 1, 1", "true" },
		{ "100, -100, 0, 100, 100, 0", "true" },
		{ "100, 0, 0, 100, 0, 0", "true" },
	};
	for (const SCase& c : cases)
		EXPECT_EQ(c.Expected, value(std::string("pmbDoesLineCollideWithBoundingBoxOfSceneNode(cube, ") + c.Line + ")"))
			<< c.Line;
	// The box moves with the node.
	cube->setPosition(core::vector3df(0, 50, 0));
	cube->updateAbsolutePosition();
	EXPECT_EQ("true", value("pmbDoesLineCollideWithBoundingBoxOfSceneNode(cube, 0, 50, 0, 200, 50, 0)"));

	// The root has no box: no hit, and no crash.
	EXPECT_EQ("false", value("pmbDoesLineCollideWithBoundingBoxOfSceneNode(pmbGetRootSceneNode(), 0, 0, 0, 1, 1, 1)"));
	const char* nothing[] = {
		"pmbDoesLineCollideWithBoundingBoxOfSceneNode(cube, 0, 0, 0, 200, 0)",
		"pmbDoesLineCollideWithBoundingBoxOfSceneNode(cube, 0, 0, 0, 200, 0, 0, 0)",
		"pmbDoesLineCollideWithBoundingBoxOfSceneNode('cube', 0, 0, 0, 200, 0, 0)",
		"pmbDoesLineCollideWithBoundingBoxOfSceneNode(pmbGetActiveCamera(), 0, 0, 0, 200, 0, 0)",
	};
	for (const char* script : nothing)
		EXPECT_EQ("undefined", value(script)) << script;
}

TEST_F(ScriptPlayerNativesTest, CollisionPointOfTheWorld)
{
	CWorldTriangleSelector* world = new CWorldTriangleSelector();
	for (f32 x : { 100.0f, 50.0f })
	{
		scene::IMeshSceneNode* cube = scene()->addCubeSceneNode(10, 0, -1, core::vector3df(x, 0, 0));
		cube->updateAbsolutePosition();
		scene::ITriangleSelector* selector = scene()->createTriangleSelector(cube->getMesh(), cube);
		world->addTriangleSelector(selector, cube);
		selector->drop();
	}
	EXPECT_EQ("undefined", value("pmbGetCollisionPointOfWorldWithLine(0, 0, 0, 200, 0, 0)"));
	Player.World = world;
	struct SCase
	{
		const char* Line;
		const char* Expected;
	};
	const SCase cases[] = {
		// The nearest hit along the segment, from either end.
		{ "0, 0, 0, 200, 0, 0", "(45, 0, 0)" },
		{ "200, 1, 2, 0, 1, 2", "(105, 1, 2)" },
		{ "75, 0, 0, 200, 0, 0", "(95, 0, 0)" },
		{ "0, 0, 0, 40, 0, 0", "undefined" },
		{ "0, 50, 0, 200, 50, 0", "undefined" },
		{ "0, 0, 0, 200, 0", "undefined" },
	};
	for (const SCase& c : cases)
		EXPECT_EQ(c.Expected, value(std::string("pmbGetCollisionPointOfWorldWithLine(") + c.Line + ")")) << c.Line;
	Player.Scene = 0;
	EXPECT_EQ("undefined", value("pmbGetCollisionPointOfWorldWithLine(0, 0, 0, 200, 0, 0)"));
	Player.World = 0;
	world->drop();
}

TEST_F(ScriptPlayerNativesTest, CloneCarriesBehaviorsAndVisibility)
{
	scene::ISceneNode* parent = addNode("parent");
	for (bool visible : { true, false })
	{
		scene::ISceneNode* original = scene()->addEmptySceneNode(parent);
		original->setName("original");
		original->setPosition(core::vector3df(1, 2, 3));
		original->setVisible(visible);
		scene::ISceneNode* child = scene()->addEmptySceneNode(original);
		scene::ISceneNodeAnimator* spin = new CVexelAnimatorRotation(0, core::vector3df(0, 90, 0));
		original->addAnimator(spin);
		spin->drop();

		ASSERT_TRUE(Engine->executeCode("var copy = pmbCloneSceneNode(pmbGetSceneNodeFromName('original'));"));
		ASSERT_EQ(2u, parent->getChildren().size());
		scene::ISceneNode* copy = *parent->getChildren().getLast();
		ASSERT_NE(original, copy);
		EXPECT_EQ(visible, copy->isVisible());
		EXPECT_EQ(core::vector3df(1, 2, 3), copy->getPosition());
		ASSERT_EQ(1u, copy->getAnimators().size());
		EXPECT_NE(spin, *copy->getAnimators().begin());
		EXPECT_EQ(spin->getType(), (*copy->getAnimators().begin())->getType());
		ASSERT_EQ(1u, copy->getChildren().size());
		EXPECT_NE(child, *copy->getChildren().begin());
		// The handle is the clone's.
		ASSERT_TRUE(Engine->executeCode("pmbSetSceneNodeProperty(copy, 'Name', 'copy');"));
		EXPECT_STREQ("copy", copy->getName());
		EXPECT_STREQ("original", original->getName());
		parent->removeAll();
	}
	const char* nothing[] = {
		"pmbCloneSceneNode(pmbGetRootSceneNode())",
		"pmbCloneSceneNode()",
		"pmbCloneSceneNode(pmbGetSceneNodeFromName('parent'), 1)",
		"pmbCloneSceneNode('parent')",
		"pmbCloneSceneNode(pmbGetActiveCamera())",
	};
	for (const char* script : nothing)
		EXPECT_EQ("undefined", value(script)) << script;
	EXPECT_EQ(1u, scene()->getRootSceneNode()->getChildren().size());
}

TEST_F(ScriptPlayerNativesTest, ScriptClonesStopAtTheFramesCloneAllowance)
{
	scene::ISceneNode* original = addNode("original");
	scene()->addEmptySceneNode(original);
	// Two nodes a copy: two copies fit in five, the third does not.
	CSceneManagerExtension::get(scene())->setCloneLimits(5, 20000);
	const char* clone = "pmbCloneSceneNode(pmbGetSceneNodeFromName('original')) !== undefined";
	EXPECT_EQ("true", value(clone));
	EXPECT_EQ("true", value(clone));
	EXPECT_EQ("false", value(clone));
	EXPECT_EQ(3u, scene()->getRootSceneNode()->getChildren().size());
}

TEST_F(ScriptPlayerNativesTest, NodesOutsideTheSceneShownAreRefused)
{
	scene::ICameraSceneNode* camera = scene()->addCameraSceneNode();
	camera->setName("camera");
	scene()->setActiveCamera(0);
	ASSERT_TRUE(Engine->executeCode("var camera = pmbGetSceneNodeFromName('camera');"));
	// The engine still looks at this scene, but the player shows another one.
	scene::ISceneManager* other = scene()->createNewSceneManager(false);
	Player.Scene = other;
	EXPECT_EQ("undefined", value("pmbSetActiveCamera(camera)"));
	EXPECT_EQ("undefined", value("pmbCloneSceneNode(camera)"));
	EXPECT_EQ("undefined", value("pmbDoesLineCollideWithBoundingBoxOfSceneNode(camera, 0, 0, 0, 1, 1, 1)"));
	EXPECT_EQ(0, scene()->getActiveCamera());
	EXPECT_EQ(0, other->getActiveCamera());
	Player.Scene = scene();
	other->drop();
}

TEST_F(ScriptPlayerNativesTest, WithoutAPlayerNothingHappens)
{
	Services->setControlInterface(0);
	const char* scripts[] = {
		"pmbRegisterKeyDownEvent('f')",
		"pmbSwitchToScene('a')",
		"pmbSetCursorVisible(false)",
		"pmbEndProgram()",
		"pmbGetActiveCamera()",
		"pmbSetPrismoraVariable('a', 1)",
		"pmbDrawColoredRectangle(0xFFFFFFFF, 0, 0, 10, 10)",
		"pmbCloneSceneNode(pmbGetRootSceneNode())",
		"print('x')",
	};
	for (const char* script : scripts)
		EXPECT_EQ("undefined", value(script)) << script;
	EXPECT_EQ("0", value("pmbGetPrismoraVariable('a')"));
	EXPECT_TRUE(Player.Log.empty());
	EXPECT_TRUE(Player.Printed.empty());
	EXPECT_TRUE(Log.Lines.empty());
	Services->setControlInterface(&Player);
}

TEST_F(ScriptPlayerNativesTest, WrongArgumentTypesNeitherCrashNorLog)
{
	addNode("node");
	scene()->addCameraSceneNode()->setName("camera");
	CWorldTriangleSelector* world = new CWorldTriangleSelector();
	Player.World = world;
	const char* scripts[] = {
		"pmbCloneSceneNode({})",
		"pmbCloneSceneNode(12)",
		"pmbCloneSceneNode(null)",
		"pmbSetActiveCamera(new vector3d(1, 2, 3))",
		"pmbSetActiveCamera(function() {})",
		"pmbRegisterKeyDownEvent({toString: function() { return 'name'; }})",
		"pmbRegisterKeyDownEvent(pmbGetRootSceneNode())",
		"pmbSwitchToScene(undefined)",
		"pmbSetCursorVisible('hidden')",
		"pmbSetCloseOnEscapePressed({})",
		"pmbGet3DPosFrom2DPos('a', {})",
		"pmbGet3DPosFrom2DPos(NaN, Infinity)",
		"pmbGet3DPosFrom2DPos(1e300, -1e300)",
		"pmbGet2DPosFrom3DPos(pmbGetRootSceneNode(), 'x', null)",
		"pmbGet2DPosFrom3DPos(NaN, NaN, NaN)",
		"pmbDoesLineCollideWithBoundingBoxOfSceneNode(pmbGetSceneNodeFromName('node'), 'a', {}, null, NaN, 1e300, true)",
		"pmbGetCollisionPointOfWorldWithLine('a', 'b', 'c', NaN, {}, pmbGetRootSceneNode())",
		"pmbGetPrismoraVariable(pmbGetRootSceneNode())",
		"pmbSetPrismoraVariable({}, pmbGetRootSceneNode())",
		"pmbDrawColoredRectangle('red', 'a', {}, null, undefined)",
		"pmbDrawTextureRectangle(12, 0, 0, 10, 10)",
		"pmbDrawTextureRectangleWithAlpha({}, 0, 0, 10, 10)",
		"print({toString: function() { return 'object'; }})",
		"print(pmbGetRootSceneNode())",
	};
	scene()->setActiveCamera(0);
	for (bool inFrame : { false, true })
		for (const char* script : scripts)
		{
			Log.Lines.clear();
			Player.InsideFrameHandler = inFrame;
			EXPECT_TRUE(Engine->executeCode(script)) << script;
			EXPECT_TRUE(Log.Lines.empty()) << script << ": " << (Log.Lines.empty() ? "" : Log.Lines[0]);
		}
	Player.InsideFrameHandler = false;
	EXPECT_EQ(0, scene()->getActiveCamera());
	EXPECT_EQ("2", value("1 + 1"));
	Player.World = 0;
	world->drop();
}

//! The drawing natives on the software rasterizer, 64 by 48 pixels cleared to dark grey.
class ScriptPlayerDrawingTest : public ScriptPlayerNativesTest
{
protected:
	void SetUp() override
	{
		ScriptPlayerNativesTest::SetUp();
		Software = new CSoftwareDriverDevice(Device, core::dimension2du(64, 48));
		ASSERT_TRUE(Software->getVideoDriver());
		useDevice(Software);
		clear();
	}
	void TearDown() override
	{
		if (Engine)
			Engine->drop();
		Engine = 0;
		if (Software)
			Software->drop();
		ScriptPlayerNativesTest::TearDown();
	}
	void clear() { Software->getVideoDriver()->beginScene(true, true, video::SColor(0xFF404040)); }
	std::string rgb(s32 x, s32 y)
	{
		char text[16];
		snprintf(text, sizeof(text), "%06x", Software->pixel(x, y).color & 0xFFFFFF);
		return text;
	}
	//! A 4 by 4 texture file: upper half opaque red, lower half fully transparent blue. Returns its name.
	io::path writeTexture()
	{
		video::IVideoDriver* driver = Software->getVideoDriver();
		video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(4, 4));
		for (u32 y = 0; y < 4; ++y)
			for (u32 x = 0; x < 4; ++x)
				image->setPixel(x, y, y < 2 ? video::SColor(0xFFFF0000) : video::SColor(0x000000FF));
		const io::path name = "script-drawing-test.png";
		EXPECT_TRUE(driver->writeImageToFile(image, name));
		image->drop();
		return name;
	}

	CSoftwareDriverDevice* Software = 0;
};

TEST_F(ScriptPlayerDrawingTest, RectanglesOnlyInsideTheFrameHandler)
{
	// From a key handler or the start-up script: nothing.
	ASSERT_TRUE(Engine->executeCode("function onKey(k) { pmbDrawColoredRectangle(0xFFFF0000, 0, 0, 64, 48); }"));
	EXPECT_TRUE(Engine->callFunctionWithInt("onKey", 65));
	EXPECT_TRUE(Engine->executeCode("pmbDrawColoredRectangle(0xFFFF0000, 0, 0, 64, 48);"));
	EXPECT_EQ("404040", rgb(32, 24));

	runInFrameHandler("pmbDrawColoredRectangle(0xFF00FF00, 10, 10, 20, 20);");
	EXPECT_EQ("00ff00", rgb(10, 10));
	EXPECT_EQ("00ff00", rgb(19, 19));
	EXPECT_EQ("404040", rgb(20, 20));
	EXPECT_EQ("404040", rgb(9, 9));
	// Coordinates are truncated.
	clear();
	runInFrameHandler("pmbDrawColoredRectangle(0xFF0000FF, 10.9, 10.9, 20.9, 20.9);");
	EXPECT_EQ("0000ff", rgb(10, 10));
	EXPECT_EQ("404040", rgb(20, 20));
	// Past the screen on every side: the whole screen, not an overflowed empty rectangle.
	clear();
	runInFrameHandler("pmbDrawColoredRectangle(0xFFFFFFFF, -1e12, -1e12, 1e12, 1e12);");
	EXPECT_EQ("ffffff", rgb(0, 0));
	EXPECT_EQ("ffffff", rgb(63, 47));
	// Wrong counts draw nothing.
	clear();
	runInFrameHandler("pmbDrawColoredRectangle(0xFFFFFFFF, 0, 0, 64);"
					  "pmbDrawColoredRectangle(0xFFFFFFFF, 0, 0, 64, 48, 1);");
	EXPECT_EQ("404040", rgb(32, 24));
}

TEST_F(ScriptPlayerDrawingTest, ColoursAreThirtyTwoBitNumbers)
{
	struct SCase
	{
		const char* Colour;
		const char* Pixel;
	};
	const SCase cases[] = {
		{ "0xFF00FF00", "00ff00" },
		// Half-way white over the grey; through an f32 it would be 0x81000000, near-opaque black.
		{ "0x80FFFFFF", "a0a0a0" },
		{ "0xFFFF0001", "ff0001" },
		// Bitwise operators give negative numbers for opaque colours; they mean the same colour.
		{ "(0xFF << 24) | 0x00FF00", "00ff00" },
		{ "-16711936", "00ff00" },
		{ "-1", "ffffff" },
		// Beyond 32 bits only the low 32 count.
		{ "0x1FF0000FF", "0000ff" },
		{ "0xFF0000FF + 0.75", "0000ff" },
		// Not a colour at all: transparent, the background stays.
		{ "NaN", "404040" },
		{ "'red'", "404040" },
		{ "0", "404040" },
	};
	for (const SCase& c : cases)
	{
		clear();
		runInFrameHandler(std::string("pmbDrawColoredRectangle(") + c.Colour + ", 0, 0, 64, 48);");
		EXPECT_EQ(c.Pixel, rgb(32, 24)) << c.Colour;
	}
}

TEST_F(ScriptPlayerDrawingTest, TexturesStretchedWithOrWithoutAlpha)
{
	const io::path name = writeTexture();
	video::IVideoDriver* driver = Software->getVideoDriver();
	const io::path absolute = Device->getFileSystem()->getAbsolutePath(name);
	const std::string draw = std::string("pmbDrawTextureRectangle('") + name.c_str() + "', 0, 0, 32, 48);";
	const std::string drawWithAlpha =
		std::string("pmbDrawTextureRectangleWithAlpha('") + name.c_str() + "', 32, 0, 64, 48);";

	// Outside the frame handler the texture is not even loaded.
	ASSERT_TRUE(Engine->executeCode((draw + drawWithAlpha).c_str()));
	EXPECT_EQ(0, driver->findTexture(absolute));
	EXPECT_EQ("404040", rgb(16, 4));

	runInFrameHandler(draw + drawWithAlpha);
	EXPECT_TRUE(driver->findTexture(absolute));
	// Upper halves red, stretched over the whole rectangle; the lower half shows its colour only
	// when the alpha channel is not used.
	EXPECT_EQ("ff0000", rgb(4, 4));
	EXPECT_EQ("ff0000", rgb(28, 20));
	EXPECT_EQ("0000ff", rgb(16, 40));
	EXPECT_EQ("ff0000", rgb(48, 4));
	EXPECT_EQ("404040", rgb(48, 40));

	// A texture that does not exist: nothing drawn, nothing logged (the frame handler asks every frame).
	clear();
	Log.Lines.clear();
	runInFrameHandler("pmbDrawTextureRectangle('no-such-texture.png', 0, 0, 64, 48);"
					  "pmbDrawTextureRectangleWithAlpha('', 0, 0, 64, 48);"
					  "pmbDrawTextureRectangle('" + std::string(name.c_str()) + "', 0, 0, 64);");
	EXPECT_EQ("404040", rgb(32, 24));
	EXPECT_TRUE(Log.Lines.empty()) << Log.Lines[0];
	remove(name.c_str());
}

} // namespace
} // namespace test
} // namespace prismora
