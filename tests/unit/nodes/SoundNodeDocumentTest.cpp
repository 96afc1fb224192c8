/*
 * Checks that a sound node's settings survive construction, the document factory, the binary
 * payload, the editable attributes and clone(). The payload tests write the fixture's node to
 * bytes and read them into a second node. The attribute tests pass values through
 * serializeAttributes() and deserializeAttributes(), then run OnAnimate() with chosen frame times
 * and look in the fake engine's log for what was started or changed. SoundNodePropertyTest adds
 * the attribute set they share, which has to be cleared between rounds.
 */
#include "SoundNodeFixture.h"

#include "document/CVexelDeserializer.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/VexelNodeTypes.h"


using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

// TEST_F takes the suite name from the fixture's name, so the typedef gives these tests a suite of
// their own.
typedef SoundNodeFixture SoundNodeDocumentTest;

TEST_F(SoundNodeDocumentTest, DefaultsAndFactoryRow)
{
	CVexel3DSoundSceneNode fresh(0, Manager, 1, 0);
	EXPECT_EQ(EVSPM_LOOPING, fresh.getPlayMode());
	EXPECT_FLOAT_EQ(100.0f, fresh.getMinDistance());
	// Not above zero, so a start passes no maximum distance to the sound.
	EXPECT_FLOAT_EQ(-1.0f, fresh.getMaxDistance());
	EXPECT_EQ(1000, fresh.getMinTimeMsInterval());
	EXPECT_EQ(5000, fresh.getMaxTimeMsInterval());
	EXPECT_FLOAT_EQ(1.0f, fresh.getVolume());
	EXPECT_EQ(core::aabbox3df(-2.5f, -2.5f, -2.5f, 2.5f, 2.5f, 2.5f), fresh.getBoundingBox());
	EXPECT_EQ(scene::EAC_OFF, fresh.getAutomaticCulling());

	const CVexelNodeFactory::SEntry* entry = CVexelNodeFactory::find(VEXEL_NODE_3D_SOUND);
	ASSERT_TRUE(entry);
	EXPECT_EQ(VEXEL_POSITION_SET_AFTERWARDS, entry->Position);
	// The reader's engine is the node's.
	io::IReadFile* file = createReadFile(Device, std::vector<u8>(4, 0));
	CVexelDeserializer* reader = new CVexelDeserializer(file, Device, Engine);
	SVexelNodeHeader header = SVexelNodeHeader();
	header.Type = VEXEL_NODE_3D_SOUND;
	header.Id = 42;
	header.Position = core::vector3df(1, 2, 3);
	SVexelCreatedNode created = CVexelNodeFactory::create(0, Manager, header, reader);
	ASSERT_TRUE(created.Node);
	EXPECT_EQ(42, created.Node->getID());
	EXPECT_EQ(core::vector3df(1, 2, 3), created.Node->getPosition());
	EXPECT_EQ(Engine, static_cast<CVexel3DSoundSceneNode*>(created.Node)->getSoundEngine());
	// Compared as interface pointers: the serialization base can lie at another address than the
	// scene node base of the same object, so a raw address comparison would not do.
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(static_cast<CVexel3DSoundSceneNode*>(created.Node)));
	created.Node->drop();
	reader->drop();
	file->drop();
}

TEST_F(SoundNodeDocumentTest, PayloadRoundTripResolvesTheFileAgainstTheDocumentFolder)
{
	// Box, radius, mode, intervals and volume differ from the constructor defaults, so a field
	// that is not read back shows up below.
	Node->setBoundingBox(core::aabbox3df(-1, -2, -3, 4, 5, 6));
	Node->setRadius(12.5f, 800.0f);
	Node->setPlayMode(EVSPM_RANDOM);
	Node->setReservedFlag(true);
	Node->setIntervals(300, 9000);
	Node->setVolume(0.25f);
	Node->setPlayAs2D(true);
	const std::vector<u8> bytes = writeBytes([this](CVexelSerializer& w) {
		Node->writeData(&w);
		w.writeInt(0x5a5a5a5a); // what follows the payload must stay in step
	});
	// The node holds plain wind.ogg. Reading puts the folder of this file name in front, which
	// gives scenes/wind.ogg.
	io::IReadFile* file = createReadFile(Device, bytes, "scenes/level.vxl");
	CVexelDeserializer* reader = new CVexelDeserializer(file, Device, Engine);
	CVexel3DSoundSceneNode* back = new CVexel3DSoundSceneNode(0, Manager, 1, Engine);
	back->readData(reader);
	EXPECT_EQ(0x5a5a5a5a, reader->readInt());
	EXPECT_EQ(core::aabbox3df(-1, -2, -3, 4, 5, 6), back->getBoundingBox());
	EXPECT_EQ(core::stringc("scenes/wind.ogg"), back->getSoundFileName());
	EXPECT_FLOAT_EQ(12.5f, back->getMinDistance());
	EXPECT_FLOAT_EQ(800.0f, back->getMaxDistance());
	EXPECT_EQ(EVSPM_RANDOM, back->getPlayMode());
	EXPECT_TRUE(back->getReservedFlag());
	EXPECT_EQ(300, back->getMinTimeMsInterval());
	EXPECT_EQ(9000, back->getMaxTimeMsInterval());
	EXPECT_FLOAT_EQ(0.25f, back->getVolume());
	EXPECT_TRUE(back->getPlayAs2D());
	back->drop();
	reader->drop();
	file->drop();
}

