#ifndef PRISMORA_C_VEXEL_ANIMATION_RANGES_H
#define PRISMORA_C_VEXEL_ANIMATION_RANGES_H

#include <irrlicht.h>

namespace prismora
{

class CVexelSkinnedMesh;
struct SVexelAnimationRange;

//! How behaviors reach the named animation ranges of a character's mesh.
class CVexelAnimationRanges
{
public:
	//! The node as an animated mesh node (the document's 'fanm' or Irrlicht's 'amsh') whose mesh is
	//! skinned; 0 for any other node.
	static irr::scene::IAnimatedMeshSceneNode* asSkinnedNode(irr::scene::ISceneNode* node);
	//! The ranges of a skinned node's mesh: the mesh itself, or the document mesh that wraps it, found in
	//! the node's scene manager's mesh cache. 0 if the node has none. Not grabbed.
	static const CVexelSkinnedMesh* findRangeMesh(irr::scene::ISceneNode* node);
	//! The first range of the node's mesh whose name matches ignoring case; 0 if none.
	static const SVexelAnimationRange* findRange(irr::scene::ISceneNode* node, const irr::core::stringc& name);
	//! The range a character behavior is to play on its node: 0 when the node is no skinned node; when
	//! the node's mesh has no range of that name, 0 too, and the node is held at frame 0, not looping.
	static const SVexelAnimationRange* findRangeToPlay(irr::scene::IAnimatedMeshSceneNode* animated,
		const irr::core::stringc& name);
	//! A range frame as a node's frame loop takes it; frames that are not finite count as 0.
	static irr::s32 toFrame(irr::f32 frame);

	//! Publishes the range names of the kinds in order (count of them; attributes and names indexed by
	//! kind): as enumerations of the node's range names when its mesh has them, which the editor offers to
	//! choose from, else as strings.
	static void writeNameAttributes(irr::io::IAttributes* out, irr::scene::ISceneNode* node,
		const irr::c8* const* attributes, const irr::core::stringc* names, const irr::u32* order, irr::u32 count);
	//! Takes the names of the kinds whose attributes are present.
	static void readNameAttributes(irr::io::IAttributes* in, const irr::c8* const* attributes,
		irr::core::stringc* names, irr::u32 count);
};

} // namespace prismora

#endif
