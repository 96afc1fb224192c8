// The third-person camera's factory row, payload, attributes and clone.
#include "behaviors/CharacterTestSupport.h"
#include "behaviors/CFakeCursorControl.h"

#include "behaviors/CVexelAnimator3rdPersonCamera.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelWorldUser.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

using namespace irr;
using namespace prismora;
using test::payloadOf;
using test::vectorsNear;

namespace
{

typedef CVexelAnimator3rdPersonCamera CFollower;

//! The parameters, as one value for comparisons.
struct SParameters
{
	s32 FollowNodeId;
	core::vector3df Additional;
	// An integer and not the enum, so that a mode unknown to the behavior, such as 9, can be held
	// and compared.
	s32 Mode;
	f32 Smoothing;
	f32 TargetHeight;
	bool Collide;

	static SParameters of(const CFollower& f)
	{
		// The order must match the members above: Smoothing and TargetHeight have the same type,
		// so swapping them would still compile.
		return { f.getFollowNodeId(), f.getAdditionalRotationForLooking(), f.getFollowMode(),
			f.getFollowSmoothingSpeed(), f.getTargetHeight(), f.getCollideWithWorld() };
	}
	void applyTo(CFollower& f) const
	{
		f.setFollowNodeId(FollowNodeId);
		f.setAdditionalRotationForLooking(Additional);
		f.setFollowMode(Mode);
		f.setFollowSmoothingSpeed(Smoothing);
		f.setTargetHeight(TargetHeight);
		f.setCollideWithWorld(Collide);
	}
	// Smoothing and height are compared exactly, which suits the values used here: 7.5, 12 and 15
	// have exact binary forms. A NaN is not equal to anything, so one that slipped into a behavior
	// fails the comparison.
	bool operator==(const SParameters& o) const
	{
		return FollowNodeId == o.FollowNodeId && Additional == o.Additional && Mode == o.Mode
			&& Smoothing == o.Smoothing && TargetHeight == o.TargetHeight && Collide == o.Collide;
	}
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SParameters; without it a failed comparison prints raw bytes.
void PrintTo(const SParameters& p, std::ostream* os)
{
	*os << "{follow " << p.FollowNodeId << ", additional (" << p.Additional.X << ", " << p.Additional.Y << ", "
		<< p.Additional.Z << "), mode " << p.Mode << ", smoothing " << p.Smoothing << ", height " << p.TargetHeight
		<< ", collide " << p.Collide << "}";
}

// What a new behavior holds before anything is read or set.
const SParameters DEFAULTS = { -1, {}, 1, 15.0f, 0.0f, true };
// Differs from DEFAULTS in each field, so a field that is not carried over shows up in a
// comparison.
const SParameters SET = { 42, { 0, 90, 0 }, 2, 7.5f, 12.0f, false };

class ThirdPersonCameraDataTest : public test::CCharacterFixture
{
protected:
	// Lays out the payload by hand instead of through the behavior, so reader and writer are
	// checked against a fixed format: 4 bytes of id, 12 of rotation, then mode, smoothing, height
	// and flags at 4 each, 32 in all. The flags come as an argument and p.Collide is ignored,
	// which lets a test set bits that the behavior doesn't know.
	std::vector<u8> payload(const SParameters& p, s32 flags)
	{
		return test::writeBytes([&](CVexelSerializer& w) {
			w.writeInt(p.FollowNodeId);
			w.writeVector3(p.Additional);
			w.writeInt(p.Mode);
			w.writeFloat(p.Smoothing);
			w.writeFloat(p.TargetHeight);
			w.writeInt(flags);
		});
	}
};

TEST_F(ThirdPersonCameraDataTest, FactoryMakesTheDefaultCamera)
{
	test::CFakeCursorControl* cursor = new test::CFakeCursorControl();
	// Taken before the behavior exists, so the checks below see only the reference it adds and,
	// once dropped, gives back.
	const s32 references = cursor->getReferenceCount();
	const SVexelCreatedBehavior created =
		CVexelBehaviorFactory::createBehavior(VEXEL_BEHAVIOR_3RD_PERSON_CAMERA, Manager, cursor);
	CFollower* follower = dynamic_cast<CFollower*>(created.Behavior);
	ASSERT_TRUE(follower);
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(follower));
	EXPECT_EQ(follower->getReferenceCount(), 1);
	EXPECT_EQ(cursor->getReferenceCount(), references + 1) << "the cursor control is held";
	EXPECT_EQ(static_cast<s32>(follower->getType()), 114);
	EXPECT_FALSE(follower->isEventReceiverEnabled());
	EXPECT_TRUE(asVexelBehavior(created.Behavior));
	EXPECT_TRUE(dynamic_cast<IVexelWorldUser*>(created.Behavior)) << "the player hands it the world";
	EXPECT_EQ(SParameters::of(*follower), DEFAULTS);
	EXPECT_EQ(follower->getFollowedNode(), static_cast<scene::ISceneNode*>(0));
	created.Behavior->drop();
	EXPECT_EQ(cursor->getReferenceCount(), references);
	cursor->drop();
}

TEST_F(ThirdPersonCameraDataTest, PayloadReadsEveryFieldAndWritesTheSameBytes)
{
	struct SCase
	{
		const char* Name;
		SParameters Parameters;
		s32 Flags;
	};
	SParameters colliding = SET;
	colliding.Collide = true;
	SParameters unknownMode = DEFAULTS;
	unknownMode.Mode = 9;
	const SCase cases[] = {
		{ "not colliding", SET, 0 },
		{ "colliding", colliding, 1 },
		{ "defaults", DEFAULTS, 1 },
		{ "an unknown mode is kept", unknownMode, 1 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const std::vector<u8> bytes = payload(c.Parameters, c.Flags);
		ASSERT_EQ(bytes.size(), 32u);
		CFollower read(Manager, 0);
		ASSERT_TRUE(readPayload(bytes, read));
		EXPECT_EQ(SParameters::of(read), c.Parameters);
		EXPECT_EQ(payloadOf(read), bytes);
	}
	// Only bit 0 of the flags is known.
	CFollower read(Manager, 0);
	// Bit 0 is clear and the 30 above it are set: collision is off, and the unknown bits are not
	// written back.
	ASSERT_TRUE(readPayload(payload(SET, 0x7ffffffe), read));
	EXPECT_FALSE(read.getCollideWithWorld());
	EXPECT_EQ(payloadOf(read), payload(SET, 0));
}

TEST_F(ThirdPersonCameraDataTest, PayloadCutShortOrNotFiniteKeepsWhatCannotBeRead)
{
	const f32 nan = std::numeric_limits<f32>::quiet_NaN();
	const std::vector<u8> full = payload(SET, 0);
	struct SCase
	{
		const char* Name;
		std::vector<u8> Bytes;
		SParameters Expected;
	};
	// The fields start at bytes 0, 4, 16, 20, 24 and 28. A cut at 18 leaves half of the mode, so
	// id and rotation are taken while the mode and what follows keep their defaults.
	const SCase cases[] = {
		{ "empty", {}, DEFAULTS },
		{ "only the id", std::vector<u8>(full.begin(), full.begin() + 4), { 42, {}, 1, 15, 0, true } },
		{ "cut inside the mode", std::vector<u8>(full.begin(), full.begin() + 18), { 42, { 0, 90, 0 }, 1, 15, 0, true } },
		{ "cut before the flags", std::vector<u8>(full.begin(), full.begin() + 28), { 42, { 0, 90, 0 }, 2, 7.5f, 12, true } },
		{ "values that are not finite", test::writeBytes([nan](CVexelSerializer& w) {
			  // The finite fields among the bad ones still count: mode 0 and flags 0 are taken, so
			  // a rejected value must be read past and not end the reading.
			  w.writeInt(-1);
			  w.writeVector3(core::vector3df(0, nan, 0));
			  w.writeInt(0);
			  w.writeFloat(1.0f / 0.0f);
			  w.writeFloat(nan);
			  w.writeInt(0);
		  }),
			{ -1, {}, 0, 15, 0, false } },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		CFollower read(Manager, 0);
		readPayload(c.Bytes, read);
		EXPECT_EQ(SParameters::of(read), c.Expected);
	}
}

TEST_F(ThirdPersonCameraDataTest, AttributesCarryTheParameters)
{
	CFollower follower(Manager, 0);
	SParameters set = SET;
	// SET has mode 2, in which the smoothing is left out; mode 1 makes all six attributes appear.
	set.Mode = CFollower::EFM_FOLLOW_FROM_BEHIND;
	set.applyTo(follower);
	io::IAttributes* attributes = createAttributes();
	follower.serializeAttributes(attributes);
	EXPECT_EQ(attributes->getAttributeAsString("Object to Follow"), "42");
	EXPECT_EQ(attributes->getAttributeType("FollowMode"), io::EAT_ENUM);
	EXPECT_EQ(core::stringc(attributes->getAttributeAsEnumeration("FollowMode")), "Follow from behind");
	core::array<core::stringc> literals;
	attributes->getAttributeEnumerationLiteralsOfEnumeration("FollowMode", literals);
	// The index of a literal is its mode, which the loop below relies on.
	ASSERT_EQ(literals.size(), 3u);
	EXPECT_EQ(literals[0], "Fixed, don't move");
	EXPECT_EQ(literals[2], "Follow from behind, fixed rotation");
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 90, 0), attributes->getAttributeAsVector3d("AdditionalRotationForLooking")));
	EXPECT_EQ(attributes->getAttributeAsFloat("FollowSmoothingSpeed"), 7.5f);
	EXPECT_EQ(attributes->getAttributeAsFloat("TargetHeight"), 12.0f);
	EXPECT_FALSE(attributes->getAttributeAsBool("CollideWithWorld"));
	EXPECT_EQ(attributes->getAttributeCount(), 6u);

	CFollower copy(Manager, 0);
	copy.deserializeAttributes(attributes);
	EXPECT_EQ(SParameters::of(copy), set);

	// The smoothing is written only in mode 1.
	for (s32 mode : { 0, 2 })
	{
		SCOPED_TRACE(mode);
		follower.setFollowMode(mode);
		// Without clearing, the smoothing written in mode 1 would still be in the set.
		attributes->clear();
		follower.serializeAttributes(attributes);
		EXPECT_FALSE(attributes->existsAttribute("FollowSmoothingSpeed"));
		EXPECT_EQ(core::stringc(attributes->getAttributeAsEnumeration("FollowMode")), literals[mode]);
		copy.deserializeAttributes(attributes);
		EXPECT_EQ(copy.getFollowMode(), mode);
		EXPECT_EQ(copy.getFollowSmoothingSpeed(), 7.5f) << "kept when absent";
	}
	attributes->drop();
}

