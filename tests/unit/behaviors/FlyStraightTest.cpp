/*
 * Flies a node along a straight line and checks its position, arrival, bullet hits, cloning and
 * storage. Many tests call animateNode directly with chosen times; the arrival test steps whole
 * frames through drawFrameAt instead, because queued nodes leave the scene there. Lists from
 * loggingList write to the fixture's Runs when the behavior arrives, and CFakeActor animators on
 * cubes record what a bullet does to them. A behavior handed to a node is dropped by the test at
 * once, so its raw pointer lasts only as long as the node keeps it.
 */
#include "behaviors/MovementTestSupport.h"
#include "actions/ActionTestSupport.h"

#include "actions/CPMActionHandler.h"
#include "behaviors/CVexelAnimatorFlyStraight.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelDamageable.h"
#include "nodes/CVexelCameraSceneNode.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace irr;
using namespace prismora;
using test::vectorsNear;

namespace
{

//! A stand-in for the game actor: a health that bullets take away, and a record of every hit.
class CFakeActor : public scene::ISceneNodeAnimator, public IVexelDamageable
{
public:
	// One applyDamage call as it came in. The node pointers are not grabbed, so they serve only
	// for comparison while the test keeps the nodes alive.
	struct SHit
	{
		s32 Damage;
		scene::ISceneNode* ActorNode;
		scene::ISceneNode* Attacker;
	};

	explicit CFakeActor(s32 health) : Health(health) {}

	// Zero counts as dead, so an actor built with health 0 is dead from the start; the bullet test
	// gets its dead actor this way.
	bool isAlive() const override { return Health > 0; }
	void applyDamage(s32 damage, scene::ISceneNode* actorNode, scene::ISceneNode* attacker) override
	{
		Hits.push_back({ damage, actorNode, attacker });
		// No lower limit: damage above the health leaves it negative, which isAlive still reads as
		// dead.
		Health -= damage;
	}
	// Nothing to animate. Being an animator lets a node own the actor through its animator list.
	void animateNode(scene::ISceneNode* node, u32 timeMs) override {}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode* node, scene::ISceneManager* newManager = 0) override
	{
		// The clone starts with the health left at this moment and an empty hit record; the caller
		// owns the new reference.
		return new CFakeActor(Health);
	}
	scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		// Reports the type number of the game AI behavior, so a lookup by type takes this class
		// for it. C++ needs the cast because the number does not convert to Irrlicht's enumeration
		// by itself.
		return static_cast<scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_GAME_AI);
	}

	s32 Health;
	std::vector<SHit> Hits;
};

// GoogleTest makes a new fixture object for each test, so Runs starts empty and counts only the
// executions of that test.
class FlyStraightTest : public test::CMovementFixture
{
protected:
	void SetUp() override
	{
		CMovementFixture::SetUp();
		// The scene holds the only reference. A test that has the node removed and still wants to
		// read it must grab it first.
		Node = Manager->addEmptySceneNode();
	}

	//! A list with one logging action; the caller drops it.
	CPMActionHandler* loggingList(s32 value)
	{
		CPMActionHandler* list = new CPMActionHandler(0, Device);
		test::CTestValueAction* action = new test::CTestValueAction(value, &Runs);
		list->addAction(action);
		// The list keeps its own reference, so the action now lives as long as the list.
		action->drop();
		return list;
	}

	//! A cube of edge 2 carrying an actor with the health; the actor is owned by the node.
	scene::ISceneNode* addActor(const core::vector3df& position, s32 health, CFakeActor** actorOut)
	{
		// Edge 2 reaches 1 unit to each side of the position: a cube at x 10 spans 9 to 11. Two
		// such cubes touch when their centres are no more than 2 apart on each axis.
		scene::ISceneNode* node = Manager->addCubeSceneNode(2.0f, 0, -1, position);
		CFakeActor* actor = new CFakeActor(health);
		node->addAnimator(actor);
		actor->drop();
		*actorOut = actor;
		return node;
	}

	//! One frame of the whole scene at a virtual time, through the extension's frame.
	void drawFrameAt(u32 timeMs)
	{
		// The time is set first so that the frame drawn next is animated at it.
		Device->getTimer()->setTime(timeMs);
		Extension->drawScene();
	}

