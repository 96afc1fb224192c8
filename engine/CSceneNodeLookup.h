#ifndef PRISMORA_C_SCENE_NODE_LOOKUP_H
#define PRISMORA_C_SCENE_NODE_LOOKUP_H

#include <irrlicht.h>

#include <vector>

namespace prismora
{

//! Look-ups on scene nodes that Irrlicht's node interface lacks.
class CSceneNodeLookup
{
public:
	//! The first animator of the node whose getType() equals type, or 0 (also for a null node).
	static irr::scene::ISceneNodeAnimator* getAnimatorOfType(const irr::scene::ISceneNode* node, irr::s32 type);

	//! Appends the node and all its descendants, parents before children. Nothing for a null node.
	/** Walks with a stack of its own, so deep trees cannot overflow the call stack. */
	static void collectSubtree(irr::scene::ISceneNode* node, std::vector<irr::scene::ISceneNode*>& out);

	//! The node and its descendants, sorted by address for isInSortedSet.
	static std::vector<irr::scene::ISceneNode*> sortedSubtree(irr::scene::ISceneNode* node);
	static bool isInSortedSet(const std::vector<irr::scene::ISceneNode*>& sorted, const irr::scene::ISceneNode* node);
};

//! Short form of CSceneNodeLookup::getAnimatorOfType.
inline irr::scene::ISceneNodeAnimator* getAnimatorOfType(const irr::scene::ISceneNode* node, irr::s32 type)
{
	return CSceneNodeLookup::getAnimatorOfType(node, type);
}

} // namespace prismora

#endif
