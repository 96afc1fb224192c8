/*
 * Looks through a JSON scene document for what would fail or do nothing in the player: references
 * to absent nodes, files, scenes, handlers and variables, and wrong node types. check hands the
 * work to a CCheckWalk, which indexes the nodes of one scene at a time and then walks its
 * behaviors, properties and nested actions. Node references and files are judged on the spot;
 * scene switches, variable uses and scripts are collected and judged after the last scene, as a
 * later scene may supply what an earlier one needs. toText and toJson format the findings.
 */
#include "authoring/CSceneChecker.h"

#include "authoring/CSceneJsonAttributes.h"
#include "authoring/CScriptScan.h"
#include "document/VexelTags.h"
#include "platform/CFileKind.h"
#include "scripting/ScriptNativeTable.h"

#include <algorithm>
#include <map>
#include <set>

using namespace irr;

namespace prismora
{

namespace
{

typedef CSceneJsonAttributes A;

// What kind of node a reference must lead to. TARGET_NODE accepts a node of any type, because
// targetType returns 0 for it and checkReferences then skips the type test.
enum E_TARGET
{
	TARGET_NODE,
	TARGET_CAMERA,
	TARGET_OVERLAY,
	TARGET_PATH
};

//! A member of a behavior or an action that names a node.
struct SReferenceRule
{
	// The "type" of the behavior or action the rule is for. One type may own several rules, and
	// checkReferences applies each that matches.
	const char* Owner;
	//! The member shown (and reported); with no IdMember, the name the player looks the node up by.
	const char* Member;
	//! The member holding the node id the player looks the node up by, or 0.
	const char* IdMember;
	//! The member that makes it the owner's own node, or 0.
	const char* CurrentMember;
	E_TARGET Target;
	//! The member only counts when this member has WhenValue ("true" for a boolean); 0: always.
	const char* WhenMember;
	const char* WhenValue;
	//! Id -1 means the owner's own node (or the one acting), not none.
	bool NoneIsOwn;
};

// Derives the id and current-node members from the label by joining string literals: "Change which
// Camera" gives "Change which Camera (id)" and "Change which Camera (current node)". The label
// therefore has to be a literal.
#define TARGET(owner, label, target) { owner, label, label " (id)", label " (current node)", target, 0, 0, false }
#define RELATIVE(owner, whenMember, whenValue) \
	{ owner, "Relative to which SceneNode", "Relative to which SceneNode (id)", \
		"Relative to which SceneNode (current node)", TARGET_NODE, whenMember, whenValue, false }

// A type without a row here has none of its node references checked, so a new action that names a
// node needs one. Texts are compared exactly with the document's member names and values.
const SReferenceRule REFERENCE_RULES[] = {
	TARGET("MakeSceneNodeInvisible", "Change which SceneNode", TARGET_NODE),
	TARGET("ChangeSceneNodePosition", "Change which SceneNode", TARGET_NODE),
	RELATIVE("ChangeSceneNodePosition", "Set position type", "Set relative to a scene node"),
	TARGET("ChangeSceneNodeRotation", "Change which SceneNode", TARGET_NODE),
	TARGET("ChangeSceneNodeScale", "Change which SceneNode", TARGET_NODE),
	TARGET("ChangeSceneNodeTexture", "Change which SceneNode", TARGET_NODE),
	RELATIVE("PlaySound", "Relative to Scene Node", "true"),
	TARGET("SetSceneNodeAnimation", "Change which SceneNode", TARGET_NODE),
	{ "SetActiveCamera", "New active Camera", "Stored CameraId", 0, TARGET_CAMERA, 0, 0, false },
	TARGET("SetCameraTarget", "Change which Camera", TARGET_CAMERA),
	RELATIVE("SetCameraTarget", "Set position type", "Set relative to a scene node"),
	{ "Shoot", "Which SceneNode as Bullet", "Stored BulletTemplateId", 0, TARGET_NODE, "Bullet",
		"Use a scene node clone as bullet", false },
	{ "Shoot", "Shoot from which SceneNode", "Stored ShootFromId", 0, TARGET_NODE, 0, 0, true },
	TARGET("SetOverlayText", "Change which Overlay", TARGET_OVERLAY),
	TARGET("RestartBehaviors", "Change which SceneNode", TARGET_NODE),
	TARGET("DoInTheFuture", "Change which SceneNode", TARGET_NODE),
	TARGET("CloneSceneNode", "Clone which SceneNode", TARGET_NODE),
	TARGET("DeleteSceneNode", "Delete which SceneNode", TARGET_NODE),
	{ "FollowPath", "PathToFollow", 0, 0, TARGET_PATH, 0, 0, false },
	{ "FollowPath", "Camera", 0, 0, TARGET_CAMERA, "WhenEndReached", "Switch To Camera", false },
	{ "OnCollide", "Near to which SceneNode", "Stored NodeId", 0, TARGET_NODE, "Near to what", "A scene node", false },
	{ "3rdPersonCamera", "Object to Follow", "Stored FollowNodeId", 0, TARGET_NODE, 0, 0, false },
};

#undef TARGET
#undef RELATIVE

//! Behaviors that fire action lists, and the lists they fire.
struct STriggerRule
{
	const char* Type;
	const char* Lists[2];
};

const STriggerRule TRIGGER_RULES[] = {
	{ "OnClick", { "Action", 0 } },
	{ "OnCollide", { "Action", 0 } },
	{ "OnMouseMove", { "ActionOnEnterMouse", "ActionOnLeaveMouse" } },
	{ "Timer", { "Action", 0 } },
	{ "OnKeyPress", { "Action", 0 } },
	{ "OnFirstFrame", { "Action", 0 } },
};

//! Members naming a texture, a sound or a mesh by the name it is embedded under or its file.
struct SFileMember
{
	const char* Member;
	const char* Kind;
	// checkFile tests it with a bitwise and: the embedded file must share a bit with it, not only
	// the name.
	s32 EmbeddedKind;
};

const SFileMember FILE_MEMBERS[] = {
	{ "Image", "texture", VEXEL_EMBEDDED_TEXTURE },
	{ "OnHover Image", "texture", VEXEL_EMBEDDED_TEXTURE },
	{ "CursorImage", "texture", VEXEL_EMBEDDED_TEXTURE },
	{ "Texture", "texture", VEXEL_EMBEDDED_TEXTURE },
	{ "SoundFileName", "sound", VEXEL_EMBEDDED_SOUND },
	{ "Mesh", "mesh", VEXEL_EMBEDDED_SKINNED_MESH },
};

const char* targetWord(E_TARGET target)
{
	switch (target)
	{
	case TARGET_CAMERA:
		return "camera";
	case TARGET_OVERLAY:
		return "overlay";
	case TARGET_PATH:
		return "path";
	default:
		return "node";
	}
}

const char* targetType(E_TARGET target)
{
	switch (target)
	{
	case TARGET_CAMERA:
		return "fcam";
	case TARGET_OVERLAY:
		return "f2do";
	case TARGET_PATH:
		return "fpth";
	default:
		return 0;
	}
}

std::string quote(const std::string& text)
{
	return "\"" + text + "\"";
}

// Gives variable names one spelling, so "Score" and "score" count as the same variable. tolower
// takes an unsigned char because a negative char would be undefined there.
std::string lower(std::string text)
{
	for (char& c : text)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	return text;
}

//! Edits (insertions, deletions, changes) from one name to another, for suggestions.
size_t editDistance(const std::string& a, const std::string& b)
{
	// One row of the usual distance table: after round i, row[j] is the distance from the first i
	// characters of a to the first j of b. "ab" to "b" starts as 0 1, becomes 1 1 after "a" and 2
	// 1 after "b", so the result is 1. Case is ignored.
	std::vector<size_t> row(b.size() + 1);
	for (size_t j = 0; j <= b.size(); ++j)
		row[j] = j;
	for (size_t i = 1; i <= a.size(); ++i)
	{
		size_t diagonal = row[0];
		row[0] = i;
		for (size_t j = 1; j <= b.size(); ++j)
		{
			// Saved before it is overwritten: the next column needs the value of the previous
			// round as its diagonal.
			const size_t above = row[j];
			row[j] = std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (tolower(a[i - 1]) == tolower(b[j - 1]) ? 0 : 1) });
			diagonal = above;
		}
	}
	return row[b.size()];
}