	scene::ISceneNode* Node;
	std::vector<test::SActionRun> Runs;
};

TEST_F(FlyStraightTest, FactoryRowLoopsWithoutASceneManager)
{
	// Must come before the factory call: the behavior takes the recorded scene start as its own
	// start time, hence the 250 below.
	recordSceneStart(250);
	SVexelCreatedBehavior created = CVexelBehaviorFactory::createBehavior(VEXEL_BEHAVIOR_FLY_STRAIGHT, Manager, 0);
	CVexelAnimatorFlyStraight* fly = dynamic_cast<CVexelAnimatorFlyStraight*>(created.Behavior);
	ASSERT_NE(fly, nullptr);
	// Behavior and Payload are two views of one object, so the single drop at the end releases
	// both.
	EXPECT_EQ(created.Payload, static_cast<IVexelSerializationSupport*>(fly));
	EXPECT_EQ(static_cast<s32>(fly->getType()), VEXEL_BEHAVIOR_FLY_STRAIGHT);
	EXPECT_EQ(fly->getStart(), core::vector3df(0, 0, 0));
	EXPECT_EQ(fly->getEnd(), core::vector3df(100, 100, 100));
	EXPECT_EQ(fly->getTimeForWay(), 10000u);
	EXPECT_TRUE(fly->getLoop());
	EXPECT_EQ(fly->getStartTime(), 250u);
	EXPECT_FALSE(fly->getRemoveWhenDone());
	EXPECT_FALSE(fly->getAnimateCameraTarget());
	EXPECT_TRUE(fly->getDeleteNodeWhenDone());
	EXPECT_EQ(fly->getSceneManager(), nullptr) << "only the shoot action gives it one";
	EXPECT_FALSE(fly->isBulletMode());
	created.Behavior->drop();
}

TEST_F(FlyStraightTest, PositionsOnceAndInALoop)
{
	// The way is 100 units in 1000 ms from time 1000, so X is the elapsed time divided by 10.
	// Flying once, 2000 is already the end and later times stay there. In a loop only the
	// remainder counts: at 7750, 6750 ms have passed, 750 are left over, and X is 75. At 2000 the
	// loop is back at the start and never counts as done.
	const struct
	{
		bool Loop;
		u32 Time;
		f32 X;
		bool Done;
	} cases[] = {
		{ false, 1000, 0, false },
		{ false, 1250, 25, false },
		{ false, 1999, 99.9f, false },
		{ false, 2000, 100, true },
		{ false, 9000, 100, true },
		{ true, 1500, 50, false },
		{ true, 2000, 0, false },
		{ true, 2250, 25, false },
		{ true, 7750, 75, false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << (c.Loop ? "loop" : "once") << " at " << c.Time);
		// The three flags after the start time mean, in order: take the behavior off the node when
		// done, move a camera's target instead of the node, delete the node when done. The scene
		// manager comes last. A fresh behavior for each row keeps one row's arrival out of the
		// next.
		CVexelAnimatorFlyStraight* fly = new CVexelAnimatorFlyStraight(core::vector3df(0, 0, 0),
			core::vector3df(100, 0, 0), 1000, c.Loop, 1000, false, false, false, 0);
		fly->animateNode(Node, c.Time);
		EXPECT_TRUE(vectorsNear(core::vector3df(c.X, 0, 0), Node->getPosition(), 0.01f));
		EXPECT_EQ(fly->hasArrived(), c.Done);
		fly->drop();
	}
}

TEST_F(FlyStraightTest, NoTimeForTheWayMeansAtTheEndAndDone)
{
	// With 0 ms there is no fraction of the way to work out, so looping makes no difference: the
	// frame at the start time itself ends at the target.
	for (bool loop : { false, true })
	{
		SCOPED_TRACE(loop ? "loop" : "once");
		scene::ISceneNode* node = Manager->addEmptySceneNode();
		CVexelAnimatorFlyStraight* fly = new CVexelAnimatorFlyStraight(core::vector3df(1, 1, 1),
			core::vector3df(5, 6, 7), 0, loop, 100, true, false, false, 0);
		node->addAnimator(fly);
		fly->drop();
		// The node held the last reference and gives it up during this call, so fly must not be
		// used afterwards; the checks read only the node.
		fly->animateNode(node, 100);
		EXPECT_EQ(node->getPosition(), core::vector3df(5, 6, 7));
		EXPECT_TRUE(node->getAnimators().empty()) << "done: the behavior removed itself";
	}
}

