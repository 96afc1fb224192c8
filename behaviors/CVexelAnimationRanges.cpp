/*
 * Finds a named animation range in steps, from node to skinned mesh node, to the mesh holding the
 * ranges, to the range itself, with a null result at any step ending the search.
 */
#include "behaviors/CVexelAnimationRanges.h"

#include "document/CVexelSkinnedMesh.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

scene::IAnimatedMeshSceneNode* CVexelAnimationRanges::asSkinnedNode(scene::ISceneNode* node)
{
	if (!node)
		return 0;
	const scene::ESCENE_NODE_TYPE type = node->getType();
	// The static_cast below checks nothing itself, so only these two node types may reach it.
	if (type != scene::ESNT_ANIMATED_MESH && type != static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_ANIMATED_MESH))
		return 0;
	scene::IAnimatedMeshSceneNode* animated = static_cast<scene::IAnimatedMeshSceneNode*>(node);
	const scene::IAnimatedMesh* mesh = animated->getMesh();
	return mesh && mesh->getMeshType() == scene::EAMT_SKINNED ? animated : 0;
}

const CVexelSkinnedMesh* CVexelAnimationRanges::findRangeMesh(scene::ISceneNode* node)
{
	scene::IAnimatedMeshSceneNode* animated = asSkinnedNode(node);
	if (!animated)
		return 0;
	scene::ISceneManager* manager = animated->getSceneManager();
	return CVexelSkinnedMesh::findOwner(manager ? manager->getMeshCache() : 0, animated->getMesh());
}

const SVexelAnimationRange* CVexelAnimationRanges::findRange(scene::ISceneNode* node, const core::stringc& name)
{
	const CVexelSkinnedMesh* mesh = findRangeMesh(node);
	// A node without a range mesh also gets index -1, so the test below keeps the null mesh from
	// being used.
	const s32 index = mesh ? mesh->findAnimationRangeIgnoringCase(name) : -1;
	return index >= 0 ? mesh->getAnimationRange(static_cast<u32>(index)) : 0;
}

} // namespace prismora
