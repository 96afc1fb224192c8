#ifndef PRISMORA_C_STATIC_NODE_TRIANGLE_SELECTOR_H
#define PRISMORA_C_STATIC_NODE_TRIANGLE_SELECTOR_H

#include "engine/CStaticTriangleWorld.h"

#include <irrlicht.h>

namespace prismora
{

//! One static node's triangles as they lie in the world's shared static triangles, so the node needs no copy.
/** The triangles are taken at the node's transform when it was added to the world. Once the node moves, the
world hands it a selector of its own (setFallback) and every query goes there. The node is not grabbed:
the world's deletion path takes the selector out first. */
class CStaticNodeTriangleSelector : public irr::scene::ITriangleSelector
{
public:
	CStaticNodeTriangleSelector(CStaticTriangleWorld* world, irr::u32 owner, irr::scene::ISceneNode* node,
		irr::scene::IMesh* mesh);
	~CStaticNodeTriangleSelector() override;

	irr::u32 getOwner() const { return Owner; }
	irr::scene::ISceneNode* getNode() const { return Node; }
	irr::scene::IMesh* getMesh() const { return Mesh; }
	const irr::core::matrix4& getBakedTransform() const { return BakedTransform; }
	//! True once the node left the transform its triangles were baked at.
	bool hasFallback() const { return Fallback != 0; }
	void setFallback(irr::scene::ITriangleSelector* selector);

	irr::s32 getTriangleCount() const override;
	void getTriangles(irr::core::triangle3df* triangles, irr::s32 arraySize, irr::s32& outTriangleCount,
		const irr::core::matrix4* transform = 0) const override;
	void getTriangles(irr::core::triangle3df* triangles, irr::s32 arraySize, irr::s32& outTriangleCount,
		const irr::core::aabbox3d<irr::f32>& box, const irr::core::matrix4* transform = 0) const override;
	void getTriangles(irr::core::triangle3df* triangles, irr::s32 arraySize, irr::s32& outTriangleCount,
		const irr::core::line3d<irr::f32>& line, const irr::core::matrix4* transform = 0) const override;
	irr::scene::ISceneNode* getSceneNodeForTriangle(irr::u32 triangleIndex) const override { return Node; }
	irr::u32 getSelectorCount() const override { return 1; }
	irr::scene::ITriangleSelector* getSelector(irr::u32 index) override { return index == 0 ? this : 0; }
	const irr::scene::ITriangleSelector* getSelector(irr::u32 index) const override
	{
		return index == 0 ? this : 0;
	}

private:
	CStaticTriangleWorld* World;
	irr::u32 Owner;
	irr::scene::ISceneNode* Node;
	irr::scene::IMesh* Mesh;
	irr::core::matrix4 BakedTransform;
	irr::scene::ITriangleSelector* Fallback;
};

} // namespace prismora

#endif
