/*
 * Checks that the reader returns exactly what the writer wrote and stays within bounds when string
 * counts, chunk lengths or the file's own size claim too much. Most tests build their bytes with a
 * CVexelSerializer inside test::writeBytes, some by hand where the input must be wrong in a way
 * the writer would not produce. The bytes then go to open(), which replaces the fixture's one
 * reader, so a pointer from an earlier open() is dead after the next. Reads carry no type
 * information and have to follow the order of the writes; chunked input is walked with a
 * CVexelChunkLoop over the same reader.
 */
#include "TestSupport.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace irr;
using namespace prismora;

namespace
{

class DeserializerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
	}
	void TearDown() override
	{
		// Reader stays null in tests that never call open(). It is dropped before the device it
		// was made with.
		if (Reader)
			Reader->drop();
		Device->drop();
	}
	// The returned reader belongs to the fixture: callers must not drop it, and it lives until the
	// next open() or TearDown(). The name matters only to file references, which resolve against
	// its folder.
	CVexelDeserializer* open(const std::vector<u8>& bytes, const io::path& name = "archive")
	{
		io::IReadFile* file = test::createReadFile(Device, bytes, name);
		if (Reader)
			Reader->drop();
		Reader = new CVexelDeserializer(file, Device, 0);
		// The reader holds its own reference, so the file stays open for the reads that follow.
		file->drop();
		return Reader;
	}

	IrrlichtDevice* Device = 0;
	CVexelDeserializer* Reader = 0;
};

TEST_F(DeserializerTest, PrimitivesRoundTrip)
{
	core::matrix4 matrix;
	matrix.setRotationDegrees(core::vector3df(10, 20, 30));
	matrix.setTranslation(core::vector3df(1, 2, 3));
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		// The values are chosen to show sign and width mistakes: 0xfedcba98 and 0xbeef have their
		// top bit set and would turn negative if read as signed, while -2 would come back as 65534
		// if read as unsigned.
		w.writeInt(-123456);
		w.writeUInt(0xfedcba98);
		w.writeU16(0xbeef);
		w.writeS16(-2);
		w.writeFloat(3.25f);
		w.writeByte(200);
		w.writeBool(true);
		w.writeString("h\xc3\xa9llo");
		// A null pointer is stored as an empty string, so it reads back as "" and the vector after
		// it is still found in its place.
		w.writeString(static_cast<const c8*>(0));
		w.writeVector2(core::vector2df(1.5f, -2.5f));
		w.writeVector3(core::vector3df(1, -2, 3));
		w.writeColorf(video::SColorf(0.1f, 0.2f, 0.3f, 0.4f));
		w.writeColor(video::SColor(0x80112233));
		w.writeMatrix(matrix);
		w.writeBox(core::aabbox3df(-1, -2, -3, 4, 5, 6));
	});
	CVexelDeserializer* r = open(bytes);
	EXPECT_EQ(r->readInt(), -123456);
	EXPECT_EQ(r->readUInt(), 0xfedcba98u);
	EXPECT_EQ(r->readU16(), 0xbeef);
	EXPECT_EQ(r->readS16(), -2);
	EXPECT_EQ(r->readFloat(), 3.25f);
	EXPECT_EQ(r->readByte(), 200);
	EXPECT_TRUE(r->readBool());
	EXPECT_STREQ(r->readString().c_str(), "h\xc3\xa9llo");
	EXPECT_STREQ(r->readString().c_str(), "");
	EXPECT_EQ(r->readVector2(), core::vector2df(1.5f, -2.5f));
	EXPECT_EQ(r->readVector3(), core::vector3df(1, -2, 3));
	const video::SColorf c = r->readColorf();
	EXPECT_FLOAT_EQ(c.g, 0.2f);
	EXPECT_FLOAT_EQ(c.a, 0.4f);
	EXPECT_EQ(r->readColor().color, 0x80112233u);
	EXPECT_TRUE(r->readMatrix() == matrix);
	EXPECT_EQ(r->readBox(), core::aabbox3df(-1, -2, -3, 4, 5, 6));
	// Being exactly at the end shows that the reads together took as many bytes as the writes
	// produced.
	EXPECT_TRUE(r->isAtEnd());
}

