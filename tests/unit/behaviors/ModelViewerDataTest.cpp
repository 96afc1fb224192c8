/*
 * Checks that the model viewer camera behavior keeps its parameters through the factory, binary
 * payloads, attribute sets and cloning. The fixture supplies a null device, a fake cursor and one
 * behavior; tests load values with apply, send them through one of those paths and compare an
 * SParameters snapshot of the result. Reads go into a newly built viewer, so a field the data
 * lacks shows up as its default. Objects are reference counted, and each test drops the viewers it
 * receives.
 */
#include "TestSupport.h"
#include "behaviors/CFakeCursorControl.h"

#include "behaviors/CVexelAnimatorCameraModelViewer.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "document/CVexelDeserializer.h"
#include "nodes/CVexelCameraSceneNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

using namespace irr;
using namespace prismora;

namespace
{

//! Parameters of the camera, as one value for comparisons.
struct SParameters
{
	// Field order matters: of(), DEFAULTS and the case tables fill this struct by position, and
	// swapping two neighbours of the same type would still compile.
	f32 RotateSpeed;
	f32 Radius;
	bool VerticalMovement;
	bool LookOnlyWhenMouseDown;
	bool Slide;
	f32 SlidingSpeed;
	bool Zoom;
	f32 MinZoom;
	f32 MaxZoom;
	f32 ZoomSpeed;

	static SParameters of(const CVexelAnimatorCameraModelViewer& c)
	{
		return { c.getRotateSpeed(), c.getRadius(), c.isVerticalMovementAllowed(), c.getLookOnlyWhenMouseDown(),
			c.getSlideAfterMovementEnd(), c.getSlidingSpeed(), c.getAllowZooming(), c.getMinZoom(), c.getMaxZoom(),
			c.getZoomSpeed() };
	}
	// Compares floats exactly, which works because values are stored and read back without
	// arithmetic. A NaN equals nothing, itself included, so one that slipped into a parameter
	// would fail the comparison.
	bool operator==(const SParameters& o) const
	{
		return RotateSpeed == o.RotateSpeed && Radius == o.Radius && VerticalMovement == o.VerticalMovement
			&& LookOnlyWhenMouseDown == o.LookOnlyWhenMouseDown && Slide == o.Slide && SlidingSpeed == o.SlidingSpeed
			&& Zoom == o.Zoom && MinZoom == o.MinZoom && MaxZoom == o.MaxZoom && ZoomSpeed == o.ZoomSpeed;
	}
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SParameters. Without it a failed comparison would print raw bytes.
void PrintTo(const SParameters& p, std::ostream* os)
{
	*os << "{rotate " << p.RotateSpeed << ", radius " << p.Radius << ", vertical " << p.VerticalMovement
		<< ", look only " << p.LookOnlyWhenMouseDown << ", slide " << p.Slide << " " << p.SlidingSpeed << ", zoom "
		<< p.Zoom << " " << p.MinZoom << ".." << p.MaxZoom << " by " << p.ZoomSpeed << "}";
}

// Expected state of a newly built viewer. The case tables repeat these numbers for fields their
// data leaves out, so a changed default must be updated there too.
const SParameters DEFAULTS = { 300.0f, 100.0f, true, true, true, 500.0f, false, 20.0f, 100.0f, 1.6f };

// Sets all ten parameters, so a behavior reused from case to case carries nothing over from the
// previous one.
void apply(CVexelAnimatorCameraModelViewer& c, const SParameters& p)
{
	c.setRotateSpeed(p.RotateSpeed);
	c.setRadius(p.Radius);
	c.setVerticalMovementAllowed(p.VerticalMovement);
	c.setLookOnlyWhenMouseDown(p.LookOnlyWhenMouseDown);
	c.setSlideAfterMovementEnd(p.Slide);
	c.setSlidingSpeed(p.SlidingSpeed);
	c.setAllowZooming(p.Zoom);
	c.setZoomLimits(p.MinZoom, p.MaxZoom);
	c.setZoomSpeed(p.ZoomSpeed);
}

// Fills the mouse fields one by one because a local SEvent starts with indeterminate values. The
// left button state is set only for a press.
SEvent mouseEvent(EMOUSE_INPUT_EVENT type, f32 wheel)
{
	SEvent event;
	event.EventType = EET_MOUSE_INPUT_EVENT;
	event.MouseInput.Event = type;
	event.MouseInput.X = 0;
	event.MouseInput.Y = 0;
	event.MouseInput.Wheel = wheel;
	event.MouseInput.Shift = false;
	event.MouseInput.Control = false;
	event.MouseInput.ButtonStates = type == EMIE_LMOUSE_PRESSED_DOWN ? EMBSM_LEFT : 0;
	return event;
}

class ModelViewerDataTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		// Borrowed from the device, so TearDown doesn't drop it.
		Manager = Device->getSceneManager();
		Cursor = new test::CFakeCursorControl();
		Behavior = new CVexelAnimatorCameraModelViewer(Manager, Cursor);
	}
	void TearDown() override
	{
		// Gives up only the fixture's reference. In the clone test the camera holds the behavior
		// as an animator too, so there it lives on until the device takes the scene down.
		Behavior->drop();
		Device->drop();
		Cursor->drop();
	}

