/*
 * Checks the play and stop sound actions against a fake engine that records requests and handle
 * calls as text in one log, so a test sees both what was asked for and in which sequence. The same
 * settings are also sent through the binary payload, the editor attributes and clone(), which do
 * not treat them alike: looping survives a clone and the attributes, but not the payload. The
 * engine is a reference counted member of the fixture, and the tests also watch that actions give
 * back the references they took.
 */
#include "ActionFlowTestSupport.h"

#include "actions/CPMActionHandler.h"
#include "actions/CPMActionPlaySound.h"
#include "actions/CPMActionStopSound.h"

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

// Each test gets its own fixture and with it an empty engine log, an empty name list and no
// handed-out sounds.
typedef ActionFlowFixture ActionFlowSoundTest;

TEST_F(ActionFlowSoundTest, PlaySoundRequests)
{
	struct SCase
	{
		const char* Name;
		const char* File;
		bool PlayAs2D;
		bool Looped;
		f32 Radius;
		f32 MaxDistance;
		SPMTargetNodeReference Relative;
		std::vector<std::string> Expected;
	};
	const core::vector3df offset(0.5f, 0, -1);
	// Sounds start paused, then get their volume and distances, and are unpaused last, so they are
	// not heard with other settings first. A 2D sound sends no distances, even with radius 100 and
	// maximum 50. In 3D the radius 0 and the -1 values produce no entry. The offset is added to
	// the node's position: (1, 2, 3) gives (1.5, 2, 2) for the current node and (10, 20, 30) gives
	// (10.5, 20, 29) for node 11. If the node is missing, the offset itself is the position.
	const SCase cases[] = {
		{ "2D", "a.wav", true, false, 100, -1, {}, { "play2D:a.wav paused handle", "volume:0.250000", "unpause" } },
		{ "2D looped", "a.wav", true, true, 100, 50, {},
			{ "play2D:a.wav looped paused handle", "volume:0.250000", "unpause" } },
		{ "3D at offset", "b.wav", false, false, 100, -1, {},
			{ "play3D:b.wav@0.500000,0.000000,-1.000000 paused handle", "volume:0.250000", "min:100.000000",
				"unpause" } },
		{ "3D relative to current", "b.wav", false, false, 0, 40, SPMTargetNodeReference(-1, true),
			{ "play3D:b.wav@1.500000,2.000000,2.000000 paused handle", "volume:0.250000", "max:40.000000",
				"unpause" } },
		{ "3D relative to node 11", "b.wav", false, false, 5, 40, SPMTargetNodeReference(11, false),
			{ "play3D:b.wav@10.500000,20.000000,29.000000 paused handle", "volume:0.250000", "min:5.000000",
				"max:40.000000", "unpause" } },
		{ "3D relative to missing node", "b.wav", false, false, -1, -1, SPMTargetNodeReference(99, false),
			{ "play3D:b.wav@0.500000,0.000000,-1.000000 paused handle", "volume:0.250000", "unpause" } },
		{ "cannot open", "missing.wav", true, false, 100, -1, {}, { "play2D:missing.wav paused handle" } },
		{ "no file", "", true, false, 100, -1, {}, {} },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// The log is emptied per row, but Sound.Sounds keeps growing, so the loop at the end
		// covers the handles of all rows.
		Sound.Log.clear();
		CPMActionPlaySound action(&Sound);
		// For "missing.wav" the fake engine logs the request and returns null, so no handle calls
		// may follow. An empty name must not even produce a request.
		action.FileName = c.File;
		action.PlayAs2D = c.PlayAs2D;
		action.Looped = c.Looped;
		action.Radius = c.Radius;
		action.MaxDistance = c.MaxDistance;
		action.RelativeTo = c.Relative;
		action.Position = offset;
		action.Volume = 0.25f;
		// The fake engine keeps one reference to a started sound and hands out a second. The
		// action must drop its own, which leaves the count of 1 checked at the end.
		action.execute(NodeA, Manager);
		EXPECT_EQ(Sound.Log, c.Expected);
	}
	// A volume out of range from a document reaches the engine clamped.
	Sound.Log.clear();
	CPMActionPlaySound loud(&Sound);
	loud.FileName = "a.wav";
	loud.Volume = 7.f;
	loud.execute(NodeA, Manager);
	EXPECT_EQ(Sound.Log, (std::vector<std::string>{ "play2D:a.wav paused handle", "volume:1.000000", "unpause" }));
	// The action released every handle it was given.
	for (CFakeSound* sound : Sound.Sounds)
		EXPECT_EQ(sound->getReferenceCount(), 1);
}