TEST_F(DeserializerTest, AnyNonzeroByteIsTrue)
{
	CVexelDeserializer* r = open({ 0, 1, 2, 255 });
	EXPECT_FALSE(r->readBool());
	EXPECT_TRUE(r->readBool());
	EXPECT_TRUE(r->readBool());
	EXPECT_TRUE(r->readBool());
}

TEST_F(DeserializerTest, OversizedStringKeepsOldValueAndFieldsAfterItStayAligned)
{
	struct Case
	{
		const char* What;
		u32 Count;
		bool Fits; // whether the claimed bytes are really in the file
	};
	const Case cases[] = {
		{ "one past the limit, bytes present", VEXEL_MAX_STRING_SIZE + 1, true },
		{ "one past the limit, cut off", VEXEL_MAX_STRING_SIZE + 1, false },
		{ "huge count, cut off", 0xffffffffu, false },
		{ "within the limit but past the file", 1000, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.What);
		std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) { w.writeUInt(c.Count); });
		// Without this filler only the four marker bytes follow the count, so a claim of 1000
		// bytes meets a file with 4 left.
		if (c.Fits)
			bytes.resize(bytes.size() + c.Count, 'x');
		const size_t after = bytes.size();
		bytes.resize(after + 4);
		test::patchU32(bytes, after, 0x01020304);
		CVexelDeserializer* r = open(bytes);
		core::stringc value("old");
		EXPECT_FALSE(r->readString(value));
		EXPECT_STREQ(value.c_str(), "old");
		// Alignment can be checked only when the refused bytes exist: the reader has to step over
		// all of them to land on the marker. In the cut-off cases the claim swallows the marker
		// too.
		if (c.Fits)
		{
			EXPECT_EQ(r->readUInt(), 0x01020304u);
		}
	}
}

TEST_F(DeserializerTest, StringAtTheLimitIsRead)
{
	// Four bytes of count, then exactly as many characters as the limit allows. Together with the
	// one-past-the-limit case above this pins the limit as inclusive.
	std::vector<u8> bytes(4 + VEXEL_MAX_STRING_SIZE, 'a');
	test::patchU32(bytes, 0, VEXEL_MAX_STRING_SIZE);
	CVexelDeserializer* r = open(bytes);
	core::stringc value;
	EXPECT_TRUE(r->readString(value));
	EXPECT_EQ(value.size(), VEXEL_MAX_STRING_SIZE);
}

TEST_F(DeserializerTest, ValuesCutOffByTheEndReadAsZeroAndTheEndIsReached)
{
	CVexelDeserializer* r = open({ 0x11, 0x22 });
	// Two of the four bytes are there, but a partial value is dropped: the result is 0, not
	// 0x2211. The position still moves to the end, so the reads after it give zeros as well.
	EXPECT_EQ(r->readUInt(), 0u);
	EXPECT_TRUE(r->isAtEnd());
	EXPECT_EQ(r->readFloat(), 0.0f);
	EXPECT_EQ(r->readVector3(), core::vector3df(0, 0, 0));
}

TEST_F(DeserializerTest, ReadsNeverCrossTheChunkBeingHandled)
{
	// Chunk 50 claims 2 bytes; its handler reads a 4-byte int and a string.
	const std::vector<u8> bytes = test::writeBytes([](CVexelSerializer& w) {
		// Tag and length are written by hand because beginChunk() and endChunk() would store the
		// true length. The two data bytes match the claim of 2; it is the handler that asks for
		// more.
		w.writeU16(50);
		w.writeUInt(2);
		w.writeU16(0x7777);
		w.beginChunk(51);
		w.writeInt(42);
		w.endChunk();
	});
	CVexelDeserializer* r = open(bytes);
	CVexelChunkLoop loop(r, r->getFileSize());
	std::vector<u16> tags;
	s32 value51 = 0;
	while (loop.next())
	{
		tags.push_back(loop.getTag());
		if (loop.getTag() == 50)
		{
			EXPECT_EQ(r->readUInt(), 0u); // cut off at the chunk's end, not read from chunk 51
			core::stringc s("kept");
			// The int before it used up the chunk, so not even the string's count can be read, and
			// the old value stays.
			EXPECT_FALSE(r->readString(s));
		}
		else if (loop.getTag() == 51)
			value51 = r->readInt();
	}
	EXPECT_EQ(tags, (std::vector<u16>{ 50, 51 }));
	EXPECT_EQ(value51, 42);
}

