// Mesh and material records of the reader.
#include "document/CVexelDeserializer.h"

#include "document/CVexelSkinnedMesh.h"
#include "document/VexelTags.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace irr;

namespace prismora
{

namespace
{

// Vertex and index arrays are copied straight from the file into Irrlicht's structures.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "vertex and index arrays are read without byte swapping");
static_assert(sizeof(video::S3DVertex) == 36, "S3DVertex must match the stored layout");
static_assert(sizeof(video::S3DVertex2TCoords) == 44, "S3DVertex2TCoords must match the stored layout");
static_assert(sizeof(video::S3DVertexTangents) == 60, "S3DVertexTangents must match the stored layout");

//! The file always stores four texture layers.
const u32 VEXEL_MATERIAL_LAYERS = 4;
static_assert(video::MATERIAL_MAX_TEXTURES >= VEXEL_MATERIAL_LAYERS, "a material holds the four stored layers");

//! Reads as many whole elements as the chunk being handled still holds, in one copy.
template <class T>
void readArray(CVexelDeserializer* reader, core::array<T>& out)
{
	// A trailing part of an element is left unread. A body of 100 bytes holds two 36-byte
	// vertices, and the remaining 28 bytes are passed over by the chunk loop.
	const s64 fit = reader->getBytesLeft() / static_cast<s64>(sizeof(T));
	// Keeps the byte count passed to readBytes() below within 32 bits.
	const s64 most = std::numeric_limits<u32>::max() / sizeof(T);
	const u32 count = static_cast<u32>(std::min(fit, most));
	out.clear();
	if (count == 0)
		return;
	out.reallocate(count);
	out.set_used(count);
	reader->readBytes(out.pointer(), count * static_cast<u32>(sizeof(T)));
}

//! A count from the file, cut to the elements of elementSize bytes the chunk can still hold.
u32 readCount(CVexelDeserializer* reader, u32 elementSize)
{
	// The count is checked against the bytes left before callers reserve memory by it: a count of
	// 1000 for 16-byte keys with 80 bytes left becomes 5. Zero and negative counts give 0.
	const s32 count = reader->readInt();
	if (count <= 0)
		return 0;
	const s64 fit = reader->getBytesLeft() / elementSize;
	return static_cast<u32>(std::min<s64>(count, fit));
}

//! Keeps the whole triangles whose three corners name one of vertexCount vertices.
void keepValidTriangles(core::array<u16>& indices, u32 vertexCount)
{
	// Leftover indices that form no full triangle are cut off, so 7 indices are treated as 6.
	const u32 whole = indices.size() - indices.size() % 3;
	u32 kept = 0;
	for (u32 i = 0; i < whole; i += 3)
	{
		if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount)
			continue;
		// Compacts in place. This works because kept never exceeds i, so no triangle is
		// overwritten before it has been looked at. With 4 vertices, the triangle 0, 1, 4 is
		// dropped, as 3 is the highest valid index.
		indices[kept] = indices[i];
		indices[kept + 1] = indices[i + 1];
		indices[kept + 2] = indices[i + 2];
		kept += 3;
	}
	indices.set_used(kept);
}

video::E_MATERIAL_TYPE toMaterialType(s32 value, video::IVideoDriver* driver)
{
	// Built-in types are always safe to hand a driver; others only when it has a renderer for them.
	const s64 renderers = driver ? driver->getMaterialRendererCount() : 0;
	// Without a driver the renderer count is 0, so only the built-in range passes. Negative and
	// unknown values fall through to the solid type.
	if (value >= 0 && (value <= video::EMT_ONETEXTURE_BLEND || value < renderers))
		return static_cast<video::E_MATERIAL_TYPE>(value);
	return video::EMT_SOLID;
}

u8 toTextureClamp(s16 value)
{
	// The stored value is signed and may be anything; what lies outside the enum's range becomes
	// plain repeat.
	if (value >= video::ETC_REPEAT && value <= video::ETC_MIRROR_CLAMP_TO_BORDER)
		return static_cast<u8>(value);
	return video::ETC_REPEAT;
}

u8 getMaxAnisotropy(video::IVideoDriver* driver)
{
	// The clamp makes the level fit the 8-bit field of the texture layer and keeps it at 1 or
	// more. Without a driver it is 1.
	const s32 level = driver ? driver->getDriverAttributes().getAttributeAsInt("MaxAnisotropy") : 1;
	return static_cast<u8>(core::clamp(level, 1, 255));
}

//! Rank of a vertex chunk: a buffer record keeps the best-ranked one, standard vertices first.
s32 getVertexRank(u16 tag)
{
	// A lower rank is better: tags 17, 18 and 19 give 0, 1 and 2.
	return tag - VEXEL_TAG_VERTICES_STANDARD;
}

//! What one chunk 15 holds, gathered before it becomes a buffer of either kind of mesh.
struct SBufferRecord
{
	core::aabbox3df Box;
	video::SMaterial Material;
	core::array<u16> Indices;
	// Set by the first index chunk even if that chunk is empty, which is what tells the static
	// rule from the skinned one in readBufferRecord().
	bool IndicesRead = false;
	//! True once any index or vertex chunk arrived (a skinned mesh then makes a buffer).
	bool HasGeometry = false;
	//! Tag of the vertex chunk kept, 0 for none.
	u16 VertexTag = 0;
	// At most one of these three arrays is filled, the one that VertexTag names.
	core::array<video::S3DVertex> Standard;
	core::array<video::S3DVertex2TCoords> TwoTCoords;
	core::array<video::S3DVertexTangents> Tangents;
};

//! Reads a chunk 15 body. Static buffers take only the first index chunk; skinned buffers take the
//! first that brings indices. Of several vertex chunks the first in the order 17, 18, 19 is kept.
void readBufferRecord(CVexelDeserializer* reader, SBufferRecord& record, bool firstIndexChunkOnly)
{
	// The box is stored ahead of the sub-chunks and must be read before the loop starts. Reading
	// it does not change the chunk end that the loop picks up from the reader, as only a chunk
	// header does.
	record.Box = reader->readBox();
	CVexelChunkLoop loop(reader);
	while (loop.next())
	{
		const u16 tag = loop.getTag();
		if (tag == VEXEL_TAG_MATERIAL)
			reader->readMaterial(record.Material);
		else if (tag == VEXEL_TAG_INDICES)
		{
			record.HasGeometry = true;
			// If an empty index chunk is followed by a filled one, a static buffer ends up without
			// indices, while a skinned buffer takes the second.
			if (firstIndexChunkOnly ? !record.IndicesRead : record.Indices.empty())
				readArray(reader, record.Indices);
			record.IndicesRead = true;
		}
		else if (tag >= VEXEL_TAG_VERTICES_STANDARD && tag <= VEXEL_TAG_VERTICES_TANGENTS)
		{
			record.HasGeometry = true;
			// With 18 kept, a later 17 replaces it because 1 <= 0 is false; with 17 kept, a later
			// 18 is ignored. An equal tag is ignored too, so the first one stays. The unread body
			// is skipped by the next loop step.
			if (record.VertexTag != 0 && getVertexRank(record.VertexTag) <= getVertexRank(tag))
				continue;
			record.Standard.clear();
			record.TwoTCoords.clear();
			record.Tangents.clear();
			record.VertexTag = tag;
			if (tag == VEXEL_TAG_VERTICES_STANDARD)
				readArray(reader, record.Standard);
			else if (tag == VEXEL_TAG_VERTICES_2TCOORDS)
				readArray(reader, record.TwoTCoords);
			else
				readArray(reader, record.Tangents);
		}
	}
}

template <class TVertex>
scene::IMeshBuffer* createStaticBuffer(core::array<TVertex>& vertices, SBufferRecord& record)
{
	scene::CMeshBuffer<TVertex>* buffer = new scene::CMeshBuffer<TVertex>();
	// Swapping hands the arrays over without copying them and leaves the record's own empty, so a
	// record can serve only one buffer. The vertices go first because the triangle check needs the
	// buffer's final vertex count.
	buffer->Vertices.swap(vertices);
	keepValidTriangles(record.Indices, buffer->Vertices.size());
	buffer->Indices.swap(record.Indices);
	buffer->Material = record.Material;
	// The stored box is taken as it is and not recomputed from the vertices.
	buffer->BoundingBox = record.Box;
	return buffer;
}

void readSkinnedBuffer(CVexelDeserializer* reader, scene::ISkinnedMesh* mesh)
{
	SBufferRecord record;
	readBufferRecord(reader, record, false);
	// A record without any index or vertex chunk adds no buffer and so takes up no buffer number.
	// Joints refer to buffers by number, so this rule decides what their references mean.
	if (!record.HasGeometry)
		return;
	scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
	switch (record.VertexTag)
	{
	case VEXEL_TAG_VERTICES_STANDARD:
		buffer->Vertices_Standard.swap(record.Standard);
		buffer->VertexType = video::EVT_STANDARD;
		break;
	case VEXEL_TAG_VERTICES_2TCOORDS:
		buffer->Vertices_2TCoords.swap(record.TwoTCoords);
		buffer->VertexType = video::EVT_2TCOORDS;
		break;
	case VEXEL_TAG_VERTICES_TANGENTS:
		buffer->Vertices_Tangents.swap(record.Tangents);
		buffer->VertexType = video::EVT_TANGENTS;
		break;
	default:
		break;
	}
	// Must follow the switch, since getVertexCount() counts the array that VertexType selects. If
	// no vertex chunk was kept, the count is 0 and all triangles go.
	keepValidTriangles(record.Indices, buffer->getVertexCount());
	buffer->Indices.swap(record.Indices);
	buffer->Material = record.Material;
	buffer->setBoundingBox(record.Box);
}

bool isFiniteFrame(f32 frame)
{
	// Rejects infinities as well as values that are not numbers.
	return std::isfinite(frame);
}

void readJoint(CVexelDeserializer* reader, scene::ISkinnedMesh* mesh)
{
	typedef scene::ISkinnedMesh::SJoint SJoint;
	core::stringc name;
	reader->readString(name);
	const core::matrix4 localMatrix = reader->readMatrix();
	const core::matrix4 globalInverse = reader->readMatrix();
	const s32 parentIndex = reader->readInt();
	const core::array<SJoint*>& joints = mesh->getAllJoints();
	// A parent must have been read before its children. While the joint with index 2 is read, only
	// 0 and 1 are valid; its own index, a later one or a negative one makes it a root joint. This
	// also rules out cycles.
	SJoint* parent = parentIndex >= 0 && static_cast<u32>(parentIndex) < joints.size() ? joints[parentIndex] : 0;
	SJoint* joint = mesh->addJoint(parent);
	joint->Name = name;
	joint->LocalMatrix = localMatrix;
	joint->GlobalInversedMatrix = globalInverse;

	// These buffer numbers are stored unchecked, because the buffers may follow the joints in the
	// file; dropDanglingReferences() checks them once everything is read.
	u32 count = readCount(reader, 4);
	joint->AttachedMeshes.reallocate(joint->AttachedMeshes.size() + count);
	for (u32 i = 0; i < count; ++i)
		joint->AttachedMeshes.push_back(reader->readUInt());

	// Keys at a frame that is not a number would poison the mesh's frame count.
	count = readCount(reader, 16);
	joint->PositionKeys.reallocate(joint->PositionKeys.size() + count);
	for (u32 i = 0; i < count; ++i)
	{
		const f32 frame = reader->readFloat();
		const core::vector3df position = reader->readVector3();
		// Tested only after the whole key has been read, so that a skipped key does not shift the
		// ones behind it.
		if (!isFiniteFrame(frame))
			continue;
		scene::ISkinnedMesh::SPositionKey* key = mesh->addPositionKey(joint);
		key->frame = frame;
		key->position = position;
	}
	count = readCount(reader, 16);
	joint->ScaleKeys.reallocate(joint->ScaleKeys.size() + count);
	for (u32 i = 0; i < count; ++i)
	{
		const f32 frame = reader->readFloat();
		const core::vector3df scale = reader->readVector3();
		if (!isFiniteFrame(frame))
			continue;
		scene::ISkinnedMesh::SScaleKey* key = mesh->addScaleKey(joint);
		key->frame = frame;
		key->scale = scale;
	}
	// A rotation key takes 20 bytes: the frame and four quaternion parts.
	count = readCount(reader, 20);
	joint->RotationKeys.reallocate(joint->RotationKeys.size() + count);
	for (u32 i = 0; i < count; ++i)
	{
		const f32 frame = reader->readFloat();
		const f32 w = reader->readFloat();
		const f32 x = reader->readFloat();
		const f32 y = reader->readFloat();
		const f32 z = reader->readFloat();
		if (!isFiniteFrame(frame))
			continue;
		scene::ISkinnedMesh::SRotationKey* key = mesh->addRotationKey(joint);
		key->frame = frame;
		// The file stores w first, while set() takes it last.
		key->rotation.set(x, y, z, w);
	}
	// A weight takes 10 bytes: 2 for the buffer, 4 for the vertex and 4 for the strength. The sum
	// is written out because a struct of these fields would be padded to a larger size.
	count = readCount(reader, 10);
	joint->Weights.reallocate(joint->Weights.size() + count);
	for (u32 i = 0; i < count; ++i)
	{
		scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(joint);
		weight->buffer_id = reader->readU16();
		weight->vertex_id = reader->readUInt();
		weight->strength = reader->readFloat();
	}
}

//! Drops attached buffers and weights that name a buffer or vertex the mesh does not have:
//! Irrlicht's skinning indexes with them unchecked.
void dropDanglingReferences(scene::ISkinnedMesh* mesh)
{
	// Valid only after all chunks have been read, as it compares against the final list of
	// buffers.
	const core::array<scene::SSkinMeshBuffer*>& buffers = mesh->getMeshBuffers();
	const core::array<scene::ISkinnedMesh::SJoint*>& joints = mesh->getAllJoints();
	for (u32 j = 0; j < joints.size(); ++j)
	{
		scene::ISkinnedMesh::SJoint* joint = joints[j];
		core::array<u32>& attached = joint->AttachedMeshes;
		u32 kept = 0;
		for (u32 i = 0; i < attached.size(); ++i)
			if (attached[i] < buffers.size())
				attached[kept++] = attached[i];
		attached.set_used(kept);

		core::array<scene::ISkinnedMesh::SWeight>& weights = joint->Weights;
		kept = 0;
		for (u32 i = 0; i < weights.size(); ++i)
		{
			const scene::ISkinnedMesh::SWeight& weight = weights[i];
			// The buffer number is tested first, because the second test uses it as an index. For
			// a mesh of 2 buffers, a weight naming buffer 2 is dropped without a look at its
			// vertex.
			if (weight.buffer_id < buffers.size() && weight.vertex_id < buffers[weight.buffer_id]->getVertexCount())
				weights[kept++] = weight;
		}
		weights.set_used(kept);
	}
}

void readAnimationRange(CVexelDeserializer* reader, CVexelSkinnedMesh* mesh)
{
	core::stringc name;
	reader->readString(name);
	const f32 firstFrame = reader->readFloat();
	const f32 lastFrame = reader->readFloat();
	const f32 speed = reader->readFloat();
	// The speed is not part of the add call, so it is set afterwards through the returned index.
	const u32 index = mesh->addAnimationRange(name, firstFrame, lastFrame);
	mesh->getAnimationRange(index)->Speed = speed;
}

} // namespace

