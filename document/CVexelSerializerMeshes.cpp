// Mesh and material records of the writer.
#include "document/CVexelSerializer.h"

#include "document/CVexelSkinnedMesh.h"
#include "document/VexelTags.h"

#include <unordered_map>
#include <vector>

using namespace irr;

namespace prismora
{

namespace
{

// Vertex and index arrays are written straight from Irrlicht's structures.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "vertex and index arrays are written without byte swapping");

// The record holds four layers with no count before them, so this number is part of the file
// layout. Irrlicht's MATERIAL_MAX_TEXTURES must be at least 4 for the layer index to stay in
// range.
const u32 VEXEL_MATERIAL_LAYERS = 4;

// The tag is the only record of the vertex format, as the chunk body is bare vertex data without a
// type or pitch. A type without a case of its own is tagged as standard.
u16 getVertexTag(video::E_VERTEX_TYPE type)
{
	switch (type)
	{
	case video::EVT_2TCOORDS:
		return VEXEL_TAG_VERTICES_2TCOORDS;
	case video::EVT_TANGENTS:
		return VEXEL_TAG_VERTICES_TANGENTS;
	default:
		return VEXEL_TAG_VERTICES_STANDARD;
	}
}

typedef scene::ISkinnedMesh::SJoint SJoint;

//! Joint order for the file: as the mesh lists them, except that a parent always comes before its
//! children (the reader only links to joints read before). outParents gets each joint's parent index
//! in the mesh's list, −1 for roots.
std::vector<u32> getJointFileOrder(const core::array<SJoint*>& joints, std::vector<s32>& outParents)
{
	const u32 count = joints.size();
	// Children are held as pointers, so this map turns them back into list positions. A child that
	// is not in the mesh's list is ignored, and a joint listed under two parents keeps the later
	// one.
	std::unordered_map<const SJoint*, u32> indexOf;
	for (u32 i = 0; i < count; ++i)
		indexOf[joints[i]] = i;
	outParents.assign(count, -1);
	for (u32 i = 0; i < count; ++i)
		for (u32 c = 0; c < joints[i]->Children.size(); ++c)
		{
			const auto child = indexOf.find(joints[i]->Children[c]);
			if (child != indexOf.end())
				outParents[child->second] = static_cast<s32>(i);
		}

	std::vector<u32> order;
	std::vector<bool> placed(count, false);
	// Each pass places the joints whose parent is already placed. For the list hand, arm, root the
	// parents are 1, 2, -1: the first pass places only root, the second arm, the third hand,
	// giving the order 2, 1, 0.
	while (order.size() < count)
	{
		bool progress = false;
		for (u32 i = 0; i < count; ++i)
		{
			if (placed[i] || (outParents[i] >= 0 && !placed[outParents[i]]))
				continue;
			placed[i] = true;
			order.push_back(i);
			progress = true;
		}
		// A pass without progress means each joint left waits for another one left. Clearing their
		// parents lets the next pass place them all, so the loop ends, and the caller sees the
		// same cleared parents through outParents.
		if (progress)
			continue;
		// A cycle of parents: what is left becomes roots.
		for (u32 i = 0; i < count; ++i)
			if (!placed[i])
				outParents[i] = -1;
	}
	return order;
}

} // namespace

// The fields have no tags or counts of their own, so their order and widths are the format; the
// reader has to take them in exactly this sequence.
void CVexelSerializer::writeMaterial(const video::SMaterial& material)
{
	writeInt(material.MaterialType);
	writeColor(material.AmbientColor);
	writeColor(material.DiffuseColor);
	writeColor(material.EmissiveColor);
	writeColor(material.SpecularColor);
	writeFloat(material.Shininess);
	writeFloat(material.MaterialTypeParam);
	writeFloat(material.MaterialTypeParam2);
	writeBool(material.Wireframe);
	writeBool(material.GouraudShading);
	writeBool(material.Lighting);
	writeBool(material.ZWriteEnable);
	writeByte(material.ZBuffer);
	writeBool(material.BackfaceCulling);
	writeBool(material.FrontfaceCulling);
	writeBool(material.FogEnable);
	writeBool(material.NormalizeNormals);
	for (u32 i = 0; i < VEXEL_MATERIAL_LAYERS; ++i)
	{
		const video::SMaterialLayer& layer = material.TextureLayer[i];
		// An unused layer still writes an empty name, followed by its flags, so that the layers
		// after it keep their place in the record.
		if (layer.Texture)
			writeString(core::stringc(layer.Texture->getName().getPath()));
		else
			writeString(static_cast<const c8*>(0));
		writeBool(layer.BilinearFilter);
		writeBool(layer.TrilinearFilter);
		// Irrlicht keeps a filter level here and the file only on or off: a level of 16 is written
		// as 1.
		writeBool(layer.AnisotropicFilter != 0);
		// The file has room for one wrap mode; U stands for both.
		writeS16(layer.TextureWrapU);
	}
}

void CVexelSerializer::writeMeshBuffer(const scene::IMeshBuffer* buffer)
{
	writeBox(buffer->getBoundingBox());
	beginChunk(VEXEL_TAG_MATERIAL);
	writeMaterial(buffer->getMaterial());
	endChunk();

	beginChunk(VEXEL_TAG_INDICES);
	const u32 indexCount = buffer->getIndexCount();
	if (buffer->getIndexType() == video::EIT_16BIT)
		writeBytes(buffer->getIndices(), indexCount * 2);
	else
	{
		// The file holds 16-bit indices: keep the triangles that fit.
		const u32* indices = reinterpret_cast<const u32*>(buffer->getIndices());
		// Whole triangles are dropped so that the rest stay grouped in threes: from 0, 1, 2,
		// 70000, 1, 2 only the first three indices remain, 6 bytes. Indices after the last full
		// triple are left out too.
		std::vector<u16> narrow;
		narrow.reserve(indexCount);
		for (u32 i = 0; i + 2 < indexCount; i += 3)
			if (indices[i] <= 0xffff && indices[i + 1] <= 0xffff && indices[i + 2] <= 0xffff)
				for (u32 k = 0; k < 3; ++k)
					narrow.push_back(static_cast<u16>(indices[i + k]));
		writeBytes(narrow.data(), static_cast<u32>(narrow.size() * 2));
	}
	endChunk();

	const video::E_VERTEX_TYPE type = buffer->getVertexType();
	beginChunk(getVertexTag(type));
	// The vertices are written in full even when triangles were dropped above, so vertex numbers,
	// which joint weights also use, stay valid. 100 standard vertices of 36 bytes make a body of
	// 3600 bytes.
	writeBytes(buffer->getVertices(), buffer->getVertexCount() * video::getVertexPitchFromType(type));
	endChunk();
}

void CVexelSerializer::writeStaticMesh(const scene::IMesh* mesh)
{
	writeBox(mesh->getBoundingBox());
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		beginChunk(VEXEL_TAG_MESH_BUFFER);
		writeMeshBuffer(mesh->getMeshBuffer(i));
		endChunk();
	}
}

