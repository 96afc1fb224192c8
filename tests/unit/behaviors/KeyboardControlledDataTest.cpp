// The keyboard controller's factory row, payload, attributes and clone.
#include "behaviors/CharacterTestSupport.h"
#include "behaviors/CFakeCursorControl.h"

#include "behaviors/CVexelAnimatorKeyboardControlled.h"
#include "behaviors/CVexelBehaviorFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

using namespace irr;
using namespace prismora;
using test::keyEvent;
using test::payloadOf;
using test::vectorsNear;

namespace
{

// Checks that the controller's settings survive each way in and out: the byte payload, the
// attribute list and the clone, starting from what the factory makes. SParameters snapshots the
// getters into one comparable value and pushes it back through the setters, so a test compares a
// whole controller with DEFAULTS, SET or an edited copy of them. The fixture's payload() builds
// the expected bytes by hand, which keeps the layout independent of the controller's own writer.
// The last tests cover what must not be carried over, namely held keys and current speed.
typedef CVexelAnimatorKeyboardControlled CKeyboard;

//! The parameters, as one value for comparisons.
struct SParameters
{
	// The order of the fields matters: of(), DEFAULTS and SET all fill this struct by position, so
	// swapping two floats here would compile and silently exchange their values.
	f32 MoveSpeed;
	f32 RunSpeed;
	f32 RotateSpeed;
	f32 JumpSpeed;
	core::vector3df Additional;
	core::stringc Stand;
	core::stringc Walk;
	core::stringc Jump;
	core::stringc Run;
	bool Disable;
	bool Acceleration;
	f32 AccelerationSpeed;
	f32 DecelerationSpeed;

