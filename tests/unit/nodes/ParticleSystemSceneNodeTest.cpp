/*
 * Follows a particle system's settings along the ways they reach the node: the factory's defaults,
 * property writes, stored records and clones. One table of bad values and expected corrections
 * drives both the property test and the record test, so the two routes are held to the same
 * limits. Nodes come mostly from the fixture's helpers, and the results are read back through
 * getSettings(). The remaining tests cover the order of written properties, the switches that
 * decide whether their detail fields are read, and which state a copy takes over or starts afresh.
 */
#include "ParticleSystemFixture.h"

#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/VexelNodeTypes.h"

#include <functional>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

//! Records, properties, limits and copies.
class ParticleSystemTest : public ParticleSystemFixture
{
};

// The node is built through the factory instead of its constructor, so the row's position rule,
// the payload pointer and the handling of the header's id and position are checked together with
// the default settings.
TEST_F(ParticleSystemTest, DefaultsAndFactoryRow)
{
	const CVexelNodeFactory::SEntry* entry = CVexelNodeFactory::find(VEXEL_NODE_PARTICLE_SYSTEM);
	ASSERT_TRUE(entry);
	EXPECT_EQ(entry->Position, VEXEL_POSITION_PASSED);
	SVexelNodeHeader header;
	header.Type = VEXEL_NODE_PARTICLE_SYSTEM;
	header.Id = 4;
	header.Position = core::vector3df(7, 8, 9);
	SVexelCreatedNode created = CVexelNodeFactory::create(getRoot(), Manager, header, 0);
	CVexelParticleSystemSceneNode* node = dynamic_cast<CVexelParticleSystemSceneNode*>(created.Node);
	ASSERT_TRUE(node);
	// The cast selects the node's serialization base, whose address can differ from that of its
	// scene node base. The payload pointer has to name that part of the same object.
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(node));
	EXPECT_EQ(node->getID(), 4);
	EXPECT_EQ(node->getPosition(), core::vector3df(7, 8, 9));
	EXPECT_EQ(node->getType(), static_cast<scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID('f', 'p', 't', 'c')));
	EXPECT_EQ(node->getRandom(), CParkMillerRandom::findSceneRandom(Manager)) << "the scene's generator";

	const Settings& s = node->getSettings();
	EXPECT_EQ(s.Direction, core::vector3df(0, 0.03f, 0));
	EXPECT_EQ(s.MinLifeTime, 1000);
	EXPECT_EQ(s.MaxLifeTime, 1200);
	EXPECT_EQ(s.MaxParticles, 200);
	EXPECT_EQ(s.MinParticlesPerSecond, 10);
	EXPECT_EQ(s.MaxParticlesPerSecond, 20);
	EXPECT_EQ(s.MinStartSize, core::dimension2df(5, 5));
	EXPECT_EQ(s.FadeTargetColor, video::SColor(0));
	EXPECT_EQ(s.GravityForce, core::vector3df(0, -0.03f, 0));
	EXPECT_FLOAT_EQ(s.ScaleToX, 10.0f);
	EXPECT_EQ(node->getMaterialCount(), 1u);
	EXPECT_EQ(node->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	EXPECT_FALSE(node->getMaterial(0).Lighting);
	// Comparing addresses shows that the node hands out the buffer's own box, so a change to that
	// box is seen without copying it.
	EXPECT_EQ(&node->getBoundingBox(), &node->getBuffer()->getBoundingBox());
	// Index 1 lies past the single material. It must still give a usable reference, but to another
	// object, so a write through it cannot change the material that is drawn.
	video::SMaterial& scratch = node->getMaterial(1);
	EXPECT_NE(&scratch, &node->getMaterial(0));
	// Releases the reference returned by create(). The root still holds the node as its child.
	created.Node->drop();
}

// One correction to check. Set edits a default Settings, so the fields it leaves alone carry valid
// defaults, and Check looks at what the node kept after taking those values in.
struct SClampCase
{
	const char* What;
	std::function<void(Settings&)> Set;
	std::function<void(const Settings&)> Check;
};

