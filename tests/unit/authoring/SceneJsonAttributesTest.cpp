// The one mapping between attribute sets and JSON: every attribute type our classes (and Irrlicht's own
// sets) use comes back with the value it had, and a member of the wrong type is refused at its path.
#include "TestSupport.h"

#include "authoring/CSceneJsonAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace irr;
using namespace prismora;

namespace
{

// Irrlicht reads an enumeration's literals until a null pointer, so the closing 0 is required. The
// order matters too: the enumeration case of the refusal test expects "apple" before "pear" in its
// message.
const c8* const FRUIT[] = { "apple", "pear", 0 };

// One attribute type as a pair of functions. Both must add the same type under the name "Value"
// but with different values: were they equal, a read that changes nothing would pass.
struct SValueCase
{
	const char* Name;
	//! Adds the attribute "Value" with a value that is not the type's default.
	std::function<void(io::IAttributes*, video::IVideoDriver*)> Add;
	//! Adds "Value" with the default value, the target the JSON is read into.
	std::function<void(io::IAttributes*)> AddDefault;
};

// Gives each test a null device and a context made from it. The null device opens no window but
// still has a video driver, which the texture case needs.
class SceneJsonAttributesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		Context = new CSceneJsonContext(Device, "");
	}
	void TearDown() override
	{
		// The context was made from the device, so it goes first, while the device still exists.
		delete Context;
		Device->drop();
	}
	// The caller owns the returned set and must drop it. The set gets the video driver because
	// texture attributes work with textures of a driver.
	io::IAttributes* createSet() const
	{
		return Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	}

	IrrlichtDevice* Device;
	// Shared by all cases of the first test. The refusal test makes a context for each case
	// instead, so that a report and a fault belong to that case alone.
	CSceneJsonContext* Context;
};

