/*
 * Checks how a room-mesh metadata entry and the container around it are written, read, copied and
 * reference-counted. Payloads are laid out by hand in a plain struct, turned into bytes by the
 * serializer helpers and fed to the real reader through an in-memory file, so writer and reader
 * are each measured against an independent layout. The fixture holds a null device, four named
 * textures and the current deserializer; texture names in a payload resolve to those same texture
 * objects. Ownership is checked by comparing reference counts with a baseline taken earlier in the
 * same test.
 */
#include "TestSupport.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"
#include "nodes/CVexelMetaDataContainer.h"
#include "nodes/CVexelMetaDataEntryRoomMesh.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

// Written directly after a container chunk; reading it back right after readMetaData shows that
// the reader consumed neither too much nor too little.
const s32 SENTINEL = 0x5eed;
const u32 SLOTS = CVexelMetaDataEntryRoomMesh::TEXTURE_COUNT;

//! A room-mesh payload as the document stores it, written by hand so the layout is checked on its own.
struct SRoomPayload
{
	// Signed, so that tests can write negative sizes and sizes whose product overflows.
	s32 Width = 0;
	s32 Height = 0;
	//! Written as they are, whatever the size says.
	std::vector<u8> Cells;
	// One name per slot, empty by default. The vector has to keep SLOTS elements, because
	// writeRoomPayload writes what it holds without a count in front.
	std::vector<core::stringc> Textures = std::vector<core::stringc>(SLOTS);
	s32 Mode = 0;
	core::stringc Extra;
	// Matches the scale of a newly created entry; the "no grid" layout case compares a default
	// payload with such an entry byte for byte.
	f32 Scale = 1.5f;
	core::vector3df Offset;
};

// Field order is the format: a zero integer, the size, the raw cells, the texture names, mode,
// extra name, scale, offset. Moving one call shifts what the reader gets for every field after it.
void writeRoomPayload(CVexelSerializer& w, const SRoomPayload& p)
{
	w.writeInt(0);
	w.writeInt(p.Width);
	w.writeInt(p.Height);
	// The cells carry no length of their own, so a reader has to derive it from the size: 3 x 2
	// means six bytes. With no cells, the texture names follow the height directly.
	if (!p.Cells.empty())
		w.writeBytes(p.Cells.data(), static_cast<u32>(p.Cells.size()));
	for (const core::stringc& name : p.Textures)
		w.writeString(name);
	w.writeInt(p.Mode);
	w.writeString(p.Extra);
	w.writeFloat(p.Scale);
	w.writeVector3(p.Offset);
}

// The entry type sits inside the chunk but ahead of the payload. It is not part of what writeEntry
// produces, which is why this helper adds it separately.
void writeEntryChunk(CVexelSerializer& w, const SRoomPayload& p)
{
	w.beginChunk(VEXEL_TAG_METADATA_ENTRY);
	w.writeInt(VEXEL_META_DATA_ROOM_MESH);
	writeRoomPayload(w, p);
	w.endChunk();
}

// Gives null for a null entry or one of another class, so callers assert the result before they
// use it.
CVexelMetaDataEntryRoomMesh* asRoomMesh(IVexelMetaDataEntry* entry)
{
	return dynamic_cast<CVexelMetaDataEntryRoomMesh*>(entry);
}

class MetaDataFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		Driver = Device->getVideoDriver();
		// The textures must be registered before a payload is read, since the payload only names
		// them and the tests expect these very pointers back.
		Wall = addTexture("room/wall.png");
		Floor = addTexture("room/floor.png");
		Unused = addTexture("room/slot0.png");
		Extra = addTexture("room/extra.png");
	}
	void TearDown() override
	{
		// The reader was created with the device, so it is released first. Tests that open nothing
		// leave it null.
		if (Reader)
			Reader->drop();
		Device->drop();
	}

	// Returns a pointer the driver owns: callers don't drop it. Only the image, created here, has
	// a reference to give back.
	video::ITexture* addTexture(const c8* name)
	{
		video::IImage* image = Driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(2, 2));
		video::ITexture* texture = Driver->addTexture(name, image);
		image->drop();
		return texture;
	}

	// Makes a reader over the bytes and keeps it in Reader. The returned pointer is borrowed and
	// stays valid until the next call or TearDown, so a test can open many documents without
	// dropping any.
	CVexelDeserializer* open(const std::vector<u8>& bytes)
	{
		io::IReadFile* file = test::createReadFile(Device, bytes);
		if (Reader)
			Reader->drop();
		Reader = new CVexelDeserializer(file, Device, 0);
		// The reader goes on using the file after this, so it holds a reference of its own and the
		// creating one can go.
		file->drop();
		return Reader;
	}

	//! Reads a container chunk written by body into container and checks that reading stopped exactly
	//! at its end (a sentinel follows it).
	void readContainer(const std::function<void(CVexelSerializer&)>& body, CVexelMetaDataContainer& container)
	{
		// The body's output lands between beginChunk and endChunk, while the sentinel is written
		// after the chunk has closed.
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			w.beginChunk(VEXEL_TAG_METADATA);
			body(w);
			w.endChunk();
			w.writeInt(SENTINEL);
		});
		CVexelDeserializer* reader = open(bytes);
		// The container's chunk header has to be consumed here, because readMetaData starts with
		// the chunk's content. A failed ASSERT leaves only this helper; the calling test carries
		// on.
		ASSERT_EQ(reader->readChunkHeader(), VEXEL_TAG_METADATA);
		container.readMetaData(reader);
		EXPECT_EQ(reader->readInt(), SENTINEL);
	}

	//! Lets entry read p from inside an entry chunk, the way the container hands it over.
	void readInto(CVexelMetaDataEntryRoomMesh* entry, const SRoomPayload& p)
	{
		CVexelDeserializer* reader = open(test::writeBytes([&](CVexelSerializer& w) { writeEntryChunk(w, p); }));
		// The loop steps into the entry chunk and the next read takes the type, which leaves the
		// reader at the payload's leading zero, where readEntry begins.
		CVexelChunkLoop loop(reader, reader->getFileSize());
		ASSERT_TRUE(loop.next());
		ASSERT_EQ(reader->readInt(), VEXEL_META_DATA_ROOM_MESH);
		entry->readEntry(reader);
	}

	//! A room mesh with a 3 x 2 grid of distinct cells and every other field off its default.
	CVexelMetaDataEntryRoomMesh* createFilledEntry() const
	{
		// The caller receives the creation reference and has to drop it, also after handing the
		// entry to a container.
		CVexelMetaDataEntryRoomMesh* entry = new CVexelMetaDataEntryRoomMesh();
		entry->setGridSize(3, 2);
		// Gives 1, 2, 3 in the first row and 11, 12, 13 in the second, so a swapped x and y or a
		// wrong row stride changes at least one checked cell.
		for (s32 y = 0; y < 2; ++y)
			for (s32 x = 0; x < 3; ++x)
				entry->setCell(x, y, static_cast<u8>(10 * y + x + 1));
		// Slot 0 is filled on purpose: its name is written, yet reading and copying both leave the
		// slot out.
		entry->setTexture(0, Unused);
		entry->setTexture(1, Wall);
		// The highest slot that is carried over; together with slot 1 it pins both ends of the
		// range.
		entry->setTexture(20, Floor);
		entry->setRoomMode(2);
		entry->setExtraTexture(Extra);
		entry->setRoomScale(2.25f);
		entry->setRoomOffset(core::vector3df(1, -2, 3));
		return entry;
	}

	//! The payload createFilledEntry writes.
	static SRoomPayload filledPayload()
	{
		SRoomPayload p;
		p.Width = 3;
		p.Height = 2;
		// Row by row, x running fastest: cell (2, 0) is the third byte and cell (0, 1) the fourth.
		p.Cells = { 1, 2, 3, 11, 12, 13 };
		p.Textures[0] = "room/slot0.png";
		p.Textures[1] = "room/wall.png";
		p.Textures[20] = "room/floor.png";
		p.Mode = 2;
		p.Extra = "room/extra.png";
		p.Scale = 2.25f;
		p.Offset = core::vector3df(1, -2, 3);
		return p;
	}

	// The fixture owns the device and the reader. The driver and the textures are borrowed and end
	// with the device.
	IrrlichtDevice* Device = 0;
	video::IVideoDriver* Driver = 0;
	CVexelDeserializer* Reader = 0;
	video::ITexture* Wall = 0;
	video::ITexture* Floor = 0;
	video::ITexture* Unused = 0;
	video::ITexture* Extra = 0;
};

