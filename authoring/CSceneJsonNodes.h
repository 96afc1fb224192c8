#ifndef PRISMORA_C_SCENE_JSON_NODES_H
#define PRISMORA_C_SCENE_JSON_NODES_H

#include "authoring/CSceneJsonContext.h"

#include <irrlicht.h>

#include <set>
#include <string>

namespace prismora
{

//! Node trees in the text scene format.
/** A node is an object: the record header ("type" the four-letter code, "id", "name", "position",
"rotation", "scale", "visible", "culling"), "properties" (the class's document-mode attribute set without
the header's names), "materials", "metadata" (hexadecimal), "behaviors" (objects with "type", the
behavior's name without "CVexelAnimator", and its attributes) and "children". Inside a node list, an entry
{"include": "part.json"} stands for the nodes of that part file, {"import": "model.obj"} for what the
context's importer makes of the model. */
class CSceneJsonNodes
{
public:
	//! "root" (name, visibility, culling and behaviors of the scene's root node), "ambientLight" and "nodes".
	static void treeToJson(irr::scene::ISceneManager* sceneManager, SceneJson& scene, CSceneJsonContext& context,
		const std::string& path);
	//! Builds the tree of scene (members "root", "ambientLight", "nodes") into the scene manager.
	static bool treeFromJson(const SceneJson& scene, irr::scene::ISceneManager* sceneManager,
		CSceneJsonContext& context, const std::string& path);

	static SceneJson nodeToJson(irr::scene::ISceneNode* node, CSceneJsonContext& context, const std::string& path);
	//! Adds the nodes of a JSON node list (includes and imports resolved) under parent.
	static bool nodeListFromJson(const SceneJson& list, irr::scene::ISceneNode* parent,
		irr::scene::ISceneManager* sceneManager, CSceneJsonContext& context, const std::string& path);

	//! Behavior names: the table's class names without "CVexelAnimator"; 0 / -1 when unknown.
	static const char* getBehaviorName(irr::s32 type);
	static irr::s32 findBehavior(const std::string& name);
	static std::string listBehaviorNames();
	//! Node type codes as text ("fmsh") and back; 0 when no class of the table has it.
	static std::string typeToText(irr::u32 type);
	static irr::u32 findNodeType(const std::string& text);
	static std::string listNodeTypes();
	//! The node's behaviors (animators of this system), in animator order.
	static SceneJson behaviorsToJson(irr::scene::ISceneNode* node, CSceneJsonContext& context, const std::string& path);
	//! Adds the behaviors of a JSON list to node.
	static bool behaviorsFromJson(const SceneJson& list, irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* sceneManager, CSceneJsonContext& context, const std::string& path);
	//! The header names that "properties" leaves out.
	static const std::set<std::string>& getHeaderProperties();

private:
	static bool nodeFromJson(const SceneJson& value, irr::scene::ISceneNode* parent,
		irr::scene::ISceneManager* sceneManager, CSceneJsonContext& context, const std::string& path);
	static bool includeFromJson(const SceneJson& value, irr::scene::ISceneNode* parent,
		irr::scene::ISceneManager* sceneManager, CSceneJsonContext& context, const std::string& path);
	static bool importFromJson(const SceneJson& value, irr::scene::ISceneNode* parent, CSceneJsonContext& context,
		const std::string& path);
	//! treeFromJson without the pending behaviors.
	static bool readTree(const SceneJson& scene, irr::scene::ISceneManager* sceneManager, CSceneJsonContext& context,
		const std::string& path);
	//! Reads a node's behaviors now, or keeps them for the end of its scene when the context collects them.
	static bool deferBehaviors(const SceneJson& list, irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* sceneManager, CSceneJsonContext& context, const std::string& path);
	//! Reads the behaviors kept for the end of the scene (while good), and lets go of their nodes.
	static bool applyPendingBehaviors(irr::scene::ISceneManager* sceneManager, CSceneJsonContext& context, bool good);
};

} // namespace prismora

#endif