TEST_F(SoundNodeDocumentTest, TruncatedPayloadDoesNotCrash)
{
	const std::vector<u8> bytes = writeBytes([this](CVexelSerializer& w) { Node->writeData(&w); });
	// The cut is made by iterator, so the payload has to stay longer than 30 bytes: at exactly 30
	// nothing would be truncated, and below that the range would run past the end.
	io::IReadFile* file = createReadFile(Device, std::vector<u8>(bytes.begin(), bytes.begin() + 30));
	CVexelDeserializer* reader = new CVexelDeserializer(file, Device, Engine);
	CVexel3DSoundSceneNode* back = new CVexel3DSoundSceneNode(0, Manager, 1, Engine);
	back->readData(reader);
	// A frame must also work on whatever settings the short read left behind.
	back->OnAnimate(0);
	back->drop();
	reader->drop();
	file->drop();
}

class SoundNodePropertyTest : public SoundNodeFixture
{
protected:
	void SetUp() override
	{
		// The base has to run first, because the attribute set comes from its device.
		SoundNodeFixture::SetUp();
		Attributes = Device->getFileSystem()->createEmptyAttributes();
	}
	void TearDown() override
	{
		Attributes->drop();
		SoundNodeFixture::TearDown();
	}
	// Copies the choices of an enumeration attribute into standard strings, which EXPECT_EQ can
	// compare and print. The attribute must have been written before the call.
	std::vector<std::string> literalsOf(const c8* name)
	{
		core::array<core::stringc> literals;
		Attributes->getAttributeEnumerationLiteralsOfEnumeration(Attributes->findAttribute(name), literals);
		std::vector<std::string> out;
		for (u32 i = 0; i < literals.size(); ++i)
			out.push_back(literals[i].c_str());
		return out;
	}
	io::IAttributes* Attributes = 0;
};

// With sources a.wav and b.ogg, the unlisted wind.ogg gets an entry of its own before <select>,
// while b.ogg and the empty name are already in the list and must not appear twice.
TEST_F(SoundNodePropertyTest, FileNameEnumerationListsSourcesThenEmptyThenUnknownNameThenSelect)
{
	struct SCase
	{
		const c8* FileName;
		std::vector<std::string> Literals;
	};
	Engine->Sources = { "a.wav", "b.ogg" };
	const SCase cases[] = {
		{ "wind.ogg", { "a.wav", "b.ogg", "", "wind.ogg", "<select>" } },
		{ "b.ogg", { "a.wav", "b.ogg", "", "<select>" } },
		{ "", { "a.wav", "b.ogg", "", "<select>" } },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.FileName);
		Attributes->clear();
		Node->setSoundFileName(c.FileName);
		Node->serializeAttributes(Attributes);
		EXPECT_EQ(io::EAT_ENUM, Attributes->getAttributeType("SoundFileName"));
		EXPECT_EQ(c.Literals, literalsOf("SoundFileName"));
		EXPECT_EQ(core::stringc(c.FileName), Attributes->getAttributeAsString("SoundFileName"));
	}
}