// Two suite names over one fixture, so container tests and entry tests are reported and filtered
// separately.
typedef MetaDataFixture MetaDataContainerTest;
typedef MetaDataFixture MetaDataRoomMeshTest;

// The writer's bytes against a payload laid out by hand: with a grid, and without one (no grid bytes).
TEST_F(MetaDataRoomMeshTest, WritesTheDocumentLayout)
{
	CVexelMetaDataEntryRoomMesh* filled = createFilledEntry();
	CVexelMetaDataEntryRoomMesh* empty = new CVexelMetaDataEntryRoomMesh();
	const struct
	{
		const c8* Name;
		CVexelMetaDataEntryRoomMesh* Entry;
		SRoomPayload Expected;
	} cases[] = {
		{ "filled", filled, filledPayload() },
		{ "no grid", empty, SRoomPayload() },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// Whole byte vectors are compared, so a missing or surplus byte at the end fails as well
		// as a wrong value.
		const std::vector<u8> written = test::writeBytes([&](CVexelSerializer& w) { c.Entry->writeEntry(&w); });
		const std::vector<u8> expected = test::writeBytes([&](CVexelSerializer& w) { writeRoomPayload(w, c.Expected); });
		EXPECT_EQ(written, expected);
	}
	filled->drop();
	empty->drop();
}

TEST_F(MetaDataContainerTest, RoomMeshRoundTripsWithGridAndTextures)
{
	// The driver holds references too, so the tests compare with a starting count instead of
	// expecting absolute numbers.
	const s32 wallCount = Wall->getReferenceCount();
	CVexelMetaDataContainer source;
	CVexelMetaDataEntryRoomMesh* filled = createFilledEntry();
	source.addEntry(filled);
	filled->drop();
	// An entry with no grid and no textures follows the filled one. It comes out right only if the
	// first entry's chunk was left at its exact end.
	IVexelMetaDataEntry* plain = source.createEntry(VEXEL_META_DATA_ROOM_MESH);
	asRoomMesh(plain)->setRoomMode(1);
	source.addEntry(plain);
	plain->drop();

	{
		// The scope ends the target container before the last check, so that only the source
		// entry's reference on the wall texture is left.
		CVexelMetaDataContainer target;
		readContainer([&](CVexelSerializer& w) { source.writeMetaData(&w); }, target);
		ASSERT_EQ(target.getEntryCount(), 2);

		CVexelMetaDataEntryRoomMesh* first = asRoomMesh(target.getEntry(0));
		ASSERT_TRUE(first);
		EXPECT_EQ(first->getType(), VEXEL_META_DATA_ROOM_MESH);
		ASSERT_EQ(first->getGridWidth(), 3);
		ASSERT_EQ(first->getGridHeight(), 2);
		for (s32 y = 0; y < 2; ++y)
			for (s32 x = 0; x < 3; ++x)
				EXPECT_EQ(first->getCell(x, y), 10 * y + x + 1) << x << "," << y;
		EXPECT_EQ(first->getTexture(0), nullptr) << "the first reference is never read into slot 0";
		EXPECT_EQ(first->getTexture(1), Wall);
		// Empty names between the two used slots must give null and must not shift the later
		// names.
		for (u32 i = 2; i < 20; ++i)
			EXPECT_EQ(first->getTexture(i), nullptr) << i;
		EXPECT_EQ(first->getTexture(20), Floor);
		EXPECT_EQ(first->getRoomMode(), 2);
		EXPECT_EQ(first->getExtraTexture(), Extra);
		EXPECT_FLOAT_EQ(first->getRoomScale(), 2.25f);
		EXPECT_EQ(first->getRoomOffset(), core::vector3df(1, -2, 3));
		// Held by the source entry and by the read one.
		EXPECT_EQ(Wall->getReferenceCount(), wallCount + 2);

		CVexelMetaDataEntryRoomMesh* second = asRoomMesh(target.getEntry(1));
		ASSERT_TRUE(second);
		EXPECT_EQ(second->getGrid(), nullptr);
		EXPECT_EQ(second->getRoomMode(), 1);
		EXPECT_EQ(second->getExtraTexture(), nullptr);
	}
	EXPECT_EQ(Wall->getReferenceCount(), wallCount + 1) << "a destroyed container releases its entries' textures";
}

