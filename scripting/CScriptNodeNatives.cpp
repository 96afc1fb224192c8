#include "scripting/ScriptNativeTable.h"

#include "scripting/CSpidermonkeyScriptEngine.h"

using namespace irr;

namespace prismora
{

namespace
{
CSpidermonkeyScriptEngine* host(IScriptEngine* engine)
{
	return static_cast<CSpidermonkeyScriptEngine*>(engine);
}

// The arguments of the running call, dropped when it goes out of scope.
class CArguments
{
public:
	explicit CArguments(IScriptEngine* engine) : Attributes(engine->getCallArguments()) {}
	~CArguments()
	{
		if (Attributes)
			Attributes->drop();
	}
	CArguments(const CArguments&) = delete;
	CArguments& operator=(const CArguments&) = delete;
	u32 count() const { return Attributes ? Attributes->getAttributeCount() : 0; }
	io::IAttributes* operator->() const { return Attributes; }
	io::IAttributes* get() const { return Attributes; }

private:
	io::IAttributes* Attributes;
};

// Returns an attribute's value typed for the script: numbers, text, booleans and vectors; false for the rest.
void returnAttribute(IScriptEngine* engine, io::IAttributes* attributes, s32 index)
{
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
	case io::EAT_TEXTURE:
		engine->setReturnString(attributes->getAttributeAsString(index).c_str());
		break;
	case io::EAT_BOOL:
		engine->setReturnBool(attributes->getAttributeAsBool(index));
		break;
	case io::EAT_COLOR:
	case io::EAT_COLORF:
	case io::EAT_VECTOR3D:
	{
		const core::vector3df v = attributes->getAttributeAsVector3d(index);
		engine->setReturnVector(v.X, v.Y, v.Z);
		break;
	}
	default:
		engine->setReturnBool(false);
		break;
	}
}

io::IAttributes* createNodeAttributes(IScriptEngine* engine, scene::ISceneNode* node)
{
	IrrlichtDevice* device = engine->getDevice();
	io::IAttributes* attributes = device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
	node->serializeAttributes(attributes, 0);
	return attributes;
}

s32 getSceneNodeFromName(IScriptEngine* engine)
{
	CArguments args(engine);
	scene::ISceneManager* sceneManager = engine->getSceneManager();
	if (args.count() < 1 || !sceneManager)
		return 0;
	if (scene::ISceneNode* node = sceneManager->getSceneNodeFromName(args->getAttributeAsString(0).c_str()))
		engine->setReturnSceneNode(node);
	return 0;
}

s32 getRootSceneNode(IScriptEngine* engine)
{
	if (scene::ISceneManager* sceneManager = engine->getSceneManager())
		engine->setReturnSceneNode(sceneManager->getRootSceneNode());
	return 0;
}

s32 getSceneNodeProperty(IScriptEngine* engine)
{
	CArguments args(engine);
	if (args.count() != 2)
	{
		host(engine)->log("Could get property, wrong amount of parameters.");
		engine->setReturnBool(false);
		return 0;
	}
	scene::ISceneNode* node = engine->getNodeArgument(0);
	if (!node)
	{
		host(engine)->log("Could not get property, provided scene node is invalid.");
		engine->setReturnBool(false);
		return 0;
	}
	const core::stringc name = args->getAttributeAsString(1);
	io::IAttributes* attributes = createNodeAttributes(engine, node);
	const s32 index = attributes->findAttribute(name.c_str());
	if (index < 0)
	{
		host(engine)->log("Property does not exist", name.c_str());
		engine->setReturnBool(false);
	}
	else
		returnAttribute(engine, attributes, index);
	attributes->drop();
	return 0;
}

s32 setSceneNodeProperty(IScriptEngine* engine)
{
	CArguments args(engine);
	if (args.count() != 3 && args.count() != 5)
	{
		host(engine)->log("Could not set property, wrong amount of parameters.");
		return 0;
	}
	scene::ISceneNode* node = engine->getNodeArgument(0);
	if (!node)
	{
		host(engine)->log("Could not set property, provided scene node is invalid.");
		return 0;
	}
	const core::stringc name = args->getAttributeAsString(1);
	io::IAttributes* attributes = createNodeAttributes(engine, node);
	const s32 index = attributes->findAttribute(name.c_str());
	if (index < 0)
	{
		host(engine)->log("Property does not exist", name.c_str());
		attributes->drop();
		return 0;
	}
	if (attributes->getAttributeType(index) == io::EAT_VECTOR3D && args.count() == 5)
		attributes->setAttribute(index, core::vector3df(args->getAttributeAsFloat(2), args->getAttributeAsFloat(3),
			args->getAttributeAsFloat(4)));
	else
		attributes->setAttribute(index, args->getAttributeAsString(2).c_str());
	node->deserializeAttributes(attributes, 0);
	attributes->drop();
	return 0;
}

const SScriptNativeEntry sceneNodeNatives[] = {
	{ "pmbGetSceneNodeFromName", "name", "node, or undefined", getSceneNodeFromName },
	{ "pmbSetSceneNodeProperty", "node, name, value | node, name, x, y, z", "undefined", setSceneNodeProperty },
	{ "pmbGetSceneNodeProperty", "node, name", "number, string, boolean or vector3d; false on failure",
		getSceneNodeProperty },
	{ "pmbGetRootSceneNode", "(none)", "node", getRootSceneNode },
};
} // namespace

SScriptNativeTable getSceneNodeNatives()
{
	SScriptNativeTable table = { sceneNodeNatives, sizeof(sceneNodeNatives) / sizeof(sceneNodeNatives[0]) };
	return table;
}

} // namespace prismora
