/*
 * Checks the data side of the first-person camera behavior: its defaults, its binary payload, its
 * attributes, cloning and the key map. The six parameters are gathered into one comparable value,
 * so a test can set them, pass them through a payload, attributes or a clone, and compare the
 * result in one step. Each test gets a fresh behavior and a fake cursor on a null device. Input is
 * fed in directly as events, and movement is driven by calling animateNode with chosen times.
 */
#include "TestSupport.h"
#include "behaviors/CFakeCursorControl.h"

#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "document/CVexelDeserializer.h"
#include "nodes/CVexelCameraSceneNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace irr;
using namespace prismora;

namespace
{

//! Parameters of the camera, as one value for comparisons.
struct SParameters
{
	// The order of these fields is relied on by of(), DEFAULTS and the expected values in the
	// tests, which all use brace initialization.
	f32 MaxVerticalAngle;
	f32 MoveSpeed;
	f32 RotateSpeed;
	f32 JumpSpeed;
	// Stored inverted in the payload, and named "CanFly" in the attributes.
	bool VerticalMovement;
	bool LookOnlyWhenMouseDown;

	static SParameters of(const CVexelAnimatorCameraFPS& camera)
	{
		return { camera.getMaxVerticalAngle(), camera.getMoveSpeed(), camera.getRotateSpeed(), camera.getJumpSpeed(),
			camera.isVerticalMovementAllowed(), camera.getLookOnlyWhenMouseDown() };
	}
	// Exact comparison of floats is fine because the values are only stored and copied, never
	// computed. A NaN would make the result false, even against itself.
	bool operator==(const SParameters& o) const
	{
		return MaxVerticalAngle == o.MaxVerticalAngle && MoveSpeed == o.MoveSpeed && RotateSpeed == o.RotateSpeed
			&& JumpSpeed == o.JumpSpeed && VerticalMovement == o.VerticalMovement
			&& LookOnlyWhenMouseDown == o.LookOnlyWhenMouseDown;
	}
};

// GoogleTest finds this by argument lookup and uses it in failure messages; without it a mismatch
// would be printed as raw bytes.
void PrintTo(const SParameters& p, std::ostream* os)
{
	*os << "{max " << p.MaxVerticalAngle << ", move " << p.MoveSpeed << ", rotate " << p.RotateSpeed << ", jump "
		<< p.JumpSpeed << ", vertical " << p.VerticalMovement << ", look only " << p.LookOnlyWhenMouseDown << "}";
}

const SParameters DEFAULTS = { 88.0f, 0.1f, 300.0f, 4.0f, true, false };

//! The key map as (action, key) pairs, for comparisons.
std::vector<std::pair<s32, s32>> keyPairs(const core::array<SKeyMap>& map)
{
	// The order of the map is kept, so comparing two results also compares the order of the
	// entries.
	std::vector<std::pair<s32, s32>> pairs;
	for (u32 i = 0; i < map.size(); ++i)
		pairs.push_back(std::make_pair(static_cast<s32>(map[i].Action), static_cast<s32>(map[i].KeyCode)));
	return pairs;
}

SEvent keyEvent(EKEY_CODE key, bool pressedDown)
{
	// SEvent does not initialize its union, so every field of the key input is filled in.
	SEvent event;
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = key;
	event.KeyInput.PressedDown = pressedDown;
	event.KeyInput.Char = 0;
	event.KeyInput.Shift = false;
	event.KeyInput.Control = false;
	return event;
}

SEvent buttonEvent(EMOUSE_INPUT_EVENT type)
{
	SEvent event;
	event.EventType = EET_MOUSE_INPUT_EVENT;
	event.MouseInput.Event = type;
	event.MouseInput.X = 0;
	event.MouseInput.Y = 0;
	event.MouseInput.Wheel = 0.0f;
	event.MouseInput.Shift = false;
	event.MouseInput.Control = false;
	// The pressed event has to report the left button as held, as a real one does; other events
	// report no buttons.
	event.MouseInput.ButtonStates = type == EMIE_LMOUSE_PRESSED_DOWN ? EMBSM_LEFT : 0;
	return event;
}

class CameraFPSDataTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		Manager = Device->getSceneManager();
		Cursor = new test::CFakeCursorControl();
		Behavior = new CVexelAnimatorCameraFPS(Manager, Cursor);
	}
	void TearDown() override
	{
		// Gives up the fixture's own reference only. If a test attached the behavior to a camera,
		// the camera keeps it until the device goes.
		Behavior->drop();
		Device->drop();
		Cursor->drop();
	}

	CVexelCameraSceneNode* addActiveCamera()
	{
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, -1);
		// The root scene node holds the camera from its construction on, so the returned pointer
		// is borrowed.
		camera->drop();
		Manager->setActiveCamera(camera);
		return camera;
	}

	//! Reads a payload into a fresh camera behavior; also reports whether the reader stopped at the end.
	CVexelAnimatorCameraFPS* readPayload(const std::vector<u8>& bytes, bool* atEnd = 0)
	{
		io::IReadFile* file = test::createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		// The reader holds the file from here on.
		file->drop();
		// A new behavior, so fields the payload does not supply show their defaults. The caller
		// has to drop it.
		CVexelAnimatorCameraFPS* read = new CVexelAnimatorCameraFPS(Manager, Cursor);
		read->readData(reader);
		if (atEnd)
			*atEnd = reader->getPosition() == reader->getFileSize();
		reader->drop();
		return read;
	}

	IrrlichtDevice* Device;
	scene::ISceneManager* Manager;
	test::CFakeCursorControl* Cursor;
	CVexelAnimatorCameraFPS* Behavior;
};

