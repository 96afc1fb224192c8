#include "scripting/ScriptNativeTable.h"

#include "actions/CPMActionSetSceneNodeAnimation.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CTextureLoader.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"
#include "scripting/CScriptArguments.h"
#include "scripting/CSpidermonkeyScriptEngine.h"
#include "scripting/ScriptHostNatives.h"

#include <cstring>
#include <string>

using namespace irr;

namespace prismora
{

namespace
{
//! A node native's two misuse messages.
struct SNodeMessages
{
	// Logged by nodeOfCall before argument 0 is looked at, so a call with a wrong count yields
	// this message alone.
	const c8* WrongCount;
	// Logged when the count is right but argument 0 gives no node; removeSceneNode also uses it to
	// refuse the root.
	const c8* InvalidNode;
};

const SNodeMessages childCountMessages = { "Could not get child count, wrong amount of parameters.",
	"Could not get child count, provided scene node is invalid." };
const SNodeMessages childMessages = { "Could not get child, wrong amount of parameters.",
	"Could not get child, provided scene node is invalid." };
const SNodeMessages removeMessages = { "Could not remove node, wrong amount of parameters.",
	"Could not remove node, provided scene node is invalid." };
const SNodeMessages typeMessages = { "Could not get scene node type, wrong amount of parameters.",
	"Could not get scene node type, provided scene node is invalid." };
const SNodeMessages getPropertyMessages = { "Could get property, wrong amount of parameters.",
	"Could not get property, provided scene node is invalid." };
// Also the messages of setting a position without collision.
const SNodeMessages setPropertyMessages = { "Could not set property, wrong amount of parameters.",
	"Could not set property, provided scene node is invalid." };
const SNodeMessages materialCountMessages = { "Could not get material count, wrong amount of parameters.",
	"Could not get material count, provided scene node is invalid." };
const SNodeMessages getMaterialMessages = { "Could not get material property, wrong amount of parameters.",
	"Could not get material property, provided scene node is invalid." };
const SNodeMessages setMaterialMessages = { "Could not set material property, wrong amount of parameters.",
	"Could not set material property, provided scene node is invalid." };
// Shared by the animation, loop and speed natives, so the log alone does not tell which of the
// three was misused.
const SNodeMessages animationMessages = { "Could not set animation, wrong amount of parameters.",
	"Could not set animation, provided scene node is invalid." };

// Logged together with the requested name, for node and material properties alike.
const c8* const missingProperty = "Property does not exist";

// The node of argument 0 when the count is right and the handle valid; else 0 after the message.
scene::ISceneNode* nodeOfCall(IScriptEngine* engine, const CScriptArguments& args, bool countIsRight,
	const SNodeMessages& messages)
{
	// The caller works out whether the count is right because the rule differs per native:
	// setSceneNodeProperty accepts 3 or 5, the others a single number. Testing it first also means
	// argument 0 is only fetched from a call of the expected shape.
	if (!countIsRight)
	{
		args.log(messages.WrongCount);
		return 0;
	}
	scene::ISceneNode* node = engine->getNodeArgument(0);
	if (!node)
		args.log(messages.InvalidNode);
	return node;
}

// The node's material that argument 1 names, or 0 after the message. Never touches a material past the
// end: some nodes hand out a shared default there.
video::SMaterial* materialOfCall(const CScriptArguments& args, scene::ISceneNode* node, const c8* invalidIndex)
{
	s32 index = -1;
	// The negative test comes before the cast, so the unsigned comparison only sees real indices.
	// With two materials, 0 and 1 pass while -1, 2 and an argument that is no integer are refused.
	if (!args.getInteger(1, index) || index < 0 || static_cast<u32>(index) >= node->getMaterialCount())
	{
		args.log(invalidIndex);
		return 0;
	}
	// Points at the material getMaterial refers to, not at a copy, so setSceneNodeMaterialProperty
	// needs no further call on the node after filling it.
	return &node->getMaterial(static_cast<u32>(index));
}

// Returns an attribute's value typed for the script: numbers, text, booleans and vectors; false for the rest.
void returnAttribute(IScriptEngine* engine, io::IAttributes* attributes, s32 index)
{
	// The attribute's own type picks the script type, so a script gets a number for an integer
	// attribute and text for an enumeration without naming a type.
	switch (attributes->getAttributeType(index))
	{
	case io::EAT_INT:
		engine->setReturnInt(attributes->getAttributeAsInt(index));
		break;
	case io::EAT_FLOAT:
		engine->setReturnFloat(attributes->getAttributeAsFloat(index));
		break;
	case io::EAT_STRING:
	case io::EAT_ENUM:
		// The string is a temporary that ends with this statement; its characters must not be
		// needed through this pointer afterwards.
		engine->setReturnString(attributes->getAttributeAsString(index).c_str());
		break;
	case io::EAT_TEXTURE:
		// The set's text for no texture is "0".
		engine->setReturnString(attributes->getAttributeAsTexture(index)
				? attributes->getAttributeAsString(index).c_str() : "");
		break;
	case io::EAT_BOOL:
		engine->setReturnBool(attributes->getAttributeAsBool(index));
		break;
	case io::EAT_COLOR:
	case io::EAT_COLORF:
	case io::EAT_VECTOR3D:
	{
		// Colours share the vector's three components, so a colour's fourth channel does not reach
		// the script.
		const core::vector3df v = attributes->getAttributeAsVector3d(index);
		engine->setReturnVector(v.X, v.Y, v.Z);
		break;
	}
	// Matrices, for instance, end here. The script sees the same false as for a missing property,
	// but nothing is logged.
	default:
		engine->setReturnBool(false);
		break;
	}
}

// Sets an attribute from text, as the attribute parses it. A texture named by a path on disk that is no
// regular file is refused (after the message): loading it could block. Textures load through the
// engine's texture loader, which refuses hostile image files with a line of its own.
bool setAttributeFromText(IScriptEngine* engine, const CScriptArguments& args, io::IAttributes* attributes,
	s32 index, const core::stringc& text, const c8* refusal)
{
	if (attributes->getAttributeType(index) != io::EAT_TEXTURE)
	{
		attributes->setAttribute(index, text.c_str());
		return true;
	}
	return isReadablePath(args, text.c_str(), refusal) &&
		CTextureLoader::setTextureAttribute(engine->getDevice(), attributes, index, text.c_str());
}

// The node's player-mode properties in a new set bound to the video driver (for textures); 0 without a
// device. The caller drops it.
io::IAttributes* createNodeAttributes(IScriptEngine* engine, scene::ISceneNode* node)
{
	// Without a device the property natives stop silently: no message is logged, unlike for a bad
	// handle.
	IrrlichtDevice* device = engine->getDevice();
	if (!device)
		return 0;
	io::IAttributes* attributes = device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
	node->serializeAttributes(attributes, 0);
	return attributes;
}

// Null without a device, so the material natives test the result before they build an attribute
// set.
video::IVideoDriver* driverOf(IScriptEngine* engine)
{
	return engine->getDevice() ? engine->getDevice()->getVideoDriver() : 0;
}

// Irrlicht's animated mesh node or the document's: both take loop and speed.
scene::IAnimatedMeshSceneNode* asAnimatedMeshNode(scene::ISceneNode* node)
{
	// Compared as plain numbers because the second kind is not among Irrlicht's own node types.
	// The static_cast below rests on this test: a type added here must belong to a class derived
	// from IAnimatedMeshSceneNode.
	const u32 type = static_cast<u32>(node->getType());
	if (type != static_cast<u32>(scene::ESNT_ANIMATED_MESH) && type != VEXEL_NODE_ANIMATED_MESH)
		return 0;
	return static_cast<scene::IAnimatedMeshSceneNode*>(node);
}

// Arguments after the name are ignored. A missing name, a missing scene manager or an unknown name
// sets no return value and logs nothing, so the script gets undefined.
s32 getSceneNodeFromName(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneManager* sceneManager = engine->getSceneManager();
	if (args.count() < 1 || !sceneManager)
		return 0;
	if (scene::ISceneNode* node = sceneManager->getSceneNodeFromName(args.getText(0).c_str()))
		engine->setReturnSceneNode(node);
	return 0;
}

s32 getRootSceneNode(IScriptEngine* engine)
{
	if (scene::ISceneManager* sceneManager = engine->getSceneManager())
		engine->setReturnSceneNode(sceneManager->getRootSceneNode());
	return 0;
}

// Returns the named attribute of a node's or a material's set, or says there is none; drops the set.
void returnNamedAttribute(IScriptEngine* engine, const CScriptArguments& args, io::IAttributes* attributes,
	const core::stringc& name)
{
	const s32 index = attributes->findAttribute(name.c_str());
	if (index < 0)
		args.log(missingProperty, name.c_str());
	else
		returnAttribute(engine, attributes, index);
	attributes->drop();
}

// Returns a common attribute (name, transformation, visibility) of a node of ours straight from the node,
// with the value and type its set would give, and answers true; false (nothing done) for any other call,
// which then takes the set's path with its messages.
bool returnCommonProperty(IScriptEngine* engine)
{
	CSpidermonkeyScriptEngine* host = dynamic_cast<CSpidermonkeyScriptEngine*>(engine);
	std::string name;
	// Only a text names one; the set's copy of it ends at its first zero.
	if (!host || !engine->getDevice() || host->getCallArgumentCount() != 2 || !host->getStringArgument(1, name))
		return false;
	name.resize(strlen(name.c_str()));
	scene::ISceneNode* node = engine->getNodeArgument(0);
	const E_VEXEL_COMMON_SET set = CVexelNodeAttributes::getCommonSet(node);
	if (set == VEXEL_COMMON_SET_UNKNOWN)
		return false;
	if (name == "Name")
		engine->setReturnString(node->getName());
	else if (name == "Visible")
		engine->setReturnBool(node->isVisible());
	else if (set != VEXEL_COMMON_SET_ALL)
		return false;
	else if (name == "Position" || name == "Rotation" || name == "Scale")
	{
		const core::vector3df v =
			name[0] == 'P' ? node->getPosition() : (name[0] == 'R' ? node->getRotation() : node->getScale());
		engine->setReturnVector(v.X, v.Y, v.Z);
	}
	else
		return false;
	return true;
}

s32 getSceneNodeProperty(IScriptEngine* engine)
{
	engine->setReturnBool(false);
	if (returnCommonProperty(engine))
		return 0;
	CScriptArguments args(engine);
	scene::ISceneNode* node = nodeOfCall(engine, args, args.count() == 2, getPropertyMessages);
	io::IAttributes* attributes = node ? createNodeAttributes(engine, node) : 0;
	if (!attributes)
		return 0;
	const core::stringc name = args.getText(1);
	returnNamedAttribute(engine, args, attributes, name);
	return 0;
}

s32 setSceneNodeProperty(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneNode* node =
		nodeOfCall(engine, args, args.count() == 3 || args.count() == 5, setPropertyMessages);
	io::IAttributes* attributes = node ? createNodeAttributes(engine, node) : 0;
	if (!attributes)
		return 0;
	const core::stringc name = args.getText(1);
	const s32 index = attributes->findAttribute(name.c_str());
	bool changed = false;
	if (index < 0)
		args.log(missingProperty, name.c_str());
	else if (attributes->getAttributeType(index) == io::EAT_VECTOR3D && args.count() == 5)
	{
		attributes->setAttribute(index, core::vector3df(args->getAttributeAsFloat(2), args->getAttributeAsFloat(3),
			args->getAttributeAsFloat(4)));
		changed = true;
	}
	else
		changed = setAttributeFromText(engine, args, attributes, index, args.getText(2),
			"Could not set property, not a regular file");
	// Every property write re-applies the whole set, as the node's reader expects.
	if (changed)
		node->deserializeAttributes(attributes, 0);
	attributes->drop();
	return 0;
}

s32 getSceneNodeChildCount(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	engine->setReturnInt(0);
	if (scene::ISceneNode* node = nodeOfCall(engine, args, args.count() == 1, childCountMessages))
		engine->setReturnInt(static_cast<s32>(node->getChildren().size()));
	return 0;
}

s32 getChildSceneNode(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneNode* node = nodeOfCall(engine, args, args.count() == 2, childMessages);
	if (!node)
		return 0;
	const core::list<scene::ISceneNode*>& children = node->getChildren();
	s32 index = -1;
	if (!args.getInteger(1, index) || index < 0 || static_cast<u32>(index) >= children.size())
	{
		args.log("Could not get child, provided index is invalid.");
		return 0;
	}
	// The child list is linked and has no random access, so the index is walked: index 2 takes two
	// steps from the first child to the third. The range check above keeps the iterator short of
	// the end.
	core::list<scene::ISceneNode*>::ConstIterator child = children.begin();
	for (s32 i = 0; i < index; ++i)
		++child;
	engine->setReturnSceneNode(*child);
	return 0;
}

// The order matters: retireNode runs while the node and its children are still attached, and the
// node is not touched after removeNode, which may have deleted it.
s32 removeSceneNode(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneNode* node = nodeOfCall(engine, args, args.count() == 1, removeMessages);
	if (!node)
		return 0;
	scene::ISceneManager* sceneManager = engine->getSceneManager();
	// The root is the scene itself: it cannot leave it.
	if (node == sceneManager->getRootSceneNode())
	{
		args.log(removeMessages.InvalidNode);
		return 0;
	}
	// Handles go stale now, even when drawing defers the removal to the end of the frame.
	static_cast<CSpidermonkeyScriptEngine*>(engine)->retireNode(node);
	// Inside drawing (a script run by a trigger's action) the node's behaviors may be on the stack: it is
	// hidden and removed when the frame ends. Elsewhere it goes at once.
	CSceneManagerExtension::get(sceneManager)->removeNode(node);
	return 0;
}

s32 getSceneNodeMaterialCount(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	// The default for a failed call; a node without materials gives the same 0, and only the log
	// tells them apart.
	engine->setReturnInt(0);
	if (scene::ISceneNode* node = nodeOfCall(engine, args, args.count() == 1, materialCountMessages))
		engine->setReturnInt(static_cast<s32>(node->getMaterialCount()));
	return 0;
}

s32 getSceneNodeMaterialProperty(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	engine->setReturnBool(false);
	scene::ISceneNode* node = nodeOfCall(engine, args, args.count() == 3, getMaterialMessages);
	video::SMaterial* material =
		node ? materialOfCall(args, node, "Could not get material property, invalid material index.") : 0;
	video::IVideoDriver* driver = driverOf(engine);
	if (!material || !driver)
		return 0;
	io::IAttributes* attributes = driver->createAttributesFromMaterial(*material);
	if (!attributes)
		return 0;
	const core::stringc name = args.getText(2);
	returnNamedAttribute(engine, args, attributes, name);
	return 0;
}

s32 setSceneNodeMaterialProperty(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneNode* node = nodeOfCall(engine, args, args.count() == 4, setMaterialMessages);
	video::SMaterial* material =
		node ? materialOfCall(args, node, "Could not set material property, invalid material index.") : 0;
	video::IVideoDriver* driver = driverOf(engine);
	if (!material || !driver)
		return 0;
	io::IAttributes* attributes = driver->createAttributesFromMaterial(*material);
	if (!attributes)
		return 0;
	const core::stringc name = args.getText(2);
	const s32 index = attributes->findAttribute(name.c_str());
	// An unknown name would only add an attribute the material never reads: say so instead.
	if (index < 0)
		args.log(missingProperty, name.c_str());
	else if (setAttributeFromText(engine, args, attributes, index, args.getText(3),
				 "Could not set material property, not a regular file"))
		driver->fillMaterialStructureFromAttributes(*material, attributes);
	attributes->drop();
	return 0;
}

s32 getSceneNodeType(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneNode* node = nodeOfCall(engine, args, args.count() == 1, typeMessages);
	if (!node)
		return 0;
	// Only the scene manager's node factories know names: the document's own node kinds have none.
	const c8* name = engine->getSceneManager()->getSceneNodeTypeName(node->getType());
	// A valid node of an unnamed kind gives an empty string, while a failed call returns
	// undefined, so a script can tell the two apart.
	engine->setReturnString(name ? name : "");
	return 0;
}

s32 setSceneNodePositionWithoutCollision(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneNode* node = nodeOfCall(engine, args, args.count() == 4, setPropertyMessages);
	if (!node)
		return 0;
	// A collision response would take the jump for a movement and collide along it.
	const core::list<scene::ISceneNodeAnimator*>& animators = node->getAnimators();
	// Every collision response on the node is restarted, not just the first, and this happens
	// before the position changes. Other animators keep their state.
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
	{
		if ((*it)->getType() != static_cast<scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_COLLISION_RESPONSE))
			continue;
		if (IVexelBehavior* behavior = asVexelBehavior(*it))
			behavior->restart();
	}
	// Argument 0 is the node, so x, y and z are 1 to 3. The position is relative to the node's
	// parent.
	node->setPosition(core::vector3df(args->getAttributeAsFloat(1), args->getAttributeAsFloat(2),
		args->getAttributeAsFloat(3)));
	// Brings the absolute transformation up to date at once; otherwise code reading it before the
	// node's next update would still see the old place.
	node->updateAbsolutePosition();
	return 0;
}

s32 setSceneNodeAnimation(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	if (scene::ISceneNode* node = nodeOfCall(engine, args, args.count() == 2, animationMessages))
		CPMActionSetSceneNodeAnimation::playAnimation(node, engine->getSceneManager(), args.getText(1), false, false);
	return 0;
}

// A valid node that is not an animated mesh is left alone without a message; the speed native does
// the same.
s32 setSceneNodeAnimationLoop(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneNode* node = nodeOfCall(engine, args, args.count() == 2, animationMessages);
	if (scene::IAnimatedMeshSceneNode* animated = node ? asAnimatedMeshNode(node) : 0)
		animated->setLoopMode(args->getAttributeAsBool(1));
	return 0;
}

s32 setSceneNodeAnimationSpeed(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	scene::ISceneNode* node = nodeOfCall(engine, args, args.count() == 2, animationMessages);
	// Irrlicht takes this speed as frames per second.
	if (scene::IAnimatedMeshSceneNode* animated = node ? asAnimatedMeshNode(node) : 0)
		animated->setAnimationSpeed(args->getAttributeAsFloat(1));
	return 0;
}

// In the order scripts have always seen them registered.
const SScriptNativeEntry sceneNodeNatives[] = {
	{ "pmbGetSceneNodeFromName", "name", "node, or undefined", getSceneNodeFromName },
	{ "pmbSetSceneNodeProperty", "node, name, value | node, name, x, y, z", "undefined", setSceneNodeProperty },
	{ "pmbGetSceneNodeProperty", "node, name", "number, string, boolean or vector3d; false on failure",
		getSceneNodeProperty },
	{ "pmbGetRootSceneNode", "(none)", "node", getRootSceneNode },
	{ "pmbGetSceneNodeChildCount", "node", "number; 0 on failure", getSceneNodeChildCount },
	{ "pmbGetChildSceneNode", "node, index", "node, or undefined", getChildSceneNode },
	{ "pmbRemoveSceneNode", "node", "undefined", removeSceneNode },
	{ "pmbLoadTexture", "file name", "boolean", scriptLoadTexture },
	{ "pmbGetSceneNodeMaterialCount", "node", "number; 0 on failure", getSceneNodeMaterialCount },
	{ "pmbGetSceneNodeMaterialProperty", "node, material index, name",
		"number, string, boolean or vector3d; false on failure", getSceneNodeMaterialProperty },
	{ "pmbSetSceneNodeMaterialProperty", "node, material index, name, value", "undefined",
		setSceneNodeMaterialProperty },
	{ "pmbPlaySound", "file name", "undefined", scriptPlaySound },
	{ "pmbGetSceneNodeType", "node", "string, or undefined", getSceneNodeType },
	{ "pmbSetWorkingDirectory", "path", "undefined", scriptSetWorkingDirectory },
	{ "pmbSetSceneNodePositionWithoutCollision", "node, x, y, z", "undefined", setSceneNodePositionWithoutCollision },
	{ "pmbSetSceneNodeAnimation", "node, animation name", "undefined", setSceneNodeAnimation },
	{ "pmbSetSceneNodeAnimationLoop", "node, loop", "undefined", setSceneNodeAnimationLoop },
	{ "pmbSetSceneNodeAnimationSpeed", "node, speed", "undefined", setSceneNodeAnimationSpeed },
	{ "pmbWriteFileContent", "file name, text", "undefined", scriptWriteFileContent },
	{ "pmbReadFileContent", "file name", "string, or undefined", scriptReadFileContent },
	{ "system", "command", "undefined", scriptSystem },
};
} // namespace

// The entries have static storage, so the pointer stays valid after the return, and the count
// follows the array when a row is added. The argument and result texts in a row are not checked
// against its function, so a changed count must be updated in both.
SScriptNativeTable getSceneNodeNatives()
{
	SScriptNativeTable table = { sceneNodeNatives, sizeof(sceneNodeNatives) / sizeof(sceneNodeNatives[0]) };
	return table;
}

} // namespace prismora