// An entry chunk of a type this system does not know, a foreign chunk, and an entry chunk too short for a
// type are skipped; the entries around them are read in order.
TEST_F(MetaDataContainerTest, SkipsUnknownEntriesAndReadsTheFollowingOnes)
{
	// Each readable entry gets its own mode, so the checks below can tell which chunk became which
	// entry.
	SRoomPayload first;
	first.Mode = 1;
	first.Scale = 4.0f;
	SRoomPayload second;
	second.Mode = 2;
	second.Width = 2;
	second.Height = 1;
	second.Cells = { 7, 8 };
	CVexelMetaDataContainer container;
	readContainer(
		[&](CVexelSerializer& w) {
			// Type 5 with 40 filler bytes: if the reader didn't jump to the end of this chunk, the
			// filler would be taken for chunk headers.
			w.beginChunk(VEXEL_TAG_METADATA_ENTRY);
			w.writeInt(5);
			for (int i = 0; i < 40; ++i)
				w.writeByte(0xab);
			w.endChunk();
			writeEntryChunk(w, first);
			// The content begins with a valid room-mesh type under a foreign tag, so an entry
			// would appear if the tag were not checked.
			w.beginChunk(77);
			w.writeInt(VEXEL_META_DATA_ROOM_MESH);
			w.endChunk();
			w.beginChunk(VEXEL_TAG_METADATA_ENTRY);
			// Two bytes cannot hold the four-byte type; a read without a bounds check would take
			// its other half from the next chunk.
			w.writeU16(0);
			w.endChunk();
			w.beginChunk(VEXEL_TAG_METADATA_ENTRY);
			// A negative type has to be turned down like an unknown positive one.
			w.writeInt(-1);
			w.endChunk();
			writeEntryChunk(w, second);
		},
		container);
	ASSERT_EQ(container.getEntryCount(), 2);
	CVexelMetaDataEntryRoomMesh* a = asRoomMesh(container.getEntry(0));
	CVexelMetaDataEntryRoomMesh* b = asRoomMesh(container.getEntry(1));
	ASSERT_TRUE(a && b);
	EXPECT_EQ(a->getRoomMode(), 1);
	EXPECT_FLOAT_EQ(a->getRoomScale(), 4.0f);
	EXPECT_EQ(b->getRoomMode(), 2);
	EXPECT_EQ(b->getCell(0, 0), 7);
	EXPECT_EQ(b->getCell(1, 0), 8);
}