	//! Reads a payload into a fresh behavior; also reports whether the reader stopped at the end.
	CVexelAnimatorCameraModelViewer* readPayload(const std::vector<u8>& bytes, bool* atEnd = 0)
	{
		io::IReadFile* file = test::createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		// The reader keeps using the file after this, so it has to hold its own reference.
		file->drop();
		CVexelAnimatorCameraModelViewer* read = new CVexelAnimatorCameraModelViewer(Manager, Cursor);
		read->readData(reader);
		// The position must be taken before the reader is dropped.
		if (atEnd)
			*atEnd = reader->getPosition() == reader->getFileSize();
		reader->drop();
		// The caller owns the returned viewer and must drop it.
		return read;
	}

	IrrlichtDevice* Device;
	scene::ISceneManager* Manager;
	test::CFakeCursorControl* Cursor;
	CVexelAnimatorCameraModelViewer* Behavior;
};

TEST_F(ModelViewerDataTest, FactoryMakesTheDefaultViewer)
{
	const s32 referencesBefore = Cursor->getReferenceCount();
	SVexelCreatedBehavior created =
		CVexelBehaviorFactory::createBehavior(VEXEL_BEHAVIOR_CAMERA_MODEL_VIEWER, Manager, Cursor);
	CVexelAnimatorCameraModelViewer* viewer = dynamic_cast<CVexelAnimatorCameraModelViewer*>(created.Behavior);
	ASSERT_NE(viewer, nullptr);
	// Both pointers must lead to the same object; the cast converts the viewer to the base type
	// Payload is compared as.
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(viewer));
	EXPECT_EQ(viewer->getReferenceCount(), 1);
	EXPECT_EQ(Cursor->getReferenceCount(), referencesBefore + 1) << "the cursor control is held";
	EXPECT_EQ(static_cast<s32>(viewer->getType()), 105);
	EXPECT_TRUE(viewer->isEventReceiverEnabled());
	EXPECT_EQ(SParameters::of(*viewer), DEFAULTS);
	EXPECT_EQ(viewer->getWantedFieldOfView(), 90.0f);
	// This is the sole reference, as checked above, so the viewer goes away here and must release
	// the cursor with it.
	created.Behavior->drop();
	EXPECT_EQ(Cursor->getReferenceCount(), referencesBefore);
}

TEST_F(ModelViewerDataTest, PayloadRoundTrip)
{
	struct SCase
	{
		const char* Name;
		SParameters Parameters;
		// Expected payload length in bytes: 4 + 4 + 1 + 4 = 13 for the fixed part, 4 more for
		// gliding and 12 for the three zoom floats.
		size_t Size;
	};
	// Radius, rotate speed, a byte, the flags; the glide and zoom fields only when their flag is set.
	const SCase cases[] = {
		{ "all on", { 150, 42, false, true, true, 250, true, 10, 120, 3 }, 13 + 4 + 12 },
		{ "glide only", { 50, 300, true, false, true, 800, false, 20, 100, 1.6f }, 13 + 4 },
		{ "zoom only", { 80, 200, true, true, false, 500, true, 30, 60, 2 }, 13 + 12 },
		{ "nothing", { 80, 200, false, false, false, 500, false, 20, 100, 1.6f }, 13 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		apply(*Behavior, c.Parameters);
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) { Behavior->writeData(&w); });
		EXPECT_EQ(bytes.size(), c.Size);
		bool atEnd = false;
		CVexelAnimatorCameraModelViewer* read = readPayload(bytes, &atEnd);
		EXPECT_TRUE(atEnd);
		// Holds for the cases with a flag off only because their unsaved glide or zoom values
		// equal the defaults. Any other number there would be lost on the way.
		EXPECT_EQ(SParameters::of(*read), c.Parameters);
		read->drop();
	}
}