// Each case writes a source set to JSON, reads that into a second set which starts with the
// default value, and compares the two values as text.
TEST_F(SceneJsonAttributesTest, EveryTypeComesBackWithItsValue)
{
	// A zero byte in front shows whether the data is cut off like a C string, and 0xFE whether a
	// byte above 0x7F is taken for a negative number. The binary case captures this array by
	// reference.
	const u8 bytes[] = { 0, 1, 0xFE, 0x7F };
	// Several values sit at the edge of their type. The lowest s32 is written as -2147483647 - 1
	// because 2147483648 does not fit in an int, and the height 4000000000 is above 2147483647, so
	// it is lost if a dimension passes through a signed integer.
	const SValueCase cases[] = {
		{ "int", [](io::IAttributes* a, video::IVideoDriver*) { a->addInt("Value", -2147483647 - 1); },
			[](io::IAttributes* a) { a->addInt("Value", 0); } },
		{ "float", [](io::IAttributes* a, video::IVideoDriver*) { a->addFloat("Value", 0.1f + 1e-7f); },
			[](io::IAttributes* a) { a->addFloat("Value", 0); } },
		{ "infinite float", [](io::IAttributes* a, video::IVideoDriver*) {
			 // JSON has no number for infinity, so this value needs a form of its own in the text.
			 a->addFloat("Value", -std::numeric_limits<f32>::infinity()); },
			[](io::IAttributes* a) { a->addFloat("Value", 0); } },
		{ "string", [](io::IAttributes* a, video::IVideoDriver*) { a->addString("Value", "Gr\xC3\xBC\xC3\x9F \"x\""); },
			[](io::IAttributes* a) { a->addString("Value", ""); } },
		{ "bool", [](io::IAttributes* a, video::IVideoDriver*) { a->addBool("Value", true); },
			[](io::IAttributes* a) { a->addBool("Value", false); } },
		{ "enumeration", [](io::IAttributes* a, video::IVideoDriver*) { a->addEnum("Value", "pear", FRUIT); },
			[](io::IAttributes* a) { a->addEnum("Value", "apple", FRUIT); } },
		{ "colour", [](io::IAttributes* a, video::IVideoDriver*) { a->addColor("Value", video::SColor(0x80FF0102)); },
			[](io::IAttributes* a) { a->addColor("Value", video::SColor(0)); } },
		{ "colourf", [](io::IAttributes* a, video::IVideoDriver*) { a->addColorf("Value", video::SColorf(0.1f, 0.2f, 0.3f, 0.4f)); },
			[](io::IAttributes* a) { a->addColorf("Value", video::SColorf()); } },
		{ "vector3d", [](io::IAttributes* a, video::IVideoDriver*) { a->addVector3d("Value", core::vector3df(1.5f, -2, 1e30f)); },
			[](io::IAttributes* a) { a->addVector3d("Value", core::vector3df()); } },
		{ "vector2d", [](io::IAttributes* a, video::IVideoDriver*) { a->addVector2d("Value", core::vector2df(1.25f, -3)); },
			[](io::IAttributes* a) { a->addVector2d("Value", core::vector2df()); } },
		{ "position2d", [](io::IAttributes* a, video::IVideoDriver*) { a->addPosition2d("Value", core::position2di(-4, 9)); },
			[](io::IAttributes* a) { a->addPosition2d("Value", core::position2di()); } },
		{ "rect", [](io::IAttributes* a, video::IVideoDriver*) { a->addRect("Value", core::rect<s32>(1, 2, 30, 40)); },
			[](io::IAttributes* a) { a->addRect("Value", core::rect<s32>()); } },
		{ "dimension2d", [](io::IAttributes* a, video::IVideoDriver*) { a->addDimension2d("Value", core::dimension2d<u32>(640, 4000000000u)); },
			[](io::IAttributes* a) { a->addDimension2d("Value", core::dimension2d<u32>()); } },
		{ "matrix", [](io::IAttributes* a, video::IVideoDriver*) {
			 core::matrix4 m;
			 // A rotation about three axes and a translation fill elements which are zero in the
			 // identity matrix, so a swapped or skipped element shows.
			 m.setRotationDegrees(core::vector3df(10, 20, 30));
			 m.setTranslation(core::vector3df(1, 2, 3));
			 a->addMatrix("Value", m); },
			[](io::IAttributes* a) { a->addMatrix("Value", core::matrix4()); } },
		{ "quaternion", [](io::IAttributes* a, video::IVideoDriver*) { a->addQuaternion("Value", core::quaternion(0.1f, 0.2f, 0.3f, 0.9f)); },
			[](io::IAttributes* a) { a->addQuaternion("Value", core::quaternion()); } },
		{ "box", [](io::IAttributes* a, video::IVideoDriver*) { a->addBox3d("Value", core::aabbox3df(-1.1f, -2, -3, 4, 5, 6.6f)); },
			[](io::IAttributes* a) { a->addBox3d("Value", core::aabbox3df()); } },
		{ "plane", [](io::IAttributes* a, video::IVideoDriver*) { a->addPlane3d("Value", core::plane3df(core::vector3df(0, 1, 0), core::vector3df(0, 0, 1))); },
			[](io::IAttributes* a) { a->addPlane3d("Value", core::plane3df()); } },
		{ "triangle", [](io::IAttributes* a, video::IVideoDriver*) {
			 a->addTriangle3d("Value", core::triangle3df(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6), core::vector3df(7, 8, 9.5f))); },
			[](io::IAttributes* a) { a->addTriangle3d("Value", core::triangle3df()); } },
		{ "line2d", [](io::IAttributes* a, video::IVideoDriver*) { a->addLine2d("Value", core::line2df(1, 2, 3, 4.5f)); },
			[](io::IAttributes* a) { a->addLine2d("Value", core::line2df()); } },
		{ "line3d", [](io::IAttributes* a, video::IVideoDriver*) { a->addLine3d("Value", core::line3df(1, 2, 3, 4, 5, 6.5f)); },
			[](io::IAttributes* a) { a->addLine3d("Value", core::line3df()); } },
		{ "string array", [](io::IAttributes* a, video::IVideoDriver*) {
			 core::array<core::stringw> strings;
			 strings.push_back(L"one");
			 // An empty last string shows whether the array keeps its length of two.
			 strings.push_back(L"");
			 a->addArray("Value", strings); },
			[](io::IAttributes* a) { a->addArray("Value", core::array<core::stringw>()); } },
		{ "binary", [&](io::IAttributes* a, video::IVideoDriver*) { a->addBinary("Value", const_cast<u8*>(bytes), 4); },
			[](io::IAttributes* a) { a->addBinary("Value", 0, 0); } },
		{ "texture", [](io::IAttributes* a, video::IVideoDriver* driver) {
			 // The texture is made from an image in memory under a file-like name, so the test
			 // needs no file on disk.
			 video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(2, 2));
			 a->addTexture("Value", driver->addTexture("textures/wall.png", image));
			 // The driver keeps the texture it was given, but the image came from a create call
			 // and is ours to drop.
			 image->drop(); },
			[](io::IAttributes* a) { a->addTexture("Value", 0); } },
	};
	for (const SValueCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		io::IAttributes* source = createSet();
		c.Add(source, Device->getVideoDriver());
		SceneJson json = SceneJson::object();
		CSceneJsonAttributes::toJson(source, json, *Context, "/x", std::set<std::string>());
		// Through text, as a file holds it.
		const SceneJson parsed = SceneJson::parse(json.dump());
		io::IAttributes* target = createSet();
		// The target must hold "Value" before the read: its type there decides how the JSON member
		// is understood, and a member the target does not have is refused as unknown.
		c.AddDefault(target);
		EXPECT_TRUE(CSceneJsonAttributes::fromJson(parsed, target, *Context, "/x", std::set<std::string>()))
			<< Context->getReport();
		// Comparing the text forms serves all types with one check, but cannot show a difference
		// that the text rounds away. The next test compares floats bit by bit.
		EXPECT_EQ(std::string(target->getAttributeAsString("Value").c_str()),
			std::string(source->getAttributeAsString("Value").c_str())) << json.dump();
		source->drop();
		target->drop();
	}
}