// The table is built at the first call and then shared. Returning a reference is fine because a
// static local lives until the program ends.
const std::vector<SClampCase>& clampCases()
{
	// Together the rows fix the accepted ranges: 1 to 16250 particles, rates of 0 to 1000 per
	// second and lifetimes of 1 to 100000 ms. A direction counts as zero when its components are
	// tiny, such as 0.0000005, and is replaced by the default; 0.001 is still kept. The particle
	// limit goes with four vertices each: 16250 × 4 = 65000, which 16-bit indices can address.
	static const std::vector<SClampCase> cases = {
		{ "too many particles", [](Settings& s) { s.MaxParticles = 50000; },
			[](const Settings& s) { EXPECT_EQ(s.MaxParticles, 16250); } },
		{ "no particles", [](Settings& s) { s.MaxParticles = 0; },
			[](const Settings& s) { EXPECT_EQ(s.MaxParticles, 1); } },
		{ "negative particles", [](Settings& s) { s.MaxParticles = -7; },
			[](const Settings& s) { EXPECT_EQ(s.MaxParticles, 1); } },
		{ "rates crossed",
			[](Settings& s) {
				s.MinParticlesPerSecond = 30;
				s.MaxParticlesPerSecond = 20;
			},
			[](const Settings& s) {
				// When the pair is crossed the maximum wins: the minimum of 30 comes down to 20,
				// and the maximum is not raised to 30.
				EXPECT_EQ(s.MinParticlesPerSecond, 20);
				EXPECT_EQ(s.MaxParticlesPerSecond, 20);
			} },
		{ "rates out of range",
			[](Settings& s) {
				s.MinParticlesPerSecond = -3;
				s.MaxParticlesPerSecond = 5000;
			},
			[](const Settings& s) {
				// Each end meets its own limit: −3 rises to 0 and 5000 falls to 1000.
				EXPECT_EQ(s.MinParticlesPerSecond, 0);
				EXPECT_EQ(s.MaxParticlesPerSecond, 1000);
			} },
		{ "rate 0 stays 0",
			[](Settings& s) { s.MinParticlesPerSecond = s.MaxParticlesPerSecond = 0; },
			[](const Settings& s) {
				// A rate may be zero, which turns emission off, while particle counts and
				// lifetimes have a lower limit of 1.
				EXPECT_EQ(s.MinParticlesPerSecond, 0);
				EXPECT_EQ(s.MaxParticlesPerSecond, 0);
			} },
		{ "zero direction", [](Settings& s) { s.Direction.set(0, 0, 0); },
			[](const Settings& s) { EXPECT_EQ(s.Direction, core::vector3df(0, 0.03f, 0)); } },
		{ "almost zero direction", [](Settings& s) { s.Direction.set(0.0000005f, 0, -0.0000005f); },
			[](const Settings& s) { EXPECT_EQ(s.Direction, core::vector3df(0, 0.03f, 0)); } },
		{ "small direction kept", [](Settings& s) { s.Direction.set(0, 0, 0.001f); },
			[](const Settings& s) { EXPECT_EQ(s.Direction, core::vector3df(0, 0, 0.001f)); } },
		{ "zero life",
			[](Settings& s) {
				s.MinLifeTime = 0;
				s.MaxLifeTime = 0;
			},
			[](const Settings& s) {
				// Both ends rise to 1 ms together, so the pair stays in order and no lifetime is
				// zero.
				EXPECT_EQ(s.MinLifeTime, 1);
				EXPECT_EQ(s.MaxLifeTime, 1);
			} },
		{ "life too long, minimum above maximum",
			[](Settings& s) {
				s.MinLifeTime = 500;
				s.MaxLifeTime = 300;
			},
			[](const Settings& s) {
				// Both values lie within the allowed range, so just the crossing is corrected,
				// again by lowering the minimum: 500 becomes 300.
				EXPECT_EQ(s.MinLifeTime, 300);
				EXPECT_EQ(s.MaxLifeTime, 300);
			} },
		{ "life beyond the limit",
			[](Settings& s) {
				s.MinLifeTime = -1;
				s.MaxLifeTime = 200000;
			},
			[](const Settings& s) {
				// Here the ends are out of range but in order: −1 rises to 1 and 200000 falls to
				// 100000.
				EXPECT_EQ(s.MinLifeTime, 1);
				EXPECT_EQ(s.MaxLifeTime, 100000);
			} },
	};
	return cases;
}

