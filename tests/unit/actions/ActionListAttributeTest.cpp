/*
 * Checks that an action list can be stored as one named attribute of an Irrlicht attribute set and
 * recovered from it, both directly and through XML. The fixture supplies a null device, an empty
 * set, a sound engine and a sample list; the tests fill the set, read through a list pointer
 * passed by reference, and compare text, bytes and reference counts. A successful read swaps in a
 * new list and drops the old one, while a refused read leaves both pointer and list alone. Tests
 * that inspect a replaced list therefore hold a reference of their own to it.
 */
#include "ActionTestSupport.h"
#include "TestSupport.h"

#include "actions/CPMActionHandler.h"
#include "document/CMemoryWriteFile.h"

#include <gtest/gtest.h>

#include <functional>

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

class ActionListAttributeTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = createNullDevice();
		ASSERT_TRUE(Device);
		Attributes = Device->getFileSystem()->createEmptyAttributes();
		Sound = new CSilentSoundEngine();
		// "5,6[7]": a value action and a nesting action holding a value action.
		List = new CPMActionHandler(0, 0);
		List->setCreateFunction(&createTestAction);
		CTestValueAction* first = new CTestValueAction(5);
		CTestNestingAction* nesting = new CTestNestingAction(6);
		CPMActionHandler* nested = new CPMActionHandler(0, 0);
		CTestValueAction* inner = new CTestValueAction(7);
		nested->addAction(inner);
		nesting->setList(nested);
		List->addAction(first);
		List->addAction(nesting);
		// The containers hold their own references by now, so the local ones are given back. From
		// here List alone keeps the tree alive, and its own count stays at 1, which a later test
		// checks.
		inner->drop();
		nested->drop();
		nesting->drop();
		first->drop();
	}
	void TearDown() override
	{
		List->drop();
		Attributes->drop();
		Sound->drop();
		Device->drop();
	}
	//! The attribute set written to XML and read back into a new set (the caller drops it).
	io::IAttributes* throughXml(io::IAttributes* attributes) const
	{
		io::IFileSystem* fs = Device->getFileSystem();
		CMemoryWriteFile* file = new CMemoryWriteFile("attributes.xml");
		io::IXMLWriter* writer = fs->createXMLWriter(file);
		attributes->write(writer, true); // the header carries the byte-order mark the reader needs
		writer->drop();
		io::IReadFile* readFile = file->createReadFile(fs, "attributes.xml");
		io::IXMLReader* reader = fs->createXMLReader(readFile);
		io::IAttributes* read = fs->createEmptyAttributes();
		read->read(reader);
		// The filled set does not depend on the reader or the files, so all of them can go before
		// it is returned.
		reader->drop();
		readFile->drop();
		file->drop();
		return read;
	}

	IrrlichtDevice* Device = 0;
	io::IAttributes* Attributes = 0;
	CSilentSoundEngine* Sound = 0;
	CPMActionHandler* List = 0;
};

TEST_F(ActionListAttributeTest, ListRoundTripsThroughItsAttribute)
{
	const struct
	{
		const char* Name;
		bool ThroughXml;
	} cases[] = { { "same attribute set", false }, { "saved as XML and loaded", true } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Attributes->clear();
		CPMActionHandler::writeListAttribute(Attributes, "Action", List);
		io::IAttributes* in = c.ThroughXml ? throughXml(Attributes) : Attributes;
		EXPECT_EQ(CPMActionHandler::getAttributeKind(in, "Action"), PM_ATTRIBUTE_TYPE_ACTION_LIST);

		CPMActionHandler* old = new CPMActionHandler(Sound, Device);
		CPMActionHandler* list = old;
		// The read drops the list it replaces. This second reference (count 2, then 1 after the
		// read) keeps the old list alive so that its address and count can still be checked.
		list->grab();
		ASSERT_TRUE(CPMActionHandler::readListAttribute(in, "Action", list, 3, &createTestAction));
		EXPECT_NE(list, old);
		EXPECT_EQ(old->getReferenceCount(), 1); // the old list was dropped
		EXPECT_EQ(describe(list), "5,6[7]");
		// Compares the binary records too, which would show a difference that the text form leaves
		// out.
		EXPECT_EQ(listRecordBytes(list), listRecordBytes(List));
		// The new list keeps what the old one had been given, and its place in the nesting.
		EXPECT_EQ(list->getSoundEngine(), Sound);
		EXPECT_EQ(list->getDevice(), Device);
		EXPECT_EQ(list->getDepth(), 3u);
		list->drop();
		old->drop();
		// Only the set that came through XML belongs to this test; the other is the fixture's and
		// is dropped in TearDown.
		if (in != Attributes)
			in->drop();
	}
}