TEST_F(SceneJsonAttributesTest, FloatsKeepEveryBitAndNonFiniteValues)
{
	// The first value differs from 1 in its last bit only, 1e-45f is the smallest denormal and
	// 3.4028235e38f the largest finite float. The negative zero equals 0 in a comparison, so only
	// its bits show a lost sign.
	const f32 values[] = { 1.0f + std::numeric_limits<f32>::epsilon(), 1e-45f, -0.0f, 3.4028235e38f,
		std::numeric_limits<f32>::infinity(), std::numeric_limits<f32>::quiet_NaN() };
	for (const f32 value : values)
	{
		f32 back = 0;
		ASSERT_TRUE(CSceneJsonAttributes::floatFromJson(SceneJson::parse(CSceneJsonAttributes::floatToJson(value).dump()), back));
		// NaN is unequal even to itself and has many bit patterns, so it is enough that the value
		// comes back as some NaN.
		if (std::isnan(value))
			EXPECT_TRUE(std::isnan(back));
		else
			EXPECT_EQ(memcmp(&back, &value, sizeof(f32)), 0) << value;
	}
}

// Each case reads one JSON object into a set with one attribute, and expects the read to fail with
// a given message and the fault for invalid input.
TEST_F(SceneJsonAttributesTest, WrongTypesAreRefusedAtTheirPath)
{
	struct SWrong
	{
		const char* Json;
		std::function<void(io::IAttributes*)> Add;
		// A part of the expected report, found by substring search. Cases that give the path
		// "/n/..." check the place as well as the reason.
		const char* Message;
	};
	// Some values have the right JSON type and still do not fit: 3000000000 is whole but above the
	// s32 limit of 2147483647, "#12345" has five digits instead of eight, and [1, 2] lacks its
	// third number.
	const SWrong cases[] = {
		{ "{\"Value\": 1.5}", [](io::IAttributes* a) { a->addInt("Value", 0); }, "/n/Value: 1.5 is of the wrong type: expected an integer" },
		{ "{\"Value\": 3000000000}", [](io::IAttributes* a) { a->addInt("Value", 0); }, "expected an integer" },
		{ "{\"Value\": \"1\"}", [](io::IAttributes* a) { a->addFloat("Value", 0); }, "expected a number" },
		{ "{\"Value\": 1}", [](io::IAttributes* a) { a->addBool("Value", false); }, "expected true or false" },
		{ "{\"Value\": \"#12345\"}", [](io::IAttributes* a) { a->addColor("Value", video::SColor(0)); }, "expected a colour \"#AARRGGBB\"" },
		{ "{\"Value\": [1, 2]}", [](io::IAttributes* a) { a->addVector3d("Value", core::vector3df()); }, "expected [x, y, z]" },
		{ "{\"Value\": \"banana\"}", [](io::IAttributes* a) { a->addEnum("Value", "apple", FRUIT); },
			"/n/Value: \"banana\" is not one of the allowed values: \"apple\", \"pear\"" },
		{ "{\"Value\": \"xyz\"}", [](io::IAttributes* a) { a->addBinary("Value", 0, 0); }, "expected hexadecimal bytes" },
		{ "{\"Other\": 1}", [](io::IAttributes* a) { a->addInt("Value", 0); }, "/n/Other: unknown field; the fields here are: Value" },
	};
	for (const SWrong& c : cases)
	{
		SCOPED_TRACE(c.Json);
		// A new context for each case keeps an earlier case's message from satisfying this one's
		// search.
		CSceneJsonContext context(Device, "");
		io::IAttributes* target = createSet();
		c.Add(target);
		EXPECT_FALSE(CSceneJsonAttributes::fromJson(SceneJson::parse(c.Json), target, context, "/n", std::set<std::string>()));
		EXPECT_NE(context.getReport().find(c.Message), std::string::npos) << context.getReport();
		EXPECT_EQ(context.getFault(), CSceneJsonContext::FAULT_INVALID);
		target->drop();
	}
}

} // namespace