TEST_F(FlyStraightTest, ChangePositionArgumentsEndAtTheTargetAndLeaveTheNode)
{
	// What the change-position action passes: no loop, remove when done, delete requested but no manager.
	CVexelAnimatorFlyStraight* fly = new CVexelAnimatorFlyStraight(core::vector3df(0, 0, 0),
		core::vector3df(0, 0, 40), 400, false, 2000, true, false, true, 0);
	Node->addAnimator(fly);
	fly->drop();
	// 100 of 400 ms is a quarter of the 40 units, so Z is 10. At 2400 the full time has passed,
	// which already counts as arrival.
	fly->animateNode(Node, 2100);
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 0, 10), Node->getPosition()));
	ASSERT_EQ(Node->getAnimators().size(), 1u);
	fly->animateNode(Node, 2400);
	EXPECT_EQ(Node->getPosition(), core::vector3df(0, 0, 40));
	EXPECT_TRUE(Node->getAnimators().empty());
	EXPECT_EQ(Node->getParent(), Manager->getRootSceneNode()) << "no scene manager: the node stays";
	EXPECT_EQ(Extension->getDeletionQueueSize(), 0u);
}

TEST_F(FlyStraightTest, CameraTargetMovesInsteadOfTheCamera)
{
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, -1,
		core::vector3df(0, 5, 0));
	// The parent took its own reference when the camera was constructed, so the creator's can go.
	camera->drop();
	scene::ICameraSceneNode* stockCamera = Manager->addCameraSceneNode(0, core::vector3df(0, 7, 0));
	for (scene::ICameraSceneNode* cam : { static_cast<scene::ICameraSceneNode*>(camera), stockCamera })
	{
		const core::vector3df position = cam->getPosition();
		// On the stack because it is never attached to a node: no one else holds a reference and
		// it must not be dropped. 50 of 100 ms puts the target at X 5.
		CVexelAnimatorFlyStraight fly(core::vector3df(0, 0, 0), core::vector3df(10, 0, 0), 100, false, 0, false, true,
			false, 0);
		fly.animateNode(cam, 50);
		EXPECT_TRUE(vectorsNear(core::vector3df(5, 0, 0), cam->getTarget()));
		EXPECT_EQ(cam->getPosition(), position);
	}
	// Not a camera: the node itself moves.
	CVexelAnimatorFlyStraight fly(core::vector3df(0, 0, 0), core::vector3df(10, 0, 0), 100, false, 0, false, true,
		false, 0);
	fly.animateNode(Node, 50);
	EXPECT_TRUE(vectorsNear(core::vector3df(5, 0, 0), Node->getPosition()));
}

