/*
 * Turns the current scene and the player's variables into a flat list of key and value texts, and
 * folds such a list into one 64-bit number. The node tree is walked by two functions that call
 * each other, and each node's path is recorded on the way so that the active camera can be named
 * afterwards. Both the text and the order of the items feed the hash, so changing either changes
 * the result for the same state.
 */
#include "player/CStateHash.h"

#include "actions/CPMVariableList.h"
#include "actions/IPMVariable.h"
#include "behaviors/IVexelHealthSupport.h"
#include "engine/CNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

using namespace irr;

namespace prismora
{

namespace
{
// Node type codes pack four characters, lowest byte first: 0x65627563 gives the bytes 63 75 62 65
// and so "cube". A byte that is not visible ASCII discards the letters so far and gives the whole
// code in decimal.
std::string typeName(scene::ESCENE_NODE_TYPE type)
{
	const u32 code = static_cast<u32>(type);
	std::string name;
	for (u32 i = 0; i < 4; ++i)
	{
		const char c = static_cast<char>((code >> (8 * i)) & 0xFF);
		if (c < '!' || c > '~')
		{
			char text[16];
			snprintf(text, sizeof(text), "%u", code);
			return text;
		}
		name += c;
	}
	return name;
}

void appendVector(std::string& text, const char* label, const core::vector3df& v)
{
	text += label;
	text += " " + CStateHash::formatNumber(v.X) + " " + CStateHash::formatNumber(v.Y) + " " +
		CStateHash::formatNumber(v.Z);
}

void describeNode(scene::ISceneNode* node, const std::string& path, std::map<const scene::ISceneNode*, std::string>& paths,
	std::vector<SStateItem>& items);

//! Each child of parent, named under parentPath; siblings of the same name are told apart by how many came before.
void describeChildren(scene::ISceneNode* parent, const std::string& parentPath,
	std::map<const scene::ISceneNode*, std::string>& paths, std::vector<SStateItem>& items)
{
	std::map<std::string, u32> seen;
	const core::list<scene::ISceneNode*>& children = parent->getChildren();
	for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
	{
		std::string segment = CStateHash::escape((*it)->getName());
		// The count is taken before it is raised: three children named Door become Door, Door[1]
		// and Door[2]. Brackets inside a real name are escaped, so it cannot clash with an index.
		if (const u32 count = seen[segment]++)
		{
			char index[16];
			snprintf(index, sizeof(index), "[%u]", count);
			segment += index;
		}
		describeNode(*it, parentPath + "/" + segment, paths, items);
	}
}

void describeNode(scene::ISceneNode* node, const std::string& path, std::map<const scene::ISceneNode*, std::string>& paths,
	std::vector<SStateItem>& items)
{
	paths[node] = path;
	// The stored matrix is read as it is and nothing here updates it, so absolute positions must
	// be current before the state is described.
	const core::matrix4& m = node->getAbsoluteTransformation();
	std::string value = "type " + typeName(node->getType());
	char id[24];
	snprintf(id, sizeof(id), " id %d", node->getID());
	value += id;
	value += node->isVisible() ? " visible 1" : " visible 0";
	appendVector(value, " pos", m.getTranslation());
	appendVector(value, " rot", m.getRotationDegrees());
	appendVector(value, " scale", m.getScale());
	if (scene::IAnimatedMeshSceneNode* animated = dynamic_cast<scene::IAnimatedMeshSceneNode*>(node))
		value += " frame " + CStateHash::formatNumber(animated->getFrameNr());
	// Where a camera looks is no part of its node's transformation.
	if (const scene::ICameraSceneNode* camera = dynamic_cast<const scene::ICameraSceneNode*>(node))
		appendVector(value, " target", camera->getTarget());
	// A game actor's health is what a shot changes.
	const core::list<scene::ISceneNodeAnimator*>& animators = node->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
		if (const IVexelHealthSupport* actor = dynamic_cast<const IVexelHealthSupport*>(*it))
		{
			snprintf(id, sizeof(id), " health %d", actor->getHealth());
			value += id;
		}
	// The parent goes in before its children, which gives the depth-first order the hash relies
	// on.
	items.push_back(SStateItem{ "node " + path, value });
	describeChildren(node, path, paths, items);
}
} // namespace

std::string CStateHash::formatNumber(f64 value)
{
	if (std::isnan(value))
		return "nan";
	if (std::isinf(value))
		return value > 0 ? "inf" : "-inf";
	// The factor must match DECIMALS: 1000 goes with 3 places.
	const f64 scale = 1000.0;
	f64 rounded = std::round(value * scale) / scale;
	// Negative zero also compares equal here: -0.0004 scales to -0.4, rounds to -0 and would
	// otherwise keep its minus sign in the text.
	if (rounded == 0.0)
		rounded = 0.0;
	return CNumberText::formatFixed(rounded, DECIMALS).c_str();
}

std::string CStateHash::escape(const std::string& text)
{
	if (text.empty())
		return "~";
	std::string out;
	for (unsigned char c : text)
	{
		// "~" alone stands for empty text and "/[]" shape node paths, so inside a name they are
		// escaped too. "Big Door" becomes "Big%20Door".
		if (c < '!' || c > '~' || c == '%' || c == '/' || c == '[' || c == ']' || c == '~')
		{
			char hex[4];
			snprintf(hex, sizeof(hex), "%%%02X", c);
			out += hex;
		}
		else
			out += static_cast<char>(c);
	}
	return out;
}

void CStateHash::describe(scene::ISceneManager* sceneManager, const core::stringc& sceneName,
	const CPMVariableList& variables, std::vector<SStateItem>& items)
{
	items.clear();
	items.push_back(SStateItem{ "scene current", escape(sceneName.c_str()) });
	// An index is kept rather than a reference, because the pushes that follow can move the
	// vector's storage.
	const size_t cameraAt = items.size();
	items.push_back(SStateItem{ "camera active", "none" });
	if (sceneManager)
	{
		std::map<const scene::ISceneNode*, std::string> paths;
		describeChildren(sceneManager->getRootSceneNode(), "", paths, items);
		// A null camera, or one outside the tree, is not found and leaves "none".
		const std::map<const scene::ISceneNode*, std::string>::const_iterator camera =
			paths.find(sceneManager->getActiveCamera());
		if (camera != paths.end())
			items[cameraAt].Value = camera->second;
	}
	std::vector<SStateItem> listed;
	for (u32 i = 0; i < variables.getVariableCount(); ++i)
	{
		IPMVariable* variable = variables.getVariableAt(i);
		std::string value;
		if (variable->isString())
			value = "string " + escape(variable->getValueAsString());
		else if (variable->isFloat())
			value = "float " + formatNumber(variable->getValueAsFloat());
		else
		{
			char text[24];
			snprintf(text, sizeof(text), "int %d", variable->getValueAsInt());
			value = text;
		}
		listed.push_back(SStateItem{ "variable " + escape(variable->getName()), value });
	}
	// The order of the variable list must not reach the hash.
	std::sort(listed.begin(), listed.end(),
		[](const SStateItem& a, const SStateItem& b) { return a.Key < b.Key; });
	items.insert(items.end(), listed.begin(), listed.end());
}

u64 CStateHash::digest(const std::vector<SStateItem>& items)
{
	u64 hash = 0xcbf29ce484222325ull;
	const auto add = [&hash](const std::string& text, char end) {
		for (unsigned char c : text)
			hash = (hash ^ c) * 0x100000001b3ull;
		// The end byte marks where a text stops; without it the pairs "ab", "c" and "a", "bc"
		// would hash alike.
		hash = (hash ^ static_cast<unsigned char>(end)) * 0x100000001b3ull;
	};
	for (const SStateItem& item : items)
	{
		add(item.Key, '\t');
		add(item.Value, '\n');
	}
	return hash;
}

} // namespace prismora