TEST_F(CameraFPSDataTest, FactoryMakesTheDefaultCamera)
{
	// Taken before creation, to show that the behavior adds one reference to the cursor and
	// releases it when it is destroyed.
	const s32 referencesBefore = Cursor->getReferenceCount();
	SVexelCreatedBehavior created =
		CVexelBehaviorFactory::createBehavior(VEXEL_BEHAVIOR_CAMERA_FPS, Manager, Cursor);
	CVexelAnimatorCameraFPS* camera = dynamic_cast<CVexelAnimatorCameraFPS*>(created.Behavior);
	ASSERT_NE(camera, nullptr);
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(camera));
	EXPECT_EQ(camera->getReferenceCount(), 1);
	EXPECT_EQ(Cursor->getReferenceCount(), referencesBefore + 1) << "the cursor control is held";
	EXPECT_EQ(static_cast<s32>(camera->getType()), 104);
	EXPECT_TRUE(camera->isEventReceiverEnabled());
	EXPECT_EQ(SParameters::of(*camera), DEFAULTS);

	// Four directions with two keys each, arrow key first, and a single key for jumping.
	const std::vector<std::pair<s32, s32>> defaultKeys = { { EKA_MOVE_FORWARD, KEY_UP }, { EKA_MOVE_FORWARD, KEY_KEY_W },
		{ EKA_MOVE_BACKWARD, KEY_DOWN }, { EKA_MOVE_BACKWARD, KEY_KEY_S }, { EKA_STRAFE_LEFT, KEY_LEFT },
		{ EKA_STRAFE_LEFT, KEY_KEY_A }, { EKA_STRAFE_RIGHT, KEY_RIGHT }, { EKA_STRAFE_RIGHT, KEY_KEY_D },
		{ EKA_JUMP_UP, KEY_SPACE } };
	EXPECT_EQ(keyPairs(camera->getKeyMap()), defaultKeys);
	created.Behavior->drop();
	EXPECT_EQ(Cursor->getReferenceCount(), referencesBefore);
}

TEST_F(CameraFPSDataTest, PayloadRoundTrip)
{
	// All six values differ from DEFAULTS, so a field that gets lost on the way cannot go
	// unnoticed.
	Behavior->setMaxVerticalAngle(45.0f);
	Behavior->setMoveSpeed(0.3f);
	Behavior->setRotateSpeed(150.0f);
	Behavior->setJumpSpeed(9.0f);
	Behavior->setVerticalMovement(false);
	Behavior->setLookOnlyWhenMouseDown(true);
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) { Behavior->writeData(&w); });
	// 4 × 4 + 1 + 4 bytes. A different size means that the layout has changed and stored payloads
	// no longer match it.
	EXPECT_EQ(bytes.size(), 21u); // four floats, a byte, the flags

	bool atEnd = false;
	CVexelAnimatorCameraFPS* read = readPayload(bytes, &atEnd);
	EXPECT_TRUE(atEnd);
	EXPECT_EQ(SParameters::of(*read), SParameters::of(*Behavior));
	read->drop();
}