//! A node of a scene as the checks look it up.
struct SNodeEntry
{
	std::string Type;
	std::string Name;
	s32 Id;
	// From the "PointCount" property, 0 without one; checkReferences wants at least 2 for a path
	// to follow.
	s32 PointCount;
	std::string Path;
};

//! Where a check stands: the scene, the node, and what was found so far over the whole document.
class CCheckWalk
{
public:
	// Keeps references to document and out, so both must outlive the walk. The native names of the
	// three tables form one set, in which checkScripts looks up the calls and searches for
	// suggestions.
	CCheckWalk(const SceneJson& document, const std::string& folder, std::vector<CSceneChecker::SFinding>& out)
		: Document(document), Folder(folder), Out(out), SceneIndex(0), Node(0)
	{
		if (document.contains("embeddedFiles") && document["embeddedFiles"].is_array())
			for (const SceneJson& file : document["embeddedFiles"])
				Embedded.push_back({ CSceneChecker::memberText(file, "name"), kindOf(file) });
		for (const SScriptNativeTable& table : { getSceneNodeNatives(), getMeshBufferNatives(), getPlayerNatives() })
			for (u32 i = 0; i < table.Count; ++i)
				Natives.insert(table.Entries[i].Name);
	}

	void run(const std::string& script);

private:
	struct SEmbedded
	{
		std::string Name;
		s32 Kind;
	};
	//! A use of a name somewhere in the document, for the checks that need the whole document first.
	struct SNameUse
	{
		std::string Name;
		std::string Path;
		// False for the document's script and the scene root's behaviors, where no node can be
		// named.
		bool InNode;
		std::string NodeName;
		s32 NodeId;
	};

