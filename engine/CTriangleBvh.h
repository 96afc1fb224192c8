#ifndef PRISMORA_C_TRIANGLE_BVH_H
#define PRISMORA_C_TRIANGLE_BVH_H

#include <irrlicht.h>

#include <algorithm>
#include <vector>

namespace prismora
{

//! Bounding-volume hierarchy over the triangles of static meshes, each tagged with the index of its owner.
/** Built once (CStaticTriangleWorld builds one per chunk of a static node's triangles); afterwards only read. Triangles stay in their mesh's space and each
owner keeps the transformation it was added with, so a caller can move them to the world with the very
arithmetic Irrlicht's own selectors use (and the collision solver gives the same results to the bit); the
tree's boxes are in world space. Triangles keep the order they were added in (a leaf names a run of an
order array), and queries report in that order, so the solver meets equally near triangles in the order
Irrlicht's meta selector gives them. Per triangle the structure adds its place in the order and about 7 bytes
of tree (36 bytes a node, up to LEAF_SIZE triangles of one owner a leaf). Queries report every
triangle whose world-space bounding box meets the box or segment. For an owner that is only moved (no
rotation or scale, the usual static world) a leaf tests its triangles in the mesh's space against the
query moved back, so a candidate costs no matrix product; the tree's boxes are grown by a rounding margin
so the two ways never disagree at a border. */
class CTriangleBvh : public virtual irr::IReferenceCounted
{
public:
	//! Most triangles in one leaf.
	static const irr::u32 LEAF_SIZE = 16;
	//! Deepest tree a query walks: 40 spatial levels and up to 32 splitting runs by owner.
	static const irr::u32 QUERY_STACK = 80;

	//! Appends the mesh's triangles, to be moved by transform, as the next owner; returns that owner's
	//! index (owners count from 0). Only before build: afterwards nothing is added and ~0 returned. With a
	//! range, only the triangles whose place in the mesh (its buffers' index triples in order) lies in it.
	irr::u32 addMesh(const irr::scene::IMesh* mesh, const irr::core::matrix4& transform, irr::u32 firstTriangle = 0,
		irr::u32 triangleCount = ~0u);
	//! Makes room for this many triangles, so adding many meshes does not copy the array over and over.
	void reserve(irr::u32 triangleCount);
	//! Builds the tree over everything added; may be called once.
	void build();
	bool isBuilt() const { return Built; }

	irr::u32 getTriangleCount() const { return static_cast<irr::u32>(Triangles.size()); }
	//! The triangle in its mesh's space.
	const irr::core::triangle3df& getTriangle(irr::u32 index) const { return Triangles[index]; }
	irr::u32 getOwner(irr::u32 index) const
	{
		// Owners hold consecutive runs, so the tag is a search in the runs' starts, not a field.
		return static_cast<irr::u32>(std::upper_bound(OwnerStarts.begin(), OwnerStarts.end(), index) -
			OwnerStarts.begin()) - 1;
	}
	//! The transformation owner's mesh was added with.
	const irr::core::matrix4& getOwnerTransform(irr::u32 owner) const { return OwnerTransforms[owner]; }
	irr::core::triangle3df getWorldTriangle(irr::u32 index) const;

	//! The matrix of the owner last written, so a query multiplies once per run of one owner's triangles.
	struct SOutputMatrix
	{
		irr::u32 Owner = ~0u;
		irr::core::matrix4 Matrix;
	};
	//! Writes triangle index, if there is room, moved by transform × its owner's transformation computed as
	//! Irrlicht's selectors compute it, so results match theirs to the bit. Transform may be 0.
	void writeTriangle(irr::u32 index, irr::u32 owner, const irr::core::matrix4* transform, SOutputMatrix& matrix,
		irr::core::triangle3df* out, irr::s32 arraySize, irr::s32& count) const;
	//! Bytes held, triangles included.
	size_t getMemoryUse() const;
	//! World-space box of the root node, which holds every triangle a query can meet; inverted before build
	//! or without triangles.
	irr::core::aabbox3df getBounds() const;