// Fields are read by position, and each one stands alone: a missing or non-finite value leaves
// that parameter at its default, and the fields after a non-finite one are still read from their
// right place.
TEST_F(CameraFPSDataTest, PayloadFieldsThatAreMissingOrBrokenKeepTheirValues)
{
	const f32 nan = std::numeric_limits<f32>::quiet_NaN();
	struct SCase
	{
		const char* Name;
		// Writes the payload of the case. A std::function, because one of the lambdas captures the
		// NaN and so has a type of its own kind.
		std::function<void(CVexelSerializer&)> Write;
		SParameters Expected;
	};
	const SCase cases[] = {
		{ "flags 3", [](CVexelSerializer& w) { w.writeFloat(60); w.writeFloat(0.2f); w.writeFloat(100); w.writeFloat(5);
			 // The bool is the opposite of the parameter: true here means that vertical movement
			 // is not allowed. In flags 3, bit 0 is set and turns on looking only while the button
			 // is down.
			 w.writeBool(true); w.writeInt(3); },
			{ 60, 0.2f, 100, 5, false, true } },
		{ "flags without bit 0", [](CVexelSerializer& w) { w.writeFloat(60); w.writeFloat(0.2f); w.writeFloat(100);
			 // Every bit but bit 0 is set, and the look-only parameter stays false, so the other
			 // bits have no effect on it.
			 w.writeFloat(5); w.writeBool(false); w.writeInt(static_cast<s32>(0xFFFFFFFE)); },
			{ 60, 0.2f, 100, 5, true, false } },
		{ "cut after the move speed", [](CVexelSerializer& w) { w.writeFloat(60); w.writeFloat(0.2f); w.writeByte(7); },
			{ 60, 0.2f, 300, 4, true, false } },
		{ "empty", [](CVexelSerializer& w) {}, DEFAULTS },
		{ "not finite", [nan](CVexelSerializer& w) { w.writeFloat(nan); w.writeFloat(1.0f / 0.0f); w.writeFloat(100);
			 // NaN and infinity are refused, which leaves 88, 0.1 and 4, while the rotate speed of
			 // 100 between them is accepted.
			 w.writeFloat(nan); w.writeBool(false); w.writeInt(1); },
			{ 88, 0.1f, 100, 4, true, true } },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		CVexelAnimatorCameraFPS* read = readPayload(test::writeBytes(c.Write));
		EXPECT_EQ(SParameters::of(*read), c.Expected);
		read->drop();
	}
}

TEST_F(CameraFPSDataTest, AttributesCarryTheParameters)
{
	Behavior->setMaxVerticalAngle(70.0f);
	Behavior->setMoveSpeed(0.25f);
	Behavior->setRotateSpeed(200.0f);
	Behavior->setJumpSpeed(6.0f);
	Behavior->setVerticalMovement(false);
	Behavior->setLookOnlyWhenMouseDown(true);

	io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
	Behavior->serializeAttributes(attributes);
	struct SFloat
	{
		const c8* Name;
		f32 Value;
	};
	// These values are exact in binary, so they can be compared with EXPECT_EQ.
	const SFloat floats[] = { { "MoveSpeed", 0.25f }, { "RotateSpeed", 200.0f }, { "JumpSpeed", 6.0f },
		{ "MaxVerticalAngle", 70.0f } };
	for (const SFloat& f : floats)
	{
		SCOPED_TRACE(f.Name);
		EXPECT_EQ(attributes->getAttributeType(f.Name), io::EAT_FLOAT);
		EXPECT_EQ(attributes->getAttributeAsFloat(f.Name), f.Value);
	}
	EXPECT_EQ(attributes->getAttributeType("CanFly"), io::EAT_BOOL);
	EXPECT_FALSE(attributes->getAttributeAsBool("CanFly"));
	EXPECT_EQ(attributes->getAttributeType("LookOnlyWhenMouseDown"), io::EAT_BOOL);
	EXPECT_TRUE(attributes->getAttributeAsBool("LookOnlyWhenMouseDown"));
	// Guards against an attribute being added without being covered here: four floats and two
	// bools.
	EXPECT_EQ(attributes->getAttributeCount(), 6u);

	CVexelAnimatorCameraFPS* copy = new CVexelAnimatorCameraFPS(Manager, Cursor);
	copy->deserializeAttributes(attributes);
	EXPECT_EQ(SParameters::of(*copy), SParameters::of(*Behavior));

	// A partial set changes only what it names.
	attributes->clear();
	attributes->addBool("CanFly", true);
	attributes->addFloat("JumpSpeed", 2.0f);
	copy->deserializeAttributes(attributes);
	// The copy equals Behavior at this point, so the expected result is Behavior's parameters with
	// just the two named ones changed.
	SParameters expected = SParameters::of(*Behavior);
	expected.VerticalMovement = true;
	expected.JumpSpeed = 2.0f;
	EXPECT_EQ(SParameters::of(*copy), expected);
	copy->drop();
	attributes->drop();
}