	static s32 kindOf(const SceneJson& file);
	void report(CSceneChecker::E_SEVERITY severity, const std::string& path, const std::string& message);
	SNameUse use(const std::string& name, const std::string& path) const;

	void indexNodes(const SceneJson& list, const std::string& path);
	void checkNodes(const SceneJson& list, const std::string& path);
	void checkNode(const SceneJson& node, const std::string& path);
	void checkBehaviors(const SceneJson& behaviors, const std::string& path);
	void checkActionList(const SceneJson& list, const std::string& path);
	void checkAction(const SceneJson& action, const std::string& path);
	void checkReferences(const std::string& owner, const SceneJson& object, const std::string& path);
	void checkFile(const std::string& name, const char* kind, s32 embeddedKind, const std::string& path);
	void checkFiles(const SceneJson& object, const std::string& path);
	void scanScript(const std::string& text, const std::string& path);
	void checkScripts();
	void checkVariables();
	void checkScenes();

	const SceneJson& Document;
	// Put in front of relative names as it is, so it is empty or ends in "/"; check sees to that.
	std::string Folder;
	std::vector<CSceneChecker::SFinding>& Out;
	std::vector<SEmbedded> Embedded;
	std::set<std::string> Natives;

	// The scene being checked.
	size_t SceneIndex;
	std::string SceneName;
	// Nodes of this scene only, each parent before its children, so the first match is the first
	// in the tree.
	std::vector<SNodeEntry> Nodes;
	//! The node being checked, 0 for the scene's root.
	const SceneJson* Node;

	// Over the whole document.
	std::vector<std::string> SceneNames;
	std::vector<SNameUse> SceneSwitches;
	// Set when a script names the target scene by an expression; checkScenes then cannot tell
	// which scenes stay unreached.
	bool ComputedSwitch = false;
	std::vector<SNameUse> VariableReads;
	std::set<std::string> VariablesSet;
	bool ComputedVariable = false;
	//! Each script with where it is: the document's, actions', hotspots'.
	struct SScript
	{
		CScriptScan Scan;
		SNameUse Where;
	};
	std::vector<SScript> Scripts;
};

// The kind may be a word or a number. Other words and a missing kind give 0, which shares no bit
// with a wanted kind, so checkFile does not accept such a file.
s32 CCheckWalk::kindOf(const SceneJson& file)
{
	const std::string kind = CSceneChecker::memberText(file, "kind");
	if (kind == "texture")
		return VEXEL_EMBEDDED_TEXTURE;
	if (kind == "sound")
		return VEXEL_EMBEDDED_SOUND;
	if (kind == "skinnedMesh")
		return VEXEL_EMBEDDED_SKINNED_MESH;
	return CSceneChecker::memberInt(file, "kind", 0);
}

CCheckWalk::SNameUse CCheckWalk::use(const std::string& name, const std::string& path) const
{
	// Copies the node's name and id now, because Node has moved on by the time checkVariables and
	// checkScenes report this use.
	SNameUse where = { name, path, Node != 0, Node ? CSceneChecker::memberText(*Node, "name") : std::string(), Node ? CSceneChecker::memberInt(*Node, "id", -1) : -1 };
	return where;
}

void CCheckWalk::report(CSceneChecker::E_SEVERITY severity, const std::string& path, const std::string& message)
{
	const SNameUse where = use(std::string(), path);
	Out.push_back({ severity, path, where.InNode, where.NodeName, where.NodeId, message });
}

