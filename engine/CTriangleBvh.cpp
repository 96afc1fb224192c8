#include "engine/CTriangleBvh.h"

#include <algorithm>
#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{

//! Depth bound of the spatial splits; lopsided midpoint splits may reach it on odd layouts, which then
//! make a larger leaf, never a wrong one. Owner splits below add at most 32 more levels, within the query
//! stack.
const u32 MAX_SPLIT_DEPTH = 40;

f32 centreOn(const core::aabbox3df& box, u32 axis)
{
	switch (axis)
	{
	case 0:
		return box.MinEdge.X + box.MaxEdge.X;
	case 1:
		return box.MinEdge.Y + box.MaxEdge.Y;
	default:
		return box.MinEdge.Z + box.MaxEdge.Z;
	}
}

f32 coordinate(const core::vector3df& v, u32 axis)
{
	return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z;
}

} // namespace

u32 CTriangleBvh::addMesh(const scene::IMesh* mesh, const core::matrix4& transform)
{
	if (Built)
		return ~0u;
	const u32 owner = static_cast<u32>(OwnerTransforms.size());
	OwnerTransforms.push_back(transform);
	bool movedOnly = true;
	for (u32 row = 0; row < 3; ++row)
		for (u32 column = 0; column < 4; ++column)
			movedOnly = movedOnly && transform(row, column) == (row == column ? 1.0f : 0.0f);
	movedOnly = movedOnly && transform(3, 3) == 1.0f;
	OwnerMovedOnly.push_back(movedOnly);
	OwnerStarts.push_back(static_cast<u32>(Triangles.size()));
	if (!mesh)
		return owner;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		const u32 indexCount = buffer->getIndexCount();
		const u32 vertexCount = buffer->getVertexCount();
		if (Triangles.capacity() < Triangles.size() + indexCount / 3)
			Triangles.reserve(std::max(Triangles.size() + indexCount / 3, Triangles.capacity() * 2));
		for (u32 i = 0; i + 2 < indexCount; i += 3)
		{
			u32 index[3];
			for (u32 k = 0; k < 3; ++k)
				index[k] = buffer->getIndexType() == video::EIT_16BIT ? buffer->getIndices()[i + k]
					: reinterpret_cast<const u32*>(buffer->getIndices())[i + k];
			// A corrupt index would read past the vertices; such a triangle is left out.
			if (index[0] >= vertexCount || index[1] >= vertexCount || index[2] >= vertexCount)
				continue;
			Triangles.push_back(core::triangle3df(buffer->getPosition(index[0]), buffer->getPosition(index[1]),
				buffer->getPosition(index[2])));
		}
	}
	return owner;
}

void CTriangleBvh::reserve(u32 triangleCount)
{
	if (!Built)
		Triangles.reserve(triangleCount);
}

void CTriangleBvh::build()
{
	if (Built)
		return;
	Built = true;
	// Shrinking copies the array; only worth it when much is wasted (the caller usually reserved exactly).
	if (Triangles.capacity() - Triangles.size() > Triangles.size() / 8)
		Triangles.shrink_to_fit();
	OwnerTransforms.shrink_to_fit();
	OwnerMovedOnly.shrink_to_fit();
	OwnerStarts.shrink_to_fit();
	if (Triangles.empty())
		return;
	// Box centres (doubled) only while building, sorted together with the indices so the splits read
	// memory in order; the boxes themselves are taken again at the leaves, which keeps the peak low.
	std::vector<SBuildItem> items(Triangles.size());
	for (u32 owner = 0; owner < OwnerStarts.size(); ++owner)
	{
		const u32 end = owner + 1 < OwnerStarts.size() ? OwnerStarts[owner + 1] : static_cast<u32>(Triangles.size());
		for (u32 i = OwnerStarts[owner]; i < end; ++i)
		{
			const core::aabbox3df box = worldBoxOf(i, owner);
			items[i].Centre = box.MinEdge + box.MaxEdge;
			items[i].Index = i;
		}
	}
	Order.resize(Triangles.size());
	Nodes.reserve(2 * (Triangles.size() / (LEAF_SIZE / 2) + 1));
	buildNode(0, static_cast<u32>(Triangles.size()), 0, items);
	Nodes.shrink_to_fit();
}

void CTriangleBvh::buildNode(u32 first, u32 count, u32 depth, std::vector<SBuildItem>& items)
{
	const u32 self = static_cast<u32>(Nodes.size());
	Nodes.push_back(SNode());
	u32 firstCount = 0;
	if (count <= LEAF_SIZE || depth >= MAX_SPLIT_DEPTH)
	{
		// A leaf holds one owner's triangles, so a query takes itself into one mesh's space per leaf.
		std::sort(items.begin() + first, items.begin() + first + count,
			[](const SBuildItem& a, const SBuildItem& b) { return a.Index < b.Index; });
		for (u32 i = first; i < first + count; ++i)
			Order[i] = items[i].Index;
		if (!splitAtOwner(first, count, firstCount))
		{
			makeLeaf(self, first, count);
			return;
		}
	}
	else
	{
		// Split at the middle of the centres' longest extent: one pass, and meshes are even enough for it to
		// halve most runs; a split that leaves one side empty falls back to the median.
		core::aabbox3df centres(items[first].Centre);
		for (u32 i = first; i < first + count; ++i)
			centres.addInternalPoint(items[i].Centre);
		const core::vector3df extent = centres.getExtent();
		const u32 axis = extent.X >= extent.Y && extent.X >= extent.Z ? 0 : extent.Y >= extent.Z ? 1 : 2;
		const f32 middle = centreOn(centres, axis) * 0.5f;
		firstCount = static_cast<u32>(std::partition(items.begin() + first, items.begin() + first + count,
			[axis, middle](const SBuildItem& item) { return coordinate(item.Centre, axis) < middle; }) -
			(items.begin() + first));
		if (firstCount == 0 || firstCount == count)
		{
			firstCount = count / 2;
			std::nth_element(items.begin() + first, items.begin() + first + firstCount,
				items.begin() + first + count, [axis](const SBuildItem& a, const SBuildItem& b)
				{ return coordinate(a.Centre, axis) < coordinate(b.Centre, axis); });
		}
	}
	buildNode(first, firstCount, depth + 1, items);
	const u32 second = static_cast<u32>(Nodes.size());
	buildNode(first + firstCount, count - firstCount, depth + 1, items);
	core::aabbox3df box = Nodes[self + 1].Box;
	box.addInternalBox(Nodes[second].Box);
	Nodes[self].Box = box;
	Nodes[self].Index = second;
	Nodes[self].Count = 0;
	Nodes[self].Owner = 0;
}

