/*
 * Checks the binary form of action lists: what is written reads back the same, and damaged or
 * unknown content is skipped without losing the position in the stream. Records are nested chunks,
 * each with a tag and a length, and an optional list is preceded by an integer flag. Most tests
 * compose bytes by hand, open them through the fixture's reader, read a list with the test create
 * function and compare its text form. A known value placed after the record shows whether the
 * reader stopped exactly at its end.
 */
#include "ActionTestSupport.h"
#include "TestSupport.h"

#include "actions/CPMActionHandler.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

// Written directly behind a record; reading it back intact means that the record was consumed to
// its last byte and no further.
const u32 SENTINEL = 0x5EED5EED;

// Writes one complete value action of 14 bytes: a 6-byte chunk header, the 4-byte type id and the
// 4-byte value.
void writeValueAction(CVexelSerializer& w, s32 value)
{
	w.beginChunk(VEXEL_TAG_ACTION);
	w.writeInt(TEST_ACTION_VALUE);
	w.writeInt(value);
	w.endChunk();
}

//! Reads records from bytes on a null device; the lists make the test actions.
class ActionListFileTest : public ::testing::Test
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
	// The fixture owns the returned reader, so callers must not drop it. Opening another one
	// releases the previous reader, which makes earlier pointers to it invalid.
	CVexelDeserializer* open(const std::vector<u8>& bytes, ISoundEngine* sound = 0)
	{
		if (Reader)
			Reader->drop();
		io::IReadFile* file = createReadFile(Device, bytes);
		Reader = new CVexelDeserializer(file, Device, sound);
		// The reader goes on using the file after this, through a reference of its own.
		file->drop();
		return Reader;
	}
	//! Reads a list record from bytes into a new test list and checks that the sentinel follows it.
	std::string readList(const std::vector<u8>& bytes, bool expectSentinel = true)
	{
		open(bytes);
		CPMActionHandler* list = new CPMActionHandler(0, 0);
		list->setCreateFunction(&createTestAction);
		list->readData(Reader);
		// Turned off for records whose altered length reaches the end of the file, since nothing
		// follows those.
		if (expectSentinel)
			EXPECT_EQ(Reader->readUInt(), SENTINEL) << "the reader is not right after the list";
		const std::string text = describe(list);
		list->drop();
		return text;
	}

	IrrlichtDevice* Device = 0;
	CVexelDeserializer* Reader = 0;
};

TEST_F(ActionListFileTest, WrittenListReadsBackTheSame)
{
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	CTestNestingAction* nesting = new CTestNestingAction(7);
	CPMActionHandler* nested = new CPMActionHandler(0, 0);
	CTestValueAction* values[3] = { new CTestValueAction(5), new CTestValueAction(9), new CTestValueAction(11) };
	nested->addAction(values[1]);
	nesting->setList(nested);
	list->addAction(values[0]);
	list->addAction(nesting);
	// The action after the nesting one shows that reading resumes in the outer list once the
	// nested list has ended.
	list->addAction(values[2]);
	const std::vector<u8> bytes = listRecordBytes(list);

	open(bytes);
	CPMActionHandler* read = new CPMActionHandler(0, 0);
	read->setCreateFunction(&createTestAction);
	read->readData(Reader);
	EXPECT_EQ(describe(read), "5,7[9],11");
	EXPECT_EQ(listRecordBytes(read), bytes);
	// No sentinel was written here, so the record has to end exactly where the bytes do.
	EXPECT_TRUE(Reader->isAtEnd());

	read->drop();
	list->drop();
	nested->drop();
	nesting->drop();
	for (CTestValueAction* value : values)
		value->drop();
}