// Without an engine there are no sources to choose from, so the file name is written as a plain
// string. The mode is still looping because no frame has run; a frame without an engine would turn
// it into nothing.
TEST_F(SoundNodePropertyTest, WrittenSetDependsOnEngineModeAndTwoD)
{
	CVexel3DSoundSceneNode* silent = new CVexel3DSoundSceneNode(0, Manager, 1, 0);
	silent->setSoundFileName("rain.ogg");
	silent->setVolume(0.37f);
	silent->serializeAttributes(Attributes);
	EXPECT_EQ(io::EAT_STRING, Attributes->getAttributeType("SoundFileName"));
	EXPECT_EQ(core::stringc("rain.ogg"), Attributes->getAttributeAsString("SoundFileName"));
	// Volume is written as a whole percentage: 0.37 becomes 37.
	EXPECT_EQ(37, Attributes->getAttributeAsInt("Volume"));
	EXPECT_EQ(core::stringc("looping"), Attributes->getAttributeAsString("PlayMode"));
	EXPECT_EQ((std::vector<std::string>{ "nothing", "random", "looping", "play_once" }), literalsOf("PlayMode"));
	EXPECT_FLOAT_EQ(100.0f, Attributes->getAttributeAsFloat("3DRadius"));
	EXPECT_TRUE(Attributes->existsAttribute("Position"));
	EXPECT_FALSE(Attributes->existsAttribute("MinTimeMsInterval"));

	// The same node in 2D random mode: the radius goes away and the two intervals, absent in
	// looping mode, appear.
	Attributes->clear();
	silent->setPlayAs2D(true);
	silent->setPlayMode(EVSPM_RANDOM);
	silent->setIntervals(10, 20);
	silent->serializeAttributes(Attributes);
	EXPECT_FALSE(Attributes->existsAttribute("3DRadius"));
	EXPECT_EQ(10, Attributes->getAttributeAsInt("MinTimeMsInterval"));
	EXPECT_EQ(20, Attributes->getAttributeAsInt("MaxTimeMsInterval"));

	Attributes->clear();
	io::SAttributeReadWriteOptions full;
	// With this flag the node adds nothing at all, not even the Position seen above.
	full.Flags = VEXEL_EARWF_FULL_ATTRIBUTES;
	silent->serializeAttributes(Attributes, &full);
	EXPECT_EQ(0u, Attributes->getAttributeCount());
	silent->drop();
}

// Volume comes in as a percentage and is stored as a factor from 0 to 1, so 150 ends as 1.0, -20
// as 0.0 and 40 as 0.4. The sound is told only when the stored value changes.
TEST_F(SoundNodePropertyTest, VolumeIsClampedAndAppliedToThePlayingSound)
{
	const struct
	{
		s32 Written;
		f32 Stored;
	} cases[] = { { 150, 1.0f }, { -20, 0.0f }, { 40, 0.4f } };
	Node->OnAnimate(0);
	for (const auto& c : cases)
	{
		// addInt() appends, and a lookup by name finds the first match, so without clearing, the
		// 150 of the first round would be read again.
		Attributes->clear();
		Attributes->addInt("Volume", c.Written);
		Node->deserializeAttributes(Attributes);
		EXPECT_FLOAT_EQ(c.Stored, Node->getVolume());
	}
	EXPECT_EQ(1, Engine->count("setVolume 100")); // the start only: 150 became the unchanged 1.0
	EXPECT_EQ(1, Engine->count("setVolume 0"));
	EXPECT_EQ(1, Engine->count("setVolume 40"));
	EXPECT_EQ(1, Engine->count("play")); // volume alone does not restart
}

// A single radius attribute sets the minimum distance to its value and the maximum to 10000000,
// and both reach the sound that is already playing.
TEST_F(SoundNodePropertyTest, RadiusSetsBothDistancesUnlessTwoD)
{
	Node->OnAnimate(0);
	Engine->Log.clear();
	Attributes->addFloat("3DRadius", 60.0f);
	Node->deserializeAttributes(Attributes);
	EXPECT_FLOAT_EQ(60.0f, Node->getMinDistance());
	EXPECT_FLOAT_EQ(10000000.0f, Node->getMaxDistance());
	EXPECT_EQ((SoundCallLog{ "setMinDistance 60", "setMaxDistance 10000000" }), Engine->Log);

	// 2D mode switched on in the same read already counts: the radius of 5 is ignored and the
	// minimum stays 60.
	Attributes->addBool("PlayAs2D", true);
	Attributes->setAttribute("3DRadius", 5.0f);
	Node->deserializeAttributes(Attributes);
	EXPECT_FLOAT_EQ(60.0f, Node->getMinDistance());
	EXPECT_TRUE(Node->getPlayAs2D());
}

TEST_F(SoundNodePropertyTest, PlayOnceIsNotReplayedByAnUnchangedModeButByANewFile)
{
	Node->setPlayMode(EVSPM_PLAY_ONCE);
	Node->OnAnimate(0);
	// With the sound ended, a wrongly restarted play-once would show up as a second play at frame
	// 16.
	Engine->LastSound->Finished = true;
	Node->serializeAttributes(Attributes);
	Node->deserializeAttributes(Attributes);
	Node->OnAnimate(16);
	EXPECT_EQ(1, Engine->count("play"));

	// A new file name drops the old handle at once and allows one more play, which the next frame
	// starts. The mode itself is untouched.
	Attributes->setAttribute("SoundFileName", "rain.ogg");
	Node->deserializeAttributes(Attributes);
	EXPECT_EQ(nullptr, Node->getSound());
	EXPECT_EQ(EVSPM_PLAY_ONCE, Node->getPlayMode());
	Node->OnAnimate(32);
	EXPECT_EQ(1, Engine->count("play3D rain.ogg"));
}