TEST_F(FlyStraightTest, ArrivalRunsTheActionOnceReportsTheImpactAndQueuesTheNode)
{
	// With the timer stopped, time moves only through drawFrameAt, and the extension is given the
	// same timer so that both go by one clock.
	Device->getTimer()->stop();
	Extension->setTimer(Device->getTimer());
	CVexelAnimatorFlyStraight* fly = new CVexelAnimatorFlyStraight(core::vector3df(0, 0, 0),
		core::vector3df(3, 4, 5), 100, false, 1000, false, false, true, Manager);
	CPMActionHandler* list = loggingList(42);
	fly->setActionOnArrival(list);
	list->drop();
	Node->addAnimator(fly);
	fly->drop();
	// Keeps the node readable after the deletion queue has taken it out of the scene; the drop at
	// the end releases it.
	Node->grab();

	// Halfway along: neither the action nor the impact position may appear before the arrival.
	drawFrameAt(1050);
	EXPECT_TRUE(Runs.empty());
	EXPECT_FALSE(Manager->getParameters()->existsAttribute("BulletPositionImpact"));
	drawFrameAt(1100);
	ASSERT_EQ(Runs.size(), 1u);
	EXPECT_EQ(Runs[0].Value, 42);
	EXPECT_EQ(Runs[0].Node, Node);
	EXPECT_EQ(Runs[0].Manager, Manager);
	// The impact position is written although bullet mode was never set; here it is the end of the
	// way.
	EXPECT_EQ(Manager->getParameters()->getAttributeAsVector3d("BulletPositionImpact"), core::vector3df(3, 4, 5));
	EXPECT_EQ(Extension->getDeletionQueueSize(), 1u);
	EXPECT_EQ(Node->getParent(), Manager->getRootSceneNode()) << "deleted only after the frame it was queued in";

	drawFrameAt(1100); // a frame at the same time: still queued, and the action does not run again
	// The repeated 1100 leaves the node in the queue; the later time 1116 lets it go.
	drawFrameAt(1116);
	EXPECT_EQ(Runs.size(), 1u);
	EXPECT_EQ(Node->getParent(), nullptr) << "removed from the scene by the deletion queue";
	EXPECT_EQ(Extension->getDeletionQueueSize(), 0u);
	Node->drop();
}

TEST_F(FlyStraightTest, DoneWithoutRemovalStaysAtTheEndAndDoesNothingMore)
{
	CVexelAnimatorFlyStraight* fly = new CVexelAnimatorFlyStraight(core::vector3df(0, 0, 0),
		core::vector3df(10, 0, 0), 100, false, 0, false, false, false, Manager);
	CPMActionHandler* list = loggingList(1);
	fly->setActionOnArrival(list);
	list->drop();
	Node->addAnimator(fly);
	fly->drop();
	// Time 100 is exactly the end, so the first call runs the list. The next two find the arrival
	// already recorded, and Runs stays at one entry.
	for (u32 t : { 100u, 200u, 300u })
		fly->animateNode(Node, t);
	EXPECT_EQ(Node->getPosition(), core::vector3df(10, 0, 0));
	EXPECT_EQ(Runs.size(), 1u);
	EXPECT_EQ(Node->getAnimators().size(), 1u);
	EXPECT_EQ(Extension->getDeletionQueueSize(), 0u);
}

TEST_F(FlyStraightTest, ActionThatRemovesTheBehaviorDuringArrival)
{
	// The behavior must survive its own list taking it off the node.
	CVexelAnimatorFlyStraight* fly = new CVexelAnimatorFlyStraight(core::vector3df(0, 0, 0),
		core::vector3df(10, 0, 0), 100, false, 0, true, false, false, 0);
	CPMActionHandler* list = new CPMActionHandler(0, Device);
	test::CTestValueAction* action = new test::CTestValueAction(1, &Runs);
	// Clearing the animators drops the node's reference to the behavior while its animateNode is
	// still running. The behavior is also set to remove itself when done, so after the list
	// returns it has to cope with being off the node already.
	action->OnExecute = [](test::CTestValueAction&, scene::ISceneNode* node, scene::ISceneManager*) {
		node->removeAnimators();
	};
	list->addAction(action);
	action->drop();
	fly->setActionOnArrival(list);
	list->drop();
	Node->addAnimator(fly);
	fly->drop();
	fly->animateNode(Node, 100);
	EXPECT_EQ(Runs.size(), 1u);
	EXPECT_TRUE(Node->getAnimators().empty());
}