TEST_F(ParticleSystemTest, PropertyWritesAreClamped)
{
	for (const SClampCase& c : clampCases())
	{
		Settings raw;
		c.Set(raw);
		// The node starts with defaults, so the bad values can reach it by the property write
		// alone.
		CVexelParticleSystemSceneNode* node = addSystem(Settings());
		// The fields are written in one go, including those the case left at their defaults. A
		// rule about a pair, such as minimum 30 against maximum 20, then sees both new values.
		writeProperties(node, [&](io::IAttributes* a) {
			a->setAttribute("Direction", raw.Direction);
			a->setAttribute("MinLifeTime", raw.MinLifeTime);
			a->setAttribute("MaxLifeTime", raw.MaxLifeTime);
			a->setAttribute("MaxParticles", raw.MaxParticles);
			a->setAttribute("MinParticlesPerSecond", raw.MinParticlesPerSecond);
			a->setAttribute("MaxParticlesPerSecond", raw.MaxParticlesPerSecond);
		});
		// The expectations sit in lambdas shared by two tests, so a failing line alone would not
		// tell which case or test was running. The trace adds the case's name.
		SCOPED_TRACE(c.What);
		c.Check(node->getSettings());
	}
}

TEST_F(ParticleSystemTest, PayloadValuesAreClampedLikeProperties)
{
	for (const SClampCase& c : clampCases())
	{
		Settings raw;
		c.Set(raw);
		// The payload is written straight from the raw settings. Going through a source node would
		// not do, since a node would already have corrected the values before they were stored.
		scene::ISceneNode* node =
			readRecord(VEXEL_NODE_PARTICLE_SYSTEM, [&](CVexelSerializer& w) { writePayload(w, raw); });
		CVexelParticleSystemSceneNode* system = dynamic_cast<CVexelParticleSystemSceneNode*>(node);
		ASSERT_TRUE(system) << c.What;
		SCOPED_TRACE(c.What);
		c.Check(system->getSettings());
	}
}

TEST_F(ParticleSystemTest, PropertiesAreWrittenInOrderWithTheirSwitches)
{
	// The list starts with the properties common to scene nodes, followed by the particle fields
	// that do not depend on a switch. Whole vectors are compared, so a missing, added or moved
	// name fails. Sizes appear as separate X and Y values.
	const std::vector<std::string> common = { "Name", "Position", "Rotation", "Scale", "Visible", "Direction",
		"MaxAngleDegrees", "EmittArea", "MinLifeTime", "MaxLifeTime", "MaxParticles", "MinParticlesPerSecond",
		"MaxParticlesPerSecond", "MinStartColor", "MaxStartColor", "MinStartSize.X", "MinStartSize.Y",
		"MaxStartSize.X", "MaxStartSize.Y" };
	// Tail holds what follows the common names. The three switches are listed even when off, and
	// the details of a switch come directly after it when it is on: with gravity alone, its two
	// fields stand between Gravity and ChangeScale.
	struct Case
	{
		bool Fade, Gravity, Scale;
		std::vector<std::string> Tail;
	};
	const Case cases[] = {
		{ false, false, false, { "FadeOut", "Gravity", "ChangeScale" } },
		{ true, true, true,
			{ "FadeOut", "FadeTime", "FadeTargetColor", "FadeTargetAlpha", "Gravity", "GravityAffectingTime",
				"GravityForce", "ChangeScale", "ScaleToX", "ScaleToY" } },
		{ false, true, false, { "FadeOut", "Gravity", "GravityAffectingTime", "GravityForce", "ChangeScale" } },
	};
	for (const Case& c : cases)
	{
		Settings s;
		s.FadeOut = c.Fade;
		s.Gravity = c.Gravity;
		s.ChangeScale = c.Scale;
		CVexelParticleSystemSceneNode* node = addSystem(s);
		// Once without options and once with the full flag: this node must write the same list
		// both times.
		for (bool full : { false, true })
		{
			io::SAttributeReadWriteOptions options;
			options.Flags = VEXEL_EARWF_FULL_ATTRIBUTES;
			io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
			node->serializeAttributes(attributes, full ? &options : 0);
			std::vector<std::string> expected = common;
			expected.insert(expected.end(), c.Tail.begin(), c.Tail.end());
			std::vector<std::string> names;
			for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
				names.push_back(attributes->getAttributeName(i));
			EXPECT_EQ(names, expected) << c.Fade << c.Gravity << c.Scale << " full " << full;
			EXPECT_EQ(attributes->getAttributeType("MinStartColor"), io::EAT_COLOR);
			EXPECT_EQ(attributes->getAttributeType("MaxAngleDegrees"), io::EAT_INT);
			// A create call hands over a reference, so each pass has to release its own attribute
			// set.
			attributes->drop();
		}
	}
}