void CVexelDeserializer::readMaterial(video::SMaterial& outMaterial)
{
	// A reader without a device falls back to the driver set by setTextureDriver(), which may also
	// be 0; the helpers used here accept that.
	video::IVideoDriver* driver = Device ? Device->getVideoDriver() : TextureDriver;
	// The fields are read in file order, so these lines must not be rearranged. They go into a
	// fresh material that replaces outMaterial as a whole at the end, so nothing of the caller's
	// earlier settings remains.
	video::SMaterial material;
	material.MaterialType = toMaterialType(readInt(), driver);
	material.AmbientColor = readColor();
	material.DiffuseColor = readColor();
	material.EmissiveColor = readColor();
	material.SpecularColor = readColor();
	material.Shininess = readFloat();
	material.MaterialTypeParam = readFloat();
	material.MaterialTypeParam2 = readFloat();
	material.Wireframe = readBool();
	material.GouraudShading = readBool();
	material.Lighting = readBool();
	material.ZWriteEnable = readBool();
	material.ZBuffer = readByte();
	material.BackfaceCulling = readBool();
	material.FrontfaceCulling = readBool();
	material.FogEnable = readBool();
	material.NormalizeNormals = readBool();
	const u8 anisotropy = getMaxAnisotropy(driver);
	for (u32 i = 0; i < VEXEL_MATERIAL_LAYERS; ++i)
	{
		video::SMaterialLayer& layer = material.TextureLayer[i];
		layer.Texture = readTextureReference();
		layer.BilinearFilter = readBool();
		layer.TrilinearFilter = readBool();
		// The file tells only whether the filter is on; the level comes from the driver in use,
		// and 0 turns it off.
		layer.AnisotropicFilter = readBool() ? anisotropy : 0;
		// One stored wrap mode serves both directions.
		const u8 clamp = toTextureClamp(readS16());
		layer.TextureWrapU = clamp;
		layer.TextureWrapV = clamp;
	}
	outMaterial = material;
}

