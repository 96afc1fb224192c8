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
};

} // namespace prismora

#endif
