#ifndef PRISMORA_S_MESH_BUFFER_STAMP_H
#define PRISMORA_S_MESH_BUFFER_STAMP_H

#include <irrlicht.h>

#include <typeinfo>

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
	//! The buffer's dynamic type, and which of Irrlicht's own buffer types it is (0: another). Not compared:
	//! they only tell the next stamp of the same slot how to read the fields.
	const std::type_info* Type = 0;
	irr::u32 Kind = 0;

	//! The stamp of a buffer as it is now. hint: an earlier stamp of the same slot, which spares finding out
	//! the buffer's type again when it is still the same.
	static SMeshBufferStamp of(const irr::scene::IMeshBuffer* buffer, const SMeshBufferStamp* hint = 0)
	{
		// Every drawn node takes a stamp of each buffer every frame: Irrlicht's own buffer types are read
		// directly (their accessors return exactly these fields), the rest through the interface. Their type
		// is found once a slot (comparing type names across libraries costs a string comparison).
		SMeshBufferStamp stamp;
		if (!buffer)
			return stamp;
		stamp.Type = &typeid(*buffer);
		if (hint && hint->Type == stamp.Type)
			stamp.Kind = hint->Kind;
		else if (*stamp.Type == typeid(irr::scene::CMeshBuffer<irr::video::S3DVertex>))
			stamp.Kind = 1;
		else if (*stamp.Type == typeid(irr::scene::CMeshBuffer<irr::video::S3DVertex2TCoords>))
			stamp.Kind = 2;
		else if (*stamp.Type == typeid(irr::scene::CMeshBuffer<irr::video::S3DVertexTangents>))
			stamp.Kind = 3;
		switch (stamp.Kind)
		{
		case 1:
			stamp.read(static_cast<const irr::scene::CMeshBuffer<irr::video::S3DVertex>*>(buffer));
			break;
		case 2:
			stamp.read(static_cast<const irr::scene::CMeshBuffer<irr::video::S3DVertex2TCoords>*>(buffer));
			break;
		case 3:
			stamp.read(static_cast<const irr::scene::CMeshBuffer<irr::video::S3DVertexTangents>*>(buffer));
			break;
		default:
			stamp.Vertices = buffer->getVertices();
			stamp.Indices = buffer->getIndices();
			stamp.VertexCount = buffer->getVertexCount();
			stamp.IndexCount = buffer->getIndexCount();
			stamp.VertexChange = buffer->getChangedID_Vertex();
			stamp.IndexChange = buffer->getChangedID_Index();
		}
		stamp.Buffer = buffer;
		return stamp;
	}

	//! Whether of(buffer) would equal this stamp; reads the fields in place when the type is known.
	bool matches(const irr::scene::IMeshBuffer* buffer) const
	{
		if (!buffer || buffer != Buffer)
			return false;
		if (Type == &typeid(*buffer))
			switch (Kind)
			{
			case 1:
				return same(static_cast<const irr::scene::CMeshBuffer<irr::video::S3DVertex>*>(buffer));
			case 2:
				return same(static_cast<const irr::scene::CMeshBuffer<irr::video::S3DVertex2TCoords>*>(buffer));
			case 3:
				return same(static_cast<const irr::scene::CMeshBuffer<irr::video::S3DVertexTangents>*>(buffer));
			default:
				break;
			}
		return *this == of(buffer, this);
	}

	bool operator==(const SMeshBufferStamp& other) const
	{
		return Buffer == other.Buffer && Vertices == other.Vertices && Indices == other.Indices
			&& VertexCount == other.VertexCount && IndexCount == other.IndexCount
			&& VertexChange == other.VertexChange && IndexChange == other.IndexChange;
	}

private:
	template <typename T> bool same(const irr::scene::CMeshBuffer<T>* known) const
	{
		return Vertices == known->Vertices.const_pointer() && Indices == known->Indices.const_pointer()
			&& VertexCount == known->Vertices.size() && IndexCount == known->Indices.size()
			&& VertexChange == known->ChangedID_Vertex && IndexChange == known->ChangedID_Index;
	}
	template <typename T> void read(const irr::scene::CMeshBuffer<T>* known)
	{
		Vertices = known->Vertices.const_pointer();
		Indices = known->Indices.const_pointer();
		VertexCount = known->Vertices.size();
		IndexCount = known->Indices.size();
		VertexChange = known->ChangedID_Vertex;
		IndexChange = known->ChangedID_Index;
	}
};

} // namespace prismora

#endif