	//! Calls visit(index, owner) for each triangle of an owner that wanted(owner) accepts whose bounding box
	//! meets box, in the order they were added. A visitor must not query the same tree.
	template <typename Wanted, typename Visit>
	void visitBox(const irr::core::aabbox3df& box, Wanted wanted, Visit visit) const;
	//! The same for the triangles whose bounding box the segment crosses.
	template <typename Wanted, typename Visit>
	void visitLine(const irr::core::line3df& line, Wanted wanted, Visit visit) const;
	//! The tests the queries apply to one triangle, for callers that need the same rule: for a moved-only
	//! owner in the mesh's space against the query moved back, for the others in world space.
	bool triangleMeetsBox(irr::u32 index, const irr::core::aabbox3df& box) const;
	bool triangleMeetsLine(irr::u32 index, const irr::core::line3df& line) const;

	//! The segment test the line query uses, for callers that need the same rule.
	static bool segmentMeetsBox(const irr::core::line3df& line, const irr::core::aabbox3df& box);
	static irr::core::aabbox3df boxOf(const irr::core::triangle3df& triangle);

private:
	struct SNode
	{
		irr::core::aabbox3df Box;
		//! Leaf: first triangle. Inner: index of the second child (the first follows the node).
		irr::u32 Index;
		//! Triangles of a leaf; 0 for an inner node.
		irr::u32 Count;
		//! The one owner of a leaf's triangles.
		irr::u32 Owner;
	};

	//! Builds the subtree over Order[first, first + count), whose sort keys (spatial code above, triangle index
	//! below) are keys[first, first + count), in depth-first order from the next free node.
	void buildNode(irr::u32 first, irr::u32 count, irr::u32 depth, const irr::u64* keys);
	//! Nodes buildNode makes for the run (sorting the leaf runs of several owners as it will).
	irr::u32 countNodes(irr::u32 first, irr::u32 count, irr::u32 depth, const irr::u64* keys);
	//! Triangles of the first child of an inner node over the run.
	static irr::u32 spatialSplit(irr::u32 first, irr::u32 count, const irr::u64* keys);
	template <typename NodeTest, typename LocalQuery, typename LeafTest, typename Wanted, typename Visit>
	void visit(NodeTest nodeTest, LocalQuery localQuery, LeafTest leafTest, Wanted wanted, Visit visit) const;
	void makeLeaf(irr::u32 self, irr::u32 first, irr::u32 count);

	irr::core::aabbox3df worldBoxOf(irr::u32 index) const { return worldBoxOf(index, getOwner(index)); }
	//! The same when the owner is known, sparing the search.
	irr::core::aabbox3df worldBoxOf(irr::u32 index, irr::u32 owner) const
	{
		irr::core::triangle3df triangle = Triangles[index];
		const irr::core::matrix4& transform = OwnerTransforms[owner];
		transform.transformVect(triangle.pointA);
		transform.transformVect(triangle.pointB);
		transform.transformVect(triangle.pointC);
		return boxOf(triangle);
	}
	//! For a run of more than one owner: sorts it by index and splits it at the change of owner nearest its
	//! middle. False for a run of one owner, left as it is.
	bool splitAtOwner(irr::u32 first, irr::u32 count, irr::u32& firstCount);

