#ifndef PRISMORA_C_STATIC_TRIANGLE_WORLD_H
#define PRISMORA_C_STATIC_TRIANGLE_WORLD_H

#include "engine/CTriangleBvh.h"
#include "engine/SMeshBufferStamp.h"

#include <irrlicht.h>

#include <algorithm>
#include <vector>

namespace prismora
{

//! The triangles of a static world's meshes, one owner per mesh node, each owner's hierarchies made when a
//! query first reaches them.
/** Adding an owner copies nothing: it keeps the mesh (grabbed), the transformation and a world-space box of
the mesh's vertices, so a scene's activation costs one read of its vertices instead of a tree over every
triangle. An owner's triangles fall in chunks of CHUNK_TRIANGLES consecutive ones (meshes keep neighbours
near each other in their order, so a chunk is usually a small part of the mesh). The first query that meets
an owner's box measures its chunks' boxes (one read of its triangles); the first that meets a chunk's box
builds that chunk's CTriangleBvh (its triangles copied and sorted), once. What no query reaches never costs
more. With many owners, a uniform grid over their boxes names the few a query may meet. Queries report
owner by owner in the order they were added and each owner's triangles in mesh order,
the order Irrlicht's meta selector of plain selectors gives, with the per-triangle tests of CTriangleBvh, so
the results are those of one tree over the whole world. A triangle is named by its owner and its index,
chunk × CHUNK_TRIANGLES plus its place in the chunk. A mesh buffer changed after the owner was added (other
arrays, counts or changed ids) is noticed by refreshOwner, which forgets the owner's chunks so the next query
builds them from the mesh as it is then. */
class CStaticTriangleWorld : public virtual irr::IReferenceCounted
{
public:
	typedef CTriangleBvh::SOutputMatrix SOutputMatrix;
	//! Triangles of a chunk, a power of two.
	static const irr::u32 CHUNK_BITS = 10;
	static const irr::u32 CHUNK_TRIANGLES = 1u << CHUNK_BITS;

	~CStaticTriangleWorld() override;

	//! Appends the mesh, to be moved by transform, as the next owner; returns its index. A null mesh makes an
	//! owner without triangles.
	irr::u32 addMesh(irr::scene::IMesh* mesh, const irr::core::matrix4& transform);
	irr::u32 getOwnerCount() const { return static_cast<irr::u32>(Owners.size()); }
	//! The owner's triangles as its buffers' index counts give them (as Irrlicht's selectors count).
	irr::u32 getTriangleCount(irr::u32 owner) const { return Owners[owner].TriangleCount; }
	const irr::core::matrix4& getOwnerTransform(irr::u32 owner) const { return Owners[owner].Transform; }
	irr::scene::IMesh* getMesh(irr::u32 owner) const { return Owners[owner].Mesh; }
	//! When the owner's mesh buffers changed since it was measured, forgets its chunks and measures it again;
	//! returns whether they had.
	bool refreshOwner(irr::u32 owner);
	//! Builds every chunk's hierarchy now.
	void buildAll() const;
	irr::u32 getChunkCount(irr::u32 owner) const { return chunkCountOf(Owners[owner].TriangleCount); }
	bool isChunkBuilt(irr::u32 owner, irr::u32 chunk) const
	{
		return chunk < Owners[owner].Chunks.size() && Owners[owner].Chunks[chunk] != 0;
	}
	//! True when any of the owner's chunks is built.
	bool isRegionBuilt(irr::u32 owner) const;
	//! Chunk hierarchies built so far, rebuilt ones included.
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
	//! The owner's triangle in its mesh's space; builds its chunk's hierarchy if need be.
	const irr::core::triangle3df& getTriangle(irr::u32 owner, irr::u32 index) const
	{
		// The chunk of a triangle a query reported is built: the usual case costs no call.
		const std::vector<CTriangleBvh*>& chunks = Owners[owner].Chunks;
		const irr::u32 c = index >> CHUNK_BITS;
		const CTriangleBvh* tree = c < chunks.size() && chunks[c] ? chunks[c] : &chunk(owner, c);
		return tree->getTriangle(index & (CHUNK_TRIANGLES - 1));
	}

private:
	typedef SMeshBufferStamp SBufferStamp;
	struct SOwner
	{
		irr::scene::IMesh* Mesh;
		irr::core::matrix4 Transform;
		irr::u32 TriangleCount;
		std::vector<SBufferStamp> Stamps;
		//! World-space box of each chunk, empty until a query first reaches the owner.
		mutable std::vector<irr::core::aabbox3df> ChunkBoxes;
		//! Each chunk's hierarchy once a query needed it.
		mutable std::vector<CTriangleBvh*> Chunks;
	};

