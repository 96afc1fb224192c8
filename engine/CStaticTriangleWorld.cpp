#include "engine/CStaticTriangleWorld.h"

#include <algorithm>
#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{

bool isMovedOnly(const core::matrix4& transform)
{
	for (u32 row = 0; row < 3; ++row)
		for (u32 column = 0; column < 4; ++column)
			if (transform(row, column) != (row == column ? 1.0f : 0.0f))
				return false;
	return transform(3, 3) == 1.0f;
}

//! Plain minima and maxima that NaN coordinates never enter.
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
};

//! The world-space box a query tests for local bounds moved by transform: inverted when the bounds are, moved
//! as the leaves of CTriangleBvh move theirs and grown by more than their rounding margin, infinite when the
//! transformation turns an infinite corner into NaN.
core::aabbox3df worldBoxOf(const SBounds& bounds, const core::matrix4& transform, bool movedOnly)
{
	core::aabbox3df box(bounds.Low[0], bounds.Low[1], bounds.Low[2], bounds.High[0], bounds.High[1], bounds.High[2]);
	if (!(bounds.Low[0] <= bounds.High[0] && bounds.Low[1] <= bounds.High[1] && bounds.Low[2] <= bounds.High[2]))
		return box;
	if (movedOnly)
	{
		const core::vector3df offset = transform.getTranslation();
		box.MinEdge += offset;
		box.MaxEdge += offset;
	}
	else
		transform.transformBoxEx(box);
	const f32 corners[6] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z, box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
	f32 magnitude = 1.0f;
	for (f32 c : corners)
	{
		if (std::isnan(c))
			return core::aabbox3df(-HUGE_VALF, -HUGE_VALF, -HUGE_VALF, HUGE_VALF, HUGE_VALF, HUGE_VALF);
		magnitude = std::max(magnitude, std::fabs(c));
	}
	// The box of turned corners rounds otherwise than the turned triangles, hence a margin above the leaves'.
	const core::vector3df margin(magnitude * 2e-5f);
	box.MinEdge -= margin;
	box.MaxEdge += margin;
	return box;
}

//! Bounds of the mesh's vertices in its space; vertices no triangle uses only make them larger, never wrong.
SBounds vertexBounds(const scene::IMesh* mesh)
{
	SBounds bounds;
	for (u32 b = 0; mesh && b < mesh->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		const u32 vertexCount = buffer->getVertexCount();
		// Every vertex type begins with its position; a buffer without a vertex array is asked per vertex.
		const u8* vertices = static_cast<const u8*>(buffer->getVertices());
		const u32 pitch = video::getVertexPitchFromType(buffer->getVertexType());
		for (u32 i = 0; i < vertexCount; ++i)
			bounds.add(vertices ? *reinterpret_cast<const core::vector3df*>(vertices + i * pitch) : buffer->getPosition(i));
	}
	return bounds;
}

//! Bounds of each run of chunkTriangles consecutive triangles of the mesh in its space, from the corners of
//! the triangles CTriangleBvh keeps (all three indices within the vertices).
std::vector<SBounds> chunkBounds(const scene::IMesh* mesh, u32 chunks, u32 chunkTriangles)
{
	std::vector<SBounds> bounds(chunks);
	u32 slot = 0;
	for (u32 b = 0; mesh && b < mesh->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		const u32 indexCount = buffer->getIndexCount();
		const u32 vertexCount = buffer->getVertexCount();
		const u16* indices16 = buffer->getIndexType() == video::EIT_16BIT ? buffer->getIndices() : 0;
		const u32* indices32 = indices16 ? 0 : reinterpret_cast<const u32*>(buffer->getIndices());
		const u8* vertices = static_cast<const u8*>(buffer->getVertices());
		const u32 pitch = video::getVertexPitchFromType(buffer->getVertexType());
		for (u32 i = 0; i + 2 < indexCount && slot / chunkTriangles < chunks; i += 3, ++slot)
		{
			u32 index[3];
			for (u32 k = 0; k < 3; ++k)
				index[k] = indices16 ? indices16[i + k] : indices32[i + k];
			if (index[0] >= vertexCount || index[1] >= vertexCount || index[2] >= vertexCount)
				continue;
			SBounds& chunk = bounds[slot / chunkTriangles];
			for (u32 k = 0; k < 3; ++k)
				chunk.add(vertices ? *reinterpret_cast<const core::vector3df*>(vertices + index[k] * pitch)
								   : buffer->getPosition(index[k]));
		}
	}
	return bounds;
}

} // namespace