TEST_F(FlyStraightTest, BulletHitsTheFirstLivingActorButNeverTheShooter)
{
	CFakeActor* shooterActor;
	CFakeActor* deadActor;
	CFakeActor* targetActor;
	CFakeActor* farActor;
	scene::ISceneNode* shooter = addActor(core::vector3df(0, 0, 0), 50, &shooterActor);
	// Added before the target and just as close to the bullet's line, so the search has to pass
	// over a dead actor rather than stop at it.
	addActor(core::vector3df(10, 0, 0), 0, &deadActor);
	scene::ISceneNode* target = addActor(core::vector3df(10, 0.5f, 0), 20, &targetActor);
	addActor(core::vector3df(50, 0, 0), 20, &farActor);

	scene::ISceneNode* bullet = Manager->addCubeSceneNode(2.0f);
	CVexelAnimatorFlyStraight* fly = new CVexelAnimatorFlyStraight(core::vector3df(0, 0, 0),
		core::vector3df(100, 0, 0), 1000, false, 0, false, false, true, Manager);
	// Each hit takes 7 health, and the shooter's node is both spared and reported as the attacker.
	fly->setBulletMode(shooter, 7);
	CPMActionHandler* list = loggingList(3);
	fly->setActionOnArrival(list);
	list->drop();
	bullet->addAnimator(fly);
	fly->drop();

	// At 10 ms the bullet is at X 1 and spans 0 to 2, overlapping the shooter's -1 to 1. At 100 ms
	// it is at X 10 and spans 9 to 11, far from the actor at 50.
	fly->animateNode(bullet, 10); // touches the shooter only
	EXPECT_FALSE(fly->hasArrived());
	fly->animateNode(bullet, 100); // touches the dead actor and the target
	ASSERT_TRUE(fly->hasArrived());
	EXPECT_TRUE(shooterActor->Hits.empty());
	EXPECT_TRUE(deadActor->Hits.empty());
	EXPECT_TRUE(farActor->Hits.empty());
	ASSERT_EQ(targetActor->Hits.size(), 1u);
	EXPECT_EQ(targetActor->Hits[0].Damage, 7);
	EXPECT_EQ(targetActor->Hits[0].ActorNode, target);
	EXPECT_EQ(targetActor->Hits[0].Attacker, shooter);
	EXPECT_EQ(targetActor->Health, 13);
	EXPECT_EQ(Runs.size(), 1u);
	// A hit ends the way early, and the impact is where the bullet was, not where the actor
	// stands: Y is 0, not the target's 0.5.
	EXPECT_EQ(Manager->getParameters()->getAttributeAsVector3d("BulletPositionImpact"), core::vector3df(10, 0, 0));
	EXPECT_EQ(Extension->getDeletionQueueSize(), 1u);

	// The bullet is queued but still in the scene, and at X 10.1 it would overlap the target
	// again. The recorded arrival prevents a second hit.
	fly->animateNode(bullet, 101);
	EXPECT_EQ(targetActor->Hits.size(), 1u) << "one hit per bullet";
}

TEST_F(FlyStraightTest, BulletTestsNoHitAtItsStartTime)
{
	CFakeActor* actor;
	addActor(core::vector3df(0, 0, 0), 5, &actor);
	scene::ISceneNode* bullet = Manager->addCubeSceneNode(2.0f);
	CVexelAnimatorFlyStraight* fly = new CVexelAnimatorFlyStraight(core::vector3df(0, 0, 0),
		core::vector3df(100, 0, 0), 1000, false, 500, false, false, false, Manager);
	fly->setBulletMode(0, 2);
	bullet->addAnimator(fly);
	fly->drop();
	// Bullet and actor share one position here, yet no time has passed since the start, so nothing
	// is tested. One millisecond later the bullet is at X 0.1 and hits.
	fly->animateNode(bullet, 500);
	EXPECT_TRUE(actor->Hits.empty());
	fly->animateNode(bullet, 501);
	ASSERT_EQ(actor->Hits.size(), 1u);
	EXPECT_EQ(actor->Hits[0].Attacker, nullptr);
}

