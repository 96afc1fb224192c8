/*
 * Checks the stored and configured state of the collision response behavior rather than its
 * movement: factory defaults, the binary payload, the named attributes, cloning and the exchange
 * of its world. Payloads are built field by field and compared with what the response reads and
 * writes back, including cut and non-finite data. The last two tests first make the response fall
 * by animating it in an empty world, then check that a clone or a new world starts without that
 * fall. They also count references to the world selectors to check ownership.
 */
#include "behaviors/MovementTestSupport.h"

#include "behaviors/CVexelAnimatorCollisionResponse.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelWorldUser.h"
#include "engine/CWorldTriangleSelector.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace irr;
using namespace prismora;
using test::payloadOf;
using test::vectorsNear;

namespace
{

// Adds a payload writer to the shared movement fixture, so expected bytes come from the layout
// stated here and not from the response's own writer.
class CollisionResponseDataTest : public test::CMovementFixture
{
protected:
	//! The payload layout written field by field.
	std::vector<u8> payload(const core::vector3df& size, const core::vector3df& gravity,
		const core::vector3df& translation, s32 flags, f32 slidingSpeed, s32 reserved = 0)
	{
		// The order is the format: three vectors take bytes 0 to 35, the flags start at 36, the
		// two reserved integers at 40 and 44, and the sliding speed at 48, which makes 52 bytes.
		// Swapping two calls would shift what the tests below expect.
		return test::writeBytes([&](CVexelSerializer& writer) {
			writer.writeVector3(size);
			writer.writeVector3(gravity);
			writer.writeVector3(translation);
			writer.writeInt(flags);
			writer.writeInt(reserved);
			writer.writeInt(reserved);
			writer.writeFloat(slidingSpeed);
		});
	}
};

// Type 103 must give a response that is usable before any payload is read, so each default is
// pinned here. The short payload test relies on the same values.
TEST_F(CollisionResponseDataTest, FactoryMakesTheDefaultResponse)
{
	const SVexelCreatedBehavior created = CVexelBehaviorFactory::createBehavior(103, Manager, 0);
	ASSERT_TRUE(created.Behavior);
	CVexelAnimatorCollisionResponse* response = dynamic_cast<CVexelAnimatorCollisionResponse*>(created.Behavior);
	ASSERT_TRUE(response);
	// The payload pointer must be the created object itself, seen through its serialization base,
	// so that reading a payload changes this response and not a helper.
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(response));
	EXPECT_EQ(static_cast<s32>(response->getType()), 103);
	EXPECT_TRUE(vectorsNear(core::vector3df(6, 12, 6), response->getEllipsoidRadius()));
	EXPECT_TRUE(vectorsNear(core::vector3df(0, -1, 0), response->getGravity()));
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 3, 0), response->getEllipsoidTranslation()));
	EXPECT_FLOAT_EQ(response->getSlidingSpeed(), 0.0005f);
	EXPECT_FALSE(response->getEnableInclination());
	EXPECT_EQ(response->getWorld(), static_cast<scene::ITriangleSelector*>(0));
	EXPECT_EQ(response->getSceneManager(), Manager);
	EXPECT_FALSE(response->isFalling());
	EXPECT_FALSE(response->isEventReceiverEnabled());
	EXPECT_TRUE(asVexelBehavior(created.Behavior));
	// The world is missing after creation, so the response has to offer the interface through
	// which one can be set later.
	EXPECT_TRUE(dynamic_cast<IVexelWorldUser*>(created.Behavior));
	// The factory hands over a reference, which the caller has to drop.
	created.Behavior->drop();
}

// Reads a payload with stray flag bits and 77 in both reserved fields, then writes it back. Flags
// of 0x7e have bit 0 clear and return as 0; 0x7f returns as 1.
TEST_F(CollisionResponseDataTest, PayloadReadsEveryFieldAndWritesTheSameBytes)
{
	struct SCase
	{
		s32 Flags;
		bool Inclination;
	};
	// Only bit 0 of the flags counts; other bits are not kept.
	const SCase cases[] = { { 0, false }, { 1, true }, { 0x7e, false }, { 0x7f, true } };
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Flags);
		const std::vector<u8> bytes = payload(core::vector3df(1, 2, 3), core::vector3df(0, -9, 0.5f),
			core::vector3df(0, -4, 0), c.Flags, 0.25f, 77);
		// Three vectors of 12 bytes and four values of 4 bytes: 36 + 16 = 52.
		ASSERT_EQ(bytes.size(), 52u);
		CVexelAnimatorCollisionResponse response(Manager);
		ASSERT_TRUE(readPayload(bytes, response));
		EXPECT_TRUE(vectorsNear(core::vector3df(1, 2, 3), response.getEllipsoidRadius()));
		EXPECT_TRUE(vectorsNear(core::vector3df(0, -9, 0.5f), response.getGravity()));
		EXPECT_TRUE(vectorsNear(core::vector3df(0, -4, 0), response.getEllipsoidTranslation()));
		EXPECT_EQ(response.getEnableInclination(), c.Inclination);
		EXPECT_FLOAT_EQ(response.getSlidingSpeed(), 0.25f);
		// Written back with clean flags and zero reserved fields.
		EXPECT_EQ(payloadOf(response), payload(core::vector3df(1, 2, 3), core::vector3df(0, -9, 0.5f),
										   core::vector3df(0, -4, 0), c.Inclination ? 1 : 0, 0.25f));
	}
}