// A size that is zero or negative in either direction means no grid and no grid bytes: the fields after
// it are read from where the size ends.
TEST_F(MetaDataRoomMeshTest, NoGridWithoutAPositiveSize)
{
	// Each direction has to be tested by itself: -3 x -4 multiplies to a positive 12, and INT_MIN
	// x -1 overflows a signed 32-bit product.
	const s32 sizes[][2] = { { 0, 0 }, { 0, 5 }, { 5, 0 }, { -3, -4 }, { -2, 4 }, { INT_MIN, -1 } };
	for (const auto& size : sizes)
	{
		SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1]);
		SRoomPayload p;
		p.Width = size[0];
		p.Height = size[1];
		// Every field checked after the size differs from its default. Had the reader skipped 12
		// cells for -3 x -4, these values would come out shifted.
		p.Textures[3] = "room/wall.png";
		p.Mode = 1;
		p.Extra = "room/extra.png";
		p.Scale = 3.0f;
		p.Offset = core::vector3df(4, 5, 6);
		CVexelMetaDataContainer container;
		readContainer([&](CVexelSerializer& w) { writeEntryChunk(w, p); }, container);
		ASSERT_EQ(container.getEntryCount(), 1);
		CVexelMetaDataEntryRoomMesh* entry = asRoomMesh(container.getEntry(0));
		ASSERT_TRUE(entry);
		EXPECT_EQ(entry->getGrid(), nullptr);
		EXPECT_EQ(entry->getGridWidth(), 0);
		EXPECT_EQ(entry->getGridHeight(), 0);
		EXPECT_EQ(entry->getTexture(3), Wall);
		EXPECT_EQ(entry->getRoomMode(), 1);
		EXPECT_EQ(entry->getExtraTexture(), Extra);
		EXPECT_FLOAT_EQ(entry->getRoomScale(), 3.0f);
		EXPECT_EQ(entry->getRoomOffset(), core::vector3df(4, 5, 6));
	}
}

// A grid larger than what is left of its chunk is refused before anything is allocated or changed, and
// the rest of the entry is left unread. 65536 x 65536 and 2^30 x 4 wrap to 0 in 32 bits; the
// largest would abort the sanitizer build if it were ever allocated.
TEST_F(MetaDataRoomMeshTest, RefusesAGridTheChunkCannotHold)
{
	// The last size, 3000 x 3000, is nine million cells. It fits in 32 bits without wrapping, so
	// only a comparison with the bytes left in the chunk can refuse it.
	const s32 sizes[][2] = { { 65536, 65536 }, { 0x40000000, 4 }, { INT_MAX, INT_MAX }, { 3000, 3000 } };
	for (const auto& size : sizes)
	{
		SCOPED_TRACE(::testing::Message() << size[0] << " x " << size[1]);
		// What follows the size is a valid rest of a payload, so reading it would show.
		SRoomPayload huge;
		huge.Width = size[0];
		huge.Height = size[1];
		huge.Textures[1] = "room/wall.png";
		huge.Mode = 2;
		huge.Scale = 7.0f;

		CVexelMetaDataEntryRoomMesh* entry = new CVexelMetaDataEntryRoomMesh();
		// The entry starts with a small grid and a marked cell, so that clearing or resizing
		// before the size check would show.
		entry->setGridSize(2, 2);
		entry->setCell(1, 1, 9);
		readInto(entry, huge);
		EXPECT_EQ(entry->getGridWidth(), 2);
		EXPECT_EQ(entry->getGridHeight(), 2);
		EXPECT_EQ(entry->getCell(1, 1), 9);
		EXPECT_EQ(entry->getTexture(1), nullptr);
		// Mode 0 and scale 1.5 are what a new entry holds; the payload's 2 and 7 must not arrive.
		EXPECT_EQ(entry->getRoomMode(), 0);
		EXPECT_FLOAT_EQ(entry->getRoomScale(), 1.5f);
		entry->drop();

		// The next entry chunk is still read from its own start.
		SRoomPayload next;
		next.Scale = 4.0f;
		CVexelMetaDataContainer container;
		readContainer(
			[&](CVexelSerializer& w) {
				writeEntryChunk(w, huge);
				writeEntryChunk(w, next);
			},
			container);
		// The refused entry still counts as an entry and keeps its defaults; only its content is
		// dropped.
		ASSERT_EQ(container.getEntryCount(), 2);
		EXPECT_EQ(asRoomMesh(container.getEntry(0))->getGrid(), nullptr);
		EXPECT_FLOAT_EQ(asRoomMesh(container.getEntry(0))->getRoomScale(), 1.5f);
		EXPECT_FLOAT_EQ(asRoomMesh(container.getEntry(1))->getRoomScale(), 4.0f);
	}
}

