#include "scripting/ScriptNativeTable.h"

#include "actions/IPMVariable.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CSceneNodeLookup.h"
#include "engine/CTextConversion.h"
#include "engine/CTextureLoader.h"
#include "engine/CWrenfoldServices.h"
#include "engine/IPMControlInterface.h"
#include "engine/ITraceSink.h"
#include "nodes/VexelNodeTypes.h"
#include "scripting/CScriptArguments.h"
#include "scripting/CScriptNodeRegistry.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

#include <cmath>
#include <cstdint>
#include <vector>

using namespace irr;

// The player's natives fail silently, as documents expect: a wrong count, a bad handle or a missing
// player leaves the result undefined and logs nothing.

namespace prismora
{

namespace
{
IPMControlInterface* player()
{
	CWrenfoldServices* services = CWrenfoldServices::getInstance();
	return services ? services->getControlInterface() : 0;
}

// The scene being shown, or 0 before the first one or without a player.
scene::ISceneManager* currentScene()
{
	IPMControlInterface* control = player();
	return control ? control->getCurrentSceneManager() : 0;
}

// A node argument that refers to a live node of the scene being shown, else 0.
scene::ISceneNode* nodeOfCurrentScene(IScriptEngine* engine, u32 index)
{
	scene::ISceneManager* sceneManager = currentScene();
	scene::ISceneNode* node = sceneManager ? engine->getNodeArgument(index) : 0;
	return node && isNodeInScene(node, sceneManager) ? node : 0;
}

bool isRoot(const scene::ISceneNode* node)
{
	return node->getType() == scene::ESNT_SCENE_MANAGER;
}

// Truncated toward zero and clamped into the s32 range; NaN gives 0. A plain cast of an out-of-range
// float is undefined.
s32 toInteger(f64 value)
{
	if (std::isnan(value))
		return 0;
	if (value <= -2147483648.0)
		return INT32_MIN;
	if (value >= 2147483647.0)
		return INT32_MAX;
	return static_cast<s32>(value);
}

s32 integerArgument(const CScriptArguments& args, u32 index)
{
	return toInteger(args->getAttributeAsFloat(static_cast<s32>(index)));
}

f32 floatArgument(const CScriptArguments& args, u32 index)
{
	return args->getAttributeAsFloat(static_cast<s32>(index));
}

// A colour number as 0xAARRGGBB, taken modulo 2^32 like the script's own ">>> 0": 0xFF00FF00 and the
// negative number a script gets from (0xFF << 24) | 0x00FF00 are the same colour. The exact number is
// read from the call where the host offers it; the attribute's f32 would turn 0x80FFFFFF into 0x81000000.
u32 colourArgument(IScriptEngine* engine, const CScriptArguments& args, u32 index)
{
	f64 value = args->getAttributeAsFloat(static_cast<s32>(index));
	if (const CSpidermonkeyScriptEngine* host = dynamic_cast<const CSpidermonkeyScriptEngine*>(engine))
		host->getNumberArgument(index, value);
	if (!std::isfinite(value))
		return 0;
	const f64 wrapped = std::fmod(std::trunc(value), 4294967296.0);
	return static_cast<u32>(wrapped < 0 ? wrapped + 4294967296.0 : wrapped);
}

core::vector3df vectorArguments(const CScriptArguments& args, u32 first)
{
	return core::vector3df(floatArgument(args, first), floatArgument(args, first + 1), floatArgument(args, first + 2));
}

core::recti rectangleArguments(const CScriptArguments& args, u32 first)
{
	return core::recti(integerArgument(args, first), integerArgument(args, first + 1), integerArgument(args, first + 2),
		integerArgument(args, first + 3));
}

// ---- Event handlers

s32 registerHandler(IScriptEngine* engine, IPMControlInterface::E_SCRIPT_HANDLER handler)
{
	CScriptArguments args(engine);
	IPMControlInterface* control = player();
	if (control && args.count() >= 1)
		control->setScriptHandler(handler, args.getText(0).c_str());
	return 0;
}

s32 registerKeyDownEvent(IScriptEngine* engine)
{
	return registerHandler(engine, IPMControlInterface::SCRIPT_KEY_DOWN);
}

s32 registerKeyUpEvent(IScriptEngine* engine)
{
	return registerHandler(engine, IPMControlInterface::SCRIPT_KEY_UP);
}

s32 registerMouseDownEvent(IScriptEngine* engine)
{
	return registerHandler(engine, IPMControlInterface::SCRIPT_MOUSE_DOWN);
}

s32 registerMouseUpEvent(IScriptEngine* engine)
{
	return registerHandler(engine, IPMControlInterface::SCRIPT_MOUSE_UP);
}

s32 registerOnFrameEvent(IScriptEngine* engine)
{
	return registerHandler(engine, IPMControlInterface::SCRIPT_FRAME);
}

// ---- 2D drawing, only while the frame handler runs

video::IVideoDriver* frameDriver(IScriptEngine* engine)
{
	IPMControlInterface* control = player();
	IrrlichtDevice* device = engine->getDevice();
	if (!control || !control->isInsideFrameHandler() || !device)
		return 0;
	return device->getVideoDriver();
}

s32 drawColoredRectangle(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	video::IVideoDriver* driver = args.count() == 5 ? frameDriver(engine) : 0;
	if (driver)
		driver->draw2DRectangle(video::SColor(colourArgument(engine, args, 0)), rectangleArguments(args, 1), 0);
	return 0;
}

// The driver's texture of that name, loaded on first use through the texture loader, which checks the file
// and reports a refusal once; 0 when there is none.
video::ITexture* textureNamed(IrrlichtDevice* device, const io::path& name)
{
	if (name.empty())
		return 0;
	video::IVideoDriver* driver = device->getVideoDriver();
	io::IFileSystem* fileSystem = device->getFileSystem();
	if (video::ITexture* texture = driver->findTexture(name))
		return texture;
	if (video::ITexture* texture = driver->findTexture(fileSystem->getAbsolutePath(name)))
		return texture;
	// The loader would log a line for a missing file on every frame that asks for it.
	if (!fileSystem->existFile(name))
		return 0;
	return CTextureLoader::getTexture(device, name);
}

void drawTexture(IScriptEngine* engine, bool useAlphaChannel)
{
	CScriptArguments args(engine);
	video::IVideoDriver* driver = args.count() == 5 ? frameDriver(engine) : 0;
	if (!driver)
		return;
	video::ITexture* texture = textureNamed(engine->getDevice(), args.getText(0).c_str());
	if (!texture)
		return;
	const core::dimension2du size = texture->getOriginalSize();
	const core::recti source(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height));
	driver->draw2DImage(texture, rectangleArguments(args, 1), source, 0, 0, useAlphaChannel);
}

s32 drawTextureRectangle(IScriptEngine* engine)
{
	drawTexture(engine, false);
	return 0;
}

s32 drawTextureRectangleWithAlpha(IScriptEngine* engine)
{
	drawTexture(engine, true);
	return 0;
}

// ---- Input and window

gui::ICursorControl* cursorOf(IScriptEngine* engine)
{
	return engine->getDevice() ? engine->getDevice()->getCursorControl() : 0;
}

s32 getMousePosX(IScriptEngine* engine)
{
	if (gui::ICursorControl* cursor = cursorOf(engine))
		engine->setReturnInt(cursor->getPosition().X);
	return 0;
}

s32 getMousePosY(IScriptEngine* engine)
{
	if (gui::ICursorControl* cursor = cursorOf(engine))
		engine->setReturnInt(cursor->getPosition().Y);
	return 0;
}

s32 setCursorVisible(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	IPMControlInterface* control = player();
	if (control && args.count() == 1)
		control->setCursorVisible(args->getAttributeAsBool(0));
	return 0;
}

s32 setCloseOnEscapePressed(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	IPMControlInterface* control = player();
	if (control && args.count() == 1)
		control->setCloseOnEscape(args->getAttributeAsBool(0));
	return 0;
}

s32 endProgram(IScriptEngine* engine)
{
	if (IPMControlInterface* control = player())
		control->endProgram();
	return 0;
}

// ---- Scenes, cameras and nodes

s32 switchToScene(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	IPMControlInterface* control = player();
	if (control && args.count() >= 1)
		control->switchToScene(args.getText(0).c_str());
	return 0;
}

bool isCamera(const scene::ISceneNode* node)
{
	const u32 type = node->getType();
	return type == scene::ESNT_CAMERA || type == VEXEL_NODE_CAMERA;
}

s32 setActiveCamera(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneNode* node = args.count() == 1 ? nodeOfCurrentScene(engine, 0) : 0;
	// Both camera classes derive from ICameraSceneNode; the type code says which nodes do.
	if (node && isCamera(node))
		currentScene()->setActiveCamera(static_cast<scene::ICameraSceneNode*>(node));
	return 0;
}

s32 getActiveCamera(IScriptEngine* engine)
{
	if (scene::ISceneManager* sceneManager = currentScene())
		engine->setReturnSceneNode(sceneManager->getActiveCamera());
	return 0;
}

s32 cloneSceneNode(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneNode* node = args.count() == 1 ? nodeOfCurrentScene(engine, 0) : 0;
	if (!node || isRoot(node))
		return 0;
	// A script cloning in a loop stops where the clone action stops; it gets no node then.
	CSceneManagerExtension* extension = CSceneManagerExtension::find(node->getSceneManager());
	if (extension)
	{
		std::vector<scene::ISceneNode*> subtree;
		CSceneNodeLookup::collectSubtree(node, subtree);
		if (!extension->allowClonedNodes(static_cast<u32>(subtree.size())))
			return 0;
	}
	// With no new parent the clone joins the original's parent, which holds it.
	scene::ISceneNode* clone = node->clone();
	if (!clone)
		return 0;
	if (!clone->getParent())
	{
		clone->drop();
		return 0;
	}
	if (extension)
		extension->addClonedNodes(clone);
	engine->setReturnSceneNode(clone);
	return 0;
}

// ---- Picking and collision

s32 get3DPosFrom2DPos(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneManager* sceneManager = args.count() == 2 ? currentScene() : 0;
	scene::ICameraSceneNode* camera = sceneManager ? sceneManager->getActiveCamera() : 0;
	// Without a camera there is no ray; the collision manager would answer with the origin.
	if (!camera)
		return 0;
	const core::line3df ray = sceneManager->getSceneCollisionManager()->getRayFromScreenCoordinates(
		core::position2di(integerArgument(args, 0), integerArgument(args, 1)), camera);
	engine->setReturnVector(ray.end.X, ray.end.Y, ray.end.Z);
	return 0;
}

s32 get2DPosFrom3DPos(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneManager* sceneManager = args.count() == 3 ? currentScene() : 0;
	scene::ICameraSceneNode* camera = sceneManager ? sceneManager->getActiveCamera() : 0;
	if (!camera)
		return 0;
	const core::position2di position =
		sceneManager->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(vectorArguments(args, 0), camera);
	engine->setReturnVector(static_cast<f32>(position.X), static_cast<f32>(position.Y), 0.0f);
	return 0;
}

s32 doesLineCollideWithBoundingBoxOfSceneNode(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneNode* node = args.count() == 7 ? nodeOfCurrentScene(engine, 0) : 0;
	if (!node)
		return 0;
	// The root has no box of its own (Irrlicht hands out a null reference for it).
	if (isRoot(node))
	{
		engine->setReturnBool(false);
		return 0;
	}
	const core::line3df line(vectorArguments(args, 1), vectorArguments(args, 4));
	engine->setReturnBool(node->getTransformedBoundingBox().intersectsWithLine(line));
	return 0;
}

s32 getCollisionPointOfWorldWithLine(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	IPMControlInterface* control = player();
	scene::ISceneManager* sceneManager = args.count() == 6 ? currentScene() : 0;
	scene::ITriangleSelector* world = sceneManager ? control->getCurrentWorldSelector() : 0;
	if (!world)
		return 0;
	const core::line3df line(vectorArguments(args, 0), vectorArguments(args, 3));
	core::vector3df point;
	core::triangle3df triangle;
	// Only the point is used: the node Irrlicht names for a selector of several nodes may be the wrong one.
	scene::ISceneNode* hitNode = 0;
	if (sceneManager->getSceneCollisionManager()->getCollisionPoint(line, world, point, triangle, hitNode))
		engine->setReturnVector(point.X, point.Y, point.Z);
	return 0;
}

// ---- Variables and output

s32 getPrismoraVariable(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	if (args.count() != 1)
		return 0;
	IPMControlInterface* control = player();
	IPMVariable* variable = control ? control->getVariable(args.getText(0).c_str(), false) : 0;
	if (!variable)
	{
		engine->setReturnInt(0);
		return 0;
	}
	if (variable->isString())
		engine->setReturnString(variable->getValueAsString());
	else if (variable->isFloat())
		engine->setReturnFloat(variable->getValueAsFloat());
	else
		engine->setReturnInt(variable->getValueAsInt());
	variable->drop();
	return 0;
}

s32 setPrismoraVariable(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	IPMControlInterface* control = player();
	if (!control || args.count() != 2)
		return 0;
	IPMVariable* variable = control->getVariable(args.getText(0).c_str(), true);
	if (!variable)
		return 0;
	ITraceSink* trace = CWrenfoldServices::getTraceSink();
	const core::stringc oldValue = trace ? core::stringc(variable->getValueAsString()) : core::stringc();
	// No change notification: a special "#node.property" name set from a script leaves the node alone.
	if (args->getAttributeType(1) == io::EAT_FLOAT)
		variable->setValueAsFloat(args->getAttributeAsFloat(1));
	else
		variable->setValueAsString(args.getText(1).c_str());
	if (trace)
		trace->traceVariableChange(variable->getName(), oldValue.c_str(), variable->getValueAsString());
	variable->drop();
	return 0;
}

s32 print(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	IPMControlInterface* control = player();
	if (!control)
		return 0;
	const core::stringc text = args.getText(0);
	control->printToConsole(CTextConversion::utf8ToWide(text).c_str());
	return 0;
}

const SScriptNativeEntry playerNatives[] = {
	{ "pmbCloneSceneNode", "node", "node, or undefined", cloneSceneNode },
	{ "pmbRegisterKeyDownEvent", "function name (more are ignored)", "undefined", registerKeyDownEvent },
	{ "pmbRegisterKeyUpEvent", "function name (more are ignored)", "undefined", registerKeyUpEvent },
	{ "pmbRegisterMouseDownEvent", "function name (more are ignored)", "undefined", registerMouseDownEvent },
	{ "pmbRegisterMouseUpEvent", "function name (more are ignored)", "undefined", registerMouseUpEvent },
	{ "pmbRegisterOnFrameEvent", "function name (more are ignored)", "undefined", registerOnFrameEvent },
	{ "pmbSwitchToScene", "scene name (more are ignored)", "undefined", switchToScene },
	{ "pmbGetMousePosX", "(none)", "number", getMousePosX },
	{ "pmbGetMousePosY", "(none)", "number", getMousePosY },
	{ "pmbDrawColoredRectangle", "color, x1, y1, x2, y2", "undefined", drawColoredRectangle },
	{ "pmbDrawTextureRectangle", "texture file name, x1, y1, x2, y2", "undefined", drawTextureRectangle },
	{ "pmbDrawTextureRectangleWithAlpha", "texture file name, x1, y1, x2, y2", "undefined",
		drawTextureRectangleWithAlpha },
	{ "pmbEndProgram", "(none)", "undefined", endProgram },
	{ "pmbSetCloseOnEscapePressed", "boolean", "undefined", setCloseOnEscapePressed },
	{ "pmbSetCursorVisible", "boolean", "undefined", setCursorVisible },
	{ "pmbSetActiveCamera", "camera node", "undefined", setActiveCamera },
	{ "pmbGetActiveCamera", "(none)", "node (refers to no node when there is no active camera), or undefined",
		getActiveCamera },
	{ "pmbGet3DPosFrom2DPos", "x, y", "vector3d, or undefined", get3DPosFrom2DPos },
	{ "pmbGet2DPosFrom3DPos", "x, y, z", "vector3d (z is 0), or undefined", get2DPosFrom3DPos },
	{ "pmbDoesLineCollideWithBoundingBoxOfSceneNode", "node, x1, y1, z1, x2, y2, z2", "boolean, or undefined",
		doesLineCollideWithBoundingBoxOfSceneNode },
	{ "pmbGetCollisionPointOfWorldWithLine", "x1, y1, z1, x2, y2, z2", "vector3d, or undefined",
		getCollisionPointOfWorldWithLine },
	{ "pmbGetPrismoraVariable", "name", "string or number; 0 when there is no such variable",
		getPrismoraVariable },
	{ "pmbSetPrismoraVariable", "name, value", "undefined", setPrismoraVariable },
	{ "print", "text (optional; more are ignored)", "undefined", print },
};
} // namespace

SScriptNativeTable getPlayerNatives()
{
	SScriptNativeTable table = { playerNatives, sizeof(playerNatives) / sizeof(playerNatives[0]) };
	return table;
}

} // namespace prismora