// Each case puts one odd entry between the values 1 and 42. Seeing 42 proves that the reader found
// the start of the next chunk from the entry's length, whatever it made of the payload, and the
// sentinel proves the same for the end of the list.
TEST_F(ActionListFileTest, EntriesThatAreNotActionsOfThisBuildAreSkippedByLength)
{
	const struct
	{
		const char* Name;
		const char* Expected; // values read, around 1 before and 42 after the entry
		std::function<void(CVexelSerializer&)> Entry;
	} cases[] = {
		{ "unknown id 99 with a payload", "1,42",
			[](CVexelSerializer& w) {
				w.beginChunk(VEXEL_TAG_ACTION);
				w.writeInt(99);
				w.writeString("payload the reader cannot know");
				w.endChunk();
			} },
		{ "negative id", "1,42",
			[](CVexelSerializer& w) {
				w.beginChunk(VEXEL_TAG_ACTION);
				w.writeInt(-5);
				w.writeInt(123);
				w.endChunk();
			} },
		{ "id just past the table", "1,42",
			[](CVexelSerializer& w) {
				w.beginChunk(VEXEL_TAG_ACTION);
				w.writeInt(24);
				w.endChunk();
			} },
		{ "a chunk that is not an action", "1,42",
			[](CVexelSerializer& w) {
				w.beginChunk(VEXEL_TAG_METADATA);
				// The payload is that of a valid value action, so a reader that ignored the tag
				// would show 666 in the text.
				w.writeInt(TEST_ACTION_VALUE);
				w.writeInt(666);
				w.endChunk();
			} },
		{ "an action chunk without a type id", "1,42",
			[](CVexelSerializer& w) {
				w.beginChunk(VEXEL_TAG_ACTION);
				// One byte is less than the 4 that a type id takes, so no action can be chosen.
				w.writeByte(1);
				w.endChunk();
			} },
		{ "a known action with bytes its payload does not use", "1,8,42",
			[](CVexelSerializer& w) {
				w.beginChunk(VEXEL_TAG_ACTION);
				w.writeInt(TEST_ACTION_VALUE);
				w.writeInt(8);
				// Eight bytes beyond the value: the action is kept with value 8, and the rest is
				// passed over up to the end of the chunk.
				w.writeInt(-1);
				w.writeInt(-1);
				w.endChunk();
			} },
		// The value is cut off by its chunk: it reads as 0, never from the next chunk.
		{ "a known action cut short", "1,0,42",
			[](CVexelSerializer& w) {
				w.beginChunk(VEXEL_TAG_ACTION);
				w.writeInt(TEST_ACTION_VALUE);
				// Only two of the value's four bytes, and not zero, so using them in part would
				// give something other than the expected 0.
				w.writeU16(0xFFFF);
				w.endChunk();
			} },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const std::string text = readList(writeBytes([&](CVexelSerializer& w) {
			w.beginChunk(VEXEL_TAG_ACTION_LIST);
			writeValueAction(w, 1);
			c.Entry(w);
			writeValueAction(w, 42);
			w.endChunk();
			w.writeUInt(SENTINEL);
		}));
		EXPECT_EQ(text, c.Expected);
	}
}

TEST_F(ActionListFileTest, AChunkOtherThanAListIsConsumedAndTheListStays)
{
	const std::vector<u8> bytes = writeBytes([](CVexelSerializer& w) {
		// The outer chunk takes 26 bytes: its header of 6, the inner list header of 6 and one
		// action of 14. All of it must be passed over, so the 5 inside never reaches the list and
		// the action 3 already there stays.
		w.beginChunk(VEXEL_TAG_BEHAVIOR);
		w.beginChunk(VEXEL_TAG_ACTION_LIST); // a list inside another chunk is not this list
		writeValueAction(w, 5);
		w.endChunk();
		w.endChunk();
		w.writeUInt(SENTINEL);
	});
	open(bytes);
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	list->setCreateFunction(&createTestAction);
	CTestValueAction* kept = new CTestValueAction(3);
	list->addAction(kept);
	kept->drop();
	list->readData(Reader);
	EXPECT_EQ(describe(list), "3");
	EXPECT_EQ(Reader->readUInt(), SENTINEL);
	list->drop();
}

