#include "engine/CStaticNodeTriangleSelector.h"

using namespace irr;

namespace prismora
{

CStaticNodeTriangleSelector::CStaticNodeTriangleSelector(CTriangleBvh* bvh, u32 owner, u32 triangleCount,
	scene::ISceneNode* node, scene::IMesh* mesh)
	: Bvh(bvh), Owner(owner), TriangleCount(triangleCount), Node(node), Mesh(mesh), Fallback(0)
{
	Bvh->grab();
	if (Mesh)
		Mesh->grab();
	if (Node)
		BakedTransform = Node->getAbsoluteTransformation();
}

CStaticNodeTriangleSelector::~CStaticNodeTriangleSelector()
{
	if (Fallback)
		Fallback->drop();
	if (Mesh)
		Mesh->drop();
	Bvh->drop();
}

void CStaticNodeTriangleSelector::setFallback(scene::ITriangleSelector* selector)
{
	if (selector)
		selector->grab();
	if (Fallback)
		Fallback->drop();
	Fallback = selector;
}

s32 CStaticNodeTriangleSelector::getTriangleCount() const
{
	return Fallback ? Fallback->getTriangleCount() : static_cast<s32>(TriangleCount);
}

void CStaticNodeTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
	const core::matrix4* transform) const
{
	if (Fallback)
	{
		Fallback->getTriangles(triangles, arraySize, outTriangleCount, transform);
		return;
	}
	// The node's triangles are spread through the tree; a whole scan is fine for this rare query.
	outTriangleCount = 0;
	if (!triangles)
		return;
	CTriangleBvh::SOutputMatrix matrix;
	for (u32 i = 0; i < Bvh->getTriangleCount() && outTriangleCount < arraySize; ++i)
		if (Bvh->getOwner(i) == Owner)
			Bvh->writeTriangle(i, Owner, transform, matrix, triangles, arraySize, outTriangleCount);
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
	CTriangleBvh::SOutputMatrix matrix;
	Bvh->visitBox(box, [this](u32 owner) { return owner == Owner; },
		[&](u32 i, u32 owner) { Bvh->writeTriangle(i, owner, transform, matrix, triangles, arraySize, count); });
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
	CTriangleBvh::SOutputMatrix matrix;
	Bvh->visitLine(line, [this](u32 owner) { return owner == Owner; },
		[&](u32 i, u32 owner) { Bvh->writeTriangle(i, owner, transform, matrix, triangles, arraySize, count); });
}

} // namespace prismora