TEST_F(DeserializerTest, ChunkLoopRules)
{
	// Zero-length unknown chunk, then a handled chunk whose handler reads too little, then a chunk whose
	// length runs past its enclosing chunk, then a sibling after the enclosing chunk.
	const std::vector<u8> bytes = test::writeBytes([](CVexelSerializer& w) {
		w.beginChunk(1);
		w.beginChunk(99);
		w.endChunk();
		w.beginChunk(2);
		w.writeInt(7);
		w.writeInt(8);
		w.endChunk();
		// A hand-made header without an endChunk() of its own: the endChunk() after the 9 closes
		// chunk 1. The claim of 1000 bytes meets only the 4 that are left in chunk 1.
		w.writeU16(3);
		w.writeUInt(1000);
		w.writeInt(9);
		w.endChunk();
		w.beginChunk(4);
		w.writeInt(10);
		w.endChunk();
	});
	CVexelDeserializer* r = open(bytes);
	CVexelChunkLoop top(r, r->getFileSize());
	std::vector<u16> seen;
	s32 fourValue = 0;
	while (top.next())
	{
		seen.push_back(top.getTag());
		if (top.getTag() == 1)
		{
			// Without an explicit end the loop is bounded by the chunk being handled, here chunk
			// 1, so chunk 4 is left for the outer loop.
			CVexelChunkLoop inner(r);
			while (inner.next())
			{
				seen.push_back(inner.getTag());
				if (inner.getTag() == 2)
				{
					EXPECT_EQ(r->readInt(), 7); // leaves 8 unread: the loop realigns
				}
				if (inner.getTag() == 3)
				{
					// The end is clamped. Chunk 1 holds 30 bytes (6 for chunk 99, 14 for chunk 2,
					// 10 for chunk 3); the data of chunk 3 starts at 26 and would run to 1026, but
					// ends at 30.
					EXPECT_EQ(inner.getChunkEnd(), inner.getEnclosingEnd());
				}
			}
		}
		else if (top.getTag() == 4)
			fourValue = r->readInt();
	}
	EXPECT_EQ(seen, (std::vector<u16>{ 1, 99, 2, 3, 4 }));
	EXPECT_EQ(fourValue, 10);
}

TEST_F(DeserializerTest, ChunkLengthPastTheFileEndsTheLoop)
{
	std::vector<u8> bytes = test::writeBytes([](CVexelSerializer& w) {
		w.writeU16(5);
		// As a signed 32-bit number this length is -16, which would put the chunk's end before its
		// start. The expected end is the file size, 10 bytes, so the loop makes one pass and
		// stops.
		w.writeUInt(0xfffffff0u);
		w.writeInt(1);
	});
	CVexelDeserializer* r = open(bytes);
	CVexelChunkLoop loop(r, r->getFileSize());
	int count = 0;
	while (loop.next())
	{
		++count;
		EXPECT_EQ(loop.getChunkEnd(), r->getFileSize());
	}
	EXPECT_EQ(count, 1);
	EXPECT_TRUE(r->isAtEnd());
}

TEST_F(DeserializerTest, LimitFileLongerThanItsDataDoesNotHang)
{
	// A window that claims more bytes than the file holds: reads come up short at the real end.
	std::vector<u8> bytes = test::writeBytes([](CVexelSerializer& w) {
		w.writeHeader();
		w.beginChunk(1);
		w.writeInt(5);
		w.endChunk();
	});
	io::IReadFile* whole = test::createReadFile(Device, bytes, "game");
	// The window reports 1048576 bytes over a file of 22 (12 of header, 6 of chunk header, 4 of
	// data), so the reported size cannot be used to tell where the data stops.
	io::IReadFile* window = Device->getFileSystem()->createLimitReadFile("archive", whole, 0, 1 << 20);
	whole->drop();
	CVexelDeserializer* r = new CVexelDeserializer(window, Device, 0);
	window->drop();
	c8 version[4];
	EXPECT_TRUE(r->readHeader(version));
	{
		CVexelChunkLoop loop(r, r->getFileSize());
		int chunks = 0;
		// The cap of 100 turns an endless loop into a failed expectation instead of a test that
		// never returns.
		while (loop.next() && chunks < 100)
			++chunks;
		EXPECT_LT(chunks, 100);
		EXPECT_TRUE(r->isAtEnd());
	}
	r->drop();
}