	static irr::u32 chunkCountOf(irr::u32 triangles) { return (triangles + CHUNK_TRIANGLES - 1) >> CHUNK_BITS; }
	static std::vector<SBufferStamp> stampsOf(const irr::scene::IMesh* mesh);
	//! Count, stamps and box of the owner from its mesh as it is now; its chunks forgotten.
	void measure(irr::u32 owner);
	//! The owner with its chunks' boxes measured.
	const SOwner& chunked(irr::u32 owner) const;
	//! The chunk's hierarchy, built now if it is not yet.
	const CTriangleBvh& chunk(irr::u32 owner, irr::u32 index) const;
	//! Calls visit(owner, index) for each triangle of the owners and chunks whose box meetsBox accepts that
	//! visitChunk(tree, visitTriangle) reports.
	//! Reach is a box holding all the query reaches.
	template <typename MeetsBox, typename Wanted, typename VisitChunk, typename Visit>
	void visitChunks(const irr::core::aabbox3df& reach, MeetsBox meetsBox, Wanted wanted, VisitChunk visitChunk,
		Visit visit) const;
	//! Lists in Candidates, ascending, the owners whose box meetsBox accepts; returns how many.
	template <typename MeetsBox>
	irr::u32 listOwners(const irr::core::aabbox3df& reach, MeetsBox meetsBox) const;
	//! Lists in Candidates, ascending and once each, the owners of the grid cells reach covers (and those in no
	//! cell); false when the grid does not serve (few owners, a reach over many cells), to scan them all.
	bool gridCandidates(const irr::core::aabbox3df& reach, irr::u32& count) const;
	void buildGrid() const;
	//! Cell along axis of a coordinate measured from the grid's origin, clamped to the grid.
	irr::u32 cellIndex(irr::f32 fromOrigin, irr::u32 axis) const
	{
		const irr::f32 scaled = fromOrigin * GridScale;
		return scaled > 0.0f ? std::min(GridCells[axis] - 1, static_cast<irr::u32>(std::min(scaled, 1e6f))) : 0;
	}