void CTriangleBvh::makeLeaf(u32 self, u32 first, u32 count)
{
	const u32 owner = getOwner(Order[first]);
	core::aabbox3df box = worldBoxOf(Order[first], owner);
	for (u32 i = first + 1; i < first + count; ++i)
		box.addInternalBox(worldBoxOf(Order[i], owner));
	// Grown by a few units in the last place, so a moved-only owner's test in its mesh's space, which
	// rounds otherwise than the world-space box, never lies outside its node.
	const f32 magnitude = core::max_(core::max_(std::fabs(box.MinEdge.X), std::fabs(box.MinEdge.Y),
		std::fabs(box.MinEdge.Z)), core::max_(std::fabs(box.MaxEdge.X), std::fabs(box.MaxEdge.Y),
		std::fabs(box.MaxEdge.Z)), 1.0f);
	const core::vector3df margin(magnitude * 1e-5f);
	box.MinEdge -= margin;
	box.MaxEdge += margin;
	Nodes[self].Box = box;
	Nodes[self].Index = first;
	Nodes[self].Count = count;
	Nodes[self].Owner = owner;
}

bool CTriangleBvh::splitAtOwner(u32 first, u32 count, u32& firstCount)
{
	// The run is in index order already, and owners hold consecutive indices; the change of owner nearest
	// the middle keeps the nesting logarithmic in the owners of the run.
	if (getOwner(Order[first]) == getOwner(Order[first + count - 1]))
		return false;
	u32 best = 0;
	for (u32 i = 1; i < count; ++i)
		if (getOwner(Order[first + i]) != getOwner(Order[first + i - 1]) &&
			(best == 0 || std::abs(static_cast<s32>(i) - static_cast<s32>(count / 2)) <
				std::abs(static_cast<s32>(best) - static_cast<s32>(count / 2))))
			best = i;
	firstCount = best;
	return true;
}

size_t CTriangleBvh::getMemoryUse() const
{
	return Triangles.capacity() * sizeof(core::triangle3df) + Nodes.capacity() * sizeof(SNode) +
		Order.capacity() * sizeof(u32) +
		OwnerTransforms.capacity() * sizeof(core::matrix4) + OwnerStarts.capacity() * sizeof(u32);
}

bool CTriangleBvh::segmentMeetsBox(const core::line3df& line, const core::aabbox3df& box)
{
	// Slab test on the segment's parameter range [0, 1]; a zero direction degenerates to a point test.
	f32 low = 0.0f;
	f32 high = 1.0f;
	const f32 start[3] = {line.start.X, line.start.Y, line.start.Z};
	const f32 end[3] = {line.end.X, line.end.Y, line.end.Z};
	const f32 minEdge[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
	const f32 maxEdge[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
	for (u32 axis = 0; axis < 3; ++axis)
	{
		const f32 direction = end[axis] - start[axis];
		if (direction == 0.0f)
		{
			if (start[axis] < minEdge[axis] || start[axis] > maxEdge[axis])
				return false;
			continue;
		}
		f32 t0 = (minEdge[axis] - start[axis]) / direction;
		f32 t1 = (maxEdge[axis] - start[axis]) / direction;
		if (t0 > t1)
			std::swap(t0, t1);
		low = std::max(low, t0);
		high = std::min(high, t1);
		if (low > high)
			return false;
	}
	return true;
}

bool CTriangleBvh::triangleMeetsBox(u32 index, const core::aabbox3df& box) const
{
	const u32 owner = getOwner(index);
	if (!OwnerMovedOnly[owner])
		return boxesMeet(worldBoxOf(index), box);
	const core::vector3df offset = OwnerTransforms[owner].getTranslation();
	return boxesMeet(boxOf(Triangles[index]), core::aabbox3df(box.MinEdge - offset, box.MaxEdge - offset));
}

bool CTriangleBvh::triangleMeetsLine(u32 index, const core::line3df& line) const
{
	const u32 owner = getOwner(index);
	if (!OwnerMovedOnly[owner])
		return segmentMeetsBox(line, worldBoxOf(index));
	const core::vector3df offset = OwnerTransforms[owner].getTranslation();
	return segmentMeetsBox(core::line3df(line.start - offset, line.end - offset), boxOf(Triangles[index]));
}

} // namespace prismora
