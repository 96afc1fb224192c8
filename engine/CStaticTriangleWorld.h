#ifndef PRISMORA_C_STATIC_TRIANGLE_WORLD_H
#define PRISMORA_C_STATIC_TRIANGLE_WORLD_H

#include "engine/CTriangleBvh.h"

#include <irrlicht.h>

#include <vector>

namespace prismora
{

//! The triangles of a static world's meshes, one owner per mesh node, each owner's hierarchy made when a query
//! first reaches it.
/** Adding an owner copies nothing: it keeps the mesh (grabbed), the transformation and a world-space box of
the mesh's vertices, so a scene's activation costs one read of its vertices instead of a tree over every
triangle. The first box or line query that meets an owner's box builds that owner's CTriangleBvh (its
triangles copied and sorted), once; an owner no query reaches never costs more. Queries report owner by
owner in the order they were added and each owner's triangles in mesh order, the order Irrlicht's meta
selector of plain selectors gives, with the per-triangle tests of CTriangleBvh, so the results are those of
one tree over the whole world. A mesh buffer changed after the owner was added (other arrays, counts or
changed ids) is noticed by refreshOwner, which forgets the owner's hierarchy so the next query rebuilds it
from the mesh as it is then. */
class CStaticTriangleWorld : public virtual irr::IReferenceCounted
{
public:
	typedef CTriangleBvh::SOutputMatrix SOutputMatrix;

	~CStaticTriangleWorld() override;

	//! Appends the mesh, to be moved by transform, as the next owner; returns its index. A null mesh makes an
	//! owner without triangles.
	irr::u32 addMesh(irr::scene::IMesh* mesh, const irr::core::matrix4& transform);
	irr::u32 getOwnerCount() const { return static_cast<irr::u32>(Owners.size()); }
	//! The owner's triangles as its buffers' index counts give them (as Irrlicht's selectors count).
	irr::u32 getTriangleCount(irr::u32 owner) const { return Owners[owner].TriangleCount; }
	const irr::core::matrix4& getOwnerTransform(irr::u32 owner) const { return Owners[owner].Transform; }
	irr::scene::IMesh* getMesh(irr::u32 owner) const { return Owners[owner].Mesh; }
	//! When the owner's mesh buffers changed since it was measured, forgets its hierarchy and measures it
	//! again; returns whether they had.
	bool refreshOwner(irr::u32 owner);
	//! Builds every owner's hierarchy now.
	void buildAll() const;
	bool isRegionBuilt(irr::u32 owner) const { return Owners[owner].Region != 0; }
	//! Hierarchies built so far, rebuilt ones included.
	irr::u32 getRegionBuildCount() const { return RegionBuilds; }
	//! Bytes held: the owners and the hierarchies built so far (the meshes are the document's).
	size_t getMemoryUse() const;

	//! Calls visit(owner, index) for each triangle of an owner that wanted(owner) accepts whose bounding box
	//! meets box: owners in order, an owner's triangles in mesh order. A visitor must not query the world.
	template <typename Wanted, typename Visit>
	void visitBox(const irr::core::aabbox3df& box, Wanted wanted, Visit visit) const;
	//! The same for the triangles whose bounding box the segment crosses.
	template <typename Wanted, typename Visit>
	void visitLine(const irr::core::line3df& line, Wanted wanted, Visit visit) const;
	//! Calls visit(index) for every triangle of the owner, in mesh order.
	template <typename Visit>
	void visitOwner(irr::u32 owner, Visit visit) const;
	//! Writes the owner's triangle index, if there is room, moved by transform × the owner's transformation
	//! computed as Irrlicht's selectors compute it. Transform may be 0.
	void writeTriangle(irr::u32 owner, irr::u32 index, const irr::core::matrix4* transform, SOutputMatrix& matrix,
		irr::core::triangle3df* out, irr::s32 arraySize, irr::s32& count) const;
	//! The owner's triangle in its mesh's space; builds the owner's hierarchy if need be.
	const irr::core::triangle3df& getTriangle(irr::u32 owner, irr::u32 index) const
	{
		return region(owner).getTriangle(index);
	}

private:
	//! What tells that a mesh buffer changed: its arrays, their sizes and its changed ids.
	struct SBufferStamp
	{
		const irr::scene::IMeshBuffer* Buffer;
		const void* Vertices;
		const void* Indices;
		irr::u32 VertexCount;
		irr::u32 IndexCount;
		irr::u32 VertexChange;
		irr::u32 IndexChange;

