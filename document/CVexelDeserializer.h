#ifndef PRISMORA_C_VEXEL_DESERIALIZER_H
#define PRISMORA_C_VEXEL_DESERIALIZER_H

#include <irrlicht.h>

namespace prismora
{

class CVexelSkinnedMesh;
class ISoundEngine;
struct SVexelMaterialRecords;

//! Strings longer than this (bytes) are never read.
const irr::u32 VEXEL_MAX_STRING_SIZE = 104857600;

//! Header magic variants and the newest format version this reader knows.
const irr::c8 VEXEL_MAGIC[4] = { 'v', 'x', 'e', 'l' };
const irr::c8 VEXEL_MAGIC_ALT[4] = { 'v', 'x', 'e', 'L' };
const irr::c8 VEXEL_VERSION[4] = { '0', '4', '0', '1' };

//! Reads a scene document: header, chunk framing and primitives.
/** Every read is bounded by the file and by the chunk that encloses the current position (the
read limit), never by a length field alone. A read that the file or the limit cuts off yields zeros;
a short read from the file makes the end sticky, so no loop can wait for an end that never moves. */
class CVexelDeserializer : public virtual irr::IReferenceCounted
{
public:
	//! Grabs all three; each may be 0.
	CVexelDeserializer(irr::io::IReadFile* file, irr::IrrlichtDevice* device, ISoundEngine* soundEngine);
	~CVexelDeserializer() override;

	//! Reads the 12-byte header. False when the magic matches neither variant.
	bool readHeader(irr::c8 outVersion[4]);
	//! True when the version compares greater (signed bytes, first byte first) than the newest known.
	static bool isVersionTooNew(const irr::c8 version[4]);

	//! Reads tag and length; remembers the length and the end, clamped to the read limit.
	irr::u16 readChunkHeader();
	//! Length field of the most recent chunk header.
	irr::u32 getChunkLength() const { return LastChunkLength; }
	//! End of the most recent chunk (never before its body, never past the read limit).
	irr::s64 getChunkEnd() const { return LastChunkEnd; }
	//! Seeks to the end of the most recent chunk.
	void skipChunk() { seek(LastChunkEnd); }

	//! True when the position is at or past the file size, or a read came up short.
	bool isAtEnd() const;
	//! Seeks to position 0 and clears the sticky end and the read limit.
	void rewind();
	//! Current position in the document.
	irr::s64 getPosition() const { return Position; }
	//! Moves to an absolute position, clamped to the file.
	void seek(irr::s64 position);
	//! Size of the document.
	irr::s64 getFileSize() const { return FileSize; }
	//! Bytes left before the read limit (and the file end).
	irr::s64 getBytesLeft() const;

	//! End that primitive reads may not pass; the file size at top level.
	irr::s64 getReadLimit() const { return ReadLimit; }
	//! Sets the read limit, clamped to the file. Chunk loops set and restore it.
	void setReadLimit(irr::s64 limit);

	irr::s32 readInt();
	irr::u32 readUInt();
	irr::u16 readU16();
	irr::s16 readS16();
	irr::f32 readFloat();
	irr::u8 readByte();
	bool readBool();
	//! Reads a length-prefixed string into out. An oversized or cut-off string keeps out's old value,
	//! its bytes are skipped (as far as the chunk allows) and false is returned.
	bool readString(irr::core::stringc& out);
	//! Reads a string and returns it (empty on failure).
	irr::core::stringc readString();
	irr::core::vector2df readVector2();
	irr::core::vector3df readVector3();
	irr::video::SColorf readColorf();
	irr::video::SColor readColor();
	irr::core::matrix4 readMatrix();
	irr::core::aabbox3df readBox();
	//! Reads n bytes in one copy. Missing bytes are zeroed; returns false when any were missing.
	bool readBytes(void* buffer, irr::u32 n);

	//! Reads a file reference and resolves it against the document's folder.
	irr::core::stringc readFileName();
	//! Resolves a stored name against the folder of documentName (see readFileName).
	static irr::core::stringc resolveFileName(const irr::core::stringc& stored, const irr::core::stringc& documentName);
	//! Reads a file reference and finds or loads the texture. Not grabbed.
	irr::video::ITexture* readTextureReference();