TEST_F(ModelViewerDataTest, PayloadFieldsThatAreMissingOrBrokenKeepTheirValues)
{
	const f32 nan = std::numeric_limits<f32>::quiet_NaN();
	struct SCase
	{
		const char* Name;
		// Writes the payload by hand, so a case can hold data that writeData wouldn't produce.
		std::function<void(CVexelSerializer&)> Write;
		SParameters Expected;
	};
	// The expected values show the layout. The byte is inverted: true forbids vertical movement.
	// In the flags, 1 is look only while the button is down, 2 is sliding and 4 is zooming. A
	// field that is cut short or not finite leaves the default in place, while the fields read
	// before it still count.
	const SCase cases[] = {
		{ "flags with unknown bits", [](CVexelSerializer& w) { w.writeFloat(60); w.writeFloat(100); w.writeBool(true);
			 // The low three bits are clear, so all three switches end up off and the high bits
			 // have no effect.
			 w.writeInt(static_cast<s32>(0xFFFFFFF8)); },
			{ 100, 60, false, false, false, 500, false, 20, 100, 1.6f } },
		{ "cut after the radius", [](CVexelSerializer& w) { w.writeFloat(60); w.writeByte(7); },
			{ 300, 60, true, true, true, 500, false, 20, 100, 1.6f } },
		{ "glide flag without its field", [](CVexelSerializer& w) { w.writeFloat(60); w.writeFloat(100);
			 // 7 turns on all three switches, but the payload ends here, so the sliding speed
			 // stays 500 and the zoom values stay 20, 100 and 1.6.
			 w.writeBool(false); w.writeInt(7); },
			{ 100, 60, true, true, true, 500, true, 20, 100, 1.6f } },
		{ "zoom cut after the minimum", [](CVexelSerializer& w) { w.writeFloat(60); w.writeFloat(100);
			 // The minimum of 5 is taken; the single byte after it is too short for a float, so
			 // the maximum stays 100.
			 w.writeBool(false); w.writeInt(4); w.writeFloat(5); w.writeByte(1); },
			{ 100, 60, true, false, false, 500, true, 5, 100, 1.6f } },
		{ "empty", [](CVexelSerializer& w) {}, DEFAULTS },
		{ "not finite", [nan](CVexelSerializer& w) { w.writeFloat(nan); w.writeFloat(1.0f / 0.0f); w.writeBool(false);
			 // 6 is sliding plus zooming. The floats that follow are sliding speed, minimum,
			 // maximum and zoom speed, and only the maximum of 40 is finite and replaces its
			 // default.
			 w.writeInt(6); w.writeFloat(nan); w.writeFloat(nan); w.writeFloat(40); w.writeFloat(nan); },
			{ 300, 100, true, false, true, 500, true, 20, 40, 1.6f } },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		CVexelAnimatorCameraModelViewer* read = readPayload(test::writeBytes(c.Write));
		EXPECT_EQ(SParameters::of(*read), c.Expected);
		read->drop();
	}
}

TEST_F(ModelViewerDataTest, AttributesCarryTheParameters)
{
	const SParameters set = { 120, 75, false, false, true, 250, true, 15, 90, 2.5f };
	apply(*Behavior, set);
	io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
	Behavior->serializeAttributes(attributes);
	struct SFloat
	{
		const c8* Name;
		f32 Value;
	};
	const SFloat floats[] = { { "RotateSpeed", 120 }, { "Radius", 75 }, { "SlidingSpeed", 250 }, { "MinZoom", 15 },
		{ "MaxZoom", 90 }, { "ZoomSpeed", 2.5f } };
	for (const SFloat& f : floats)
	{
		SCOPED_TRACE(f.Name);
		// The type is checked separately because the getter converts from other types, so the
		// value alone wouldn't reveal a wrong one.
		EXPECT_EQ(attributes->getAttributeType(f.Name), io::EAT_FLOAT);
		EXPECT_EQ(attributes->getAttributeAsFloat(f.Name), f.Value);
	}
	struct SBool
	{
		const c8* Name;
		bool Value;
	};
	const SBool bools[] = { { "VerticalMovementAllowed", false }, { "LookOnlyWhenMouseDown", false },
		{ "SlideAfterMovementEnd", true }, { "AllowZooming", true } };
	for (const SBool& b : bools)
	{
		SCOPED_TRACE(b.Name);
		EXPECT_EQ(attributes->getAttributeType(b.Name), io::EAT_BOOL);
		EXPECT_EQ(attributes->getAttributeAsBool(b.Name), b.Value);
	}
	// Six floats and four bools: nothing beyond the two tables is written.
	EXPECT_EQ(attributes->getAttributeCount(), 10u);

	CVexelAnimatorCameraModelViewer* copy = new CVexelAnimatorCameraModelViewer(Manager, Cursor);
	copy->deserializeAttributes(attributes);
	EXPECT_EQ(SParameters::of(*copy), set);

	// Glide and zoom values are written only while on, and taken only when the set leaves them on.
	Behavior->setSlideAfterMovementEnd(false);
	Behavior->setAllowZooming(false);
	// Without clearing, the entries of the first pass would remain and hide that some are no
	// longer written.
	attributes->clear();
	Behavior->serializeAttributes(attributes);
	// Ten less the sliding speed and the three zoom values.
	EXPECT_EQ(attributes->getAttributeCount(), 6u);
	EXPECT_FALSE(attributes->existsAttribute("SlidingSpeed"));
	EXPECT_FALSE(attributes->existsAttribute("MinZoom"));

	attributes->clear();
	attributes->addBool("SlideAfterMovementEnd", false);
	// Must be ignored, since the same set turns sliding off; the copy keeps its 250.
	attributes->addFloat("SlidingSpeed", 999);
	attributes->addFloat("ZoomSpeed", 7);
	attributes->addBool("LookOnlyWhenMouseDown", true);
	copy->deserializeAttributes(attributes);
	SParameters expected = set;
	expected.Slide = false;
	expected.ZoomSpeed = 7; // zooming is still on in the copy
	expected.LookOnlyWhenMouseDown = true;
	EXPECT_EQ(SParameters::of(*copy), expected);
	copy->drop();
	attributes->drop();
}