	static SParameters of(const CKeyboard& k)
	{
		return { k.getMoveSpeed(), k.getRunSpeed(), k.getRotateSpeed(), k.getJumpSpeed(),
			k.getAdditionalRotationForLooking(), k.getAnimationName(CKeyboard::EAK_STAND),
			k.getAnimationName(CKeyboard::EAK_WALK), k.getAnimationName(CKeyboard::EAK_JUMP),
			k.getAnimationName(CKeyboard::EAK_RUN), k.getDisableWithoutActiveCamera(), k.getUseAcceleration(),
			k.getAccelerationSpeed(), k.getDecelerationSpeed() };
	}
	// Goes through the public setters only, so a controller can be brought to known values without
	// relying on the payload or attribute reading under test.
	void applyTo(CKeyboard& k) const
	{
		k.setMoveSpeed(MoveSpeed);
		k.setRunSpeed(RunSpeed);
		k.setRotateSpeed(RotateSpeed);
		k.setJumpSpeed(JumpSpeed);
		k.setAdditionalRotationForLooking(Additional);
		k.setAnimationName(CKeyboard::EAK_STAND, Stand);
		k.setAnimationName(CKeyboard::EAK_WALK, Walk);
		k.setAnimationName(CKeyboard::EAK_JUMP, Jump);
		k.setAnimationName(CKeyboard::EAK_RUN, Run);
		k.setDisableWithoutActiveCamera(Disable);
		k.setUseAcceleration(Acceleration);
		k.setAccelerationSpeed(AccelerationSpeed);
		k.setDecelerationSpeed(DecelerationSpeed);
	}
	// The floats are compared exactly, since values are only stored and copied, not computed. A
	// NaN differs from everything, itself included, so a controller that kept one would fail the
	// comparison.
	bool operator==(const SParameters& o) const
	{
		return MoveSpeed == o.MoveSpeed && RunSpeed == o.RunSpeed && RotateSpeed == o.RotateSpeed
			&& JumpSpeed == o.JumpSpeed && Additional == o.Additional && Stand == o.Stand && Walk == o.Walk
			&& Jump == o.Jump && Run == o.Run && Disable == o.Disable && Acceleration == o.Acceleration
			&& AccelerationSpeed == o.AccelerationSpeed && DecelerationSpeed == o.DecelerationSpeed;
	}
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SParameters. Without it a failed comparison would print raw bytes.
void PrintTo(const SParameters& p, std::ostream* os)
{
	*os << "{move " << p.MoveSpeed << ", run " << p.RunSpeed << ", rotate " << p.RotateSpeed << ", jump "
		<< p.JumpSpeed << ", additional (" << p.Additional.X << ", " << p.Additional.Y << ", " << p.Additional.Z
		<< "), ranges '" << p.Stand.c_str() << "' '" << p.Walk.c_str() << "' '" << p.Jump.c_str() << "' '"
		<< p.Run.c_str() << "', disable " << p.Disable << ", acceleration " << p.Acceleration << " "
		<< p.AccelerationSpeed << " " << p.DecelerationSpeed << "}";
}

// What a new controller reports. The factory test checks this, and the payload tests use it for
// each field that could not be read.
const SParameters DEFAULTS = { 0.1f, 0.2f, 300.0f, 4.0f, {}, "", "", "", "", false, false, 0.1f, 0.1f };
// Differs from DEFAULTS in every field, so a field that is skipped when reading or copying shows
// up. The six speeds also differ from each other, as do the four names, which exposes swapped
// fields.
const SParameters SET = { 0.15f, 0.4f, 120.0f, 2.5f, { 0, 180, 0 }, "idle", "Walk", "leap", "sprint", true, true,
	0.75f, 0.05f };

class KeyboardControlledDataTest : public test::CCharacterFixture
{
protected:
	//! The payload layout written field by field.
	std::vector<u8> payload(const SParameters& p, s32 flags, s32 reserved = 0)
	{
		// The flags are passed apart from the parameters, so a test can write bits that do not
		// correspond to any setting.
		return test::writeBytes([&](CVexelSerializer& w) {
			w.writeInt(reserved);
			// The run speed comes before the move speed in the payload, the reverse of their order
			// in SParameters.
			w.writeFloat(p.RunSpeed);
			w.writeFloat(p.MoveSpeed);
			w.writeFloat(p.RotateSpeed);
			w.writeFloat(p.JumpSpeed);
			w.writeVector3(p.Additional);
			w.writeString(p.Stand);
			w.writeString(p.Walk);
			w.writeString(p.Jump);
			w.writeString(p.Run);
			w.writeInt(flags);
			// Bit 0 of the flags is the disable setting and bit 1 is acceleration. The two
			// acceleration values exist in the payload only when bit 1 is set, so flags 3 add 8
			// bytes and flags 0 or 1 add none.
			if (flags & 2)
			{
				w.writeFloat(p.AccelerationSpeed);
				w.writeFloat(p.DecelerationSpeed);
			}
		});
	}
};

TEST_F(KeyboardControlledDataTest, FactoryMakesTheDefaultController)
{
	test::CFakeCursorControl* cursor = new test::CFakeCursorControl();
	// Counted before the controller exists, so the test can show one reference taken while it
	// lives and the same count again after it is dropped.
	const s32 references = cursor->getReferenceCount();
	const SVexelCreatedBehavior created =
		CVexelBehaviorFactory::createBehavior(VEXEL_BEHAVIOR_KEYBOARD_CONTROLLED, Manager, cursor);
	CKeyboard* keyboard = dynamic_cast<CKeyboard*>(created.Behavior);
	ASSERT_TRUE(keyboard);
	// The cast is needed because the payload interface may lie at another address inside the
	// object than the animator base; comparing unconverted pointers would not be meaningful.
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(keyboard));
	EXPECT_EQ(keyboard->getReferenceCount(), 1);
	EXPECT_EQ(cursor->getReferenceCount(), references + 1) << "the cursor control is held";
	EXPECT_EQ(static_cast<s32>(keyboard->getType()), 115);
	EXPECT_TRUE(keyboard->isEventReceiverEnabled());
	EXPECT_TRUE(asVexelBehavior(created.Behavior));
	EXPECT_EQ(SParameters::of(*keyboard), DEFAULTS);
	const core::array<SVexelKeyBinding>& keys = keyboard->getKeyBindings();
	ASSERT_EQ(keys.size(), 5u);
	// Rows are in the order of the action values 0 to 4, with the main key first and the
	// alternative second. Space has no alternative, which is written as key code 0.
	const EKEY_CODE expected[5][2] = { { KEY_UP, KEY_KEY_W }, { KEY_DOWN, KEY_KEY_S }, { KEY_LEFT, KEY_KEY_A },
		{ KEY_RIGHT, KEY_KEY_D }, { KEY_SPACE, static_cast<EKEY_CODE>(0) } };
	for (u32 i = 0; i < 5; ++i)
	{
		EXPECT_EQ(static_cast<u32>(keys[i].Action), i);
		EXPECT_EQ(keys[i].KeyCode, expected[i][0]);
		EXPECT_EQ(keys[i].AltKeyCode, expected[i][1]);
	}
	// This is the only reference, so it destroys the controller, which must then release the
	// cursor control. The keyboard pointer must not be used after this.
	created.Behavior->drop();
	EXPECT_EQ(cursor->getReferenceCount(), references);
	cursor->drop();
}

TEST_F(KeyboardControlledDataTest, PayloadReadsEveryFieldAndWritesTheSameBytes)
{
	struct SCase
	{
		const char* Name;
		SParameters Parameters;
		s32 Flags;
		size_t Size;
	};
	// Reserved, four speeds, the vector, four strings, flags; the acceleration pair only with bit 1.
	SParameters still = SET;
	still.Acceleration = false;
	still.Disable = false;
	// With bit 1 clear the pair is not in the payload, so the reader leaves the defaults in place.
	// The expected value has to hold them too, or the comparison below would fail.
	still.AccelerationSpeed = DEFAULTS.AccelerationSpeed;
	still.DecelerationSpeed = DEFAULTS.DecelerationSpeed;
	SParameters unnamed = SET;
	unnamed.Stand = unnamed.Walk = unnamed.Jump = unnamed.Run = "";
	// A string takes a 4-byte length plus its characters, without a terminator. The names of SET
	// therefore need 8 + 8 + 8 + 10 = 34 bytes, giving 78 bytes for the first case, 70 for the
	// second and 60 for the third.
	const SCase cases[] = {
		{ "everything", SET, 3, 4 + 16 + 12 + (4 + 4) + (4 + 4) + (4 + 4) + (4 + 6) + 4 + 8 },
		{ "no acceleration", still, 0, 4 + 16 + 12 + 34 + 4 },
		{ "empty names", unnamed, 3, 4 + 16 + 12 + 16 + 4 + 8 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const std::vector<u8> bytes = payload(c.Parameters, c.Flags);
		ASSERT_EQ(bytes.size(), c.Size);
		CKeyboard read(Manager, 0);
		ASSERT_TRUE(readPayload(bytes, read));
		EXPECT_EQ(SParameters::of(read), c.Parameters);
		// Writing back closes the loop: a field that is read correctly but written in the wrong
		// place passes the check above and fails here.
		EXPECT_EQ(payloadOf(read), bytes);
	}
}

TEST_F(KeyboardControlledDataTest, PayloadReservedFieldAndUnknownFlagBitsAreNotKept)
{
	// The flags hold bits 0 and 1 plus the unknown bits 16 to 30, and the reserved field holds 77.
	// Written back, they become 3 and 0.
	const std::vector<u8> bytes = payload(SET, 0x7fff0003, 77);
	CKeyboard read(Manager, 0);
	ASSERT_TRUE(readPayload(bytes, read));
	EXPECT_EQ(SParameters::of(read), SET);
	EXPECT_EQ(payloadOf(read), payload(SET, 3, 0));
}

TEST_F(KeyboardControlledDataTest, PayloadCutShortOrNotFiniteKeepsWhatCannotBeRead)
{
	const f32 nan = std::numeric_limits<f32>::quiet_NaN();
	const std::vector<u8> full = payload(SET, 3);
	struct SCase
	{
		const char* Name;
		std::vector<u8> Bytes;
		std::function<void(SParameters&)> Expect;
	};
	// Offsets in the 78 bytes: run speed 4, move speed 8, rotate speed 12, jump speed 16, vector
	// 20, names 32, 40, 48 and 56, flags 66, acceleration 70, deceleration 74. A cut at 28 leaves
	// X and Y whole but not Z, and the vector then keeps its default altogether. A cut at 46
	// leaves two characters of the second name, which stays empty.
	const SCase cases[] = {
		{ "empty", {}, [](SParameters& p) { p = DEFAULTS; } },
		{ "only the reserved field", std::vector<u8>(full.begin(), full.begin() + 4),
			[](SParameters& p) { p = DEFAULTS; } },
		{ "cut inside the move speed", std::vector<u8>(full.begin(), full.begin() + 10),
			[](SParameters& p) { p = DEFAULTS; p.RunSpeed = SET.RunSpeed; } },
		{ "cut inside the vector", std::vector<u8>(full.begin(), full.begin() + 28),
			[](SParameters& p) { p = SET; p.Additional = {}; p.Stand = p.Walk = p.Jump = p.Run = "";
				// The flags lie behind the cut, so both switches stay off and the acceleration
				// pair is not looked for.
				p.Disable = p.Acceleration = false; p.AccelerationSpeed = p.DecelerationSpeed = 0.1f; } },
		{ "cut inside the second name", std::vector<u8>(full.begin(), full.begin() + 32 + 8 + 6),
			[](SParameters& p) { p = SET; p.Walk = p.Jump = p.Run = "";
				p.Disable = p.Acceleration = false; p.AccelerationSpeed = p.DecelerationSpeed = 0.1f; } },
		{ "acceleration bit without its values", std::vector<u8>(full.begin(), full.end() - 8),
			[](SParameters& p) { p = SET; p.AccelerationSpeed = p.DecelerationSpeed = 0.1f; } },
		{ "only the acceleration value", std::vector<u8>(full.begin(), full.end() - 4),
			[](SParameters& p) { p = SET; p.DecelerationSpeed = 0.1f; } },
		{ "values that are not finite", test::writeBytes([nan](CVexelSerializer& w) {
			  // Each value is judged on its own: the bad run, move and jump speeds and the vector
			  // keep their defaults, while 0.5 for the rotate speed between them is taken.
			  w.writeInt(0);
			  w.writeFloat(nan);
			  w.writeFloat(1.0f / 0.0f);
			  w.writeFloat(0.5f);
			  w.writeFloat(-nan);
			  w.writeVector3(core::vector3df(nan, 0, 0));
			  for (int i = 0; i < 4; ++i)
				  w.writeString("");
			  w.writeInt(2);
			  w.writeFloat(nan);
			  w.writeFloat(0.25f);
		  }),
			[](SParameters& p) { p = DEFAULTS; p.RotateSpeed = 0.5f; p.Acceleration = true; p.DecelerationSpeed = 0.25f; } },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		CKeyboard read(Manager, 0);
		readPayload(c.Bytes, read);
		// Starts with indeterminate floats, so each Expect function must assign DEFAULTS or SET to
		// the whole struct before changing single fields.
		SParameters expected;
		c.Expect(expected);
		EXPECT_EQ(SParameters::of(read), expected);
	}
}

TEST_F(KeyboardControlledDataTest, AttributesCarryTheParameters)
{
	CKeyboard keyboard(Manager, 0);
	SET.applyTo(keyboard);
	io::IAttributes* attributes = createAttributes();
	keyboard.serializeAttributes(attributes);
	struct SFloat
	{
		const c8* Name;
		f32 Value;
	};
	const SFloat floats[] = { { "MoveSpeed", 0.15f }, { "RotateSpeed", 120 }, { "JumpSpeed", 2.5f },
		{ "RunSpeed", 0.4f }, { "AccelerationSpeed", 0.75f }, { "DecelerationSpeed", 0.05f } };
	for (const SFloat& f : floats)
	{
		SCOPED_TRACE(f.Name);
		EXPECT_EQ(attributes->getAttributeType(f.Name), io::EAT_FLOAT);
		EXPECT_EQ(attributes->getAttributeAsFloat(f.Name), f.Value);
	}
	struct SString
	{
		const c8* Name;
		const c8* Value;
	};
	const SString strings[] = { { "StandAnimation", "idle" }, { "WalkAnimation", "Walk" }, { "RunAnimation", "sprint" },
		{ "JumpAnimation", "leap" } };
	for (const SString& s : strings)
	{
		SCOPED_TRACE(s.Name);
		EXPECT_EQ(attributes->getAttributeType(s.Name), io::EAT_STRING) << "a node without ranges offers no choice";
		EXPECT_EQ(attributes->getAttributeAsString(s.Name), s.Value);
	}
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 180, 0), attributes->getAttributeAsVector3d("AdditionalRotationForLooking")));
	EXPECT_TRUE(attributes->getAttributeAsBool("DisableWithoutActiveCamera"));
	EXPECT_TRUE(attributes->getAttributeAsBool("UseAcceleration"));
	// Six floats, four names, one vector and two switches. A new attribute has to be added to this
	// count and to the 11 below, which lacks the acceleration pair.
	EXPECT_EQ(attributes->getAttributeCount(), 13u);

	CKeyboard copy(Manager, 0);
	copy.deserializeAttributes(attributes);
	EXPECT_EQ(SParameters::of(copy), SET);

	// The acceleration values are written only while acceleration is on; read whenever present.
	keyboard.setUseAcceleration(false);
	attributes->clear();
	keyboard.serializeAttributes(attributes);
	EXPECT_EQ(attributes->getAttributeCount(), 11u);
	EXPECT_FALSE(attributes->existsAttribute("AccelerationSpeed"));
	EXPECT_FALSE(attributes->existsAttribute("DecelerationSpeed"));

	attributes->clear();
	// A list with only three entries: settings without an attribute keep what the copy already had
	// from SET. Zero is a valid deceleration and is taken, while the NaN move speed is ignored and
	// stays 0.15.
	attributes->addFloat("DecelerationSpeed", 0.0f);
	attributes->addFloat("MoveSpeed", std::numeric_limits<f32>::quiet_NaN());
	attributes->addString("RunAnimation", "dash");
	copy.deserializeAttributes(attributes);
	SParameters expected = SET;
	expected.DecelerationSpeed = 0.0f;
	expected.Run = "dash";
	EXPECT_EQ(SParameters::of(copy), expected);
	attributes->drop();
}