// A clone takes over settings, but not what the user is doing at the moment. The original holds a
// key and the mouse button down while it is cloned, and neither may carry over.
TEST_F(CameraFPSDataTest, CloneCopiesParametersAndKeysWithFreshState)
{
	CVexelCameraSceneNode* camera = addActiveCamera();
	camera->addAnimator(Behavior);
	Behavior->setMaxVerticalAngle(60.0f);
	Behavior->setMoveSpeed(0.5f);
	Behavior->setRotateSpeed(120.0f);
	Behavior->setJumpSpeed(3.0f);
	Behavior->setVerticalMovement(false);
	Behavior->setLookOnlyWhenMouseDown(true);
	Behavior->setInvertMouse(true);
	core::array<CVexelAnimatorCameraFPS::SKeyBinding> bindings;
	// An action with its main key and an alternative one. Both keys are expected to work in the
	// clone.
	const CVexelAnimatorCameraFPS::SKeyBinding forward = { EKA_MOVE_FORWARD, KEY_KEY_I, KEY_NUMPAD8 };
	bindings.push_back(forward);
	Behavior->setKeyBindings(bindings);
	Behavior->animateNode(camera, 1000);
	Behavior->OnEvent(keyEvent(KEY_KEY_I, true));
	Behavior->OnEvent(buttonEvent(EMIE_LMOUSE_PRESSED_DOWN));
	// Without this the later check on the clone would prove nothing, as no key might have been
	// held in the first place.
	ASSERT_TRUE(Behavior->isActionPressed(EKA_MOVE_FORWARD));

	CVexelCameraSceneNode* other = addActiveCamera();
	CVexelAnimatorCameraFPS* clone =
		dynamic_cast<CVexelAnimatorCameraFPS*>(Behavior->createClone(other, Manager));
	ASSERT_NE(clone, nullptr);
	other->addAnimator(clone);
	EXPECT_EQ(SParameters::of(*clone), SParameters::of(*Behavior));
	EXPECT_TRUE(clone->getInvertMouse());
	EXPECT_EQ(keyPairs(clone->getKeyMap()), keyPairs(Behavior->getKeyMap()));
	EXPECT_EQ(clone->getKeyBindings().size(), 1u);
	EXPECT_FALSE(clone->isActionPressed(EKA_MOVE_FORWARD)) << "held keys are not copied";

	// Nor is the held button: moving the cursor does not drag the clone's view.
	clone->animateNode(other, 5000);
	// Brings the camera's absolute position up to date, since the view direction is computed from
	// it below.
	other->updateAbsolutePosition();
	// The cursor starts in the middle, so this is a clear move to the right. The clone looks only
	// while the button is down, so its view must stay at angle 0; a copied button state would turn
	// it.
	Cursor->moveTo(0.8f, 0.5f);
	clone->animateNode(other, 5010);
	other->updateAbsolutePosition();
	EXPECT_NEAR((other->getTarget() - other->getAbsolutePosition()).getHorizontalAngle().Y, 0.0f, 0.01f);

	// The alternative key came along.
	clone->OnEvent(keyEvent(KEY_NUMPAD8, true));
	clone->animateNode(other, 5110);
	// The previous frame was at 5010, so 100 ms at a move speed of 0.5 per millisecond give 50
	// units forward.
	EXPECT_NEAR(other->getPosition().Z, 50.0f, 0.01f);
	// The camera still holds the clone; this gives up the reference from createClone.
	clone->drop();
}

// Three entries go in and two come out, in the order given, because an action the camera does not
// have is left out. The default keys do not survive beside the new ones.
TEST_F(CameraFPSDataTest, SetKeyMapReplacesTheMapWithSingleKeys)
{
	SKeyMap map[] = { SKeyMap(EKA_JUMP_UP, KEY_KEY_J), SKeyMap(EKA_CROUCH, KEY_KEY_C),
		SKeyMap(EKA_MOVE_FORWARD, KEY_KEY_I) };
	Behavior->setKeyMap(map, 3);
	const std::vector<std::pair<s32, s32>> expected = { { EKA_JUMP_UP, KEY_KEY_J }, { EKA_MOVE_FORWARD, KEY_KEY_I } };
	EXPECT_EQ(keyPairs(Behavior->getKeyMap()), expected) << "crouch is not an action of this camera";

	Behavior->OnEvent(keyEvent(KEY_KEY_W, true));
	EXPECT_FALSE(Behavior->isActionPressed(EKA_MOVE_FORWARD)) << "the old map is gone";
	Behavior->OnEvent(keyEvent(KEY_KEY_I, true));
	EXPECT_TRUE(Behavior->isActionPressed(EKA_MOVE_FORWARD));

	// A replaced map forgets held keys: their releases might not map any more.
	Behavior->setKeyMap(core::array<SKeyMap>());
	EXPECT_FALSE(Behavior->isActionPressed(EKA_MOVE_FORWARD));
	EXPECT_EQ(Behavior->getKeyMap().size(), 0u);
	// A null map counts as an empty one whatever the count says, so the pointer must not be read.
	Behavior->setKeyMap(0, 4);
	EXPECT_EQ(Behavior->getKeyMap().size(), 0u);
}

} // namespace