TEST_F(ParticleSystemTest, SwitchedPropertiesAreReadOnlyWhenSwitchedOnAndPresent)
{
	Settings s;
	s.FadeTime = 700;
	s.GravityAffectingTime = 300;
	s.ScaleToX = 2.0f;
	CVexelParticleSystemSceneNode* node = addSystem(s);
	// Switched off: values given anyway are ignored.
	writeProperties(node, [](io::IAttributes* a) {
		// While the switches are off the node leaves these names out, so they are added here
		// instead of changed.
		a->addInt("FadeTime", 50);
		a->addInt("GravityAffectingTime", 60);
		a->addFloat("ScaleToX", 70.0f);
	});
	EXPECT_EQ(node->getSettings().FadeTime, 700);
	EXPECT_EQ(node->getSettings().GravityAffectingTime, 300);
	EXPECT_FLOAT_EQ(node->getSettings().ScaleToX, 2.0f);

	// Switched on by the write: the fields the set does not have yet stay.
	writeProperties(node, [](io::IAttributes* a) {
		a->setAttribute("FadeOut", true);
		a->setAttribute("Gravity", true);
		a->setAttribute("ChangeScale", true);
		// The set was written with the switches still off, so it lacks the other details.
		// FadeTime, GravityAffectingTime and ScaleToX must then keep 700, 300 and 2 and not fall
		// to zero.
		a->addFloat("ScaleToY", 40.0f);
	});
	// This refers to the node's live settings, so the checks after the next write see the new
	// values without fetching them again.
	const Settings& got = node->getSettings();
	EXPECT_TRUE(got.FadeOut && got.Gravity && got.ChangeScale);
	EXPECT_EQ(got.FadeTime, 700);
	EXPECT_EQ(got.GravityAffectingTime, 300);
	EXPECT_FLOAT_EQ(got.ScaleToX, 2.0f);
	EXPECT_FLOAT_EQ(got.ScaleToY, 40.0f);

	// With the switches on, the node writes the detail fields itself, and changing them takes
	// effect. Fields without a switch are changed in the same write.
	writeProperties(node, [](io::IAttributes* a) {
		a->setAttribute("FadeTime", 250);
		a->setAttribute("GravityForce", core::vector3df(1, 2, 3));
		a->setAttribute("MinStartSize.Y", 9.0f);
		a->setAttribute("MaxAngleDegrees", 45);
		a->setAttribute("EmittArea", core::vector3df(4, 0, 4));
		a->setAttribute("MaxStartColor", video::SColor(0xFF00FF00));
	});
	EXPECT_EQ(got.FadeTime, 250);
	EXPECT_EQ(got.GravityForce, core::vector3df(1, 2, 3));
	EXPECT_FLOAT_EQ(got.MinStartSize.Height, 9.0f);
	EXPECT_EQ(got.MaxAngleDegrees, 45);
	EXPECT_EQ(got.EmittArea, core::vector3df(4, 0, 4));
	EXPECT_EQ(got.MaxStartColor, video::SColor(0xFF00FF00));
}

