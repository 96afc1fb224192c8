#ifndef PRISMORA_C_VEXEL_SERIALIZER_H
#define PRISMORA_C_VEXEL_SERIALIZER_H

#include <irrlicht.h>

#include <vector>

namespace prismora
{

struct SVexelMaterialRecords;
struct SVexelNodeHeader;

//! Writes a scene document: header, chunks and primitives, the inverse of CVexelDeserializer.
class CVexelSerializer : public virtual irr::IReferenceCounted
{
public:
	//! Grabs the file.
	explicit CVexelSerializer(irr::io::IWriteFile* file);
	~CVexelSerializer() override;

	//! Writes the 12-byte header with the newest version this system reads.
	void writeHeader();
	//! Writes tag and a zero length and opens the chunk.
	void beginChunk(irr::u16 tag);
	//! Closes the innermost open chunk and writes its length.
	void endChunk();
	//! Number of chunks still open.
	irr::u32 getOpenChunkCount() const { return static_cast<irr::u32>(OpenChunks.size()); }

	void writeInt(irr::s32 value);
	void writeUInt(irr::u32 value);
	void writeU16(irr::u16 value);
	void writeS16(irr::s16 value);
	void writeFloat(irr::f32 value);
	void writeByte(irr::u8 value);
	void writeBool(bool value);
	//! Count, then bytes; a null string is written with count 0.
	void writeString(const irr::c8* text);
	void writeString(const irr::core::stringc& text);
	void writeVector2(const irr::core::vector2df& v);
	void writeVector3(const irr::core::vector3df& v);
	void writeColorf(const irr::video::SColorf& c);
	void writeColor(irr::video::SColor c);
	void writeMatrix(const irr::core::matrix4& m);
	void writeBox(const irr::core::aabbox3df& box);
	void writeBytes(const void* data, irr::u32 n);

	// Meshes and materials
	//! Writes a material record (body of chunk 11); a layer's texture is written by its name.
	void writeMaterial(const irr::video::SMaterial& material);
	//! Writes a static mesh record (body of chunk 14): the box, then one chunk 15 per buffer.
	void writeStaticMesh(const irr::scene::IMesh* mesh);
	//! Writes a mesh buffer record (body of chunk 15): box, material, indices, vertices.
	void writeMeshBuffer(const irr::scene::IMeshBuffer* buffer);
	//! Writes a skinned mesh record (the bytes of an embedded file of kind 4) with its buffers as they
	//! are now, its joints, and the named animation ranges when it is a CVexelSkinnedMesh.
	void writeSkinnedMesh(const irr::scene::ISkinnedMesh* mesh);

	// Node trees
	//! Writes a node tree chunk: the root's record with the ambient light and the root's behaviors, then every
	//! node below it.
	void writeNodeTree(irr::scene::ISceneManager* sceneManager);
	//! Writes one node record with its payload, materials, behaviors and children.
	void writeNodeRecord(irr::scene::ISceneNode* node);
	//! Nodes whose records get fewer material chunks than they have materials (0: every node gets all).
	//! Not owned.
	void setMaterialRecords(const SVexelMaterialRecords* records) { MaterialRecords = records; }

	//! False once any write came up short.
	bool isGood() const { return Good; }
	irr::io::IWriteFile* getFile() const { return File; }

private:
	void writeNodeHeader(const SVexelNodeHeader& header);
	//! One behavior chunk per animator of the node that can write itself, in animator order.
	void writeBehaviors(irr::scene::ISceneNode* node);

	irr::io::IWriteFile* File;
	//! Positions right after the length field of each open chunk.
	std::vector<long> OpenChunks;
	bool Good;
	const SVexelMaterialRecords* MaterialRecords;
};

} // namespace prismora

#endif
