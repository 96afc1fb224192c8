/*
 * Turns a stored node id or current-node flag into a scene node at run time, and carries the pair
 * through editor attributes and saved documents. The flag outranks the id: getReferencedNode
 * returns 0 while it is set, and the other methods build on that lookup. Attributes have two
 * forms: one enumeration holding a literal or a node name and, in document mode, the raw id and
 * flag beside it. Nothing is cached, so each lookup searches the scene as it is then.
 */
#include "actions/SPMTargetNodeReference.h"

#include "engine/CTraceText.h"
#include "engine/CWrenfoldServices.h"
#include "engine/ITraceSink.h"
#include "nodes/CVexelNodeAttributes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

using namespace irr;

namespace prismora
{

namespace
{
// atoi without its undefined overflow: out-of-range text saturates.
s32 parseLeadingInt(const c8* text)
{
	// Text without leading digits gives 0, so an ordinary node name stays below the limit of 10 in
	// deserializeAttribute and goes on to the name comparison.
	const long value = strtol(text, 0, 10);
	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return static_cast<s32>(value);
}
} // namespace

scene::ISceneNode* SPMTargetNodeReference::resolve(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager) const
{
	scene::ISceneNode* node = currentNode && sceneManager ? resolveUnguarded(currentNode, sceneManager) : 0;
	// Null arguments, id -1 and an id absent from the scene all end here alike.
	if (!node)
		if (ITraceSink* trace = CWrenfoldServices::getTraceSink())
			trace->setActionResult(ITraceSink::ETR_TARGET_NOT_FOUND);
	return node;
}

core::stringc SPMTargetNodeReference::describe(scene::ISceneManager* sceneManager) const
{
	if (UseCurrentNode)
		return "current node";
	if (NodeId == -1)
		return "no node";
	core::stringc text = core::stringc("node ") + core::stringc(NodeId);
	if (const scene::ISceneNode* node = getReferencedNode(sceneManager))
		text += core::stringc(" ") + CTraceText::quote(node->getName());
	return text;
}

scene::ISceneNode* SPMTargetNodeReference::resolveUnguarded(scene::ISceneNode* currentNode,
	scene::ISceneManager* sceneManager) const
{
	if (UseCurrentNode)
		return currentNode;
	return getReferencedNode(sceneManager);
}

scene::ISceneNode* SPMTargetNodeReference::getReferencedNode(scene::ISceneManager* sceneManager) const
{
	if (UseCurrentNode || NodeId == -1 || !sceneManager)
		return 0;
	return sceneManager->getSceneNodeFromId(NodeId, sceneManager->getRootSceneNode());
}

void SPMTargetNodeReference::serializeAttribute(io::IAttributes* out, const c8* label, scene::ISceneManager* sceneManager,
	const c8* currentLiteral, const io::SAttributeReadWriteOptions* options) const
{
	if (!out || !label)
		return;
	const scene::ISceneNode* referenced = getReferencedNode(sceneManager);
	// The list ends at its first 0: without a referenced node that is index 3, with one it is
	// index 4.
	const c8* literals[5] = { "", "<select>", currentLiteral ? currentLiteral : PM_CURRENT_NODE_LITERAL, 0, 0 };
	u32 selected = 0;
	if (referenced)
	{
		literals[3] = referenced->getName();
		selected = 3;
	}
	if (UseCurrentNode)
		selected = 2;
	out->addEnum(label, literals[selected], literals);
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		out->addInt((core::stringc(label) + " (id)").c_str(), NodeId);
		out->addBool((core::stringc(label) + " (current node)").c_str(), UseCurrentNode);
	}
}

void SPMTargetNodeReference::deserializeAttribute(io::IAttributes* in, const c8* label, scene::ISceneManager* sceneManager,
	const c8* currentLiteral, const io::SAttributeReadWriteOptions* options)
{
	if (!in || !label)
		return;
	const core::stringc idName = core::stringc(label) + " (id)";
	const core::stringc currentName = core::stringc(label) + " (current node)";
	if (CVexelNodeAttributes::isDocumentMode(options) && in->existsAttribute(idName.c_str()))
	{
		NodeId = in->getAttributeAsInt(idName.c_str());
		UseCurrentNode = in->getAttributeAsBool(currentName.c_str());
		// A scene written as text may name the node instead of giving its id.
		if (NodeId == -1 && !UseCurrentNode && sceneManager && in->existsAttribute(label))
		{
			// A node whose own id is -1 cannot be stored, since -1 means no node; the reference
			// then stays empty.
			const scene::ISceneNode* named = sceneManager->getSceneNodeFromName(in->getAttributeAsString(label).c_str());
			if (named && named->getID() != -1)
				NodeId = named->getID();
		}
		return;
	}
	if (!in->existsAttribute(label))
		return;
	const core::stringc text = in->getAttributeAsString(label);
	const s32 number = parseLeadingInt(text.c_str());
	if (number >= 10)
	{
		NodeId = number;
		UseCurrentNode = false;
		return;
	}
	// This test must come before the id is cleared: with id 7 on a node named "Door", reading
	// "Door" keeps 7, while "Gate" ends with -1.
	const scene::ISceneNode* referenced = getReferencedNode(sceneManager);
	if (referenced && text == referenced->getName())
		return;
	NodeId = -1;
	UseCurrentNode = text == (currentLiteral ? currentLiteral : PM_CURRENT_NODE_LITERAL);
}

} // namespace prismora
