#ifndef PRISMORA_C_SCENE_NODE_BOUNDS_H
#define PRISMORA_C_SCENE_NODE_BOUNDS_H

#include <irrlicht.h>

namespace prismora
{

//! Bounding boxes of nodes that may have none.
/** A scene manager's root node (the manager itself in Irrlicht 1.8) answers getBoundingBox() with a
	reference to address 0, and getTransformedBoundingBox() copies from it. Behaviors and actions can sit
	on the root, so code that takes the box of a node it did not create asks here first. */
class CSceneNodeBounds
{
public:
	//! True for the root node of a scene manager, the device's or one from createNewSceneManager.
	static bool isSceneRoot(const irr::scene::ISceneNode* node);

	//! True when getBoundingBox() of the node may be called: false for null and for a scene root.
	static bool hasBoundingBox(const irr::scene::ISceneNode* node);
	//! The node's transformed bounding box; for a node without one, an empty box at its absolute position
	//! (the origin for null).
	static irr::core::aabbox3df getTransformedBox(const irr::scene::ISceneNode* node);
};

} // namespace prismora

#endif