	// Meshes and materials
	//! Reads a material record (body of chunk 11) over a default material.
	void readMaterial(irr::video::SMaterial& outMaterial);
	//! Reads a file reference and returns the mesh of that name in the mesh cache (the resolved name
	//! first, then the name as stored, under which embedded meshes are registered), or 0. Not grabbed.
	irr::scene::IAnimatedMesh* readMeshReference();
	//! Reads a static mesh record; call right after the chunk 14 header. The caller drops the mesh.
	irr::scene::SMesh* readStaticMesh();
	//! Reads a mesh buffer record; call right after the chunk 15 header. 0 without vertices, else the
	//! caller drops the buffer.
	irr::scene::IMeshBuffer* readMeshBuffer();
	//! Reads a skinned mesh record of size bytes from here on. 0 without a scene manager, else the
	//! caller drops the mesh. Irrlicht's animated mesh node takes its getSkinnedMesh(), not the mesh.
	CVexelSkinnedMesh* readSkinnedMesh(irr::u32 size);

	// Node trees
	//! Deepest node record nesting read; deeper records are skipped.
	static const irr::u32 MAX_NODE_DEPTH = 256;
	//! Reads the body of a node tree chunk into the root node of a scene manager.
	void readNodeTree(irr::scene::ISceneNode* root, irr::scene::ISceneManager* sceneManager);
	//! Reads the body of one node record under parent; depth 0 is the record of the root node itself.
	void readNodeRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* sceneManager, irr::u32 depth);
	//! Reads the body of one behavior chunk and attaches the behavior to node.
	void readBehavior(irr::scene::ISceneNode* node, irr::scene::ISceneManager* sceneManager);
	//! Where node records note nodes that get fewer material chunks than they have materials (0: nowhere).
	//! Not owned.
	void setMaterialRecords(SVexelMaterialRecords* records) { MaterialRecords = records; }

	//! The first fault met while reading (a chunk running past its end), with its position; empty when none.
	/** Kept across rewind(), so that a document read in two passes reports it once. A cut-off file cuts
	off every chunk around the cut: the innermost one read is reported, as it tells what was lost. */
	const irr::core::stringc& getFault() const { return Fault; }
	//! Records a fault unless one is recorded already.
	void reportFault(const irr::core::stringc& fault);

	irr::io::IReadFile* getFile() const { return File; }
	irr::IrrlichtDevice* getDevice() const { return Device; }
	ISoundEngine* getSoundEngine() const { return SoundEngine; }
	//! For a reader without a device: texture references are looked up among this driver's textures
	//! only (nothing is loaded). Not grabbed; used by attribute sets that carry records.
	void setTextureDriver(irr::video::IVideoDriver* driver) { TextureDriver = driver; }

private:
	bool readValue(void* buffer, irr::u32 n);

	irr::io::IReadFile* File;
	irr::IrrlichtDevice* Device;
	ISoundEngine* SoundEngine;
	irr::video::IVideoDriver* TextureDriver;
	irr::s64 FileSize;
	irr::s64 Position;
	irr::s64 ReadLimit;
	bool EndReached;
	irr::u32 LastChunkLength;
	irr::s64 LastChunkEnd;
	irr::core::stringc Fault;
	//! The recorded fault is a chunk cut off by the file end; a chunk nested in it replaces it.
	bool FaultAtFileEnd;
	SVexelMaterialRecords* MaterialRecords;
};

//! Walks the sub-chunks of one chunk (or of the whole file) the one way every reader does.
/** Construct it right after the enclosing chunk's header (or at top level with the file size as end).
Each next() first seeks to the end of the previous sub-chunk, so a handler that leaves bytes unread, or
reads too many, cannot misalign what follows. While a sub-chunk is handled, primitive reads are bounded
by its end. The destructor restores the enclosing read limit. */
class CVexelChunkLoop
{
public:
	explicit CVexelChunkLoop(CVexelDeserializer* reader);
	CVexelChunkLoop(CVexelDeserializer* reader, irr::s64 enclosingEnd);
	~CVexelChunkLoop();
	CVexelChunkLoop(const CVexelChunkLoop&) = delete;
	CVexelChunkLoop& operator=(const CVexelChunkLoop&) = delete;

	//! Reads the next sub-chunk header; false when the enclosing end or the file end is reached.
	bool next();
	irr::u16 getTag() const { return Tag; }
	irr::s64 getChunkEnd() const { return ChunkEnd; }
	irr::s64 getEnclosingEnd() const { return EnclosingEnd; }

private:
	CVexelDeserializer* Reader;
	irr::s64 EnclosingEnd;
	irr::s64 OuterLimit;
	irr::s64 ChunkEnd;
	irr::u16 Tag;
	bool Started;
};

} // namespace prismora

#endif