TEST_F(ActionListAttributeTest, OtherAttributesLeaveTheListAsItWas)
{
	// Added once with its full length of 6 and once with length 0, so both a filled and an empty
	// binary are refused for lacking the marker.
	const u8 plainBytes[] = { 'P', 'M', 'A', 'X', 0, 0 };
	const struct
	{
		const char* Name;
		std::function<void(io::IAttributes*)> Add;
		s32 Kind;
	} cases[] = {
		{ "missing", [](io::IAttributes*) {}, io::EAT_UNKNOWN },
		{ "an int of that name", [](io::IAttributes* a) { a->addInt("Action", 1); }, io::EAT_INT },
		{ "Irrlicht's type 24", [](io::IAttributes* a) { a->addDimension2d("Action", core::dimension2du(2, 4)); },
			io::EAT_DIMENSION2D },
		{ "binary without the marker",
			[&](io::IAttributes* a) { a->addBinary("Action", const_cast<u8*>(plainBytes), sizeof(plainBytes)); },
			io::EAT_BINARY },
		{ "empty binary", [&](io::IAttributes* a) { a->addBinary("Action", const_cast<u8*>(plainBytes), 0); },
			io::EAT_BINARY },
		{ "a string holding the marker's hex", [](io::IAttributes* a) { a->addString("Action", "504D414C"); },
			io::EAT_STRING },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Attributes->clear();
		c.Add(Attributes);
		EXPECT_EQ(CPMActionHandler::getAttributeKind(Attributes, "Action"), c.Kind);
		// A copy of the pointer is passed, so a wrong replacement would show as a difference from
		// List instead of changing the fixture's own pointer. The count of 1 then shows that the
		// refused read neither took nor released a reference.
		CPMActionHandler* list = List;
		EXPECT_FALSE(CPMActionHandler::readListAttribute(Attributes, "Action", list));
		EXPECT_EQ(list, List);
		EXPECT_EQ(List->getReferenceCount(), 1);
		EXPECT_EQ(describe(List), "5,6[7]");
	}
}

// The second write uses the same name and must replace the first attribute, leaving a count of 1.
// Writing a null list still produces a readable attribute: reading it into a null pointer yields a
// new list with no actions, which the caller owns.
TEST_F(ActionListAttributeTest, WritingTwiceOverwritesAndNoListPublishesAnEmptyOne)
{
	CPMActionHandler::writeListAttribute(Attributes, "Action", List);
	CPMActionHandler::writeListAttribute(Attributes, "Action", 0);
	EXPECT_EQ(Attributes->getAttributeCount(), 1u);
	CPMActionHandler* list = 0;
	ASSERT_TRUE(CPMActionHandler::readListAttribute(Attributes, "Action", list));
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->getActionCount(), 0);
	list->drop();
}

TEST_F(ActionListAttributeTest, NestingActionHandsItsListThroughItsAttributes)
{
	CTestNestingAction* source = static_cast<CTestNestingAction*>(List->getAction(1));
	source->serializeAttributes(Attributes, 0);

	CTestNestingAction* target = new CTestNestingAction(0);
	// Depth and create function have to be set before the attributes are read, because the nested
	// list is made during that read: depth 2 here gives the new list depth 3.
	target->setListContext(2, &createTestAction);
	CPMActionHandler* before = new CPMActionHandler(Sound, 0);
	target->setList(before);
	target->deserializeAttributes(Attributes, 0);
	EXPECT_EQ(target->Value, 6);
	ASSERT_NE(target->List, before);
	EXPECT_EQ(describe(target->List), "7");
	EXPECT_EQ(target->List->getDepth(), 3u); // one below the list of the action
	EXPECT_EQ(target->List->getSoundEngine(), Sound);
	EXPECT_EQ(before->getReferenceCount(), 1);

	// A set without the list attribute keeps the list the action has.
	CPMActionHandler* kept = target->List;
	io::IAttributes* valueOnly = Device->getFileSystem()->createEmptyAttributes();
	valueOnly->addInt("Value", 8);
	target->deserializeAttributes(valueOnly, 0);
	EXPECT_EQ(target->List, kept);
	EXPECT_EQ(target->Value, 8);
	valueOnly->drop();
	before->drop();
	target->drop();
}

} // namespace
