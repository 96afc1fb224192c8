#ifndef PRISMORA_S_PM_TARGET_NODE_REFERENCE_H
#define PRISMORA_S_PM_TARGET_NODE_REFERENCE_H

#include <irrlicht.h>

namespace prismora
{

//! Literal of the target attribute that stands for the node of the list's owner.
const irr::c8* const PM_CURRENT_NODE_LITERAL = "[the current scene node]";
//! The Shoot action's literal for the same.
const irr::c8* const PM_CURRENT_SHOOTER_LITERAL = "[the current AI or camera]";

//! How an action names the node it acts on: a node id, or the current node.
/** Actions keep it as two payload fields (s32 id, bool) in the order their record gives. */
struct SPMTargetNodeReference
{
	SPMTargetNodeReference() : NodeId(-1), UseCurrentNode(false) {}
	SPMTargetNodeReference(irr::s32 nodeId, bool useCurrentNode) : NodeId(nodeId), UseCurrentNode(useCurrentNode) {}

	//! The target at execute time: 0 when currentNode or sceneManager is 0; currentNode when
	//! UseCurrentNode is set; 0 for id -1; else the node with that id searched from the root, or 0.
	/** Only actions call it, from execute: under --trace a 0 result marks the running action's target as
	not found. */
	irr::scene::ISceneNode* resolve(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) const;
	//! The same rule without the first check, for the actions whose record says they act even when
	//! currentNode or the scene manager is 0.
	irr::scene::ISceneNode* resolveUnguarded(irr::scene::ISceneNode* currentNode,
		irr::scene::ISceneManager* sceneManager) const;
	//! For the trace: "current node", "no node" (id -1), "node 12 \"Door\"", or "node 12" when no node of
	//! the scene has that id.
	irr::core::stringc describe(irr::scene::ISceneManager* sceneManager) const;
	//! The node the id names when UseCurrentNode is clear and the id is not -1; 0 otherwise.
	irr::scene::ISceneNode* getReferencedNode(irr::scene::ISceneManager* sceneManager) const;

	//! Publishes the pair as one enumeration attribute: literals "", "<select>", currentLiteral and, when
	//! a node is referenced, its name; selected is the current literal, else the name, else "".
	//! With VEXEL_EARWF_DOCUMENT_FIELDS in options, also the id ("LABEL (id)") and the current-node flag
	//! ("LABEL (current node)"), which a document holds whether or not the node exists.
	void serializeAttribute(irr::io::IAttributes* out, const irr::c8* label, irr::scene::ISceneManager* sceneManager,
		const irr::c8* currentLiteral = PM_CURRENT_NODE_LITERAL,
		const irr::io::SAttributeReadWriteOptions* options = 0) const;
	//! Reads the attribute back (as text, so a string attribute works too). A number of 10 or more becomes
	//! the id (the current node cleared); the name of the node referenced now changes nothing; any other
	//! text clears the id, and selects the current node exactly when it is currentLiteral. A missing
	//! attribute changes nothing.
	//! With VEXEL_EARWF_DOCUMENT_FIELDS, the id and flag attributes, where present, decide.
	void deserializeAttribute(irr::io::IAttributes* in, const irr::c8* label, irr::scene::ISceneManager* sceneManager,
		const irr::c8* currentLiteral = PM_CURRENT_NODE_LITERAL,
		const irr::io::SAttributeReadWriteOptions* options = 0);

	bool operator==(const SPMTargetNodeReference& other) const
	{
		return NodeId == other.NodeId && UseCurrentNode == other.UseCurrentNode;
	}

	//! Id of the node in the scene; -1 means none is selected.
	irr::s32 NodeId;
	//! When set the action acts on the current node and the id is ignored.
	bool UseCurrentNode;
};

} // namespace prismora

#endif