// Colour and alpha are two properties over one stored value, with the alpha in the top byte.
// Writing alpha 200, which is 0xC8, turns 0x40102030 into 0xC8102030. Alpha is clamped to 0 to 255
// and leaves the colour's other bytes alone.
TEST_F(ParticleSystemTest, FadeTargetAlpha)
{
	struct Case
	{
		const char* What;
		bool SetColor;
		u32 Color;
		bool SetAlpha;
		s32 Alpha;
		u32 Expected;
	};
	// The node starts with target 0x40102030.
	const Case cases[] = {
		{ "alpha alone", false, 0, true, 200, 0xC8102030 },
		{ "clamped high", false, 0, true, 300, 0xFF102030 },
		{ "clamped low", false, 0, true, -20, 0x00102030 },
		// The unchanged alpha the node wrote does not undo a colour's new alpha.
		{ "colour with its own alpha", true, 0x90AABBCC, false, 0, 0x90AABBCC },
		{ "both changed: the alpha wins", true, 0x90AABBCC, true, 16, 0x10AABBCC },
	};
	for (const Case& c : cases)
	{
		Settings s;
		// The switch has to be on, or the node would neither write the two fade properties nor
		// read them back.
		s.FadeOut = true;
		s.FadeTargetColor = video::SColor(0x40102030);
		CVexelParticleSystemSceneNode* node = addSystem(s);
		writeProperties(node, [&](io::IAttributes* a) {
			// A property that is not set here keeps the value the node wrote. The row with a
			// colour alone depends on this: the set still carries alpha 0x40, and the result must
			// nevertheless have the colour's 0x90.
			if (c.SetColor)
				a->setAttribute("FadeTargetColor", video::SColor(c.Color));
			if (c.SetAlpha)
				a->setAttribute("FadeTargetAlpha", c.Alpha);
		});
		EXPECT_EQ(node->getSettings().FadeTargetColor.color, c.Expected) << c.What;
	}
}

TEST_F(ParticleSystemTest, RecordRoundTrip)
{
	// The values lie within the limits, so nothing is corrected on the way, and neighbouring
	// fields differ, so two that were swapped in the record would show.
	Settings s;
	s.Direction.set(0.1f, 0.2f, 0.3f);
	s.MaxAngleDegrees = 15;
	s.EmittArea.set(1, 2, 3);
	s.MinLifeTime = 300;
	s.MaxLifeTime = 900;
	s.MaxParticles = 77;
	s.MinParticlesPerSecond = 5;
	s.MaxParticlesPerSecond = 50;
	s.MinStartColor = video::SColor(0x11223344);
	s.MaxStartColor = video::SColor(0x55667788);
	s.MinStartSize = core::dimension2df(1, 2);
	s.MaxStartSize = core::dimension2df(3, 4);
	// The three switches are on because reading a record with a clear switch leaves the reader's
	// own detail fields in place, and these would then not be tested.
	s.FadeOut = true;
	s.FadeTime = 123;
	s.FadeTargetColor = video::SColor(0x99AABBCC);
	s.Gravity = true;
	s.GravityAffectingTime = 456;
	s.GravityForce.set(0, 0, -1);
	s.ChangeScale = true;
	s.ScaleToX = 7;
	s.ScaleToY = 8;
	CVexelParticleSystemSceneNode* source = addSystem(s, core::vector3df(1, 2, 3));
	// A material type other than the default shows that the material travels with the record as
	// well.
	source->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;

	CVexelParticleSystemSceneNode* copy = dynamic_cast<CVexelParticleSystemSceneNode*>(roundTrip(source));
	ASSERT_TRUE(copy);
	ASSERT_NE(copy, source);
	const Settings& c = copy->getSettings();
	EXPECT_EQ(c.Direction, s.Direction);
	EXPECT_EQ(c.MaxAngleDegrees, 15);
	EXPECT_EQ(c.EmittArea, s.EmittArea);
	EXPECT_EQ(c.MinLifeTime, 300);
	EXPECT_EQ(c.MaxLifeTime, 900);
	EXPECT_EQ(c.MaxParticles, 77);
	EXPECT_EQ(c.MinParticlesPerSecond, 5);
	EXPECT_EQ(c.MaxParticlesPerSecond, 50);
	EXPECT_EQ(c.MinStartColor, s.MinStartColor);
	EXPECT_EQ(c.MaxStartColor, s.MaxStartColor);
	EXPECT_EQ(c.MinStartSize, s.MinStartSize);
	EXPECT_EQ(c.MaxStartSize, s.MaxStartSize);
	EXPECT_TRUE(c.FadeOut && c.Gravity && c.ChangeScale);
	EXPECT_EQ(c.FadeTime, 123);
	EXPECT_EQ(c.FadeTargetColor, s.FadeTargetColor);
	EXPECT_EQ(c.GravityAffectingTime, 456);
	EXPECT_EQ(c.GravityForce, s.GravityForce);
	EXPECT_FLOAT_EQ(c.ScaleToX, 7);
	EXPECT_FLOAT_EQ(c.ScaleToY, 8);
	EXPECT_EQ(copy->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
	EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
}

TEST_F(ParticleSystemTest, ClearFlagsKeepTheirFields)
{
	Settings preset;
	preset.FadeTime = 111;
	preset.GravityAffectingTime = 222;
	preset.ScaleToY = 3.0f;
	// The existing node holds recognisable detail values before the record is read into it.
	CVexelParticleSystemSceneNode* node = addSystem(preset);
	Settings stored;
	stored.FadeOut = stored.Gravity = stored.ChangeScale = false;
	// The chunk is built by hand so that readData() can be run on a node that already has
	// settings; readRecord() would make a new one.
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		w.beginChunk(VEXEL_TAG_NODE_CREATION);
		writePayload(w, stored);
		w.endChunk();
	});
	io::IReadFile* file = test::createReadFile(Device, bytes);
	CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
	// The reader holds its own reference to the file, so this one can be released before reading
	// begins.
	file->drop();
	// The chunk header has to be consumed first, since readData() starts at the payload.
	ASSERT_EQ(reader->readChunkHeader(), VEXEL_TAG_NODE_CREATION);
	node->readData(reader);
	// The payload must be consumed to its last byte even with the switches clear; otherwise
	// whatever follows it in a larger file would be read from the wrong place.
	EXPECT_EQ(reader->getPosition(), reader->getFileSize());
	reader->drop();
	const Settings& got = node->getSettings();
	EXPECT_FALSE(got.FadeOut || got.Gravity || got.ChangeScale);
	EXPECT_EQ(got.FadeTime, 111);
	EXPECT_EQ(got.GravityAffectingTime, 222);
	EXPECT_FLOAT_EQ(got.ScaleToY, 3.0f);
}