TEST_F(ActionFlowSoundTest, PlaySoundFailuresPlayNothing)
{
	CPMActionPlaySound action(&Sound);
	action.FileName = "a.wav";
	action.execute(0, Manager);
	action.execute(NodeA, 0);
	EXPECT_TRUE(Sound.Log.empty());
	// With a null engine there is no log to inspect; what counts is that execute() returns
	// normally.
	CPMActionPlaySound silent(0);
	silent.FileName = "a.wav";
	silent.execute(NodeA, Manager);
}

TEST_F(ActionFlowSoundTest, StopSound)
{
	CPMActionStopSound stop(&Sound);
	stop.execute(NodeA, Manager);
	stop.execute(0, Manager);
	stop.StopMode = 1;
	stop.execute(NodeA, Manager);
	CPMActionStopSound silent(0);
	silent.execute(NodeA, Manager);
	// Four executes leave a single entry, so just one of the three calls made with an engine was
	// passed on as a request.
	EXPECT_EQ(Sound.Log, std::vector<std::string>{ "stopAll" });
}

TEST_F(ActionFlowSoundTest, PayloadsRoundTripAndNeverLoop)
{
	CPMActionPlaySound action(0);
	action.FileName = "#embedded.ogg";
	action.Radius = 12.5f;
	action.MaxDistance = 300;
	action.Volume = 0.5f;
	action.PlayAs2D = false;
	action.RelativeTo = SPMTargetNodeReference(11, true);
	action.Position = core::vector3df(1, -2, 3);
	// Looping is on in the source and expected off in the copy: the payload does not bring this
	// setting back.
	action.Looped = true;
	IPMAction* read = roundTrip(action);
	ASSERT_TRUE(read);
	CPMActionPlaySound* copy = static_cast<CPMActionPlaySound*>(read);
	EXPECT_EQ(copy->FileName, "#embedded.ogg");
	EXPECT_EQ(copy->Radius, 12.5f);
	EXPECT_EQ(copy->MaxDistance, 300.f);
	EXPECT_EQ(copy->Volume, 0.5f);
	EXPECT_FALSE(copy->PlayAs2D);
	EXPECT_TRUE(copy->RelativeTo == action.RelativeTo);
	EXPECT_EQ(copy->Position, action.Position);
	EXPECT_FALSE(copy->Looped);
	// Made by the table with the list's sound engine.
	EXPECT_EQ(copy->getSoundEngine(), &Sound);
	read->drop();

	// A plain file name is found next to the document.
	action.FileName = "sounds/a.wav";
	// The document is read under the name "scene.pm", which has no folder part, and the relative
	// sound name comes back unchanged.
	read = roundTrip(action);
	ASSERT_TRUE(read);
	EXPECT_EQ(static_cast<CPMActionPlaySound*>(read)->FileName, "sounds/a.wav");
	read->drop();

	CPMActionStopSound stop(0);
	stop.StopMode = 3;
	read = roundTrip(stop);
	ASSERT_TRUE(read);
	EXPECT_EQ(static_cast<CPMActionStopSound*>(read)->StopMode, 3);
	EXPECT_EQ(static_cast<CPMActionStopSound*>(read)->getSoundEngine(), &Sound);
	read->drop();
}