		bool operator==(const SBufferStamp& other) const;
	};
	struct SOwner
	{
		irr::scene::IMesh* Mesh;
		irr::core::matrix4 Transform;
		irr::u32 TriangleCount;
		std::vector<SBufferStamp> Stamps;
		//! The owner's hierarchy once a query needed it.
		mutable CTriangleBvh* Region;
	};

	static std::vector<SBufferStamp> stampsOf(const irr::scene::IMesh* mesh);
	//! Count, stamps and box of the owner from its mesh as it is now.
	void measure(irr::u32 owner);
	//! The owner's hierarchy, built now if it is not yet.
	const CTriangleBvh& region(irr::u32 owner) const;

	std::vector<SOwner> Owners;
	//! Each owner's world-space box, apart so the scan over the owners reads one small array: the vertices'
	//! bounds grown by a rounding margin until the hierarchy is built, its root box afterwards.
	mutable std::vector<irr::core::aabbox3df> Boxes;
	mutable irr::u32 RegionBuilds = 0;
};

template <typename Wanted, typename Visit>
void CStaticTriangleWorld::visitBox(const irr::core::aabbox3df& box, Wanted wanted, Visit visit) const
{
	const irr::u32 count = static_cast<irr::u32>(Boxes.size());
	for (irr::u32 owner = 0; owner < count; ++owner)
	{
		if (!boxesMeet(Boxes[owner], box) || !wanted(owner))
			continue;
		region(owner).visitBox(box, [](irr::u32) { return true; },
			[&visit, owner](irr::u32 index, irr::u32) { visit(owner, index); });
	}
}

template <typename Wanted, typename Visit>
void CStaticTriangleWorld::visitLine(const irr::core::line3df& line, Wanted wanted, Visit visit) const
{
	const irr::u32 count = static_cast<irr::u32>(Boxes.size());
	for (irr::u32 owner = 0; owner < count; ++owner)
	{
		// The slab test would take an inverted box, an owner without usable corners, for an infinite one.
		const irr::core::aabbox3df& box = Boxes[owner];
		if (!(box.MinEdge.X <= box.MaxEdge.X && box.MinEdge.Y <= box.MaxEdge.Y && box.MinEdge.Z <= box.MaxEdge.Z) ||
			!CTriangleBvh::segmentMeetsBox(line, box) || !wanted(owner))
			continue;
		region(owner).visitLine(line, [](irr::u32) { return true; },
			[&visit, owner](irr::u32 index, irr::u32) { visit(owner, index); });
	}
}

template <typename Visit>
void CStaticTriangleWorld::visitOwner(irr::u32 owner, Visit visit) const
{
	const CTriangleBvh& tree = region(owner);
	for (irr::u32 i = 0; i < tree.getTriangleCount(); ++i)
		visit(i);
}

inline void CStaticTriangleWorld::writeTriangle(irr::u32 owner, irr::u32 index, const irr::core::matrix4* transform,
	SOutputMatrix& matrix, irr::core::triangle3df* out, irr::s32 arraySize, irr::s32& count) const
{
	if (count >= arraySize)
		return;
	if (matrix.Owner != owner)
	{
		matrix.Owner = owner;
		if (transform)
			matrix.Matrix = *transform;
		else
			matrix.Matrix.makeIdentity();
		matrix.Matrix *= Owners[owner].Transform;
	}
	irr::core::triangle3df& slot = out[count++];
	slot = getTriangle(owner, index);
	matrix.Matrix.transformVect(slot.pointA);
	matrix.Matrix.transformVect(slot.pointB);
	matrix.Matrix.transformVect(slot.pointC);
}

} // namespace prismora

#endif
