#include "engine/CTriangleBvh.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace irr;

namespace prismora
{

namespace
{

//! Depth bound of the spatial splits; only triangles of one grid cell beyond it (a pathological pile) make a
//! leaf larger than LEAF_SIZE, never a wrong one. Owner splits below add at most 32 more levels, within the
//! query stack.
const u32 MAX_SPLIT_DEPTH = 40;
//! Cells per axis of the grid the triangles' centres are sorted on.
const u32 GRID_BITS = 10;
const u32 GRID_CELLS = 1u << GRID_BITS;

//! The ten low bits of v spread to every third bit.
u32 spreadBits(u32 v)
{
	v &= GRID_CELLS - 1;
	v = (v | (v << 16)) & 0x030000FFu;
	v = (v | (v << 8)) & 0x0300F00Fu;
	v = (v | (v << 4)) & 0x030C30C3u;
	v = (v | (v << 2)) & 0x09249249u;
	return v;
}

//! Grid cell of a coordinate already scaled to cells; NaN and values outside go to the nearest border cell.
u32 cellOf(f32 scaled)
{
	return scaled > 0.0f ? (scaled < static_cast<f32>(GRID_CELLS - 1) ? static_cast<u32>(scaled) : GRID_CELLS - 1)
						 : 0;
}

//! Bounds kept as plain minima and maxima: an empty one is inverted, and NaN coordinates never enter.
struct SBounds
{
	f32 Low[3] = {HUGE_VALF, HUGE_VALF, HUGE_VALF};
	f32 High[3] = {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF};