void CCheckWalk::run(const std::string& script)
{
	// A document without a scenes array is walked as one with no scenes; its script is still
	// scanned and checked.
	const SceneJson& scenes = Document.contains("scenes") && Document["scenes"].is_array() ? Document["scenes"] : SceneJson::array();
	// All names are needed before the first scene is walked: a ReloadScene in scene 0 may name
	// scene 3, and checkAction judges it at once.
	for (const SceneJson& scene : scenes)
		SceneNames.push_back(CSceneChecker::memberText(scene, "name"));
	if (!script.empty())
	{
		Node = 0;
		scanScript(script, "/script");
	}
	for (SceneIndex = 0; SceneIndex < scenes.size(); ++SceneIndex)
	{
		const SceneJson& scene = scenes[SceneIndex];
		const std::string path = A::child("/scenes", SceneIndex);
		SceneName = CSceneChecker::memberText(scene, "name");
		Nodes.clear();
		Node = 0;
		// The whole tree is indexed before its nodes are checked, as a behavior may refer to a
		// node further down.
		if (scene.contains("nodes"))
			indexNodes(scene["nodes"], A::child(path, "nodes"));
		// Ids the actions find their nodes by: the first in the tree wins.
		std::map<s32, const SNodeEntry*> firstWithId;
		for (const SNodeEntry& entry : Nodes)
		{
			// -1 stands for no id and may repeat. Of three nodes with id 5, the second and third
			// each get an error that points to the first. The map holds pointers into Nodes, which
			// stays unchanged during this loop.
			if (entry.Id == -1)
				continue;
			const auto first = firstWithId.find(entry.Id);
			if (first == firstWithId.end())
			{
				firstWithId[entry.Id] = &entry;
				continue;
			}
			Out.push_back({ CSceneChecker::SEVERITY_ERROR, A::child(entry.Path, "id"), true, entry.Name, entry.Id,
				"id " + std::to_string(entry.Id) + " is node " + quote(first->second->Name) + "'s too (" +
					first->second->Path + "): what names id " + std::to_string(entry.Id) + " finds only that one" });
		}
		if (scene.contains("root") && scene["root"].contains("behaviors"))
			checkBehaviors(scene["root"]["behaviors"], A::child(A::child(path, "root"), "behaviors"));
		if (scene.contains("panorama"))
			checkFile(CSceneChecker::memberText(scene["panorama"], "texture"), "texture", VEXEL_EMBEDDED_TEXTURE,
				A::child(A::child(path, "panorama"), "texture"));
		if (scene.contains("nodes"))
			checkNodes(scene["nodes"], A::child(path, "nodes"));
	}
	Node = 0;
	checkScripts();
	checkVariables();
	checkScenes();
}

void CCheckWalk::indexNodes(const SceneJson& list, const std::string& path)
{
	if (!list.is_array())
		return;
	for (size_t i = 0; i < list.size(); ++i)
	{
		const SceneJson& node = list[i];
		const std::string nodePath = A::child(path, i);
		const SceneJson& properties = node.contains("properties") ? node["properties"] : SceneJson::object();
		Nodes.push_back({ CSceneChecker::memberText(node, "type"), CSceneChecker::memberText(node, "name"), CSceneChecker::memberInt(node, "id", -1),
			CSceneChecker::memberInt(properties, "PointCount", 0), nodePath });
		if (node.contains("children"))
			indexNodes(node["children"], A::child(nodePath, "children"));
	}
}

void CCheckWalk::checkNodes(const SceneJson& list, const std::string& path)
{
	if (!list.is_array())
		return;
	for (size_t i = 0; i < list.size(); ++i)
	{
		const std::string nodePath = A::child(path, i);
		checkNode(list[i], nodePath);
		if (list[i].contains("children"))
			checkNodes(list[i]["children"], A::child(nodePath, "children"));
	}
}

