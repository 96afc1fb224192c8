// The static copy of an imported mesh, in the buffer classes and 16-bit indices the document stores.
#include "authoring/CModelImporter.h"

#include <vector>

using namespace irr;

namespace prismora
{

namespace
{

// 16-bit indices reach this many vertices.
const u32 MAX_BUFFER_VERTICES = 65536;

// Irrlicht hands out indices as a u16 pointer whatever their width, so 32-bit ones have to be read
// through a cast.
u32 getIndex(const scene::IMeshBuffer* buffer, u32 i)
{
	if (buffer->getIndexType() == video::EIT_16BIT)
		return buffer->getIndices()[i];
	return reinterpret_cast<const u32*>(buffer->getIndices())[i];
}

template <class TBuffer>
TBuffer* startBuffer(const scene::IMeshBuffer* source)
{
	TBuffer* buffer = new TBuffer();
	buffer->Material = source->getMaterial();
	return buffer;
}

template <class TBuffer>
void finishBuffer(scene::SMesh* mesh, TBuffer* buffer)
{
	// 0 comes from the first triangle and from a source without usable triangles. The mesh grabs
	// what it is given, so the drop frees a buffer only if it was left out as empty.
	if (!buffer)
		return;
	buffer->recalculateBoundingBox();
	if (buffer->Vertices.size() && buffer->Indices.size())
		mesh->addMeshBuffer(buffer);
	buffer->drop();
}

//! Copies one buffer; one that 16-bit indices cannot reach whole is cut into buffers of whole triangles.
template <class TBuffer, class TVertex>
void appendBuffer(scene::SMesh* mesh, const scene::IMeshBuffer* source)
{
	const TVertex* vertices = static_cast<const TVertex*>(source->getVertices());
	const u32 vertexCount = source->getVertexCount();
	const u32 indexCount = source->getIndexCount();
	if (source->getIndexType() == video::EIT_16BIT && vertexCount <= MAX_BUFFER_VERTICES)
	{
		TBuffer* buffer = startBuffer<TBuffer>(source);
		buffer->Vertices.reallocate(vertexCount);
		for (u32 v = 0; v < vertexCount; ++v)
			buffer->Vertices.push_back(vertices[v]);
		buffer->Indices.reallocate(indexCount);
		for (u32 i = 0; i < indexCount; ++i)
			buffer->Indices.push_back(source->getIndices()[i]);
		// Loaders' boxes are not always their vertices' (frame the model by what it holds).
		buffer->recalculateBoundingBox();
		if (vertexCount && indexCount)
			mesh->addMeshBuffer(buffer);
		buffer->drop();
		return;
	}
	// remap gives, for a source vertex, its index in the current buffer, or -1; used lists the
	// vertices set there, so starting a new buffer resets just those and not the whole table.
	std::vector<s32> remap(vertexCount, -1);
	std::vector<u32> used;
	TBuffer* buffer = 0;
	for (u32 t = 0; t + 2 < indexCount; t += 3)
	{
		const u32 corners[3] = { getIndex(source, t), getIndex(source, t + 1), getIndex(source, t + 2) };
		// A triangle with an index past the vertices is left out, as reading the vertex would run
		// out of the array.
		if (corners[0] >= vertexCount || corners[1] >= vertexCount || corners[2] >= vertexCount)
			continue;
		// Room is kept for three new vertices, even if the triangle shares some: at 65533 it still
		// fits (65536, highest index 65535), at 65534 a new buffer starts. Vertices used on both
		// sides of a cut are stored twice.
		if (!buffer || buffer->Vertices.size() + 3 > MAX_BUFFER_VERTICES)
		{
			finishBuffer(mesh, buffer);
			buffer = startBuffer<TBuffer>(source);
			for (const u32 v : used)
				remap[v] = -1;
			used.clear();
		}
		for (const u32 corner : corners)
		{
			if (remap[corner] < 0)
			{
				remap[corner] = static_cast<s32>(buffer->Vertices.size());
				buffer->Vertices.push_back(vertices[corner]);
				used.push_back(corner);
			}
			buffer->Indices.push_back(static_cast<u16>(remap[corner]));
		}
	}
	finishBuffer(mesh, buffer);
}

} // namespace

scene::SMesh* CModelImporter::createStaticCopy(const scene::IMesh* mesh)
{
	// A null mesh gives an empty mesh, not 0, so the caller has something to drop in either case.
	scene::SMesh* copy = new scene::SMesh();
	if (!mesh)
		return copy;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		const scene::IMeshBuffer* source = mesh->getMeshBuffer(b);
		if (!source)
			continue;
		switch (source->getVertexType())
		{
		case video::EVT_2TCOORDS:
			appendBuffer<scene::SMeshBufferLightMap, video::S3DVertex2TCoords>(copy, source);
			break;
		case video::EVT_TANGENTS:
			appendBuffer<scene::SMeshBufferTangents, video::S3DVertexTangents>(copy, source);
			break;
		default:
			appendBuffer<scene::SMeshBuffer, video::S3DVertex>(copy, source);
			break;
		}
	}
	copy->recalculateBoundingBox();
	return copy;
}

} // namespace prismora
