/*
 * Tells, slot by slot, whether a mesh buffer's indices all stay below its vertex count, and builds
 * meshes fit for triangle selectors. The drawing side keeps one stamp per slot: isDrawable rescans
 * the indices only when a fresh stamp differs from the kept one, and isUnchanged answers from that
 * stamp alone. The selector side keeps no state; it shares the index scan and copies the buffers
 * that fail its stricter test.
 */
#include "engine/CMeshBufferIndexCheck.h"

using namespace irr;

namespace prismora
{

bool CMeshBufferIndexCheck::isDrawable(u32 slot, const scene::IMeshBuffer* buffer, core::stringc& complaint)
{
	complaint = "";
	if (!buffer)
		return false;
	if (slot >= Count)
	{
		// Unseen slots count as whole, so that a buffer unfit from the start is reported too.
		SStamp unseen = SStamp();
		unseen.Whole = true;
		// Rest holds slots from 1 up, so slot 3 needs three entries; growing it here comes before
		// the reference to the slot is taken, which a later resize could invalidate.
		if (slot > 0)
			Rest.resize(slot, unseen);
		// Also resets First, which keep(0) leaves with its old stamp.
		for (u32 i = Count; i <= slot; ++i)
			at(i) = unseen;
		Count = slot + 1;
	}
	SStamp& known = at(slot);
	SStamp now = stampOf(buffer, known);
	// Compared as the base type, since Whole in the new stamp is not yet worked out.
	if (known.Buffer && static_cast<const SMeshBufferStamp&>(known) == now)
		return known.Whole;
	u32 position = 0;
	u32 index = 0;
	now.Whole = isWhole(buffer, position, index);
	// A buffer that is edited but still unfit stays silent; a different unfit buffer in the same
	// slot is reported.
	if (!now.Whole && (known.Whole || known.Buffer != buffer))
		complaint = core::stringc("Mesh buffer ") + core::stringc(slot) + " is not drawn until it is whole: index "
			+ core::stringc(index) + " at position " + core::stringc(position) + " is past its "
			+ core::stringc(buffer->getVertexCount()) + " vertices";
	known = now;
	return known.Whole;
}

bool CMeshBufferIndexCheck::isUnchanged(u32 slot, const scene::IMeshBuffer* buffer, bool& whole) const
{
	// On a false return, whole is left untouched.
	if (!buffer || slot >= Count)
		return false;
	const SStamp& known = at(slot);
	if (!known.Buffer || !known.matches(buffer))
		return false;
	whole = known.Whole;
	return true;
}

void CMeshBufferIndexCheck::keep(u32 count)
{
	if (Count > count)
	{
		Count = count;
		Rest.resize(count > 0 ? count - 1 : 0);
	}
}

bool CMeshBufferIndexCheck::isWhole(const scene::IMeshBuffer* buffer, u32& position, u32& index)
{
	const u32 vertexCount = buffer->getVertexCount();
	const u32 indexCount = buffer->getIndexCount();
	if (indexCount == 0)
		return true;
	if (buffer->getIndexType() == video::EIT_32BIT)
	{
		// getIndices is typed for 16-bit indices, so 32-bit ones need the cast.
		const u32* indices = reinterpret_cast<const u32*>(buffer->getIndices());
		for (position = 0; position < indexCount; ++position)
			if ((index = indices[position]) >= vertexCount)
				return false;
		return true;
	}
	const u16* indices = buffer->getIndices();
	for (position = 0; position < indexCount; ++position)
		if ((index = indices[position]) >= vertexCount)
			return false;
	return true;
}

scene::IMesh* CMeshBufferIndexCheck::grabSelectableMesh(scene::IMesh* mesh)
{
	if (!mesh)
		return 0;
	bool all = true;
	for (u32 i = 0; i < mesh->getMeshBufferCount() && all; ++i)
		all = isSelectable(mesh->getMeshBuffer(i));
	if (all)
	{
		// Grabbed so that the caller drops the result the same way whether it is this mesh or a
		// new one.
		mesh->grab();
		return mesh;
	}
	scene::SMesh* fit = new scene::SMesh();
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		if (!buffer)
			continue;
		if (isSelectable(buffer))
		{
			// Shared with the source mesh, not copied.
			fit->addMeshBuffer(buffer);
			continue;
		}
		scene::SMeshBuffer* copy = createWholeTriangles(buffer);
		fit->addMeshBuffer(copy);
		copy->drop();
	}
	fit->setBoundingBox(mesh->getBoundingBox());
	return fit;
}

bool CMeshBufferIndexCheck::isSelectable(const scene::IMeshBuffer* buffer)
{
	u32 position = 0;
	u32 index = 0;
	// 32-bit buffers fail too, even when whole, and so get a 16-bit copy.
	return !buffer || (buffer->getIndexType() == video::EIT_16BIT && buffer->getIndexCount() % 3 == 0 &&
		isWhole(buffer, position, index));
}

scene::SMeshBuffer* CMeshBufferIndexCheck::createWholeTriangles(const scene::IMeshBuffer* buffer)
{
	scene::SMeshBuffer* copy = new scene::SMeshBuffer();
	const u32 vertexCount = buffer->getVertexCount();
	// 16-bit indices name at most 65536 vertices; the rest can be in no triangle of the copy.
	const u32 kept = core::min_(vertexCount, 65536u);
	copy->Vertices.reallocate(kept);
	for (u32 i = 0; i < kept; ++i)
		copy->Vertices.push_back(video::S3DVertex(buffer->getPosition(i), core::vector3df(0, 1, 0),
			video::SColor(0xFFFFFFFF), core::vector2df(0, 0)));
	const bool wide = buffer->getIndexType() == video::EIT_32BIT;
	const u16* indices16 = wide ? 0 : buffer->getIndices();
	const u32* indices32 = wide ? reinterpret_cast<const u32*>(buffer->getIndices()) : 0;
	// Leftover indices are dropped: with 8, the loop takes those at 0 and 3 and stops at 6.
	for (u32 i = 0; i + 2 < buffer->getIndexCount(); i += 3)
	{
		u32 corner[3];
		for (u32 k = 0; k < 3; ++k)
			corner[k] = wide ? indices32[i + k] : indices16[i + k];
		// Since kept is at most 65536, passing this test also makes the cast to 16 bits lossless.
		if (corner[0] < kept && corner[1] < kept && corner[2] < kept)
			for (u32 k = 0; k < 3; ++k)
				copy->Indices.push_back(static_cast<u16>(corner[k]));
	}
	copy->setBoundingBox(buffer->getBoundingBox());
	return copy;
}

CMeshBufferIndexCheck::SStamp CMeshBufferIndexCheck::stampOf(const scene::IMeshBuffer* buffer, const SStamp& earlier)
{
	SStamp stamp;
	static_cast<SMeshBufferStamp&>(stamp) = SMeshBufferStamp::of(buffer, &earlier);
	stamp.Whole = true;
	return stamp;
}

} // namespace prismora