TEST_F(ActionListFileTest, EmptyListReadsAndRunsAsNothing)
{
	const std::vector<u8> bytes = writeBytes([](CVexelSerializer& w) {
		w.beginChunk(VEXEL_TAG_ACTION_LIST);
		w.endChunk();
		w.writeUInt(SENTINEL);
	});
	open(bytes);
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	// No create function is set, as a list chunk without entries never asks for an action.
	list->readData(Reader);
	EXPECT_EQ(Reader->readUInt(), SENTINEL);
	EXPECT_EQ(list->getActionCount(), 0);
	list->execute(0, 0);
	list->drop();
}

// A chunk's stated length counts only as far as its enclosing chunk or the file reaches. In the
// last case a length of 12 ends the list at 6 + 12 = 18, two bytes into the value at 16, so the
// value reads as 0 and the second action is not reached. In the second case the first action is
// cut at the list's end, 34, and swallows the second action.
TEST_F(ActionListFileTest, LengthsThatLieAreBoundedByTheEnclosingChunkAndTheFile)
{
	// Record: list header at 0, first action header at 6, its type at 12, its value at 16, second action at 20.
	const struct
	{
		const char* Name;
		size_t LengthOffset; // of the u32 length to overwrite
		u32 Length;
		const char* Expected;
		s64 EndPosition;
	} cases[] = {
		{ "list longer than the file", 2, 0xFFFFFFF0u, "1,2", 34 },
		{ "action longer than its list", 8, 0xFFFFFFF0u, "1", 34 },
		{ "list ending inside the first action's value", 2, 12, "0", 18 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		std::vector<u8> bytes = writeBytes([](CVexelSerializer& w) {
			w.beginChunk(VEXEL_TAG_ACTION_LIST);
			writeValueAction(w, 1);
			writeValueAction(w, 2);
			w.endChunk();
		});
		// 6 bytes of list header and two actions of 14 bytes; the offsets in the table depend on
		// this layout.
		ASSERT_EQ(bytes.size(), 34u);
		patchU32(bytes, c.LengthOffset, c.Length);
		EXPECT_EQ(readList(bytes, false), c.Expected);
		EXPECT_EQ(Reader->getPosition(), c.EndPosition);
	}
}

// Only 0 means that no list follows; every other flag tried, negative ones included, is followed
// by a record that has to be read.
TEST_F(ActionListFileTest, ListFieldFlagSaysWhetherAListFollows)
{
	const struct
	{
		s32 Flag;
		const char* Expected;
	} cases[] = { { 0, "null" }, { 1, "3" }, { 2, "3" }, { -1, "3" }, { INT_MIN, "3" } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Flag);
		open(writeBytes([&](CVexelSerializer& w) {
			w.writeInt(c.Flag);
			if (c.Flag != 0)
			{
				w.beginChunk(VEXEL_TAG_ACTION_LIST);
				writeValueAction(w, 3);
				w.endChunk();
			}
			w.writeUInt(SENTINEL);
		}));
		// The field replaces whatever list was there before.
		CPMActionHandler* old = new CPMActionHandler(0, 0);
		// Held twice because the read releases the list it replaces, even when the flag is 0 and
		// the result is null.
		old->grab();
		CPMActionHandler* list = old;
		CPMActionHandler::readListField(Reader, list, 0, &createTestAction);
		EXPECT_EQ(describe(list), c.Expected);
		EXPECT_NE(list, old);
		EXPECT_EQ(old->getReferenceCount(), 1);
		EXPECT_EQ(Reader->readUInt(), SENTINEL);
		if (list)
			list->drop();
		old->drop();
	}
}