TEST_F(KeyboardControlledDataTest, AnimationAttributesOfferTheRangesOfTheNodesMesh)
{
	CVexelAnimatedMeshSceneNode* character = addCharacter(core::vector3df(0, 0, 0));
	CKeyboard* keyboard = new CKeyboard(Manager, 0);
	keyboard->setAnimationName(CKeyboard::EAK_WALK, "walk");
	character->addAnimator(keyboard);
	// The controller learns its node here. Before that it has no mesh to take the range names
	// from, and the names would be written as plain strings.
	keyboard->animateNode(character, 1000);
	io::IAttributes* attributes = createAttributes();
	keyboard->serializeAttributes(attributes);
	EXPECT_EQ(attributes->getAttributeType("WalkAnimation"), io::EAT_ENUM);
	EXPECT_EQ(attributes->getAttributeAsString("WalkAnimation"), "walk");
	core::array<core::stringc> literals;
	attributes->getAttributeEnumerationLiteralsOfEnumeration("StandAnimation", literals);
	ASSERT_EQ(literals.size(), 4u);
	EXPECT_EQ(literals[0], "Stand");
	EXPECT_EQ(literals[3], "jump");

	attributes->setAttribute("StandAnimation", "Stand");
	keyboard->deserializeAttributes(attributes);
	EXPECT_EQ(keyboard->getAnimationName(CKeyboard::EAK_STAND), "Stand");
	attributes->drop();
	// The test's own reference; the character holds another one from addAnimator.
	keyboard->drop();
}

