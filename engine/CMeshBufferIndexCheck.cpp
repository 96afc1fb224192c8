#include "engine/CMeshBufferIndexCheck.h"

using namespace irr;

namespace prismora
{

bool CMeshBufferIndexCheck::isDrawable(u32 slot, const scene::IMeshBuffer* buffer, core::stringc& complaint)
{
	complaint = "";
	if (!buffer)
		return false;
	if (slot >= Stamps.size())
	{
		// Unseen slots count as whole, so that a buffer unfit from the start is reported too.
		SStamp unseen = SStamp();
		unseen.Whole = true;
		Stamps.resize(slot + 1, unseen);
	}
	SStamp& known = Stamps[slot];
	SStamp now = stampOf(buffer);
	if (known.Buffer && sameBuffer(known, now))
		return known.Whole;
	u32 position = 0;
	u32 index = 0;
	now.Whole = isWhole(buffer, position, index);
	if (!now.Whole && (known.Whole || known.Buffer != buffer))
		complaint = core::stringc("Mesh buffer ") + core::stringc(slot) + " is not drawn until it is whole: index "
			+ core::stringc(index) + " at position " + core::stringc(position) + " is past its "
			+ core::stringc(buffer->getVertexCount()) + " vertices";
	known = now;
	return known.Whole;
}

void CMeshBufferIndexCheck::keep(u32 count)
{
	if (Stamps.size() > count)
		Stamps.resize(count);
}

bool CMeshBufferIndexCheck::isWhole(const scene::IMeshBuffer* buffer, u32& position, u32& index)
{
	const u32 vertexCount = buffer->getVertexCount();
	const u32 indexCount = buffer->getIndexCount();
	if (indexCount == 0)
		return true;
	if (buffer->getIndexType() == video::EIT_32BIT)
	{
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

CMeshBufferIndexCheck::SStamp CMeshBufferIndexCheck::stampOf(const scene::IMeshBuffer* buffer)
{
	SStamp stamp;
	stamp.Buffer = buffer;
	stamp.Vertices = buffer->getVertices();
	stamp.Indices = buffer->getIndices();
	stamp.VertexCount = buffer->getVertexCount();
	stamp.IndexCount = buffer->getIndexCount();
	stamp.VertexChange = buffer->getChangedID_Vertex();
	stamp.IndexChange = buffer->getChangedID_Index();
	stamp.Whole = true;
	return stamp;
}

bool CMeshBufferIndexCheck::sameBuffer(const SStamp& a, const SStamp& b)
{
	return a.Buffer == b.Buffer && a.Vertices == b.Vertices && a.Indices == b.Indices &&
		a.VertexCount == b.VertexCount && a.IndexCount == b.IndexCount && a.VertexChange == b.VertexChange &&
		a.IndexChange == b.IndexChange;
}

} // namespace prismora