TEST_F(ActionListFileTest, ListFieldWritesOneAndTheRecordOrZero)
{
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	CTestValueAction* value = new CTestValueAction(6);
	list->addAction(value);
	value->drop();
	const std::vector<u8> bytes = writeBytes([&](CVexelSerializer& w) {
		CPMActionHandler::writeListField(&w, list);
		CPMActionHandler::writeListField(&w, 0);
		w.writeUInt(SENTINEL);
	});
	open(bytes);
	EXPECT_EQ(Reader->readInt(), 1);
	// Goes back to the flag that was just looked at, since the field read expects to start on it.
	Reader->seek(0);
	CPMActionHandler* first = 0;
	CPMActionHandler* second = 0;
	CPMActionHandler::readListField(Reader, first, 0, &createTestAction);
	// Position 24: a flag of 4 bytes, a list header of 6 and an action of 14. The null field then
	// ends at 28, where the sentinel starts.
	const s64 afterFirst = Reader->getPosition();
	CPMActionHandler::readListField(Reader, second, 0, &createTestAction);
	EXPECT_EQ(describe(first), "6");
	EXPECT_EQ(second, nullptr);
	EXPECT_EQ(Reader->getPosition(), afterFirst + 4); // the second field is the flag alone
	EXPECT_EQ(Reader->readUInt(), SENTINEL);
	first->drop();
	list->drop();
}

TEST_F(ActionListFileTest, AFlagWithoutAListRecordLeavesAnEmptyListAndConsumesTheChunk)
{
	open(writeBytes([](CVexelSerializer& w) {
		w.writeInt(1);
		w.beginChunk(VEXEL_TAG_ACTION); // an action where the list should be
		w.writeInt(TEST_ACTION_VALUE);
		w.writeInt(4);
		w.endChunk();
		w.writeUInt(SENTINEL);
	}));
	CPMActionHandler* list = 0;
	CPMActionHandler::readListField(Reader, list, 0, &createTestAction);
	// The flag alone is enough to create a list, so the result is empty and not null. The action
	// chunk is skipped whole, and its value 4 is not taken into the list.
	EXPECT_EQ(describe(list), "");
	EXPECT_EQ(Reader->readUInt(), SENTINEL);
	list->drop();
}

TEST_F(ActionListFileTest, NestingDeeperThanTheLimitIsSkippedAndWhatFollowsIsRead)
{
	// Nesting actions with values 0..levels-1, each holding the next in its list; after the chain the top
	// list holds a value action 77. Built from the inside out without recursion.
	const u32 levels = 200;
	std::vector<u8> inner = writeBytes([](CVexelSerializer& w) {
		w.beginChunk(VEXEL_TAG_ACTION_LIST);
		writeValueAction(w, -1);
		w.endChunk();
	});
	// Runs from 199 down to 0: the unsigned counter is compared before it is decremented, so the
	// body never sees a wrapped value.
	for (u32 level = levels; level-- > 0;)
	{
		// The old bytes are copied into the new record before the assignment replaces them, so
		// each round wraps the complete result of the one before.
		inner = writeBytes([&](CVexelSerializer& w) {
			w.beginChunk(VEXEL_TAG_ACTION_LIST);
			w.beginChunk(VEXEL_TAG_ACTION);
			w.writeInt(TEST_ACTION_NESTING);
			w.writeInt(static_cast<s32>(level));
			// The flag that announces a nested list, written by hand in front of the finished
			// record.
			w.writeInt(1);
			w.writeBytes(inner.data(), static_cast<u32>(inner.size()));
			w.endChunk();
			if (level == 0)
				writeValueAction(w, 77);
			w.endChunk();
		});
	}
	// Makes room for the sentinel behind the outermost list, which was built without one.
	inner.resize(inner.size() + 4);
	patchU32(inner, inner.size() - 4, SENTINEL);

	open(inner);
	CPMActionHandler* top = new CPMActionHandler(0, 0);
	top->setCreateFunction(&createTestAction);
	top->readData(Reader);
	EXPECT_EQ(Reader->readUInt(), SENTINEL);

	ASSERT_EQ(top->getActionCount(), 2);
	// Behind the last closing bracket only the top list's second action remains, so reading went
	// on correctly after the part that was too deep.
	EXPECT_EQ(describe(top).substr(describe(top).rfind(']') + 1), ",77");
	// Lists at depths 0..63 are read; the one at depth 64 exists but is empty.
	const IPMActionHandler* list = top;
	u32 depth = 0;
	// Follows the first action of each list downwards. It leaves the loop at the empty list before
	// depth is increased, so depth is then 63 and the empty list lies at 64. Without a limit it
	// would reach the innermost value action, where the cast gives null and the assertion ends the
	// test.
	for (;; ++depth)
	{
		ASSERT_GE(list->getActionCount(), 1) << "depth " << depth;
		const CTestNestingAction* nesting = dynamic_cast<const CTestNestingAction*>(list->getAction(0));
		ASSERT_NE(nesting, nullptr) << "depth " << depth;
		EXPECT_EQ(nesting->Value, static_cast<s32>(depth));
		ASSERT_NE(nesting->List, nullptr);
		list = nesting->List;
		if (list->getActionCount() == 0)
			break;
	}
	EXPECT_EQ(depth + 1, CPMActionHandler::MAX_LIST_DEPTH);
	EXPECT_EQ(static_cast<const CPMActionHandler*>(list)->getDepth(), CPMActionHandler::MAX_LIST_DEPTH);
	top->drop();
}

