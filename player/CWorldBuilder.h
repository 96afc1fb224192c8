#ifndef PRISMORA_C_WORLD_BUILDER_H
#define PRISMORA_C_WORLD_BUILDER_H

#include <irrlicht.h>

namespace prismora
{

class CWorldTriangleSelector;

//! Makes the collision world of a scene when it is first activated.
/** Static collidable mesh nodes join the world's static triangles (their hierarchies are built lazily, at
the first query that reaches each); nodes a behavior may move get an
Irrlicht selector of their own (an octree unless small), as every node did before. */
class CWorldBuilder
{
public:
	//! The world of every collidable mesh node of the scene; the caller drops it. Nodes without a triangle
	//! selector of their own get the one made for them.
	static CWorldTriangleSelector* build(irr::scene::ISceneManager* sceneManager);
	//! True for a node that nothing but a script or action moves: no behavior on it or an ancestor below
	//! root. Nodes moved otherwise leave the baked world on the next frame.
	static bool isStaticNode(const irr::scene::ISceneNode* node, const irr::scene::ISceneNode* root);

private:
	static void updateAbsolutePositions(irr::scene::ISceneNode* node);
};

} // namespace prismora

#endif