scene::IAnimatedMesh* CVexelDeserializer::readMeshReference()
{
	// The name is read before any early return, so that the position moves past the field even
	// when no mesh can be looked up.
	const core::stringc stored = readString();
	if (stored.size() == 0 || !Device || !Device->getSceneManager())
		return 0;
	scene::IMeshCache* cache = Device->getSceneManager()->getMeshCache();
	const core::stringc name = resolveFileName(stored, File ? core::stringc(File->getFileName()) : core::stringc());
	if (scene::IAnimatedMesh* mesh = cache->getMeshByName(name))
		return mesh;
	// Embedded meshes are registered under their stored names, which the folder prefix hides.
	return name != stored ? cache->getMeshByName(stored) : 0;
}

scene::IMeshBuffer* CVexelDeserializer::readMeshBuffer()
{
	SBufferRecord record;
	// Passing true selects the rule for static buffers, in which the first index chunk counts even
	// if it is empty.
	readBufferRecord(this, record, true);
	switch (record.VertexTag)
	{
	case VEXEL_TAG_VERTICES_STANDARD:
		return createStaticBuffer(record.Standard, record);
	case VEXEL_TAG_VERTICES_2TCOORDS:
		return createStaticBuffer(record.TwoTCoords, record);
	case VEXEL_TAG_VERTICES_TANGENTS:
		return createStaticBuffer(record.Tangents, record);
	default:
		// Reached when no vertex chunk arrived, even if there were indices. A vertex chunk with an
		// empty body still gives a buffer, one with no vertices and no triangles.
		return 0;
	}
}