TEST_F(CollisionResponseDataTest, ShortOrBadPayloadKeepsWhatItCannotRead)
{
	const f32 nan = std::numeric_limits<f32>::quiet_NaN();
	const f32 inf = std::numeric_limits<f32>::infinity();
	// Size, gravity and sliding speed are non-finite, so they must stay at their defaults at every
	// length. The translation and the flag are valid and show how far the reading got.
	const std::vector<u8> full =
		payload(core::vector3df(nan, 2, 3), core::vector3df(0, inf, 0), core::vector3df(1, 1, 1), 1, nan);
	struct SCase
	{
		size_t Length;
		core::vector3df Translation;
		bool Inclination;
	};
	// The lengths sit around the field borders. The translation fills bytes 24 to 35, so 30 cuts
	// it and 36 just completes it; the flags need 40 bytes and the sliding speed 52.
	const SCase cases[] = {
		{ 0, core::vector3df(0, 3, 0), false },
		{ 30, core::vector3df(0, 3, 0), false }, // the translation is cut
		{ 36, core::vector3df(1, 1, 1), false },
		{ 40, core::vector3df(1, 1, 1), true },
		{ 50, core::vector3df(1, 1, 1), true }, // the sliding speed is cut
		{ 52, core::vector3df(1, 1, 1), true },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Length);
		CVexelAnimatorCollisionResponse response(Manager);
		// The result of the read is not checked, only the state it leaves. A refused size at the
		// start must not stop the later fields from being read.
		readPayload(std::vector<u8>(full.begin(), full.begin() + c.Length), response);
		// Vectors with a non-finite component and a non-finite sliding speed are not taken.
		EXPECT_TRUE(vectorsNear(core::vector3df(6, 12, 6), response.getEllipsoidRadius()));
		EXPECT_TRUE(vectorsNear(core::vector3df(0, -1, 0), response.getGravity()));
		EXPECT_TRUE(vectorsNear(c.Translation, response.getEllipsoidTranslation()));
		EXPECT_EQ(response.getEnableInclination(), c.Inclination);
		EXPECT_FLOAT_EQ(response.getSlidingSpeed(), 0.0005f);
	}
}

TEST_F(CollisionResponseDataTest, AttributesRoundTripAndMissingOnesAreKept)
{
	CVexelAnimatorCollisionResponse source(Manager);
	source.setEllipsoidRadius(core::vector3df(2, 4, 2));
	source.setGravity(core::vector3df(0, -3, 0));
	source.setEllipsoidTranslation(core::vector3df(0, 1, 0));
	source.setEnableInclination(true);

	io::IAttributes* attributes = createAttributes();
	source.serializeAttributes(attributes);
	// Four attributes, while the payload also carries a sliding speed: that value is not among the
	// named ones.
	EXPECT_EQ(attributes->getAttributeCount(), 4u);
	EXPECT_EQ(attributes->getAttributeType("Size"), io::EAT_VECTOR3D);
	EXPECT_EQ(attributes->getAttributeType("Gravity"), io::EAT_VECTOR3D);
	EXPECT_EQ(attributes->getAttributeType("RelativePosition"), io::EAT_VECTOR3D);
	EXPECT_EQ(attributes->getAttributeType("EnableInclination"), io::EAT_BOOL);

	CVexelAnimatorCollisionResponse target(Manager);
	target.deserializeAttributes(attributes);
	EXPECT_TRUE(vectorsNear(core::vector3df(2, 4, 2), target.getEllipsoidRadius()));
	EXPECT_TRUE(vectorsNear(core::vector3df(0, -3, 0), target.getGravity()));
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 1, 0), target.getEllipsoidTranslation()));
	EXPECT_TRUE(target.getEnableInclination());
	attributes->drop();

	// A partial set changes only what it holds; a non-finite vector is refused.
	io::IAttributes* partial = createAttributes();
	partial->addVector3d("Gravity", core::vector3df(0, -7, 0));
	partial->addVector3d("Size", core::vector3df(std::numeric_limits<f32>::quiet_NaN(), 1, 1));
	// Applied to a target that already differs from the defaults, so the checks below can tell a
	// kept value from one that was reset. The refused size stays at (2, 4, 2), not (6, 12, 6).
	target.deserializeAttributes(partial);
	EXPECT_TRUE(vectorsNear(core::vector3df(0, -7, 0), target.getGravity()));
	EXPECT_TRUE(vectorsNear(core::vector3df(2, 4, 2), target.getEllipsoidRadius()));
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 1, 0), target.getEllipsoidTranslation()));
	EXPECT_TRUE(target.getEnableInclination());
	partial->drop();
}