CStaticTriangleWorld::~CStaticTriangleWorld()
{
	for (SOwner& owner : Owners)
	{
		for (CTriangleBvh* tree : owner.Chunks)
			if (tree)
				tree->drop();
		if (owner.Mesh)
			owner.Mesh->drop();
	}
}

u32 CStaticTriangleWorld::addMesh(scene::IMesh* mesh, const core::matrix4& transform)
{
	const u32 owner = static_cast<u32>(Owners.size());
	SOwner added;
	added.Mesh = mesh;
	added.Transform = transform;
	added.TriangleCount = 0;
	if (mesh)
		mesh->grab();
	Owners.push_back(added);
	Boxes.push_back(core::aabbox3df());
	measure(owner);
	return owner;
}

std::vector<CStaticTriangleWorld::SBufferStamp> CStaticTriangleWorld::stampsOf(const scene::IMesh* mesh)
{
	std::vector<SBufferStamp> stamps;
	for (u32 b = 0; mesh && b < mesh->getMeshBufferCount(); ++b)
	{
		stamps.push_back(SMeshBufferStamp::of(mesh->getMeshBuffer(b)));
	}
	return stamps;
}

void CStaticTriangleWorld::measure(u32 index)
{
	SOwner& owner = Owners[index];
	for (CTriangleBvh* tree : owner.Chunks)
		if (tree)
			tree->drop();
	owner.Chunks.clear();
	owner.ChunkBoxes.clear();
	owner.Stamps = stampsOf(owner.Mesh);
	owner.TriangleCount = 0;
	for (const SBufferStamp& stamp : owner.Stamps)
		owner.TriangleCount += stamp.IndexCount / 3;
	Boxes[index] = worldBoxOf(vertexBounds(owner.Mesh), owner.Transform, isMovedOnly(owner.Transform));
	GridStale = true;
}

namespace
{

//! Fewer owners are scanned whole, as fast as the grid.
const u32 GRID_MIN_OWNERS = 16;
//! Most cells per axis, and most cells an owner or a query may cover before it is handled without the grid.
const u32 GRID_MAX_CELLS = 32;
const u32 OWNER_MAX_CELLS = 64;
const u32 QUERY_MAX_CELLS = 16;

bool isFiniteBox(const core::aabbox3df& box)
{
	return std::isfinite(box.MinEdge.X) && std::isfinite(box.MinEdge.Y) && std::isfinite(box.MinEdge.Z) &&
		std::isfinite(box.MaxEdge.X) && std::isfinite(box.MaxEdge.Y) && std::isfinite(box.MaxEdge.Z) &&
		box.MinEdge.X <= box.MaxEdge.X && box.MinEdge.Y <= box.MaxEdge.Y && box.MinEdge.Z <= box.MaxEdge.Z;
}

} // namespace