TEST_F(MetaDataRoomMeshTest, ReadingKeepsTheRoomModeUnlessItIsOneOfTheThree)
{
	// Pairs of the mode in the document and the mode expected after reading. Unknown values leave
	// the 2 set beforehand, while 0 and 1 replace it.
	const s32 cases[][2] = { { -1, 2 }, { 3, 2 }, { INT_MIN, 2 }, { INT_MAX, 2 }, { 0, 0 }, { 1, 1 } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c[0]);
		CVexelMetaDataEntryRoomMesh* entry = new CVexelMetaDataEntryRoomMesh();
		// Starting from 2, not from the default 0, tells a kept mode from one that was reset.
		entry->setRoomMode(2);
		SRoomPayload p;
		p.Mode = c[0];
		p.Scale = 5.0f;
		readInto(entry, p);
		EXPECT_EQ(entry->getRoomMode(), c[1]);
		EXPECT_FLOAT_EQ(entry->getRoomScale(), 5.0f) << "the fields after the mode are read either way";
		entry->drop();
	}
}

// Reading into an entry that already holds textures: slot 0 is left alone although the document names a
// texture for it, and every texture that is replaced is released.
TEST_F(MetaDataRoomMeshTest, ReadingSkipsSlotZeroAndReleasesReplacedTextures)
{
	const s32 unusedCount = Unused->getReferenceCount();
	const s32 wallCount = Wall->getReferenceCount();
	const s32 floorCount = Floor->getReferenceCount();
	const s32 extraCount = Extra->getReferenceCount();
	CVexelMetaDataEntryRoomMesh* entry = new CVexelMetaDataEntryRoomMesh();
	entry->setTexture(0, Unused);
	entry->setTexture(1, Wall);
	entry->setExtraTexture(Extra);

	SRoomPayload p;
	// Floor is named for slots 0 and 1, yet its count may rise by only one; a second reference
	// would mean that slot 0 had been read.
	p.Textures[0] = "room/floor.png";
	p.Textures[1] = "room/floor.png";
	// No texture is registered under this name, so the slot ends up null. The empty Extra name
	// likewise clears the extra texture set above.
	p.Textures[2] = "room/missing.png";
	readInto(entry, p);
	EXPECT_EQ(entry->getTexture(0), Unused);
	EXPECT_EQ(entry->getTexture(1), Floor);
	EXPECT_EQ(entry->getTexture(2), nullptr);
	EXPECT_EQ(entry->getExtraTexture(), nullptr);
	EXPECT_EQ(Wall->getReferenceCount(), wallCount);
	EXPECT_EQ(Extra->getReferenceCount(), extraCount);
	EXPECT_EQ(Floor->getReferenceCount(), floorCount + 1);

	entry->drop();
	EXPECT_EQ(Unused->getReferenceCount(), unusedCount);
	EXPECT_EQ(Floor->getReferenceCount(), floorCount);
}

