/*
 * Finds named animation ranges of skinned mesh nodes and moves range names in and out of attribute
 * sets. A lookup narrows step by step: the node must be an animated mesh node holding a skinned
 * mesh, that mesh must have an owning CVexelSkinnedMesh, and the name is matched there ignoring
 * case. A miss at any step gives null.
 */
#include "behaviors/CVexelAnimationRanges.h"

#include "document/CVexelSkinnedMesh.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>
#include <vector>

using namespace irr;

namespace prismora
{

scene::IAnimatedMeshSceneNode* CVexelAnimationRanges::asSkinnedNode(scene::ISceneNode* node)
{
	if (!node)
		return 0;
	const scene::ESCENE_NODE_TYPE type = node->getType();
	// Checked before the cast below, since static_cast verifies nothing at run time.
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
	const s32 index = mesh ? mesh->findAnimationRangeIgnoringCase(name) : -1;
	return index >= 0 ? mesh->getAnimationRange(static_cast<u32>(index)) : 0;
}

const SVexelAnimationRange* CVexelAnimationRanges::findRangeToPlay(scene::IAnimatedMeshSceneNode* animated,
	const core::stringc& name)
{
	if (!animated)
		return 0;
	const SVexelAnimationRange* range = findRange(animated, name);
	if (!range)
	{
		// With no such range the loop shrinks to frame 0, so the node does not go on playing its
		// previous range.
		animated->setFrameLoop(0, 0);
		animated->setLoopMode(false);
	}
	return range;
}

s32 CVexelAnimationRanges::toFrame(f32 frame)
{
	if (!std::isfinite(frame))
		return 0;
	// The bounds lie inside the s32 range, so the cast cannot overflow: 3.0e9 becomes 2000000000.
	return static_cast<s32>(core::clamp(frame, -2.0e9f, 2.0e9f));
}

void CVexelAnimationRanges::writeNameAttributes(io::IAttributes* out, scene::ISceneNode* node,
	const c8* const* attributes, const core::stringc* names, const u32* order, u32 count)
{
	const CVexelSkinnedMesh* ranges = findRangeMesh(node);
	std::vector<const c8*> literals;
	if (ranges)
	{
		for (u32 i = 0; i < ranges->getAnimationRangeCount(); ++i)
			literals.push_back(ranges->getAnimationRange(i)->Name.c_str());
		// The null ends the list for addEnum and keeps literals[0] valid when the mesh has no
		// ranges.
		literals.push_back(0);
	}
	for (u32 i = 0; i < count; ++i)
	{
		// order sets only the sequence of writing: {1, 0} writes attributes[1] with names[1]
		// first.
		const u32 kind = order[i];
		if (ranges)
			out->addEnum(attributes[kind], names[kind].c_str(), &literals[0]);
		else
			out->addString(attributes[kind], names[kind].c_str());
	}
}

void CVexelAnimationRanges::readNameAttributes(io::IAttributes* in, const c8* const* attributes,
	core::stringc* names, u32 count)
{
	// A name whose attribute is absent keeps its value; reading as a string covers both forms
	// writeNameAttributes produces.
	for (u32 kind = 0; kind < count; ++kind)
		if (in->existsAttribute(attributes[kind]))
			names[kind] = in->getAttributeAsString(attributes[kind]);
}

} // namespace prismora