TEST_F(KeyboardControlledDataTest, CloneCopiesEverySettingWithFreshState)
{
	scene::ISceneNode* node = Manager->addEmptySceneNode();
	CKeyboard* keyboard = new CKeyboard(Manager, 0);
	SET.applyTo(*keyboard);
	// Two bindings instead of the default five, so a clone that merely built its default map would
	// be noticed.
	const SVexelKeyBinding bindings[] = { { EKA_MOVE_FORWARD, KEY_KEY_I, KEY_NUMPAD8 },
		{ EKA_JUMP_UP, KEY_KEY_J, static_cast<EKEY_CODE>(0) } };
	core::array<SVexelKeyBinding> map;
	for (const SVexelKeyBinding& b : bindings)
		map.push_back(b);
	keyboard->setKeyBindings(map);
	node->addAnimator(keyboard);
	keyboard->animateNode(node, 1000);
	keyboard->OnEvent(keyEvent(KEY_KEY_I, true));
	// The first frame only sets the starting time. This one, 100 ms later with the key down, gives
	// the original a speed and a held key that the clone must not inherit.
	keyboard->animateNode(node, 1100);
	ASSERT_GT(keyboard->getCurrentSpeed(), 0.0f);
	ASSERT_TRUE(keyboard->isActionPressed(EKA_MOVE_FORWARD));

	scene::ISceneNode* other = Manager->addEmptySceneNode();
	CKeyboard* clone = dynamic_cast<CKeyboard*>(keyboard->createClone(other, 0));
	ASSERT_TRUE(clone);
	EXPECT_EQ(SParameters::of(*clone), SET);
	ASSERT_EQ(clone->getKeyBindings().size(), 2u);
	EXPECT_EQ(clone->getKeyBindings()[0].AltKeyCode, KEY_NUMPAD8);
	EXPECT_EQ(clone->getKeyBindings()[1].KeyCode, KEY_KEY_J);
	EXPECT_FALSE(clone->isActionPressed(EKA_MOVE_FORWARD));
	EXPECT_EQ(clone->getCurrentSpeed(), 0.0f);
	EXPECT_FALSE(clone->isRegistered()) << "registers when it learns its node";
	clone->drop();
	keyboard->drop();
}