void CVexelSerializer::writeSkinnedMesh(const scene::ISkinnedMesh* mesh)
{
	writeUInt(0); // reserved
	writeFloat(mesh->getAnimationSpeed());
	// Buffers go out in mesh order, because AttachedMeshes and each weight's buffer_id are written
	// unchanged and refer to buffers by that position.
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		beginChunk(VEXEL_TAG_MESH_BUFFER);
		writeMeshBuffer(mesh->getMeshBuffer(i));
		endChunk();
	}

	const core::array<SJoint*>& joints = mesh->getAllJoints();
	std::vector<s32> parents;
	const std::vector<u32> order = getJointFileOrder(joints, parents);
	// Inverts order, from a joint's position in the mesh to its position in the file. With order
	// 1, 2, 0 the joint at mesh index 0 is third in the file, so fileIndex[0] is 2.
	std::vector<s32> fileIndex(joints.size(), -1);
	for (u32 i = 0; i < order.size(); ++i)
		fileIndex[order[i]] = static_cast<s32>(i);
	for (const u32 index : order)
	{
		const SJoint* joint = joints[index];
		beginChunk(VEXEL_TAG_JOINT);
		writeString(joint->Name);
		writeMatrix(joint->LocalMatrix);
		writeMatrix(joint->GlobalInversedMatrix);
		// The parent is given by file position, not mesh index. Since getJointFileOrder puts
		// parents first, this number is smaller than the joint's own.
		writeInt(parents[index] >= 0 ? fileIndex[parents[index]] : -1);
		writeInt(static_cast<s32>(joint->AttachedMeshes.size()));
		for (u32 i = 0; i < joint->AttachedMeshes.size(); ++i)
			writeUInt(joint->AttachedMeshes[i]);
		writeInt(static_cast<s32>(joint->PositionKeys.size()));
		for (u32 i = 0; i < joint->PositionKeys.size(); ++i)
		{
			writeFloat(joint->PositionKeys[i].frame);
			writeVector3(joint->PositionKeys[i].position);
		}
		writeInt(static_cast<s32>(joint->ScaleKeys.size()));
		for (u32 i = 0; i < joint->ScaleKeys.size(); ++i)
		{
			writeFloat(joint->ScaleKeys[i].frame);
			writeVector3(joint->ScaleKeys[i].scale);
		}
		writeInt(static_cast<s32>(joint->RotationKeys.size()));
		for (u32 i = 0; i < joint->RotationKeys.size(); ++i)
		{
			// W is written ahead of X, Y and Z, unlike the member order of Irrlicht's quaternion,
			// so the four values can't be copied as one block.
			const core::quaternion& rotation = joint->RotationKeys[i].rotation;
			writeFloat(joint->RotationKeys[i].frame);
			writeFloat(rotation.W);
			writeFloat(rotation.X);
			writeFloat(rotation.Y);
			writeFloat(rotation.Z);
		}
		writeInt(static_cast<s32>(joint->Weights.size()));
		for (u32 i = 0; i < joint->Weights.size(); ++i)
		{
			writeU16(joint->Weights[i].buffer_id);
			writeUInt(joint->Weights[i].vertex_id);
			writeFloat(joint->Weights[i].strength);
		}
		endChunk();
	}

	// Ranges exist only on the wrapper. Passing the inner mesh from getSkinnedMesh() writes the
	// same buffers and joints but no ranges, so a caller holding a node's mesh needs findOwner()
	// first.
	if (const CVexelSkinnedMesh* own = dynamic_cast<const CVexelSkinnedMesh*>(mesh))
		for (u32 i = 0; i < own->getAnimationRangeCount(); ++i)
		{
			const SVexelAnimationRange* range = own->getAnimationRange(i);
			beginChunk(VEXEL_TAG_ANIMATION_RANGE);
			writeString(range->Name);
			writeFloat(range->FirstFrame);
			writeFloat(range->LastFrame);
			writeFloat(range->Speed);
			endChunk();
		}
}

} // namespace prismora