// The top list keeps an engine it was built with and takes the reader's only if it has none. The
// nested list is made during the read and gets the reader's engine in both cases, even below a top
// list that has its own. The device comes from the reader each time, because the top list is built
// without one.
TEST_F(ActionListFileTest, ListsTakeTheReadersSoundEngineAndDeviceUnlessTheyHaveThem)
{
	CSilentSoundEngine* readerSound = new CSilentSoundEngine();
	CSilentSoundEngine* ownSound = new CSilentSoundEngine();
	const std::vector<u8> bytes = writeBytes([](CVexelSerializer& w) {
		w.beginChunk(VEXEL_TAG_ACTION_LIST);
		w.beginChunk(VEXEL_TAG_ACTION);
		w.writeInt(TEST_ACTION_NESTING);
		w.writeInt(0);
		w.writeInt(1);
		w.beginChunk(VEXEL_TAG_ACTION_LIST);
		w.beginChunk(VEXEL_TAG_ACTION);
		w.writeInt(TEST_ACTION_CONTEXT);
		w.endChunk();
		w.endChunk();
		w.endChunk();
		w.endChunk();
	});

	const struct
	{
		const char* Name;
		ISoundEngine* Own;
		ISoundEngine* ExpectedTop;
	} cases[] = { { "empty top list", 0, readerSound }, { "top list with its own engine", ownSound, ownSound } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		open(bytes, readerSound);
		CPMActionHandler* top = new CPMActionHandler(c.Own, 0);
		top->setCreateFunction(&createTestAction);
		top->readData(Reader);
		EXPECT_EQ(top->getSoundEngine(), c.ExpectedTop);
		EXPECT_EQ(top->getDevice(), Device);

		// The nested list was created empty and took both from the reader before making its actions.
		const CTestNestingAction* nesting = dynamic_cast<const CTestNestingAction*>(top->getAction(0));
		ASSERT_NE(nesting, nullptr);
		ASSERT_NE(nesting->List, nullptr);
		EXPECT_EQ(nesting->List->getSoundEngine(), readerSound);
		EXPECT_EQ(nesting->List->getDevice(), Device);
		EXPECT_EQ(nesting->List->getDepth(), 1u);
		const CTestContextAction* context = dynamic_cast<const CTestContextAction*>(nesting->List->getAction(0));
		ASSERT_NE(context, nullptr);
		// The context action exposes the engine and device it was given, which shows that its list
		// had both when the action was made.
		EXPECT_EQ(context->SoundEngine, readerSound);
		EXPECT_EQ(context->Device, Device);
		top->drop();
		// Released before the counts are compared, so that no reference held by the reader can
		// affect them. The pointer is cleared because open() and TearDown would otherwise drop it
		// again.
		Reader->drop();
		Reader = 0;
		EXPECT_EQ(readerSound->getReferenceCount(), 1); // every list dropped what it grabbed
		EXPECT_EQ(ownSound->getReferenceCount(), 1);
	}
	readerSound->drop();
	ownSound->drop();
}

} // namespace
