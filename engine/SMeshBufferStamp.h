#ifndef PRISMORA_S_MESH_BUFFER_STAMP_H
#define PRISMORA_S_MESH_BUFFER_STAMP_H

#include <irrlicht.h>

namespace prismora
{

//! What tells that a mesh buffer changed: its arrays, their sizes and its changed ids.
/** Scripts change buffers in place, so a buffer's address alone says nothing; equal stamps mean nothing a
reader of the buffer could see has changed. */
struct SMeshBufferStamp
{
	const irr::scene::IMeshBuffer* Buffer = 0;
	const void* Vertices = 0;
	const void* Indices = 0;
	irr::u32 VertexCount = 0;
	irr::u32 IndexCount = 0;
	irr::u32 VertexChange = 0;
	irr::u32 IndexChange = 0;

	//! The stamp of a buffer as it is now.
	static SMeshBufferStamp of(const irr::scene::IMeshBuffer* buffer)
	{
		SMeshBufferStamp stamp;
		stamp.Buffer = buffer;
		stamp.Vertices = buffer->getVertices();
		stamp.Indices = buffer->getIndices();
		stamp.VertexCount = buffer->getVertexCount();
		stamp.IndexCount = buffer->getIndexCount();
		stamp.VertexChange = buffer->getChangedID_Vertex();
		stamp.IndexChange = buffer->getChangedID_Index();
		return stamp;
	}

	bool operator==(const SMeshBufferStamp& other) const
	{
		return Buffer == other.Buffer && Vertices == other.Vertices && Indices == other.Indices
			&& VertexCount == other.VertexCount && IndexCount == other.IndexCount
			&& VertexChange == other.VertexChange && IndexChange == other.IndexChange;
	}
};

} // namespace prismora

#endif
