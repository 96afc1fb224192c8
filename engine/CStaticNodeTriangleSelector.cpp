/*
 * Answers triangle queries for one owner in the shared triangle world, or passes them whole to the
 * fallback selector once one is set. Without a fallback, a query zeroes the output count, then has
 * the world visit the matching triangles and hand each to writeTriangle along with the caller's
 * array, its size and the running count. World and mesh stay grabbed from constructor to
 * destructor, while the node is a plain pointer.
 */
#include "engine/CStaticNodeTriangleSelector.h"

using namespace irr;

namespace prismora
{

CStaticNodeTriangleSelector::CStaticNodeTriangleSelector(CStaticTriangleWorld* world, u32 owner,
	scene::ISceneNode* node, scene::IMesh* mesh)
	: World(world), Owner(owner), Node(node), Mesh(mesh), Fallback(0)
{
	World->grab();
	if (Mesh)
		Mesh->grab();
	// With no node the matrix keeps its default, the identity.
	if (Node)
		BakedTransform = Node->getAbsoluteTransformation();
}

CStaticNodeTriangleSelector::~CStaticNodeTriangleSelector()
{
	if (Fallback)
		Fallback->drop();
	if (Mesh)
		Mesh->drop();
	World->drop();
}

void CStaticNodeTriangleSelector::setFallback(scene::ITriangleSelector* selector)
{
	// Grabbing the new selector before dropping the old one keeps it alive when the same selector
	// is set again. Null sends queries back to the world.
	if (selector)
		selector->grab();
	if (Fallback)
		Fallback->drop();
	Fallback = selector;
}

s32 CStaticNodeTriangleSelector::getTriangleCount() const
{
	return Fallback ? Fallback->getTriangleCount() : static_cast<s32>(World->getTriangleCount(Owner));
}

void CStaticNodeTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::matrix4* transform) const
{
	if (Fallback)
	{
		Fallback->getTriangles(triangles, arraySize, outTriangleCount, transform);
		return;
	}
	// Set before the null test, so a caller without an array reads 0 and not a leftover value.
	outTriangleCount = 0;
	if (!triangles)
		return;
	s32& count = outTriangleCount;
	CStaticTriangleWorld::SOutputMatrix matrix;
	World->visitOwner(Owner,
		[&](u32 i) { World->writeTriangle(Owner, i, transform, matrix, triangles, arraySize, count); });
}

void CStaticNodeTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::aabbox3d<f32>& box, const core::matrix4* transform) const
{
	if (Fallback)
	{
		Fallback->getTriangles(triangles, arraySize, outTriangleCount, box, transform);
		return;
	}
	outTriangleCount = 0;
	if (!triangles)
		return;
	s32& count = outTriangleCount;
	CStaticTriangleWorld::SOutputMatrix matrix;
	// The world holds other owners' triangles too; the first callback admits this owner's index
	// alone.
	World->visitBox(box, [this](u32 owner) { return owner == Owner; },
		[&](u32 owner, u32 i) { World->writeTriangle(owner, i, transform, matrix, triangles, arraySize, count); });
}

void CStaticNodeTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::line3d<f32>& line, const core::matrix4* transform) const
{
	if (Fallback)
	{
		Fallback->getTriangles(triangles, arraySize, outTriangleCount, line, transform);
		return;
	}
	outTriangleCount = 0;
	if (!triangles)
		return;
	s32& count = outTriangleCount;
	CStaticTriangleWorld::SOutputMatrix matrix;
	World->visitLine(line, [this](u32 owner) { return owner == Owner; },
		[&](u32 owner, u32 i) { World->writeTriangle(owner, i, transform, matrix, triangles, arraySize, count); });
}

} // namespace prismora