TEST_F(DeserializerTest, HeaderAndVersion)
{
	struct Case
	{
		const char* Magic;
		const char* Version;
		bool HeaderRead;
		bool TooNew;
	};
	// The last letter of the magic may be either case, the others may not. Versions compare from
	// the left, the first differing digit deciding: "0399" is older than "0401" despite its nines,
	// and "0500" is newer despite its final 0.
	const Case cases[] = {
		{ "vxel", "0401", true, false },
		{ "vxeL", "0401", true, false },
		{ "vxel", "0400", true, false },
		{ "vxel", "0399", true, false },
		{ "vxel", "0402", true, true },
		{ "vxel", "0500", true, true },
		{ "vxel", "1000", true, true },
		{ "VXEL", "0401", false, false },
		{ "vxe", "", false, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.Magic) + " " + c.Version);
		std::vector<u8> bytes(c.Magic, c.Magic + strlen(c.Magic));
		bytes.insert(bytes.end(), c.Version, c.Version + strlen(c.Version));
		// The header has four more bytes after magic and version, 12 in all.
		bytes.resize(bytes.size() + 4, 0);
		CVexelDeserializer* r = open(bytes);
		c8 version[4] = { 0, 0, 0, 0 };
		EXPECT_EQ(r->readHeader(version), c.HeaderRead);
		if (c.HeaderRead)
		{
			EXPECT_EQ(CVexelDeserializer::isVersionTooNew(version), c.TooNew);
		}
	}
	// Bytes compare as signed characters: 0x80 is below '4'.
	const c8 high[4] = { '0', static_cast<c8>(0x80), '9', '9' };
	// Taken as unsigned, 0x80 is 128 against 52 for '4', and this version would count as too new.
	EXPECT_FALSE(CVexelDeserializer::isVersionTooNew(high));
}

TEST_F(DeserializerTest, FileReferenceResolution)
{
	struct Case
	{
		const char* Stored;
		const char* Document;
		const char* Expected;
	};
	// A relative name is put behind the document's folder, whose backslashes become slashes; a
	// document without a folder adds nothing. Absolute names and names starting with '#' come back
	// unchanged, but a lone "#" or "C:" is too short to count as either and resolves like any
	// file. An empty name stays empty.
	const Case cases[] = {
		{ "textures/wall.jpg", "C:\\game\\level.bin", "C:/game/textures/wall.jpg" },
		{ "textures/wall.jpg", "archive", "textures/wall.jpg" },
		{ "wall.jpg", "/home/u/games/level.vxl", "/home/u/games/wall.jpg" },
		{ "#internal_lightmap", "C:\\game\\level.bin", "#internal_lightmap" },
		{ "#", "C:\\game\\level.bin", "C:/game/#" },
		{ "C:\\x.jpg", "/home/u/level.vxl", "C:\\x.jpg" },
		{ "C:", "/home/u/level.vxl", "/home/u/C:" },
		{ "", "C:\\game\\level.bin", "" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Stored);
		EXPECT_STREQ(CVexelDeserializer::resolveFileName(c.Stored, c.Document).c_str(), c.Expected);
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) { w.writeString(c.Stored); });
		// The same rules hold when the name is read from a file, with the open file's name as the
		// document.
		EXPECT_STREQ(open(bytes, c.Document)->readFileName().c_str(), c.Expected);
	}
}

TEST_F(DeserializerTest, SerializerWritesNestedChunkLengths)
{
	const std::vector<u8> bytes = test::writeBytes([](CVexelSerializer& w) {
		w.beginChunk(1);
		w.writeInt(1);
		w.beginChunk(2);
		w.writeByte(3);
		w.endChunk();
		w.endChunk();
		EXPECT_EQ(w.getOpenChunkCount(), 0u);
	});
	// tag 1, length = 4 + (6 + 1)
	ASSERT_EQ(bytes.size(), 6u + 11u);
	// Numbers are stored low byte first. Bytes 0-1 are tag 1, 2-5 its length, 6-9 the int, 10-11
	// tag 2, 12-15 its length and 16 the single byte. A length leaves out its own 6-byte header
	// but counts the whole of a nested chunk.
	EXPECT_EQ(bytes[0], 1);
	EXPECT_EQ(bytes[2], 11);
	EXPECT_EQ(bytes[10], 2);
	EXPECT_EQ(bytes[12], 1);
}

} // namespace