	std::vector<SOwner> Owners;
	//! Each owner's world-space box, apart so the scan over the owners reads one small array: its vertices'
	//! bounds grown by a rounding margin (kept while chunks are built: the grid is made from them).
	std::vector<irr::core::aabbox3df> Boxes;
	mutable irr::u32 RegionBuilds = 0;
	//! Scratch of one query: the owners whose box it meets.
	mutable std::vector<irr::u32> Candidates;
	//! A uniform grid over the owners' boxes, made again at the first query after any box changed: the
	//! owners of cell c are GridOwners[GridStarts[c], GridStarts[c + 1]); owners too large or unbounded for
	//! it are in GridEverywhere.
	mutable bool GridStale = true;
	mutable irr::u32 GridCells[3] = {0, 0, 0};
	mutable irr::core::vector3df GridOrigin;
	mutable irr::f32 GridScale = 0;
	mutable std::vector<irr::u32> GridStarts;
	mutable std::vector<irr::u32> GridOwners;
	mutable std::vector<irr::u32> GridEverywhere;
};

template <typename MeetsBox>
irr::u32 CStaticTriangleWorld::listOwners(const irr::core::aabbox3df& reach, MeetsBox meetsBox) const
{
	irr::u32 candidates = 0;
	if (gridCandidates(reach, candidates))
	{
		irr::u32 kept = 0;
		for (irr::u32 k = 0; k < candidates; ++k)
		{
			Candidates[kept] = Candidates[k];
			kept += meetsBox(Boxes[Candidates[k]]) ? 1 : 0;
		}
		return kept;
	}
	// The owners met are listed without a branch per owner: most owners miss a query, unpredictably.
	const irr::u32 count = static_cast<irr::u32>(Boxes.size());
	Candidates.resize(count + 1);
	for (irr::u32 owner = 0; owner < count; ++owner)
	{
		Candidates[candidates] = owner;
		candidates += meetsBox(Boxes[owner]) ? 1 : 0;
	}
	return candidates;
}

template <typename MeetsBox, typename Wanted, typename VisitChunk, typename Visit>
void CStaticTriangleWorld::visitChunks(const irr::core::aabbox3df& reach, MeetsBox meetsBox, Wanted wanted,
	VisitChunk visitChunk, Visit visit) const
{
	const irr::u32 candidates = listOwners(reach, meetsBox);
	for (irr::u32 k = 0; k < candidates; ++k)
	{
		const irr::u32 owner = Candidates[k];
		if (!wanted(owner))
			continue;
		const std::vector<irr::core::aabbox3df>& boxes = chunked(owner).ChunkBoxes;
		for (irr::u32 c = 0; c < boxes.size(); ++c)
		{
			if (!meetsBox(boxes[c]))
				continue;
			const irr::u32 base = c << CHUNK_BITS;
			visitChunk(chunk(owner, c), [&visit, owner, base](irr::u32 index, irr::u32) { visit(owner, base | index); });
		}
	}
}

template <typename Wanted, typename Visit>
void CStaticTriangleWorld::visitBox(const irr::core::aabbox3df& box, Wanted wanted, Visit visit) const
{
	visitChunks(box,
		[&box](const irr::core::aabbox3df& other) {
			// Every comparison made, so the owner scan compiles without branches.
			return (other.MinEdge.X <= box.MaxEdge.X) & (other.MinEdge.Y <= box.MaxEdge.Y) &
				(other.MinEdge.Z <= box.MaxEdge.Z) & (other.MaxEdge.X >= box.MinEdge.X) &
				(other.MaxEdge.Y >= box.MinEdge.Y) & (other.MaxEdge.Z >= box.MinEdge.Z);
		},
		wanted,
		[&box](const CTriangleBvh& tree, auto visitTriangle) {
			tree.visitBox(box, [](irr::u32) { return true; }, visitTriangle);
		},
		visit);
}

template <typename Wanted, typename Visit>
void CStaticTriangleWorld::visitLine(const irr::core::line3df& line, Wanted wanted, Visit visit) const
{
	irr::core::aabbox3df reach(line.start);
	reach.addInternalPoint(line.end);
	visitChunks(reach, [&line](const irr::core::aabbox3df& other) { return CTriangleBvh::segmentMeetsBox(line, other); },
		wanted,
		[&line](const CTriangleBvh& tree, auto visitTriangle) {
			tree.visitLine(line, [](irr::u32) { return true; }, visitTriangle);
		},
		visit);
}

template <typename Visit>
void CStaticTriangleWorld::visitOwner(irr::u32 owner, Visit visit) const
{
	const irr::u32 chunks = getChunkCount(owner);
	for (irr::u32 c = 0; c < chunks; ++c)
	{
		const CTriangleBvh& tree = chunk(owner, c);
		for (irr::u32 i = 0; i < tree.getTriangleCount(); ++i)
			visit((c << CHUNK_BITS) | i);
	}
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