TEST_F(ParticleSystemTest, CloneCopiesConfigurationButNoParticles)
{
	Settings s = steady(100);
	s.MaxAngleDegrees = 12;
	s.Gravity = true;
	s.GravityForce.set(0, -1, 0);
	CVexelParticleSystemSceneNode* source = addSystem(s, core::vector3df(3, 3, 3));
	source->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
	// The first update just records the clock. The second gathers 500 ms at 100 per second, so the
	// source has living particles that a careless copy would take along.
	source->update(START);
	source->update(START + 500);
	ASSERT_FALSE(source->getParticles().empty());

	scene::ISceneNode* node = source->clone();
	CVexelParticleSystemSceneNode* copy = dynamic_cast<CVexelParticleSystemSceneNode*>(node);
	ASSERT_TRUE(copy);
	// The clone has released its creation reference and is held by its parent alone, here the
	// source's own parent, so the caller must not drop it.
	EXPECT_EQ(node->getReferenceCount(), 1);
	EXPECT_EQ(*getRoot()->getChildren().getLast(), node);
	EXPECT_EQ(copy->getPosition(), core::vector3df(3, 3, 3));
	EXPECT_TRUE(copy->getParticles().empty());
	// The copy does not inherit the source's last frame time either; its simulation begins afresh.
	EXPECT_EQ(copy->getLastTime(), 0u);
	EXPECT_EQ(copy->getSettings().MaxAngleDegrees, 12);
	EXPECT_TRUE(copy->getSettings().Gravity);
	EXPECT_EQ(copy->getSettings().GravityForce, core::vector3df(0, -1, 0));
	EXPECT_EQ(copy->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
	EXPECT_EQ(copy->getRandom(), source->getRandom());

	// Into another scene: that scene's generator.
	scene::ISceneManager* other = Manager->createNewSceneManager(false);
	// The generator belongs to the scene and not to the source, so a clone placed under another
	// manager must pick up that manager's.
	scene::ISceneNode* moved = source->clone(other->getRootSceneNode(), other);
	ASSERT_TRUE(moved);
	EXPECT_EQ(static_cast<CVexelParticleSystemSceneNode*>(moved)->getRandom(), CParkMillerRandom::findSceneRandom(other));
	// The moved node lives in this scene, so the scene is released after the last look at it.
	other->drop();
}

} // namespace