void CStaticTriangleWorld::buildGrid() const
{
	GridStale = false;
	GridStarts.clear();
	GridOwners.clear();
	GridEverywhere.clear();
	GridScale = 0;
	const u32 count = static_cast<u32>(Boxes.size());
	if (count < GRID_MIN_OWNERS)
		return;
	core::aabbox3df world;
	bool any = false;
	for (const core::aabbox3df& box : Boxes)
		if (isFiniteBox(box))
		{
			if (any)
				world.addInternalBox(box);
			else
				world = box;
			any = true;
		}
	const core::vector3df extent = world.getExtent();
	const f32 largest = core::max_(extent.X, extent.Y, extent.Z);
	if (!any || !(largest > 0.0f) || !std::isfinite(largest))
		return;
	// Square cells about as many as the owners over the largest extent: worlds are mostly laid out flat.
	const f32 side = largest / std::ceil(std::sqrt(static_cast<f32>(count)));
	const f32 extents[3] = {extent.X, extent.Y, extent.Z};
	for (u32 a = 0; a < 3; ++a)
		GridCells[a] = std::min(GRID_MAX_CELLS, std::max(1u, static_cast<u32>(std::ceil(extents[a] / side))));
	GridOrigin = world.MinEdge;
	GridScale = 1.0f / side;
	const u32 cells = GridCells[0] * GridCells[1] * GridCells[2];
	// Two passes: count each cell's owners, then place them, owners ascending within a cell.
	std::vector<u32> ranges(6 * count);
	std::vector<bool> everywhere(count, false);
	GridStarts.assign(cells + 1, 0);
	for (u32 owner = 0; owner < count; ++owner)
	{
		const core::aabbox3df& box = Boxes[owner];
		if (!(box.MinEdge.X <= box.MaxEdge.X && box.MinEdge.Y <= box.MaxEdge.Y && box.MinEdge.Z <= box.MaxEdge.Z))
			continue;
		u32* range = &ranges[6 * owner];
		u32 covered = 1;
		const f32 low[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
		const f32 high[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
		const f32 origin[3] = {GridOrigin.X, GridOrigin.Y, GridOrigin.Z};
		for (u32 a = 0; a < 3; ++a)
		{
			range[a] = cellIndex(low[a] - origin[a], a);
			range[3 + a] = cellIndex(high[a] - origin[a], a);
			covered *= range[3 + a] - range[a] + 1;
		}
		if (!isFiniteBox(box) || covered > OWNER_MAX_CELLS)
		{
			everywhere[owner] = true;
			GridEverywhere.push_back(owner);
			continue;
		}
		for (u32 z = range[2]; z <= range[5]; ++z)
			for (u32 y = range[1]; y <= range[4]; ++y)
				for (u32 x = range[0]; x <= range[3]; ++x)
					++GridStarts[(z * GridCells[1] + y) * GridCells[0] + x + 1];
	}
	for (u32 c = 0; c < cells; ++c)
		GridStarts[c + 1] += GridStarts[c];
	GridOwners.resize(GridStarts[cells]);
	std::vector<u32> next(GridStarts.begin(), GridStarts.end() - 1);
	for (u32 owner = 0; owner < count; ++owner)
	{
		const core::aabbox3df& box = Boxes[owner];
		if (everywhere[owner] ||
			!(box.MinEdge.X <= box.MaxEdge.X && box.MinEdge.Y <= box.MaxEdge.Y && box.MinEdge.Z <= box.MaxEdge.Z))
			continue;
		const u32* range = &ranges[6 * owner];
		for (u32 z = range[2]; z <= range[5]; ++z)
			for (u32 y = range[1]; y <= range[4]; ++y)
				for (u32 x = range[0]; x <= range[3]; ++x)
					GridOwners[next[(z * GridCells[1] + y) * GridCells[0] + x]++] = owner;
	}
}

bool CStaticTriangleWorld::gridCandidates(const core::aabbox3df& reach, u32& count) const
{
	if (GridStale)
		buildGrid();
	if (GridScale == 0.0f || !isFiniteBox(reach))
		return false;
	const f32 low[3] = {reach.MinEdge.X - GridOrigin.X, reach.MinEdge.Y - GridOrigin.Y, reach.MinEdge.Z - GridOrigin.Z};
	const f32 high[3] = {reach.MaxEdge.X - GridOrigin.X, reach.MaxEdge.Y - GridOrigin.Y, reach.MaxEdge.Z - GridOrigin.Z};
	u32 range[6];
	u32 covered = 1;
	for (u32 a = 0; a < 3; ++a)
	{
		range[a] = cellIndex(low[a], a);
		range[3 + a] = cellIndex(high[a], a);
		covered *= range[3 + a] - range[a] + 1;
	}
	if (covered > QUERY_MAX_CELLS)
		return false;
	Candidates.clear();
	Candidates.insert(Candidates.end(), GridEverywhere.begin(), GridEverywhere.end());
	for (u32 z = range[2]; z <= range[5]; ++z)
		for (u32 y = range[1]; y <= range[4]; ++y)
			for (u32 x = range[0]; x <= range[3]; ++x)
			{
				const u32 cell = (z * GridCells[1] + y) * GridCells[0] + x;
				Candidates.insert(Candidates.end(), GridOwners.begin() + GridStarts[cell],
					GridOwners.begin() + GridStarts[cell + 1]);
			}
	// One cell's list is ascending already; owners of several cells, or everywhere, are merged.
	if (covered > 1 || !GridEverywhere.empty())
	{
		std::sort(Candidates.begin(), Candidates.end());
		Candidates.erase(std::unique(Candidates.begin(), Candidates.end()), Candidates.end());
	}
	count = static_cast<u32>(Candidates.size());
	return true;
}

bool CStaticTriangleWorld::refreshOwner(u32 index)
{
	SOwner& owner = Owners[index];
	const std::vector<SBufferStamp> stamps = stampsOf(owner.Mesh);
	if (stamps == owner.Stamps)
		return false;
	measure(index);
	return true;
}

const CStaticTriangleWorld::SOwner& CStaticTriangleWorld::chunked(u32 index) const
{
	const SOwner& owner = Owners[index];
	const u32 chunks = chunkCountOf(owner.TriangleCount);
	if (owner.ChunkBoxes.size() == chunks)
		return owner;
	owner.Chunks.assign(chunks, 0);
	if (chunks == 1)
	{
		// One chunk: the vertices' box serves, no pass over the triangles.
		owner.ChunkBoxes.assign(1, Boxes[index]);
		return owner;
	}
	const bool movedOnly = isMovedOnly(owner.Transform);
	const std::vector<SBounds> bounds = chunkBounds(owner.Mesh, chunks, CHUNK_TRIANGLES);
	owner.ChunkBoxes.resize(chunks);
	for (u32 c = 0; c < chunks; ++c)
		owner.ChunkBoxes[c] = worldBoxOf(bounds[c], owner.Transform, movedOnly);
	return owner;
}

const CTriangleBvh& CStaticTriangleWorld::chunk(u32 index, u32 c) const
{
	const SOwner& owner = chunked(index);
	CTriangleBvh*& tree = owner.Chunks[c];
	if (!tree)
	{
		tree = new CTriangleBvh();
		tree->addMesh(owner.Mesh, owner.Transform, c << CHUNK_BITS, CHUNK_TRIANGLES);
		tree->build();
		// The root's box holds exactly what the leaves hold, and is tighter. (The owner's box stays: the grid
		// was made from it.)
		owner.ChunkBoxes[c] = tree->getBounds();
		++RegionBuilds;
	}
	return *tree;
}

void CStaticTriangleWorld::buildAll() const
{
	for (u32 owner = 0; owner < Owners.size(); ++owner)
		for (u32 c = 0; c < getChunkCount(owner); ++c)
			chunk(owner, c);
}

bool CStaticTriangleWorld::isRegionBuilt(u32 owner) const
{
	for (const CTriangleBvh* tree : Owners[owner].Chunks)
		if (tree)
			return true;
	return false;
}

size_t CStaticTriangleWorld::getMemoryUse() const
{
	size_t bytes = Owners.capacity() * sizeof(SOwner) + Boxes.capacity() * sizeof(core::aabbox3df);
	for (const SOwner& owner : Owners)
	{
		bytes += owner.Stamps.capacity() * sizeof(SBufferStamp) +
			owner.ChunkBoxes.capacity() * sizeof(core::aabbox3df) + owner.Chunks.capacity() * sizeof(CTriangleBvh*);
		for (const CTriangleBvh* tree : owner.Chunks)
			if (tree)
				bytes += sizeof(CTriangleBvh) + tree->getMemoryUse();
	}
	return bytes;
}

} // namespace prismora