TEST_F(ThirdPersonCameraDataTest, ObjectToFollowTakesIdsAbove9AndSmallValuesMeanNone)
{
	struct SCase
	{
		const c8* Value;
		s32 Id;
	};
	// 10 is the smallest id taken; 9, 1 and -1 clear it to -1. 0, text and a number beyond 32 bits
	// leave the old id in place.
	const SCase cases[] = {
		{ "42", 42 },
		{ "10", 10 },
		{ "9", -1 },
		{ "1", -1 },
		{ "-1", -1 },
		{ "0", 77 },
		{ "", 77 },
		{ "Character", 77 },
		{ "99999999999", 77 },
	};
	io::IAttributes* attributes = createAttributes();
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Value);
		CFollower follower(Manager, 0);
		// Neither -1 nor a value in the table's input, so an untouched id can be told from a
		// cleared or a parsed one.
		follower.setFollowNodeId(77);
		attributes->clear();
		attributes->addString("Object to Follow", c.Value);
		follower.deserializeAttributes(attributes);
		EXPECT_EQ(follower.getFollowNodeId(), c.Id);
	}
	attributes->drop();
}

TEST_F(ThirdPersonCameraDataTest, CloneCopiesTheParametersAndFindsItsNodeAgain)
{
	scene::ISceneNode* followed = Manager->addEmptySceneNode(0, 42);
	CVexelCameraSceneNode* camera = addCamera(core::vector3df(0, 30, -100));
	CFollower* follower = new CFollower(Manager, 0);
	SET.applyTo(*follower);
	follower->setWorld(World);
	camera->addAnimator(follower);
	// The first frame looks up the node with id 42 and captures the camera's offset from it,
	// giving the clone something that it must not copy.
	follower->animateNode(camera, 1000);
	ASSERT_EQ(follower->getFollowedNode(), followed);
	// If the offset were zero here, the check that the clone's is zero would prove nothing.
	ASSERT_NE(follower->getCameraOffset(), core::vector3df(0, 0, 0));

	CVexelCameraSceneNode* other = addCamera(core::vector3df(0, 0, 0), false);
	CFollower* clone = dynamic_cast<CFollower*>(follower->createClone(other, Manager));
	ASSERT_TRUE(clone);
	EXPECT_EQ(SParameters::of(*clone), SET);
	EXPECT_EQ(clone->getCameraOffset(), core::vector3df(0, 0, 0));
	EXPECT_EQ(clone->getWorld(), World) << "in the same scene";
	EXPECT_EQ(clone->getFollowedNode(), followed) << "by id";

	// A scene of its own without a node of id 42, so the lookup by id finds nothing there.
	scene::ISceneManager* elsewhere = Manager->createNewSceneManager(false);
	CFollower* away = dynamic_cast<CFollower*>(follower->createClone(other, elsewhere));
	ASSERT_TRUE(away);
	EXPECT_EQ(away->getWorld(), static_cast<scene::ITriangleSelector*>(0)) << "another scene's world is not its own";
	EXPECT_EQ(away->getFollowedNode(), static_cast<scene::ISceneNode*>(0));
	away->drop();
	elsewhere->drop();
	clone->drop();
	follower->drop();
}

} // namespace