TEST_F(FlyStraightTest, TheScenesRootHasNoBoxToHitOrBeHit)
{
	// The root's box is a null reference: as a bullet it touches nothing, as an actor it is never touched.
	scene::ISceneNode* root = Manager->getRootSceneNode();
	CFakeActor* rootActor = new CFakeActor(5);
	root->addAnimator(rootActor);
	rootActor->drop();
	CFakeActor* actor;
	addActor(core::vector3df(5, 0, 0), 5, &actor);

	scene::ISceneNode* bullet = Manager->addCubeSceneNode(2.0f);
	CVexelAnimatorFlyStraight* fly = new CVexelAnimatorFlyStraight(core::vector3df(0, 0, 0),
		core::vector3df(100, 0, 0), 1000, false, 0, false, false, false, Manager);
	fly->setBulletMode(0, 2);
	bullet->addAnimator(fly);
	fly->drop();
	// The bullet is at X 1 and spans 0 to 2, while the cube at 5 begins at 4.
	fly->animateNode(bullet, 10);
	EXPECT_FALSE(fly->hasArrived()) << "the cube at 5 is not reached yet and the root is never hit";
	EXPECT_TRUE(rootActor->Hits.empty());

	CVexelAnimatorFlyStraight* rootBullet = new CVexelAnimatorFlyStraight(core::vector3df(0, 0, 0),
		core::vector3df(100, 0, 0), 1000, false, 0, false, false, false, Manager);
	rootBullet->setBulletMode(0, 2);
	root->addAnimator(rootBullet);
	rootBullet->drop();
	// The way gives X 5, the very position of the cube, and still there is no hit.
	rootBullet->animateNode(root, 50);
	EXPECT_FALSE(rootBullet->hasArrived());
	EXPECT_TRUE(actor->Hits.empty());
	rootBullet->animateNode(root, 1000);
	EXPECT_TRUE(rootBullet->hasArrived()) << "the way still ends";
	// The root belongs to the manager, so what the test changed on it is undone. This also
	// releases rootActor and rootBullet.
	root->removeAnimators();
	root->setPosition(core::vector3df(0, 0, 0));
}

TEST_F(FlyStraightTest, AShooterThatLeftTheSceneIsNotHandedOn)
{
	CFakeActor* actor;
	addActor(core::vector3df(5, 0, 0), 5, &actor);
	scene::ISceneNode* shooter = Manager->addEmptySceneNode();
	// The scene holds the only other reference, so without this grab remove would free the node.
	// It stays alive, only without a parent.
	shooter->grab();
	shooter->remove();
	scene::ISceneNode* bullet = Manager->addCubeSceneNode(2.0f);
	CVexelAnimatorFlyStraight* fly = new CVexelAnimatorFlyStraight(core::vector3df(0, 0, 0),
		core::vector3df(100, 0, 0), 1000, false, 0, false, false, false, Manager);
	fly->setBulletMode(shooter, 2);
	bullet->addAnimator(fly);
	fly->drop();
	fly->animateNode(bullet, 50);
	ASSERT_EQ(actor->Hits.size(), 1u);
	EXPECT_EQ(actor->Hits[0].Attacker, nullptr);
	shooter->drop();
}

TEST_F(FlyStraightTest, CloneCopiesTheWayButNotTheShootActionsParts)
{
	CVexelAnimatorFlyStraight fly(core::vector3df(1, 2, 3), core::vector3df(4, 5, 6), 700, false, 333, true, true,
		false, Manager);
	fly.setBulletMode(Node, 9);
	CPMActionHandler* list = loggingList(1);
	fly.setActionOnArrival(list);
	list->drop();
	// The way ended at 333 + 700 = 1033, so the original has arrived and the clone's false below
	// shows that this state is not copied.
	fly.animateNode(Node, 5000);
	ASSERT_TRUE(fly.hasArrived());

	CVexelAnimatorFlyStraight* clone = dynamic_cast<CVexelAnimatorFlyStraight*>(fly.createClone(Node, Manager));
	ASSERT_NE(clone, nullptr);
	EXPECT_EQ(clone->getStart(), core::vector3df(1, 2, 3));
	EXPECT_EQ(clone->getEnd(), core::vector3df(4, 5, 6));
	EXPECT_EQ(clone->getTimeForWay(), 700u);
	EXPECT_FALSE(clone->getLoop());
	EXPECT_EQ(clone->getStartTime(), 333u);
	EXPECT_TRUE(clone->getRemoveWhenDone());
	EXPECT_TRUE(clone->getAnimateCameraTarget());
	// The original was built with false: this flag is not taken over, and the clone has true, as a
	// behavior from the factory does.
	EXPECT_TRUE(clone->getDeleteNodeWhenDone());
	EXPECT_EQ(clone->getSceneManager(), nullptr);
	EXPECT_EQ(clone->getActionOnArrival(), nullptr);
	EXPECT_FALSE(clone->isBulletMode());
	EXPECT_FALSE(clone->hasArrived());
	clone->drop();
}

