/*
 * Finds a node's animator by type and flattens a scene subtree into a vector. sortedSubtree orders
 * that vector by address, so isInSortedSet can test membership by binary search instead of walking
 * the tree.
 */
#include "engine/CSceneNodeLookup.h"

#include <algorithm>

using namespace irr;

namespace prismora
{

scene::ISceneNodeAnimator* CSceneNodeLookup::getAnimatorOfType(const scene::ISceneNode* node, s32 type)
{
	if (!node)
		return 0;
	const core::list<scene::ISceneNodeAnimator*>& animators = node->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
		if (*it && static_cast<s32>((*it)->getType()) == type)
			return *it;
	return 0;
}

void CSceneNodeLookup::collectSubtree(scene::ISceneNode* node, std::vector<scene::ISceneNode*>& out)
{
	if (!node)
		return;
	// The caller's vector may already hold nodes; starting at its old size keeps those from being
	// expanded again.
	const size_t first = out.size();
	out.push_back(node);
	// The output doubles as the work list: every node appended is visited once, in order.
	for (size_t i = first; i < out.size(); ++i)
	{
		// The list belongs to the node, so the reference survives when push_back reallocates out.
		const core::list<scene::ISceneNode*>& children = out[i]->getChildren();
		for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
			out.push_back(*it);
	}
}

std::vector<scene::ISceneNode*> CSceneNodeLookup::sortedSubtree(scene::ISceneNode* node)
{
	std::vector<scene::ISceneNode*> nodes;
	collectSubtree(node, nodes);
	std::sort(nodes.begin(), nodes.end());
	return nodes;
}

bool CSceneNodeLookup::isInSortedSet(const std::vector<scene::ISceneNode*>& sorted, const scene::ISceneNode* node)
{
	// Requires ascending address order. The cast only matches the element type; nothing is written
	// through the pointer.
	return std::binary_search(sorted.begin(), sorted.end(), const_cast<scene::ISceneNode*>(node));
}

} // namespace prismora