	std::vector<irr::core::triangle3df> Triangles;
	//! First triangle of each owner.
	std::vector<irr::u32> OwnerStarts;
	std::vector<SNode> Nodes;
	//! Triangle indices in tree order; a leaf names a run of it.
	std::vector<irr::u32> Order;
	std::vector<irr::core::matrix4> OwnerTransforms;
	//! Whether each owner's transformation is a pure move.
	std::vector<bool> OwnerMovedOnly;
	//! Each owner's triangles' bounds in its mesh's space, only until the tree is built.
	std::vector<irr::core::aabbox3df> OwnerLocalBoxes;
	//! Scratch of one query: the triangles found, sorted before they are reported.
	mutable std::vector<std::pair<irr::u32, irr::u32>> Found;
	bool Built = false;
};

inline bool boxesMeet(const irr::core::aabbox3df& a, const irr::core::aabbox3df& b)
{
	return a.MinEdge.X <= b.MaxEdge.X && a.MinEdge.Y <= b.MaxEdge.Y && a.MinEdge.Z <= b.MaxEdge.Z &&
		a.MaxEdge.X >= b.MinEdge.X && a.MaxEdge.Y >= b.MinEdge.Y && a.MaxEdge.Z >= b.MinEdge.Z;
}

inline irr::core::aabbox3df CTriangleBvh::boxOf(const irr::core::triangle3df& triangle)
{
	irr::core::aabbox3df box(triangle.pointA);
	box.addInternalPoint(triangle.pointB);
	box.addInternalPoint(triangle.pointC);
	return box;
}

template <typename NodeTest, typename LocalQuery, typename LeafTest, typename Wanted, typename Visit>
void CTriangleBvh::visit(NodeTest nodeTest, LocalQuery localQuery, LeafTest leafTest, Wanted wanted,
	Visit visit) const
{
	if (Nodes.empty())
		return;
	Found.clear();
	irr::u32 stack[QUERY_STACK];
	irr::u32 top = 0;
	stack[top++] = 0;
	irr::u32 localOwner = ~0u;
	while (top)
	{
		const irr::u32 index = stack[--top];
		const SNode& node = Nodes[index];
		if (!nodeTest(node.Box))
			continue;
		if (node.Count)
		{
			if (!wanted(node.Owner))
				continue;
			if (node.Owner != localOwner)
			{
				localOwner = node.Owner;
				localQuery(localOwner);
			}
			for (irr::u32 i = node.Index; i < node.Index + node.Count; ++i)
				if (leafTest(Order[i]))
					Found.push_back(std::make_pair(Order[i], node.Owner));
			continue;
		}
		stack[top++] = node.Index;
		stack[top++] = index + 1;
	}
	std::sort(Found.begin(), Found.end());
	for (const std::pair<irr::u32, irr::u32>& found : Found)
		visit(found.first, found.second);
}

template <typename Wanted, typename Visit>
void CTriangleBvh::visitBox(const irr::core::aabbox3df& box, Wanted wanted, Visit visit) const
{
	irr::u32 owner = 0;
	irr::core::aabbox3df local;
	this->visit([&box](const irr::core::aabbox3df& other) { return boxesMeet(other, box); },
		[&](irr::u32 newOwner) {
			owner = newOwner;
			const irr::core::vector3df offset = OwnerTransforms[owner].getTranslation();
			local = irr::core::aabbox3df(box.MinEdge - offset, box.MaxEdge - offset);
		},
		[&](irr::u32 index) {
			return OwnerMovedOnly[owner] ? boxesMeet(boxOf(Triangles[index]), local)
										 : boxesMeet(worldBoxOf(index), box);
		},
		wanted, visit);
}

template <typename Wanted, typename Visit>
void CTriangleBvh::visitLine(const irr::core::line3df& line, Wanted wanted, Visit visit) const
{
	irr::u32 owner = 0;
	irr::core::line3df local;
	this->visit([&line](const irr::core::aabbox3df& other) { return segmentMeetsBox(line, other); },
		[&](irr::u32 newOwner) {
			owner = newOwner;
			const irr::core::vector3df offset = OwnerTransforms[owner].getTranslation();
			local = irr::core::line3df(line.start - offset, line.end - offset);
		},
		[&](irr::u32 index) {
			return OwnerMovedOnly[owner] ? segmentMeetsBox(local, boxOf(Triangles[index]))
										 : segmentMeetsBox(line, worldBoxOf(index));
		},
		wanted, visit);
}

inline void CTriangleBvh::writeTriangle(irr::u32 index, irr::u32 owner, const irr::core::matrix4* transform,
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
		matrix.Matrix *= OwnerTransforms[owner];
	}
	irr::core::triangle3df& slot = out[count++];
	slot = Triangles[index];
	matrix.Matrix.transformVect(slot.pointA);
	matrix.Matrix.transformVect(slot.pointB);
	matrix.Matrix.transformVect(slot.pointC);
}

inline irr::core::triangle3df CTriangleBvh::getWorldTriangle(irr::u32 index) const
{
	irr::core::triangle3df triangle = Triangles[index];
	const irr::core::matrix4& transform = OwnerTransforms[getOwner(index)];
	transform.transformVect(triangle.pointA);
	transform.transformVect(triangle.pointB);
	transform.transformVect(triangle.pointC);
	return triangle;
}

} // namespace prismora

#endif