void CCheckWalk::checkNode(const SceneJson& node, const std::string& path)
{
	// use and report take the node from here. It needs no restoring to a parent: checkNodes starts
	// on the children only after checkNode has cleared it.
	Node = &node;
	if (node.contains("materials") && node["materials"].is_array())
		for (size_t m = 0; m < node["materials"].size(); ++m)
		{
			const SceneJson& material = node["materials"][m];
			const std::string materialPath = A::child(A::child(path, "materials"), m);
			if (!material.contains("layers") || !material["layers"].is_array())
				continue;
			for (size_t l = 0; l < material["layers"].size(); ++l)
				checkFile(CSceneChecker::memberText(material["layers"][l], "texture"), "texture", VEXEL_EMBEDDED_TEXTURE,
					A::child(A::child(A::child(materialPath, "layers"), l), "texture"));
		}
	if (node.contains("properties"))
	{
		const SceneJson& properties = node["properties"];
		const std::string propertiesPath = A::child(path, "properties");
		checkFiles(properties, propertiesPath);
		// A hotspot's scene and script count only while their switch is on; with it off, a
		// leftover scene name is not reported and does not make a scene reachable.
		if (CSceneChecker::memberText(node, "type") == "hspt")
		{
			if (CSceneChecker::memberText(properties, "OnClick goto scene") == "true")
			{
				const std::string scene = CSceneChecker::memberText(properties, "Scene");
				SceneSwitches.push_back(use(scene, A::child(propertiesPath, "Scene")));
			}
			if (CSceneChecker::memberText(properties, "OnClick execute JScript") == "true")
				scanScript(CSceneChecker::memberText(properties, "JScript"), A::child(propertiesPath, "JScript"));
		}
	}
	if (node.contains("behaviors"))
		checkBehaviors(node["behaviors"], A::child(path, "behaviors"));
	Node = 0;
}

void CCheckWalk::checkBehaviors(const SceneJson& behaviors, const std::string& path)
{
	if (!behaviors.is_array())
		return;
	for (size_t b = 0; b < behaviors.size(); ++b)
	{
		const SceneJson& behavior = behaviors[b];
		const std::string behaviorPath = A::child(path, b);
		const std::string type = CSceneChecker::memberText(behavior, "type");
		checkReferences(type, behavior, behaviorPath);
		checkFiles(behavior, behaviorPath);
		for (const STriggerRule& rule : TRIGGER_RULES)
		{
			if (type != rule.Type)
				continue;
			bool any = false;
			for (const char* list : rule.Lists)
				any = any || (list && behavior.contains(list) && behavior[list].is_array() && !behavior[list].empty());
			if (!any)
				report(CSceneChecker::SEVERITY_WARNING, behaviorPath, type + " has no actions: it fires and does nothing");
		}
		// Any array that starts with an object is taken as an action list, whatever its name, so
		// lists outside TRIGGER_RULES are walked too. checkActionList skips entries that are not
		// objects.
		for (auto it = behavior.begin(); it != behavior.end(); ++it)
			if (it.value().is_array() && !it.value().empty() && it.value()[0].is_object())
				checkActionList(it.value(), A::child(behaviorPath, it.key()));
	}
}

void CCheckWalk::checkActionList(const SceneJson& list, const std::string& path)
{
	for (size_t a = 0; a < list.size(); ++a)
		if (list[a].is_object())
			checkAction(list[a], A::child(path, a));
}

void CCheckWalk::checkAction(const SceneJson& action, const std::string& path)
{
	const std::string type = CSceneChecker::memberText(action, "type");
	checkReferences(type, action, path);
	checkFiles(action, path);
	// ReloadScene is judged here and not added to SceneSwitches, so reloading a scene does not
	// make it count as reached; SwitchToScene waits for checkScenes, which needs all switches
	// together.
	if (type == "SwitchToScene" || type == "ReloadScene")
	{
		const std::string scene = CSceneChecker::memberText(action, "Scene");
		const std::string scenePath = A::child(path, "Scene");
		if (type == "SwitchToScene")
			SceneSwitches.push_back(use(scene, scenePath));
		else if (scene.empty())
			report(CSceneChecker::SEVERITY_ERROR, scenePath, "ReloadScene names no scene: it does nothing");
		else if (std::find(SceneNames.begin(), SceneNames.end(), scene) == SceneNames.end())
			report(CSceneChecker::SEVERITY_ERROR, scenePath, "reloads scene " + quote(scene) + ", which the document does not have");
	}
	else if (type == "SetOrChangeAVariable" || type == "If" || type == "StoreLoadVariable")
	{
		const std::string name = CSceneChecker::memberText(action, "VariableName");
		const std::string namePath = A::child(path, "VariableName");
		// A load counts as a set: checkVariables does not warn about a variable that is only ever
		// loaded. If and StoreLoadVariable in its other modes count as reads.
		const bool sets = type == "SetOrChangeAVariable" || CSceneChecker::memberText(action, "Mode") == "Load Variable";
		if (sets)
			VariablesSet.insert(lower(name));
		else
			VariableReads.push_back(use(name, namePath));
		// Here Value is itself the name of a variable, read in addition to the one above.
		if (CSceneChecker::memberText(action, "ValueType") == "Variable")
			VariableReads.push_back(use(CSceneChecker::memberText(action, "Value"), A::child(path, "Value")));
	}
	else if (type == "SetOverlayText")
	{
		// "$name$" pairs are replaced by variables that exist; others stay as written.
		const std::string text = CSceneChecker::memberText(action, "Text");
		// After a pair the search goes on behind it; a "$" that starts no name is passed over and
		// its partner may open the next. In "5$ or $price$" the text between the first two has
		// spaces, so the second opens "price", the only read noted.
		for (size_t open = text.find('$'); open != std::string::npos;)
		{
			const size_t close = text.find('$', open + 1);
			if (close == std::string::npos)
				break;
			const std::string name = text.substr(open + 1, close - open - 1);
			if (!name.empty() && name.find(' ') == std::string::npos)
			{
				VariableReads.push_back(use(name, A::child(path, "Text")));
				open = text.find('$', close + 1);
			}
			else
				open = close;
		}
	}
	else if (type == "ExecuteJavaScript")
		scanScript(CSceneChecker::memberText(action, "JavaScript"), A::child(path, "JavaScript"));
	// Actions may hold lists of further actions, so this goes back into checkActionList for each
	// nested level.
	for (auto it = action.begin(); it != action.end(); ++it)
		if (it.value().is_array() && !it.value().empty() && it.value()[0].is_object())
			checkActionList(it.value(), A::child(path, it.key()));
}