TEST_F(FlyStraightTest, FindsActionsInTheActionOnArrival)
{
	CVexelAnimatorFlyStraight fly(core::vector3df(0, 0, 0), core::vector3df(1, 0, 0), 10, false, 0, false, false,
		false, 0);
	EXPECT_EQ(fly.findActionByType(test::TEST_ACTION_VALUE), nullptr);
	CPMActionHandler* list = loggingList(1);
	fly.setActionOnArrival(list);
	// The same object as in the list, not a copy. Before a list was set, the search gave null.
	EXPECT_EQ(fly.findActionByType(test::TEST_ACTION_VALUE), list->getAction(0));
	EXPECT_EQ(fly.findActionByType(test::TEST_ACTION_NESTING), nullptr);
	list->drop();
}

TEST_F(FlyStraightTest, PayloadRoundTripAndShortPayload)
{
	CVexelAnimatorFlyStraight written(core::vector3df(1, 2, 3), core::vector3df(-4, 5, 60), 1500, false, 0, false,
		false, true, 0);
	const std::vector<u8> bytes = test::payloadOf(written);
	// Two vectors of 12 bytes, 4 for the time and 1 for the loop flag. The start time and the
	// other flags are not stored.
	EXPECT_EQ(bytes.size(), 29u);
	CVexelAnimatorFlyStraight read(core::vector3df(0, 0, 0), core::vector3df(100, 100, 100), 10000, true, 0, false,
		false, true, 0);
	EXPECT_TRUE(readPayload(bytes, read));
	EXPECT_EQ(read.getStart(), written.getStart());
	EXPECT_EQ(read.getEnd(), written.getEnd());
	EXPECT_EQ(read.getTimeForWay(), 1500u);
	EXPECT_FALSE(read.getLoop());
	read.animateNode(Node, 750);
	EXPECT_TRUE(vectorsNear((written.getStart() + written.getEnd()) * 0.5f, Node->getPosition(), 0.01f))
		<< "the way is derived from what was read";

	CVexelAnimatorFlyStraight cut(core::vector3df(0, 0, 0), core::vector3df(100, 100, 100), 10000, true, 0, false,
		false, true, 0);
	// 24 bytes end right after the two vectors, so the time and the loop flag keep their
	// constructor values.
	readPayload(std::vector<u8>(bytes.begin(), bytes.begin() + 24), cut);
	EXPECT_EQ(cut.getEnd(), written.getEnd());
	EXPECT_EQ(cut.getTimeForWay(), 10000u);
	EXPECT_TRUE(cut.getLoop());
}

TEST_F(FlyStraightTest, AttributesDeriveTheWayAgain)
{
	CVexelAnimatorFlyStraight written(core::vector3df(0, 0, 0), core::vector3df(0, 20, 0), 200, false, 0, false,
		false, true, 0);
	io::IAttributes* attributes = createAttributes();
	written.serializeAttributes(attributes);
	EXPECT_EQ(attributes->getAttributeCount(), 4u);
	EXPECT_EQ(attributes->getAttributeType("TimeForWay"), io::EAT_INT);
	EXPECT_EQ(attributes->getAttributeType("Loop"), io::EAT_BOOL);

	// Built with another way and looping, so a value that was not read would show in the
	// positions.
	CVexelAnimatorFlyStraight read(core::vector3df(0, 0, 0), core::vector3df(100, 100, 100), 10000, true, 0, false,
		false, true, 0);
	read.deserializeAttributes(attributes);
	read.animateNode(Node, 100);
	EXPECT_TRUE(vectorsNear(core::vector3df(0, 10, 0), Node->getPosition()));
	// 300 ms is past the 200 ms of the way. Had the loop flag stayed true, the node would be at Y
	// 10 again instead of at the end.
	read.animateNode(Node, 300);
	EXPECT_EQ(Node->getPosition(), core::vector3df(0, 20, 0));
	EXPECT_TRUE(read.hasArrived());
	attributes->drop();
}

} // namespace