	void add(const core::vector3df& p)
	{
		const f32 v[3] = {p.X, p.Y, p.Z};
		for (u32 a = 0; a < 3; ++a)
		{
			if (v[a] < Low[a])
				Low[a] = v[a];
			if (v[a] > High[a])
				High[a] = v[a];
		}
	}
	void add(const core::aabbox3df& box)
	{
		add(box.MinEdge);
		add(box.MaxEdge);
	}
	bool isEmpty() const { return !(Low[0] <= High[0] && Low[1] <= High[1] && Low[2] <= High[2]); }
	core::aabbox3df box() const
	{
		return core::aabbox3df(Low[0], Low[1], Low[2], High[0], High[1], High[2]);
	}
};

//! Stable sort of the keys on their bits 32 to 61 (the grid code), three passes of ten bits; returns the
//! array holding the result, keys or scratch. Keys come in triangle order, so equal codes stay in it.
u64* sortByCode(u64* keys, u64* scratch, u32 count)
{
	const u32 DIGIT_BITS = 10;
	const u32 DIGITS = 1u << DIGIT_BITS;
	std::vector<u32> histograms(3 * DIGITS, 0);
	for (u32 i = 0; i < count; ++i)
		for (u32 pass = 0; pass < 3; ++pass)
			++histograms[pass * DIGITS + ((keys[i] >> (32 + pass * DIGIT_BITS)) & (DIGITS - 1))];
	u64* from = keys;
	u64* to = scratch;
	for (u32 pass = 0; pass < 3; ++pass)
	{
		u32* histogram = &histograms[pass * DIGITS];
		// A digit all keys share orders nothing (flat worlds share most of their height bits).
		bool shared = false;
		for (u32 d = 0; d < DIGITS; ++d)
			shared = shared || histogram[d] == count;
		if (shared)
			continue;
		u32 sum = 0;
		for (u32 d = 0; d < DIGITS; ++d)
		{
			const u32 n = histogram[d];
			histogram[d] = sum;
			sum += n;
		}
		const u32 shift = 32 + pass * DIGIT_BITS;
		for (u32 i = 0; i < count; ++i)
			to[histogram[(from[i] >> shift) & (DIGITS - 1)]++] = from[i];
		std::swap(from, to);
	}
	return from;
}

} // namespace

u32 CTriangleBvh::addMesh(const scene::IMesh* mesh, const core::matrix4& transform, u32 firstTriangle,
	u32 triangleCount)
{
	const u32 endTriangle = triangleCount > ~0u - firstTriangle ? ~0u : firstTriangle + triangleCount;
	u32 bufferStart = 0;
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
	SBounds bounds;
	for (u32 b = 0; mesh && b < mesh->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		const u32 slots = buffer->getIndexCount() / 3;
		const u32 first = std::max(bufferStart, firstTriangle) - bufferStart;
		const u32 end = std::min(bufferStart + slots, std::max(endTriangle, bufferStart)) - bufferStart;
		bufferStart += slots;
		if (first >= end)
			continue;
		const u32 vertexCount = buffer->getVertexCount();
		if (Triangles.capacity() < Triangles.size() + (end - first))
			Triangles.reserve(std::max(Triangles.size() + (end - first), Triangles.capacity() * 2));
		const u16* indices16 = buffer->getIndexType() == video::EIT_16BIT ? buffer->getIndices() : 0;
		const u32* indices32 = indices16 ? 0 : reinterpret_cast<const u32*>(buffer->getIndices());
		// Every vertex type begins with its position; a buffer without a vertex array is asked per vertex.
		const u8* vertices = static_cast<const u8*>(buffer->getVertices());
		const u32 pitch = video::getVertexPitchFromType(buffer->getVertexType());
		for (u32 i = first * 3; i < end * 3; i += 3)
		{
			u32 index[3];
			for (u32 k = 0; k < 3; ++k)
				index[k] = indices16 ? indices16[i + k] : indices32[i + k];
			// A corrupt index would read past the vertices; such a triangle is left out.
			if (index[0] >= vertexCount || index[1] >= vertexCount || index[2] >= vertexCount)
				continue;
			if (vertices)
				Triangles.emplace_back(*reinterpret_cast<const core::vector3df*>(vertices + index[0] * pitch),
					*reinterpret_cast<const core::vector3df*>(vertices + index[1] * pitch),
					*reinterpret_cast<const core::vector3df*>(vertices + index[2] * pitch));
			else
				Triangles.emplace_back(buffer->getPosition(index[0]), buffer->getPosition(index[1]),
					buffer->getPosition(index[2]));
			const core::triangle3df& added = Triangles.back();
			bounds.add(added.pointA);
			bounds.add(added.pointB);
			bounds.add(added.pointC);
		}
	}
	OwnerLocalBoxes.push_back(bounds.box());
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
	std::vector<core::aabbox3df> localBoxes;
	localBoxes.swap(OwnerLocalBoxes);
	const u32 count = static_cast<u32>(Triangles.size());
	if (!count)
		return;
	// The world's bounds from the owners' boxes, for a grid of cubic cells (a flat world spends no splits on
	// its height).
	SBounds world;
	for (u32 owner = 0; owner < OwnerStarts.size(); ++owner)
	{
		const core::aabbox3df& local = localBoxes[owner];
		if (!(local.MinEdge.X <= local.MaxEdge.X && local.MinEdge.Y <= local.MaxEdge.Y &&
				local.MinEdge.Z <= local.MaxEdge.Z))
			continue;
		core::aabbox3df moved = local;
		OwnerTransforms[owner].transformBoxEx(moved);
		world.add(moved);
	}
	const core::vector3df origin(world.Low[0], world.Low[1], world.Low[2]);
	const f32 extent = std::max(std::max(world.High[0] - world.Low[0], world.High[1] - world.Low[1]),
		world.High[2] - world.Low[2]);
	// Centres are doubled below (box minimum plus maximum), hence the half.
	const f32 scale = world.isEmpty() || !(extent > 0.0f) || !std::isfinite(extent)
		? 0.0f : 0.5f * static_cast<f32>(GRID_CELLS) / extent;
	const core::vector3df doubledOrigin = origin * 2.0f;

	// One key per triangle, the grid code of its box centre above its index, sorted; a key array and a
	// scratch one only while building.
	std::unique_ptr<u64[]> keys(new u64[count]);
	for (u32 owner = 0; owner < OwnerStarts.size(); ++owner)
	{
		const u32 end = owner + 1 < OwnerStarts.size() ? OwnerStarts[owner + 1] : count;
		const core::matrix4& transform = OwnerTransforms[owner];
		const bool movedOnly = OwnerMovedOnly[owner];
		const core::vector3df offset = transform.getTranslation() * 2.0f - doubledOrigin;
		for (u32 i = OwnerStarts[owner]; i < end; ++i)
		{
			const core::aabbox3df box = boxOf(Triangles[i]);
			core::vector3df centre = box.MinEdge + box.MaxEdge;
			if (movedOnly)
				centre += offset;
			else
			{
				transform.rotateVect(centre);
				centre += offset;
			}
			const u32 code = (spreadBits(cellOf(centre.X * scale)) << 2) | (spreadBits(cellOf(centre.Y * scale)) << 1) |
				spreadBits(cellOf(centre.Z * scale));
			keys[i] = (static_cast<u64>(code) << 32) | i;
		}
	}
	std::unique_ptr<u64[]> scratch(new u64[count]);
	const u64* sorted = sortByCode(keys.get(), scratch.get(), count);
	if (sorted == scratch.get())
		keys.reset();
	else
		scratch.reset();
	Order.resize(count);
	for (u32 i = 0; i < count; ++i)
		Order[i] = static_cast<u32>(sorted[i]);
	// Counted first, as growing or shrinking the array would copy it; the count walks the splits without
	// touching the triangles.
	Nodes.reserve(countNodes(0, count, 0, sorted));
	buildNode(0, count, 0, sorted);
}

void CTriangleBvh::buildNode(u32 first, u32 count, u32 depth, const u64* keys)
{
	const u32 self = static_cast<u32>(Nodes.size());
	Nodes.push_back(SNode());
	u32 firstCount = 0;
	if (count <= LEAF_SIZE || depth >= MAX_SPLIT_DEPTH)
	{
		// A leaf holds one owner's triangles, so a query takes itself into one mesh's space per leaf.
		if (!splitAtOwner(first, count, firstCount))
		{
			makeLeaf(self, first, count);
			return;
		}
	}
	else
		firstCount = spatialSplit(first, count, keys);
	buildNode(first, firstCount, depth + 1, keys);
	const u32 second = static_cast<u32>(Nodes.size());
	buildNode(first + firstCount, count - firstCount, depth + 1, keys);
	SBounds bounds;
	bounds.add(Nodes[self + 1].Box);
	bounds.add(Nodes[second].Box);
	Nodes[self].Box = bounds.box();
	Nodes[self].Index = second;
	Nodes[self].Count = 0;
	Nodes[self].Owner = 0;
}

u32 CTriangleBvh::spatialSplit(u32 first, u32 count, const u64* keys)
{
	// Keys are sorted and share their bits above the highest one in which the run's ends differ: the split is
	// where that bit turns on, halving the run's cell in space. Equal codes, and runs of a few leaves, split at
	// the middle: cells split unevenly, and even halves make fewer, fuller leaves (the walks test fewer nodes).
	const u64 low = keys[first] >> 32;
	const u64 high = keys[first + count - 1] >> 32;
	if (low == high || count <= 4 * LEAF_SIZE)
		return count / 2;
	u32 bit = 31;
	while (!(((low ^ high) >> bit) & 1))
		--bit;
	const u64 mask = 1ull << (32 + bit);
	return static_cast<u32>(std::partition_point(keys + first, keys + first + count,
		[mask](u64 key) { return !(key & mask); }) - (keys + first));
}

u32 CTriangleBvh::countNodes(u32 first, u32 count, u32 depth, const u64* keys)
{
	u32 firstCount = 0;
	if (count <= LEAF_SIZE || depth >= MAX_SPLIT_DEPTH)
	{
		if (!splitAtOwner(first, count, firstCount))
			return 1;
	}
	else
		firstCount = spatialSplit(first, count, keys);
	return 1 + countNodes(first, firstCount, depth + 1, keys) +
		countNodes(first + firstCount, count - firstCount, depth + 1, keys);
}

void CTriangleBvh::makeLeaf(u32 self, u32 first, u32 count)
{
	const u32 owner = getOwner(Order[first]);
	SBounds bounds;
	if (OwnerMovedOnly[owner])
	{
		// The very boxes the queries test, in the mesh's space; moving their bounds rounds as moving each would.
		for (u32 i = first; i < first + count; ++i)
			bounds.add(boxOf(Triangles[Order[i]]));
		const core::vector3df offset = OwnerTransforms[owner].getTranslation();
		for (u32 a = 0; a < 3; ++a)
		{
			bounds.Low[a] += a == 0 ? offset.X : a == 1 ? offset.Y : offset.Z;
			bounds.High[a] += a == 0 ? offset.X : a == 1 ? offset.Y : offset.Z;
		}
	}
	else
		for (u32 i = first; i < first + count; ++i)
			bounds.add(worldBoxOf(Order[i], owner));
	core::aabbox3df box = bounds.box();
	// Grown by a few units in the last place, so a moved-only owner's test in its mesh's space, which
	// rounds otherwise than the world-space box, never lies outside its node. A leaf of unusable
	// coordinates stays as it is: no test meets it, as none meets its triangles.
	if (!bounds.isEmpty())
	{
		const f32 magnitude = core::max_(core::max_(std::fabs(box.MinEdge.X), std::fabs(box.MinEdge.Y),
			std::fabs(box.MinEdge.Z)), core::max_(std::fabs(box.MaxEdge.X), std::fabs(box.MaxEdge.Y),
			std::fabs(box.MaxEdge.Z)), 1.0f);
		const core::vector3df margin(magnitude * 1e-5f);
		box.MinEdge -= margin;
		box.MaxEdge += margin;
	}
	Nodes[self].Box = box;
	Nodes[self].Index = first;
	Nodes[self].Count = count;
	Nodes[self].Owner = owner;
}

bool CTriangleBvh::splitAtOwner(u32 first, u32 count, u32& firstCount)
{
	// Owners hold consecutive indices: one owner when the run's least and greatest index share it.
	u32 least = Order[first];
	u32 greatest = Order[first];
	for (u32 i = first + 1; i < first + count; ++i)
	{
		least = std::min(least, Order[i]);
		greatest = std::max(greatest, Order[i]);
	}
	if (getOwner(least) == getOwner(greatest))
		return false;
	// In index order the owners lie in runs; the change of owner nearest the middle keeps the nesting
	// logarithmic in the owners of the run.
	std::sort(Order.begin() + first, Order.begin() + first + count);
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

core::aabbox3df CTriangleBvh::getBounds() const
{
	if (Nodes.empty())
		return core::aabbox3df(HUGE_VALF, HUGE_VALF, HUGE_VALF, -HUGE_VALF, -HUGE_VALF, -HUGE_VALF);
	return Nodes[0].Box;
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
		// A box with a NaN or inverted extent holds nothing: the slab test below would take it for an
		// infinite one (a triangle with NaN corners met every line through its neighbours' leaf).
		if (!(minEdge[axis] <= maxEdge[axis]))
			return false;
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