void CCheckWalk::checkReferences(const std::string& owner, const SceneJson& object, const std::string& path)
{
	for (const SReferenceRule& rule : REFERENCE_RULES)
	{
		if (owner != rule.Owner || (rule.WhenMember && CSceneChecker::memberText(object, rule.WhenMember) != rule.WhenValue))
			continue;
		const std::string memberPath = A::child(path, rule.Member);
		const char* word = targetWord(rule.Target);
		// The current-node flag wins over a stored id, which may then be stale without an error.
		if (rule.CurrentMember && CSceneChecker::memberText(object, rule.CurrentMember) == "true")
			continue;
		const SNodeEntry* found = 0;
		std::string named;
		if (rule.IdMember)
		{
			// A missing or non-integer id reads as -1 and is treated as none. With NoneIsOwn, as
			// for the shooter of Shoot, that is valid.
			const s32 id = CSceneChecker::memberInt(object, rule.IdMember, -1);
			if (id == -1)
			{
				if (!rule.NoneIsOwn)
					report(CSceneChecker::SEVERITY_ERROR, memberPath, owner + " names no " + word + ": it does nothing");
				continue;
			}
			for (size_t i = 0; i < Nodes.size() && !found; ++i)
				found = Nodes[i].Id == id ? &Nodes[i] : 0;
			named = "id " + std::to_string(id);
			if (!found)
			{
				report(CSceneChecker::SEVERITY_ERROR, memberPath, owner + " names " + word + " " + named + ", which scene " +
					quote(SceneName) + " does not have");
				continue;
			}
		}
		else
		{
			const std::string name = CSceneChecker::memberText(object, rule.Member);
			if (name.empty())
			{
				report(CSceneChecker::SEVERITY_ERROR, memberPath, owner + " names no " + word + ": it does nothing");
				continue;
			}
			for (size_t i = 0; i < Nodes.size() && !found; ++i)
				found = Nodes[i].Name == name ? &Nodes[i] : 0;
			named = quote(name);
			if (!found)
			{
				report(CSceneChecker::SEVERITY_ERROR, memberPath, owner + " names " + word + " " + named + ", which scene " +
					quote(SceneName) + " does not have");
				continue;
			}
		}
		// The path test is reached only for a node of the right type, so one node gets either the
		// type error or the warning about fewer than two points.
		const char* type = targetType(rule.Target);
		if (type && found->Type != type)
			report(CSceneChecker::SEVERITY_ERROR, memberPath, owner + " names " + named + " (node " + quote(found->Name) +
				", " + found->Path + "), which is a '" + found->Type + "' node, not a " + word);
		else if (rule.Target == TARGET_PATH && found->PointCount < 2)
			report(CSceneChecker::SEVERITY_WARNING, memberPath, owner + " follows path " + named + ", which has " +
				std::to_string(found->PointCount) + (found->PointCount == 1 ? " point" : " points") + ": nothing moves");
	}
}

// Only text members count; the same name holding a number or an object is passed over.
void CCheckWalk::checkFiles(const SceneJson& object, const std::string& path)
{
	for (const SFileMember& member : FILE_MEMBERS)
		if (object.contains(member.Member) && object[member.Member].is_string())
			checkFile(object[member.Member].get<std::string>(), member.Kind, member.EmbeddedKind,
				A::child(path, member.Member));
}

