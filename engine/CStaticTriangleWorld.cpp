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

//! Bounds of the mesh's vertices in its space; NaN coordinates never enter, so they stay inverted when there
//! is no usable one. Vertices no triangle uses only make them larger, never wrong.
void vertexBounds(const scene::IMesh* mesh, f32 low[3], f32 high[3])
{
	for (u32 a = 0; a < 3; ++a)
	{
		low[a] = HUGE_VALF;
		high[a] = -HUGE_VALF;
	}
	for (u32 b = 0; mesh && b < mesh->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		const u32 vertexCount = buffer->getVertexCount();
		// Every vertex type begins with its position; a buffer without a vertex array is asked per vertex.
		const u8* vertices = static_cast<const u8*>(buffer->getVertices());
		const u32 pitch = video::getVertexPitchFromType(buffer->getVertexType());
		for (u32 i = 0; i < vertexCount; ++i)
		{
			const core::vector3df p = vertices ? *reinterpret_cast<const core::vector3df*>(vertices + i * pitch)
											   : buffer->getPosition(i);
			const f32 v[3] = {p.X, p.Y, p.Z};
			for (u32 a = 0; a < 3; ++a)
			{
				if (v[a] < low[a])
					low[a] = v[a];
				if (v[a] > high[a])
					high[a] = v[a];
			}
		}
	}
}

} // namespace

bool CStaticTriangleWorld::SBufferStamp::operator==(const SBufferStamp& other) const
{
	return Buffer == other.Buffer && Vertices == other.Vertices && Indices == other.Indices &&
		VertexCount == other.VertexCount && IndexCount == other.IndexCount && VertexChange == other.VertexChange &&
		IndexChange == other.IndexChange;
}

CStaticTriangleWorld::~CStaticTriangleWorld()
{
	for (SOwner& owner : Owners)
	{
		if (owner.Region)
			owner.Region->drop();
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
	added.Region = 0;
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
		const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		SBufferStamp stamp;
		stamp.Buffer = buffer;
		stamp.Vertices = buffer->getVertices();
		stamp.Indices = buffer->getIndices();
		stamp.VertexCount = buffer->getVertexCount();
		stamp.IndexCount = buffer->getIndexCount();
		stamp.VertexChange = buffer->getChangedID_Vertex();
		stamp.IndexChange = buffer->getChangedID_Index();
		stamps.push_back(stamp);
	}
	return stamps;
}

void CStaticTriangleWorld::measure(u32 index)
{
	SOwner& owner = Owners[index];
	owner.Stamps = stampsOf(owner.Mesh);
	owner.TriangleCount = 0;
	for (const SBufferStamp& stamp : owner.Stamps)
		owner.TriangleCount += stamp.IndexCount / 3;
	f32 low[3];
	f32 high[3];
	vertexBounds(owner.Mesh, low, high);
	core::aabbox3df& box = Boxes[index];
	box = core::aabbox3df(low[0], low[1], low[2], high[0], high[1], high[2]);
	if (!(low[0] <= high[0] && low[1] <= high[1] && low[2] <= high[2]))
		return;
	if (isMovedOnly(owner.Transform))
	{
		// Moved as the leaves move their bounds, so the rounding is theirs.
		const core::vector3df offset = owner.Transform.getTranslation();
		box.MinEdge += offset;
		box.MaxEdge += offset;
	}
	else
		owner.Transform.transformBoxEx(box);
	const f32 corners[6] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z, box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
	f32 magnitude = 1.0f;
	bool usable = true;
	for (f32 c : corners)
	{
		usable = usable && !std::isnan(c);
		magnitude = std::max(magnitude, std::fabs(c));
	}
	if (!usable)
	{
		// An infinite corner turned by the transformation gives NaN: such an owner is always asked.
		box = core::aabbox3df(-HUGE_VALF, -HUGE_VALF, -HUGE_VALF, HUGE_VALF, HUGE_VALF, HUGE_VALF);
		return;
	}
	// The same margin the hierarchy's leaves get, and more: the box of turned corners rounds otherwise than
	// the turned triangles.
	const core::vector3df margin(magnitude * 1e-5f);
	box.MinEdge -= margin;
	box.MaxEdge += margin;
}

bool CStaticTriangleWorld::refreshOwner(u32 index)
{
	SOwner& owner = Owners[index];
	const std::vector<SBufferStamp> stamps = stampsOf(owner.Mesh);
	if (stamps == owner.Stamps)
		return false;
	if (owner.Region)
	{
		owner.Region->drop();
		owner.Region = 0;
	}
	measure(index);
	return true;
}

const CTriangleBvh& CStaticTriangleWorld::region(u32 index) const
{
	const SOwner& owner = Owners[index];
	if (!owner.Region)
	{
		owner.Region = new CTriangleBvh();
		owner.Region->addMesh(owner.Mesh, owner.Transform);
		owner.Region->build();
		// The root's box is tighter than the vertices' and holds exactly what the leaves hold.
		Boxes[index] = owner.Region->getBounds();
		++RegionBuilds;
	}
	return *owner.Region;
}

void CStaticTriangleWorld::buildAll() const
{
	for (u32 owner = 0; owner < Owners.size(); ++owner)
		region(owner);
}

size_t CStaticTriangleWorld::getMemoryUse() const
{
	size_t bytes = Owners.capacity() * sizeof(SOwner) + Boxes.capacity() * sizeof(core::aabbox3df);
	for (const SOwner& owner : Owners)
	{
		bytes += owner.Stamps.capacity() * sizeof(SBufferStamp);
		if (owner.Region)
			bytes += sizeof(CTriangleBvh) + owner.Region->getMemoryUse();
	}
	return bytes;
}

} // namespace prismora