TEST_F(ModelViewerDataTest, CloneCopiesParametersWithFreshState)
{
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, -1,
		core::vector3df(0, 0, -100), core::vector3df(0, 0, 0));
	// The root node holds the camera from here on, so the pointer stays valid.
	camera->drop();
	Manager->setActiveCamera(camera);
	camera->addAnimator(Behavior);
	const SParameters set = { 120, 75, false, false, true, 250, true, 15, 90, 2.5f };
	apply(*Behavior, set);
	Behavior->setLookOnlyWhenMouseDown(true);
	// Run-time state: a held button, a glide under way, a wanted field of view.
	Behavior->animateNode(camera, 1000);
	Behavior->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 0));
	Cursor->moveTo(0.7f, 0.5f);
	Behavior->animateNode(camera, 1010);
	// The wheel turns downwards because the upper limit is 90, where the wanted field of view
	// already stands; turning up couldn't change it.
	Behavior->OnEvent(mouseEvent(EMIE_MOUSE_WHEEL, -2));
	// If the source had no run-time state, the checks on the clone below would pass without
	// proving anything.
	ASSERT_TRUE(Behavior->isMouseDown());
	ASSERT_NE(Behavior->getHorizontalGlide(), 0.0f);
	ASSERT_NE(Behavior->getWantedFieldOfView(), 90.0f);

	const s32 cursorReferences = Cursor->getReferenceCount();
	CVexelAnimatorCameraModelViewer* clone =
		dynamic_cast<CVexelAnimatorCameraModelViewer*>(Behavior->createClone(camera, Manager));
	ASSERT_NE(clone, nullptr);
	EXPECT_EQ(Cursor->getReferenceCount(), cursorReferences + 1);
	SParameters expected = set;
	// Vertical movement is the one parameter not carried over: it is off in the source, yet the
	// clone allows it.
	expected.VerticalMovement = true;
	expected.LookOnlyWhenMouseDown = true;
	EXPECT_EQ(SParameters::of(*clone), expected);
	EXPECT_EQ(static_cast<s32>(clone->getType()), 105);
	EXPECT_FALSE(clone->isMouseDown());
	EXPECT_EQ(clone->getHorizontalGlide(), 0.0f);
	EXPECT_EQ(clone->getVerticalGlide(), 0.0f);
	EXPECT_EQ(clone->getWantedFieldOfView(), 90.0f);

	// The clone starts from its own first update: the first frame takes the time and, with no glide and no
	// button held, moves nothing although the cursor is away from where the drag left it.
	camera->updateAbsolutePosition();
	const core::vector3df before = camera->getPosition();
	Cursor->moveTo(0.2f, 0.9f);
	clone->animateNode(camera, 50000);
	clone->animateNode(camera, 50100);
	// The clone has the same radius of 75, so pulling the camera to its distance again may shift
	// it by rounding only.
	EXPECT_NEAR(camera->getPosition().X, before.X, 1e-3f);
	EXPECT_NEAR(camera->getPosition().Y, before.Y, 1e-3f);
	EXPECT_NEAR(camera->getPosition().Z, before.Z, 1e-3f);
	clone->drop();
}

} // namespace
