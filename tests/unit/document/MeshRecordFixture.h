#ifndef PRISMORA_MESH_RECORD_FIXTURE_H
#define PRISMORA_MESH_RECORD_FIXTURE_H

#include "TestSupport.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace prismora
{
namespace test
{

//! A null device and one reader over bytes written for the test.
class MeshRecordFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = createNullDevice();
		ASSERT_TRUE(Device);
	}
	void TearDown() override
	{
		if (Reader)
			Reader->drop();
		Device->drop();
	}

	CVexelDeserializer* open(const std::vector<irr::u8>& bytes, const irr::io::path& name = "archive")
	{
		irr::io::IReadFile* file = createReadFile(Device, bytes, name);
		if (Reader)
			Reader->drop();
		Reader = new CVexelDeserializer(file, Device, 0);
		file->drop();
		return Reader;
	}

	//! Opens bytes that start with a chunk and reads its header, as the record readers expect.
	CVexelDeserializer* openChunk(const std::vector<irr::u8>& bytes, irr::u16 expectedTag)
	{
		CVexelDeserializer* reader = open(bytes);
		EXPECT_EQ(reader->readChunkHeader(), expectedTag);
		return reader;
	}

	//! A texture registered in the driver under name, as embedded textures are.
	irr::video::ITexture* addTexture(const irr::io::path& name)
	{
		return Device->getVideoDriver()->addTexture(irr::core::dimension2du(4, 4), name);
	}

	irr::IrrlichtDevice* Device = 0;
	CVexelDeserializer* Reader = 0;
};

//! Writes a chunk around body.
inline void writeChunk(CVexelSerializer& w, irr::u16 tag, const std::function<void()>& body)
{
	w.beginChunk(tag);
	body();
	w.endChunk();
}

//! Writes a chunk with a length field of its own choosing, then the body as given.
inline void writeChunkClaiming(CVexelSerializer& w, irr::u16 tag, irr::u32 length, const std::function<void()>& body)
{
	w.writeU16(tag);
	w.writeUInt(length);
	body();
}

//! A vertex whose fields are all told apart by seed.
inline irr::video::S3DVertex makeVertex(irr::f32 seed)
{
	return irr::video::S3DVertex(seed, seed + 0.5f, -seed, 0.0f, 1.0f, 0.0f,
		irr::video::SColor(255, static_cast<irr::u32>(seed) & 255, 20, 30), seed / 10.0f, 1.0f - seed / 10.0f);
}

inline std::vector<irr::u16> getIndices(const irr::scene::IMeshBuffer* buffer)
{
	return std::vector<irr::u16>(buffer->getIndices(), buffer->getIndices() + buffer->getIndexCount());
}

} // namespace test
} // namespace prismora

#endif