// Both cases begin with a random start already scheduled for later. A changed setting must cancel
// that wait, so that the next frame plays in the new way.
TEST_F(SoundNodePropertyTest, ChangedModeOrTwoDRestartsNextFrame)
{
	struct SCase
	{
		const c8* Name;
		const c8* Mode;
		bool As2D;
		// Beginning of the expected log entry; count() matches by prefix, so the trailing paused
		// and kept flags are left out.
		const c8* ExpectedPlay;
	};
	const SCase cases[] = {
		{ "mode", "play_once", false, "play3D wind.ogg 10 20 30 once" },
		{ "2D", "looping", true, "play2D wind.ogg looped" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Node->setPlayMode(EVSPM_RANDOM);
		Node->setPlayAs2D(false);
		Node->OnAnimate(0);
		Engine->LastSound->Finished = true;
		// With the default intervals of 1000 and 5000 the start would fall between 1010 and 5009,
		// so a play at frame 20 proves that the wait was cancelled.
		Node->OnAnimate(10); // schedules a later start
		ASSERT_NE(0u, Node->getNextPlayTime());
		Engine->Log.clear();
		Attributes->clear();
		Node->serializeAttributes(Attributes);
		Attributes->setAttribute("PlayMode", c.Mode);
		Attributes->setAttribute("PlayAs2D", c.As2D);
		Node->deserializeAttributes(Attributes);
		EXPECT_EQ(0u, Node->getNextPlayTime());
		Node->OnAnimate(20);
		EXPECT_EQ(1, Engine->count(c.ExpectedPlay));
		// Ends the sound and resets the play state; the next round sets its mode again, as stop()
		// leaves it at nothing.
		Node->stop();
	}
}

// The value is none of nothing, random, looping and play_once, so the node keeps the mode it had.
TEST_F(SoundNodePropertyTest, UnknownModeLiteralKeepsTheMode)
{
	Attributes->addString("PlayMode", "shuffle");
	Node->deserializeAttributes(Attributes);
	EXPECT_EQ(EVSPM_LOOPING, Node->getPlayMode());
}

// The original plays first, so that a copied handle or play count would be noticed: a count of 1
// would keep the play-once copy silent. The maximum of 700 is not taken over and the copy has the
// default -1.
TEST_F(SoundNodeDocumentTest, CloneCopiesSettingsButNotTheSoundCountOrMaxDistance)
{
	Node->setBoundingBox(core::aabbox3df(-1, -1, -1, 1, 1, 1));
	Node->setRadius(25.0f, 700.0f);
	Node->setPlayMode(EVSPM_PLAY_ONCE);
	Node->setReservedFlag(true);
	Node->setIntervals(11, 22);
	Node->setVolume(0.5f);
	Node->setPlayAs2D(true);
	Node->setName("bell");
	Node->OnAnimate(0);
	ASSERT_EQ(1, Node->getPlayCount());

	CVexel3DSoundSceneNode* copy = static_cast<CVexel3DSoundSceneNode*>(Node->clone());
	ASSERT_TRUE(copy);
	// The parent holds the copy. This extra reference keeps it alive through remove(), and the
	// drop() at the end gives it back.
	copy->grab();
	EXPECT_EQ(Manager->getRootSceneNode(), copy->getParent());
	EXPECT_EQ(Engine, copy->getSoundEngine());
	EXPECT_EQ(core::stringc("bell"), core::stringc(copy->getName()));
	EXPECT_EQ(core::stringc("wind.ogg"), copy->getSoundFileName());
	EXPECT_FLOAT_EQ(25.0f, copy->getMinDistance());
	EXPECT_FLOAT_EQ(-1.0f, copy->getMaxDistance());
	EXPECT_EQ(core::aabbox3df(-1, -1, -1, 1, 1, 1), copy->getBoundingBox());
	EXPECT_EQ(EVSPM_PLAY_ONCE, copy->getPlayMode());
	EXPECT_TRUE(copy->getReservedFlag());
	EXPECT_EQ(11, copy->getMinTimeMsInterval());
	EXPECT_EQ(22, copy->getMaxTimeMsInterval());
	EXPECT_FLOAT_EQ(0.5f, copy->getVolume());
	EXPECT_TRUE(copy->getPlayAs2D());
	EXPECT_EQ(nullptr, copy->getSound());
	EXPECT_EQ(0, copy->getPlayCount());
	// The original's start at frame 0 and this one make two.
	copy->OnAnimate(16); // its own play-once start
	EXPECT_EQ(2, Engine->count("play2D wind.ogg once"));
	copy->remove();
	copy->drop();
}

} // namespace