TEST_F(MetaDataRoomMeshTest, SetGridSizeReplacesTheGridOnlyForANewPositiveSize)
{
	// Keeping the grid is expected for the size it already has, for a zero or negative side, and
	// for a size too large to allocate. The last two cases replace it.
	const struct
	{
		s32 Width, Height;
		bool Replaced;
	} cases[] = {
		{ 2, 3, false }, { 0, 3, false }, { 2, -1, false }, { -4, -4, false }, { INT_MAX, INT_MAX, false },
		{ 4, 1, true }, { 3, 2, true },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(::testing::Message() << c.Width << " x " << c.Height);
		CVexelMetaDataEntryRoomMesh* entry = new CVexelMetaDataEntryRoomMesh();
		ASSERT_TRUE(entry->setGridSize(2, 3));
		for (s32 i = 0; i < 6; ++i)
			entry->getGrid()[i] = static_cast<u8>(i + 1);
		entry->setGridSize(c.Width, c.Height);
		// 3 x 2 has as many cells as the initial 2 x 3 but is still a new size, so the six values
		// must be gone and the new grid filled with zeros.
		const s32 w = c.Replaced ? c.Width : 2;
		const s32 h = c.Replaced ? c.Height : 3;
		ASSERT_EQ(entry->getGridWidth(), w);
		ASSERT_EQ(entry->getGridHeight(), h);
		for (s32 i = 0; i < w * h; ++i)
			EXPECT_EQ(entry->getGrid()[i], c.Replaced ? 0 : i + 1) << i;
		entry->drop();
	}
}

TEST_F(MetaDataRoomMeshTest, CreateCopyCopiesTheContentAndReferencesTheTextures)
{
	const s32 wallCount = Wall->getReferenceCount();
	const s32 extraCount = Extra->getReferenceCount();
	const s32 unusedCount = Unused->getReferenceCount();
	CVexelMetaDataEntryRoomMesh* source = createFilledEntry();
	// The copy starts with one reference that belongs to the caller, and it is dropped separately
	// from the source.
	IVexelMetaDataEntry* copied = source->createCopy();
	CVexelMetaDataEntryRoomMesh* copy = asRoomMesh(copied);
	ASSERT_TRUE(copy);
	EXPECT_EQ(copied->getReferenceCount(), 1);
	ASSERT_EQ(copy->getGridWidth(), 3);
	ASSERT_EQ(copy->getGridHeight(), 2);
	EXPECT_NE(copy->getGrid(), source->getGrid());
	for (s32 y = 0; y < 2; ++y)
		for (s32 x = 0; x < 3; ++x)
			EXPECT_EQ(copy->getCell(x, y), source->getCell(x, y));
	copy->setCell(0, 0, 99);
	EXPECT_EQ(source->getCell(0, 0), 1) << "the copy has a grid of its own";

	EXPECT_EQ(copy->getTexture(0), nullptr) << "only slots 1 to 20 are carried";
	EXPECT_EQ(copy->getTexture(1), Wall);
	EXPECT_EQ(copy->getTexture(20), Floor);
	EXPECT_EQ(copy->getExtraTexture(), Extra);
	// Wall and Extra are held by source and copy, hence plus two. Unused sits only in the source's
	// slot 0, hence plus one.
	EXPECT_EQ(Wall->getReferenceCount(), wallCount + 2);
	EXPECT_EQ(Extra->getReferenceCount(), extraCount + 2);
	EXPECT_EQ(Unused->getReferenceCount(), unusedCount + 1);
	EXPECT_EQ(copy->getRoomMode(), 2);
	EXPECT_FLOAT_EQ(copy->getRoomScale(), 2.25f);
	EXPECT_EQ(copy->getRoomOffset(), core::vector3df(1, -2, 3));

	// Dropping the copy takes back just its own references; the source's remain until it is
	// dropped too.
	copied->drop();
	EXPECT_EQ(Wall->getReferenceCount(), wallCount + 1);
	source->drop();
	EXPECT_EQ(Wall->getReferenceCount(), wallCount);
	EXPECT_EQ(Extra->getReferenceCount(), extraCount);
}