scene::SMesh* CVexelDeserializer::readStaticMesh()
{
	scene::SMesh* mesh = new scene::SMesh();
	mesh->BoundingBox = readBox();
	CVexelChunkLoop loop(this);
	while (loop.next())
	{
		if (loop.getTag() != VEXEL_TAG_MESH_BUFFER)
			continue;
		if (scene::IMeshBuffer* buffer = readMeshBuffer())
		{
			mesh->addMeshBuffer(buffer);
			// The mesh grabs the buffer when it is added, so the reference from its creation is
			// given up here and the mesh remains the owner.
			buffer->drop();
		}
	}
	return mesh;
}

CVexelSkinnedMesh* CVexelDeserializer::readSkinnedMesh(u32 size)
{
	const s64 outerLimit = getReadLimit();
	// Added in 64 bits, so a large size cannot wrap. At position 500 with size 200 and an outer
	// limit of 620, the record ends at 620.
	const s64 end = std::min(getPosition() + static_cast<s64>(size), outerLimit);
	scene::ISceneManager* sceneManager = Device ? Device->getSceneManager() : 0;
	if (!sceneManager)
	{
		// The record is skipped as a whole, leaving the caller at the same position as after a
		// successful read.
		seek(end);
		return 0;
	}
	scene::ISkinnedMesh* inner = sceneManager->createSkinnedMesh();
	CVexelSkinnedMesh* mesh = new CVexelSkinnedMesh(inner);
	inner->drop();

	// Set before the first field, so that the reserved value and the speed are bounded by the
	// record too.
	setReadLimit(end);
	readUInt(); // reserved
	mesh->setAnimationSpeed(readFloat());
	{
		// The end is passed in because the record is given by its size, and the reader's last
		// chunk end need not belong to it. The block around the loop makes its destructor run
		// first: it puts the limit back to the end of the record, and would undo the restoring of
		// the outer limit if it ran later.
		CVexelChunkLoop loop(this, end);
		while (loop.next())
		{
			switch (loop.getTag())
			{
			case VEXEL_TAG_MESH_BUFFER:
				readSkinnedBuffer(this, mesh);
				break;
			case VEXEL_TAG_JOINT:
				readJoint(this, mesh);
				break;
			case VEXEL_TAG_ANIMATION_RANGE:
				readAnimationRange(this, mesh);
				break;
			default:
				break;
			}
		}
	}
	setReadLimit(outerLimit);
	// Moves to the end of the record even if the loop stopped early, so the caller continues
	// behind it.
	seek(end);

	// Has to come before finalize(), so that the mesh is prepared for animation with only those
	// references that name existing buffers and vertices.
	dropDanglingReferences(mesh);
	mesh->finalize();
	return mesh;
}

} // namespace prismora