TEST_F(ActionFlowSoundTest, PlaySoundAttributes)
{
	// Filling the engine's source list turns "SoundFileName" into an enumeration of these names;
	// without an engine it is a plain string, as checked further down.
	Sound.Names = { "#one.wav", "#two.wav" };
	CPMActionPlaySound action(&Sound);
	action.FileName = "#two.wav";
	action.Volume = 0.75f;
	io::IAttributes* attributes = attributesOf(action);
	EXPECT_EQ(literalsOf(attributes, "SoundFileName"), "#one.wav|#two.wav");
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("SoundFileName"), "#two.wav");
	// Attributes carry the volume as a whole percentage: 0.75 becomes 75.
	EXPECT_EQ(attributes->getAttributeAsInt("Volume"), 75);
	EXPECT_TRUE(attributes->getAttributeAsBool("PlayAs2D"));
	EXPECT_FALSE(attributes->getAttributeAsBool("Looped"));
	// 2D sounds hide their 3D settings and the relative node.
	EXPECT_FALSE(attributes->existsAttribute("3DRadius"));
	EXPECT_FALSE(attributes->existsAttribute("3DPosition"));
	EXPECT_FALSE(attributes->getAttributeAsBool("Relative to Scene Node"));
	EXPECT_FALSE(attributes->existsAttribute("Relative to which SceneNode"));
	attributes->drop();

	action.PlayAs2D = false;
	action.Radius = 7;
	action.Position = core::vector3df(1, 2, 3);
	action.RelativeTo = SPMTargetNodeReference(10, false);
	attributes = attributesOf(action);
	EXPECT_EQ(attributes->getAttributeAsFloat("3DRadius"), 7.f);
	EXPECT_EQ(attributes->getAttributeAsVector3d("3DPosition"), core::vector3df(1, 2, 3));
	EXPECT_TRUE(attributes->getAttributeAsBool("Relative to Scene Node"));
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Relative to which SceneNode"), "a");

	CPMActionPlaySound back(0);
	// 250 percent would be 2.5 and is limited to 1 when read back; -20 further down is limited to
	// 0.
	attributes->setAttribute("Volume", 250);
	attributes->setAttribute("Looped", true);
	// The editor hands a newly chosen node back as its id.
	attributes->setAttribute("Relative to which SceneNode", "11");
	// This action has no engine, yet it still takes the file name from the enumeration that an
	// action with an engine published.
	back.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(back.FileName, "#two.wav");
	EXPECT_EQ(back.Volume, 1.f);
	EXPECT_TRUE(back.Looped);
	EXPECT_FALSE(back.PlayAs2D);
	EXPECT_EQ(back.Radius, 7.f);
	EXPECT_EQ(back.Position, core::vector3df(1, 2, 3));
	EXPECT_TRUE(back.RelativeTo == SPMTargetNodeReference(11, false));
	attributes->setAttribute("Volume", -20);
	back.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(back.Volume, 0.f);
	attributes->drop();

	// Without a sound engine the file name is a string.
	CPMActionPlaySound silent(0);
	silent.FileName = "x.wav";
	// As a percentage this is 3.0e11, far past the s32 range, so the result has to stop at the
	// largest s32 value instead of overflowing in the conversion.
	silent.Volume = 3.0e9f;
	attributes = attributesOf(silent);
	EXPECT_EQ(attributes->getAttributeType("SoundFileName"), io::EAT_STRING);
	// A huge volume from a file is clamped on the way to the percentage.
	EXPECT_EQ(attributes->getAttributeAsInt("Volume"), 2147483647);
	attributes->drop();

	// "Relative to Scene Node" true without a node: the current node.
	io::IAttributes* in = Device->getFileSystem()->createEmptyAttributes();
	// The set holds nothing but this flag, so the node reference has to be derived from it alone.
	// Setting it to false afterwards returns the reference to its default.
	in->addBool("Relative to Scene Node", true);
	silent.deserializeAttributes(in, Manager);
	EXPECT_TRUE(silent.RelativeTo == SPMTargetNodeReference(-1, true));
	in->setAttribute("Relative to Scene Node", false);
	silent.deserializeAttributes(in, Manager);
	EXPECT_TRUE(silent.RelativeTo == SPMTargetNodeReference());
	in->drop();

	CPMActionStopSound stop(0);
	attributes = attributesOf(stop);
	EXPECT_EQ(attributes->getAttributeCount(), 0u);
	attributes->drop();
}

TEST_F(ActionFlowSoundTest, ClonesShareTheSoundEngine)
{
	// Counts are compared relative to this value: two actions add 2, their two clones make it 4,
	// and the four drops bring it back. The engine is a fixture member, so a surplus drop must not
	// take its count to 0.
	const s32 before = Sound.getReferenceCount();
	CPMActionPlaySound* play = new CPMActionPlaySound(&Sound);
	play->FileName = "a.wav";
	play->Looped = true;
	CPMActionStopSound* stop = new CPMActionStopSound(&Sound);
	stop->StopMode = 2;
	EXPECT_EQ(Sound.getReferenceCount(), before + 2);
	IPMAction* playCopy = play->clone();
	IPMAction* stopCopy = stop->clone();
	EXPECT_EQ(Sound.getReferenceCount(), before + 4);
	EXPECT_EQ(playCopy->getReferenceCount(), 1);
	EXPECT_EQ(static_cast<CPMActionPlaySound*>(playCopy)->FileName, "a.wav");
	// Unlike the payload, a clone keeps the looping flag.
	EXPECT_TRUE(static_cast<CPMActionPlaySound*>(playCopy)->Looped);
	EXPECT_EQ(static_cast<CPMActionStopSound*>(stopCopy)->StopMode, 2);
	EXPECT_EQ(static_cast<CPMActionStopSound*>(stopCopy)->getSoundEngine(), &Sound);
	// The originals go first, so the clones have to hold engine references of their own.
	play->drop();
	stop->drop();
	playCopy->drop();
	stopCopy->drop();
	EXPECT_EQ(Sound.getReferenceCount(), before);
}

} // namespace