TEST_F(MetaDataContainerTest, ListHoldsAReferenceToEachEntry)
{
	// Declared outside the container's scope: the creation references keep the entries alive, so
	// their counts can still be read once the container is gone.
	IVexelMetaDataEntry* entries[3];
	{
		CVexelMetaDataContainer container;
		// Types with no entry class give null in place of an object, and nothing is added to the
		// list.
		EXPECT_EQ(container.createEntry(1), nullptr);
		EXPECT_EQ(container.createEntry(-1), nullptr);
		for (IVexelMetaDataEntry*& entry : entries)
		{
			entry = container.createEntry(VEXEL_META_DATA_ROOM_MESH);
			ASSERT_TRUE(entry);
			EXPECT_EQ(entry->getReferenceCount(), 1);
			container.addEntry(entry);
			EXPECT_EQ(entry->getReferenceCount(), 2);
		}
		// Adding null is ignored; the count of three below would otherwise be four.
		container.addEntry(0);
		ASSERT_EQ(container.getEntryCount(), 3);
		EXPECT_EQ(container.getEntry(-1), nullptr);
		EXPECT_EQ(container.getEntry(3), nullptr);

		// Removal closes the gap and keeps the order, so the third entry moves to index 1.
		container.removeEntry(entries[1]);
		EXPECT_EQ(entries[1]->getReferenceCount(), 1);
		ASSERT_EQ(container.getEntryCount(), 2);
		EXPECT_EQ(container.getEntry(0), entries[0]);
		EXPECT_EQ(container.getEntry(1), entries[2]);

		// The entry is no longer listed, so this must not drop it again: its one remaining
		// reference is the test's, and losing it would destroy the entry.
		container.removeEntry(entries[1]);
		container.removeEntry(0);
		EXPECT_EQ(container.getEntryCount(), 2);
		EXPECT_EQ(entries[1]->getReferenceCount(), 1);
	}
	EXPECT_EQ(entries[0]->getReferenceCount(), 1) << "a destroyed container releases its entries";
	EXPECT_EQ(entries[2]->getReferenceCount(), 1);
	for (IVexelMetaDataEntry* entry : entries)
		entry->drop();
}

TEST_F(MetaDataContainerTest, CopyFromSharesTheEntriesAndReleasesTheOldOnes)
{
	CVexelMetaDataContainer source;
	CVexelMetaDataContainer target;
	IVexelMetaDataEntry* shared[2];
	for (IVexelMetaDataEntry*& entry : shared)
	{
		entry = source.createEntry(VEXEL_META_DATA_ROOM_MESH);
		source.addEntry(entry);
	}
	IVexelMetaDataEntry* old = target.createEntry(VEXEL_META_DATA_ROOM_MESH);
	target.addEntry(old);
	// Two at this point, one from creation and one from the source container; the copy below
	// should make it three.
	const s32 sharedCount = shared[0]->getReferenceCount();

	target.copyFrom(&source);
	ASSERT_EQ(target.getEntryCount(), 2);
	// The same pointers are expected, not equal copies, so a change to an entry through one
	// container is visible through the other.
	EXPECT_EQ(target.getEntry(0), shared[0]);
	EXPECT_EQ(target.getEntry(1), shared[1]);
	EXPECT_EQ(shared[0]->getReferenceCount(), sharedCount + 1);
	// The target let go of its former entry, leaving the creation reference that is dropped at the
	// end.
	EXPECT_EQ(old->getReferenceCount(), 1);
	EXPECT_EQ(source.getEntryCount(), 2);

	// Neither a null source nor the container itself changes anything.
	target.copyFrom(0);
	// Emptying the list before copying would lose the entries here, since source and target are
	// the same list.
	target.copyFrom(&target);
	ASSERT_EQ(target.getEntryCount(), 2);
	EXPECT_EQ(target.getEntry(0), shared[0]);
	EXPECT_EQ(shared[0]->getReferenceCount(), sharedCount + 1);

	// The creation references were kept for the count checks. The shared entries live on in the
	// containers until those go out of scope.
	old->drop();
	for (IVexelMetaDataEntry* entry : shared)
		entry->drop();
}

} // namespace