TEST_F(KeyboardControlledDataTest, KeyMapReplacementKeepsActions0To4AndForgetsHeldKeys)
{
	CKeyboard keyboard(Manager, 0);
	keyboard.OnEvent(keyEvent(KEY_KEY_W, true));
	ASSERT_TRUE(keyboard.isActionPressed(EKA_MOVE_FORWARD));
	// Three entries go in and two bindings come out, because crouching lies outside the actions 0
	// to 4 that the controller knows.
	const SKeyMap map[] = { { EKA_MOVE_FORWARD, KEY_KEY_I }, { EKA_CROUCH, KEY_KEY_C }, { EKA_STRAFE_LEFT, KEY_KEY_J } };
	keyboard.setKeyMap(map, 3);
	EXPECT_FALSE(keyboard.isActionPressed(EKA_MOVE_FORWARD));
	ASSERT_EQ(keyboard.getKeyBindings().size(), 2u);
	// W was bound by default and is no longer in the map, so pressing it must do nothing now,
	// while J works through its new binding.
	keyboard.OnEvent(keyEvent(KEY_KEY_W, true));
	keyboard.OnEvent(keyEvent(KEY_KEY_J, true));
	EXPECT_FALSE(keyboard.isActionPressed(EKA_MOVE_FORWARD));
	EXPECT_TRUE(keyboard.isActionPressed(EKA_STRAFE_LEFT));
}

} // namespace