void CCheckWalk::checkFile(const std::string& name, const char* kind, s32 embeddedKind, const std::string& path)
{
	if (name.empty())
		return;
	for (const SEmbedded& file : Embedded)
		if (file.Name == name && (file.Kind & embeddedKind))
			return;
	// An absolute name is used as it stands; "wall.png" with folder "scenes/" becomes
	// "scenes/wall.png".
	const std::string onDisk = name[0] == '/' ? name : Folder + name;
	if (CFileKind::getKind(onDisk.c_str()) != CFileKind::EFK_NONE)
		return;
	report(CSceneChecker::SEVERITY_ERROR, path, std::string(kind) + " " + quote(name) +
		" is not embedded and no file of that name is beside the document: the player will have none");
}

void CCheckWalk::scanScript(const std::string& text, const std::string& path)
{
	SScript script;
	script.Scan.scan(text);
	script.Where = use(std::string(), path);
	Scripts.push_back(script);
	for (const CScriptScan::SUse& read : script.Scan.getVariableReads())
		VariableReads.push_back(use(read.Name, path + " (line " + std::to_string(read.Line) + ")"));
	for (const CScriptScan::SUse& write : script.Scan.getVariableWrites())
		VariablesSet.insert(lower(write.Name));
	for (const CScriptScan::SUse& scene : script.Scan.getSceneSwitches())
		SceneSwitches.push_back(use(scene.Name, path + " (line " + std::to_string(scene.Line) + ")"));
	ComputedSwitch = ComputedSwitch || script.Scan.switchesToComputedScenes();
	ComputedVariable = ComputedVariable || script.Scan.namesComputedVariables();
}

void CCheckWalk::checkScripts()
{
	// Handlers are looked up among the globals every script defined.
	const auto defined = [&](const std::string& name) {
		for (const SScript& script : Scripts)
			if (script.Scan.defines(name))
				return true;
		return false;
	};
	for (const SScript& script : Scripts)
	{
		const auto at = [&](unsigned line) { return script.Where.Path + " (line " + std::to_string(line) + ")"; };
		// Limits an unknown call to one error for each script: the second part of insert's result
		// is false for a name already there. Since it is tested last, known names do not enter the
		// set.
		std::set<std::string> reported;
		for (const CScriptScan::SUse& call : script.Scan.getNativeCalls())
		{
			if (Natives.count(call.Name) || defined(call.Name) || !reported.insert(call.Name).second)
				continue;
			std::string closest;
			// Starts at 4 so that only names at most 3 edits away are suggested; on a tie the one
			// first in the set's order stays.
			size_t distance = 4;
			for (const std::string& native : Natives)
				if (editDistance(call.Name, native) < distance)
				{
					distance = editDistance(call.Name, native);
					closest = native;
				}
			Out.push_back({ CSceneChecker::SEVERITY_ERROR, at(call.Line), script.Where.InNode, script.Where.NodeName,
				script.Where.NodeId, "calls " + call.Name + ", which is no pmb function: the script stops there" +
					(closest.empty() ? std::string() : " (" + closest + "?)") });
		}
		// Natives are not accepted as handlers here; the name has to be defined by one of the
		// scripts, be it in another scene.
		for (const CScriptScan::SUse& handler : script.Scan.getHandlers())
			if (!defined(handler.Name))
				Out.push_back({ CSceneChecker::SEVERITY_ERROR, at(handler.Line), script.Where.InNode, script.Where.NodeName,
					script.Where.NodeId, "registers handler " + quote(handler.Name) + ", which no script defines" });
	}
}

void CCheckWalk::checkVariables()
{
	// A name given by a computed expression might set any variable.
	if (ComputedVariable)
		return;
	// Keyed in lower case, so "Score" and "score" give one warning, at the first use collected.
	std::set<std::string> reported;
	for (const SNameUse& read : VariableReads)
	{
		// "#node.health" names are the characters' own values, not variables.
		if (read.Name.empty() || read.Name[0] == '#' || VariablesSet.count(lower(read.Name)) ||
			!reported.insert(lower(read.Name)).second)
			continue;
		Out.push_back({ CSceneChecker::SEVERITY_WARNING, read.Path, read.InNode, read.NodeName, read.NodeId,
			"variable " + quote(read.Name) + " is read but never set or loaded" });
	}
}