TEST_F(CollisionResponseDataTest, CloneCopiesParametersAndWorldButStartsAfresh)
{
	CWorldTriangleSelector* world = new CWorldTriangleSelector();
	CVexelAnimatorCollisionResponse* source = new CVexelAnimatorCollisionResponse(Manager, world,
		core::vector3df(1, 2, 3), core::vector3df(0, -2, 0), core::vector3df(0, 0.5f, 0), 0.125f);
	source->setEnableInclination(true);
	source->setAnimateTarget(false);
	// Run-time state that must not travel: a node, a fall and a jump.
	scene::ISceneNode* node = Manager->addEmptySceneNode(0, -1);
	// The first call only takes the node and its time. The second, 100 ms later, finds nothing to
	// stand on in the empty world and starts the fall.
	source->animateNode(node, 0);
	source->animateNode(node, 100);
	source->jump(3.0f);
	ASSERT_TRUE(source->isFalling());
	// Taken while the source already holds the world, so a clone must raise the count by exactly
	// one and give it back when dropped.
	const s32 worldReferences = world->getReferenceCount();

	scene::ISceneManager* other = Manager->createNewSceneManager();
	struct SCase
	{
		scene::ISceneManager* NewManager;
		scene::ISceneManager* Expected;
	};
	// A null manager means the clone stays with the source's manager; otherwise it belongs to the
	// one given.
	const SCase cases[] = { { 0, Manager }, { other, other } };
	for (const SCase& c : cases)
	{
		CVexelAnimatorCollisionResponse* clone =
			dynamic_cast<CVexelAnimatorCollisionResponse*>(source->createClone(node, c.NewManager));
		ASSERT_TRUE(clone);
		EXPECT_EQ(clone->getSceneManager(), c.Expected);
		EXPECT_TRUE(vectorsNear(core::vector3df(1, 2, 3), clone->getEllipsoidRadius()));
		EXPECT_TRUE(vectorsNear(core::vector3df(0, -2, 0), clone->getGravity()));
		EXPECT_TRUE(vectorsNear(core::vector3df(0, 0.5f, 0), clone->getEllipsoidTranslation()));
		EXPECT_FLOAT_EQ(clone->getSlidingSpeed(), source->getSlidingSpeed());
		EXPECT_TRUE(clone->getEnableInclination());
		EXPECT_FALSE(clone->getAnimateTarget());
		EXPECT_EQ(clone->getWorld(), world);
		EXPECT_EQ(world->getReferenceCount(), worldReferences + 1);
		EXPECT_FALSE(clone->isFalling());
		EXPECT_FLOAT_EQ(clone->getJumpValue(), 0.0f);
		// The node passed to createClone is not taken as the target; the clone learns its node
		// from its first animateNode call.
		EXPECT_EQ(clone->getTargetNode(), static_cast<scene::ISceneNode*>(0));
		// Its first frame only takes the node.
		const core::vector3df before = node->getPosition();
		clone->animateNode(node, 200);
		EXPECT_TRUE(vectorsNear(before, node->getPosition()));
		EXPECT_EQ(clone->getTargetNode(), node);
		// The clone was never added to the node, so this is its last reference and its hold on the
		// world ends here.
		clone->drop();
		EXPECT_EQ(world->getReferenceCount(), worldReferences);
	}
	other->drop();
	source->drop();
	world->drop();
}

// Setting a world must take a reference to the new one, release the old one and clear the falling
// state, since the fall belonged to the old surroundings. Null is allowed and just releases.
TEST_F(CollisionResponseDataTest, SetWorldReplacesTheWorldAndEndsAFall)
{
	CWorldTriangleSelector* first = new CWorldTriangleSelector();
	CWorldTriangleSelector* second = new CWorldTriangleSelector();
	CVexelAnimatorCollisionResponse* response = new CVexelAnimatorCollisionResponse(Manager);
	// Two base classes declare setWorld. The test calls it through this one and later through
	// Irrlicht's interface, and both must reach the same code.
	IVexelWorldUser* user = response;
	user->setWorld(first);
	// One reference is the test's own and one is the response's.
	EXPECT_EQ(first->getReferenceCount(), 2);
	scene::ISceneNode* node = Manager->addEmptySceneNode(0, -1);
	response->animateNode(node, 0);
	// The second frame is needed for the fall, because the first one only takes the node.
	response->animateNode(node, 100);
	ASSERT_TRUE(response->isFalling());

	static_cast<scene::ISceneNodeAnimatorCollisionResponse*>(response)->setWorld(second);
	EXPECT_FALSE(response->isFalling());
	EXPECT_EQ(response->getWorld(), second);
	EXPECT_EQ(first->getReferenceCount(), 1);
	EXPECT_EQ(second->getReferenceCount(), 2);
	response->setWorld(0);
	EXPECT_EQ(second->getReferenceCount(), 1);
	response->drop();
	first->drop();
	second->drop();
}

} // namespace