void CCheckWalk::checkScenes()
{
	std::vector<bool> reached(SceneNames.size(), false);
	const s32 start = CSceneChecker::memberInt(Document, "startScene", 0);
	// A start index out of range falls back to scene 0: with three scenes, startScene 7 or -1
	// marks the first. The outer test guards a document with no scenes.
	if (!reached.empty())
		reached[start >= 0 && static_cast<size_t>(start) < reached.size() ? static_cast<size_t>(start) : 0] = true;
	for (const SNameUse& target : SceneSwitches)
	{
		// Finds the first scene of that name, so a second one with the same name stays unreached.
		// A switch counts wherever it stands, even in a scene that is itself unreached.
		const auto found = std::find(SceneNames.begin(), SceneNames.end(), target.Name);
		if (found != SceneNames.end())
		{
			reached[static_cast<size_t>(found - SceneNames.begin())] = true;
			continue;
		}
		Out.push_back({ CSceneChecker::SEVERITY_ERROR, target.Path, target.InNode, target.NodeName, target.NodeId,
			target.Name.empty() ? std::string("switches to no scene (the name is empty)")
								: "switches to scene " + quote(target.Name) + ", which the document does not have" });
	}
	// Only the warnings about unreached scenes depend on knowing every switch; the errors above
	// hold regardless.
	if (ComputedSwitch)
		return;
	for (size_t i = 0; i < reached.size(); ++i)
		if (!reached[i])
			Out.push_back({ CSceneChecker::SEVERITY_WARNING, A::child("/scenes", i), false, std::string(), -1,
				"scene " + quote(SceneNames[i]) + " is neither the start scene nor switched to: it cannot be reached" });
}

} // namespace

void CSceneChecker::check(const SceneJson& document, const std::string& script, const std::string& folder,
	std::vector<SFinding>& out)
{
	// An empty folder stays empty, which makes relative names relative to the working directory;
	// otherwise a missing final slash is added.
	CCheckWalk walk(document, folder.empty() || folder[folder.size() - 1] == '/' ? folder : folder + "/", out);
	walk.run(script);
}

std::string CSceneChecker::toText(const SFinding& finding)
{
	std::string line = finding.Severity == SEVERITY_ERROR ? "error: " : "warning: ";
	line += finding.Path;
	if (finding.InNode)
		line += " (node " + quote(finding.NodeName) + ", id " + std::to_string(finding.NodeId) + ")";
	line += (line.size() > 0 && line[line.size() - 1] != ' ' ? ": " : "") + finding.Message;
	// One line each, whatever the names hold.
	for (char& c : line)
		if (c == '\n' || c == '\r')
			c = ' ';
	return line;
}

std::string CSceneChecker::toJson(const std::vector<SFinding>& findings)
{
	SceneJson list = SceneJson::array();
	for (const SFinding& finding : findings)
	{
		SceneJson entry = SceneJson::object();
		entry["severity"] = finding.Severity == SEVERITY_ERROR ? "error" : "warning";
		entry["path"] = finding.Path;
		if (finding.InNode)
		{
			entry["node"] = finding.NodeName;
			entry["id"] = finding.NodeId;
		}
		entry["message"] = finding.Message;
		list.push_back(entry);
	}
	SceneJson result = SceneJson::object();
	result["errors"] = countErrors(findings);
	result["warnings"] = static_cast<u32>(findings.size()) - countErrors(findings);
	result["findings"] = list;
	// The replace handler puts a substitute character for invalid UTF-8, where dump would
	// otherwise throw.
	return result.dump(1, '\t', false, SceneJson::error_handler_t::replace) + "\n";
}

// Booleans and integers come back as text, so callers can compare with "true". Fractions, null,
// arrays and objects give an empty string, the same as a missing member.
std::string CSceneChecker::memberText(const SceneJson& object, const char* member)
{
	if (!object.is_object() || !object.contains(member))
		return std::string();
	const SceneJson& value = object[member];
	if (value.is_string())
		return value.get<std::string>();
	if (value.is_boolean())
		return value.get<bool>() ? "true" : "false";
	if (value.is_number_integer())
		return std::to_string(value.get<long long>());
	return std::string();
}

// A fraction such as 2.0, or digits in quotes, gives the fallback as well.
s32 CSceneChecker::memberInt(const SceneJson& object, const char* member, s32 fallback)
{
	return object.is_object() && object.contains(member) && object[member].is_number_integer()
		? object[member].get<s32>()
		: fallback;
}

u32 CSceneChecker::countErrors(const std::vector<SFinding>& findings)
{
	u32 errors = 0;
	for (const SFinding& finding : findings)
		errors += finding.Severity == SEVERITY_ERROR;
	return errors;
}

} // namespace prismora
