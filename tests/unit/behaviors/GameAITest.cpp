// The game actor: target search, walking, attacking, patrol and the damage path.
#include "behaviors/GameTestSupport.h"
#include "TestSupport.h"

#include "actions/CPMActionCloneSceneNode.h"
#include "actions/CPMActionShoot.h"
#include "engine/CRecordingAnimator.h"
#include "engine/CSceneManagerExtension.h"
#include "actions/CPMNodeVariables.h"
#include "actions/CVexelVariable.h"
#include "actions/PMActionTypes.h"
#include "behaviors/CVexelBehaviorFactory.h"

#include <algorithm>
#include <functional>

#include <cmath>

using namespace irr;
using namespace prismora;

namespace
{

// The searches, attacks and damage below run on actors built by addActor from the base fixture.
// Several tests call animateNode or searchTarget with times of their own choosing instead of
// drawing frames, so the time passed in is the only clock the actor sees there.
class GameAITest : public test::CGameFixture
{
protected:
	//! An attacker at the origin that looks for actors tagged with attackTags.
	CVexelAnimatorGameAI* addAttacker(const c8* attackTags = "anyactor", scene::ISceneNode** outNode = 0)
	{
		// The attacker's own tag is "attacker", which contains neither "anyactor" nor "enemy".
		// Attackers made here therefore do not pick each other as targets, which the tests with
		// several actors in one scene rely on.
		CVexelAnimatorGameAI* attacker = addActor(core::vector3df(0, 0, 0), "attacker", 100, outNode);
		attacker->setAttacksActorsWithTags(attackTags);
		return attacker;
	}
};

// Each row changes one thing about a target that would otherwise be found, so a failing row names
// the broken condition. The tag match goes one way: the target's tags must contain the attacked
// text, so "enemy" finds "enemy_soldier".
TEST_F(GameAITest, SearchFindsTheNearestLivingActorWhoseTagsContainTheAttackedOnes)
{
	struct SCase
	{
		const char* Name;
		const c8* AttackTags;
		const c8* TargetTags;
		s32 TargetHealth;
		bool HiddenParent;
		f32 Distance;
		bool Found;
	};
	// Distances 100 and 250 lie on either side of the activation radius these actors start with.
	// If that default leaves this span, the rows no longer test what they are named after. The
	// empty attack tag must mean "attack nobody", although an empty string is a substring of every
	// string.
	const SCase cases[] = {
		{ "substring", "enemy", "enemy_soldier", 100, false, 100, true },
		{ "case-sensitive", "enemy", "Enemy", 100, false, 100, false },
		{ "dead", "enemy", "enemy", 0, false, 100, false },
		{ "hidden parent", "enemy", "enemy", 100, true, 100, false },
		{ "outside the radius", "enemy", "enemy", 100, false, 250, false },
		{ "nothing attacked", "", "enemy", 100, false, 100, false },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// Clears the actors of the previous row, which would otherwise still be candidates for
		// this search.
		Manager->getRootSceneNode()->removeAll();
		CVexelAnimatorGameAI* attacker = addAttacker(c.AttackTags);
		scene::ISceneNode* target = 0;
		addActor(core::vector3df(0, 0, c.Distance), c.TargetTags, c.TargetHealth, &target);
		if (c.HiddenParent)
		{
			scene::ISceneNode* parent = Manager->addEmptySceneNode();
			// addChild takes the node away from its old parent, so the target now hangs below the
			// empty node. Only that parent is hidden and the target's own visible flag stays set,
			// so the search has to look at the ancestors too.
			parent->addChild(target);
			parent->setVisible(false);
		}
		EXPECT_EQ(attacker->searchTarget(1000), c.Found ? target : nullptr);
	}
}

// While drawing, one list of the scene's actors serves every search of the frame: what happens to an
// actor after the list was made must still count, as it would for a walk of the scene at that moment.
TEST_F(GameAITest, ASearchLateInAFrameSeesWhatHappenedToActorsEarlierInIt)
{
	struct SCase
	{
		const char* Name;
		//! Changes the scene after the frame's list was made; returns the actor the search must find.
		std::function<scene::ISceneNode*(scene::ISceneNode* parent, scene::ISceneNode* target,
			CVexelAnimatorGameAI* actor)> Change;
	};
	// The rows cover the ways a listed actor can stop being a target, plus one where an actor
	// appears that the list never held. A list reused without checking each entry again would fail
	// the former, and one that is not brought up to date would fail the last.
	const SCase cases[] = {
		{ "nothing", [](scene::ISceneNode*, scene::ISceneNode* target, CVexelAnimatorGameAI*) { return target; } },
		{ "hidden", [](scene::ISceneNode*, scene::ISceneNode* target, CVexelAnimatorGameAI*) {
			 target->setVisible(false);
			 return static_cast<scene::ISceneNode*>(0);
		 } },
		{ "parent hidden", [](scene::ISceneNode* parent, scene::ISceneNode*, CVexelAnimatorGameAI*) {
			 parent->setVisible(false);
			 return static_cast<scene::ISceneNode*>(0);
		 } },
		{ "removed from the scene", [](scene::ISceneNode* parent, scene::ISceneNode*, CVexelAnimatorGameAI*) {
			 parent->remove();
			 return static_cast<scene::ISceneNode*>(0);
		 } },
		{ "behavior taken off", [](scene::ISceneNode*, scene::ISceneNode* target, CVexelAnimatorGameAI* actor) {
			 target->removeAnimator(actor);
			 return static_cast<scene::ISceneNode*>(0);
		 } },
		{ "killed", [](scene::ISceneNode*, scene::ISceneNode*, CVexelAnimatorGameAI* actor) {
			 // The node stays visible, in the scene and with its behavior attached, so only the
			 // health can rule it out.
			 actor->setHealth(0);
			 return static_cast<scene::ISceneNode*>(0);
		 } },
		{ "cloned nearer", [this](scene::ISceneNode* parent, scene::ISceneNode* target, CVexelAnimatorGameAI*) {
			 CPMActionCloneSceneNode clone;
			 clone.Target = SPMTargetNodeReference(-1, true);
			 clone.execute(target, Manager);
			 // The copy is appended below the same parent, so it is the last child. At 40 units it
			 // is nearer than the original at 100 and must win, although it did not exist when the
			 // list was made.
			 scene::ISceneNode* copy = *parent->getChildren().getLast();
			 copy->setPosition(core::vector3df(0, 0, 40));
			 // A new relative position reaches the absolute one only when it is updated, and the
			 // search runs before the scene would do that for this node.
			 copy->updateAbsolutePosition();
			 return copy;
		 } },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Manager->getRootSceneNode()->removeAll();
		// Animated first, so its changes come before the attacker's own frame.
		scene::ISceneNode* changer = Manager->addEmptySceneNode();
		CVexelAnimatorGameAI* attacker = addAttacker("enemy");
		scene::ISceneNode* parent = Manager->addEmptySceneNode();
		scene::ISceneNode* target = 0;
		CVexelAnimatorGameAI* actor = addActor(core::vector3df(0, 0, 100), "enemy", 100, &target);
		parent->addChild(target);
		// The "removed from the scene" row takes the parent out of the tree. This reference keeps
		// it and the target below it alive until the checks are done.
		parent->grab();
		scene::ISceneNode* expected = 0;
		scene::ISceneNode* found = 0;
		bool listed = false;
		test::CRecordingAnimator* hook = new test::CRecordingAnimator("changer", 0);
		// Runs inside the frame in a fixed order: first have the list made, then change the scene,
		// then search. Searching from here also comes before the attacker's own animation in this
		// frame, so it is not held up by the pause an earlier search would start.
		hook->OnAnimate = [&](scene::ISceneNode*, u32 timeMs) {
			u32 walked = 0;
			// Asking for the list forces it to exist before the change. It must hold two nodes,
			// the attacker and the target, since the changer carries only the recording animator.
			listed = Extension->getNodesWithAnimator(VEXEL_BEHAVIOR_GAME_AI, walked).size() == 2;
			expected = c.Change(parent, target, actor);
			found = attacker->searchTarget(timeMs);
		};
		changer->addAnimator(hook);
		hook->drop();
		frame(101000, 1000);
		// Without this check the test could pass for nothing: if the hook did not run, found and
		// expected would both still be 0.
		EXPECT_TRUE(listed);
		EXPECT_EQ(found, expected);
		parent->drop();
	}
}

// Distance counts, not direction or order of creation: the actor 80 units behind wins over the one
// 150 units ahead that was added first.
TEST_F(GameAITest, SearchPicksTheNearerActorAndWaitsHalfASecondToOneAndAHalfBeforeTheNext)
{
	CVexelAnimatorGameAI* attacker = addAttacker();
	addActor(core::vector3df(0, 0, 150));
	scene::ISceneNode* near = 0;
	addActor(core::vector3df(0, 0, -80), "anyactor", 100, &near);
	EXPECT_EQ(attacker->searchTarget(1000), near);
	u32 next = 0;
	// Steps one millisecond at a time to catch the first moment the target is returned again.
	// After the search at 1000 that must be 500 to 1499 ms later, hence 1500 to 2499. If it never
	// happens, next stays 0 and the lower bound fails.
	for (u32 t = 1001; t <= 3000 && !next; ++t)
		if (attacker->searchTarget(t) == near)
			next = t;
	EXPECT_GE(next, 1500u);
	EXPECT_LE(next, 2499u);
}

TEST_F(GameAITest, AWallBetweenActorsInRangeMakesTheAttackerWalkInsteadOfAttack)
{
	// Both passes use the same distance of 100, so the wall alone decides between walking and
	// attacking.
	for (bool wall : { false, true })
	{
		SCOPED_TRACE(wall ? "wall" : "clear");
		Manager->getRootSceneNode()->removeAll();
		// Gives up the world of the previous pass, so that the wall of one pass cannot block the
		// view in another.
		if (World)
			World->drop();
		World = 0;
		if (wall)
			addWall(core::vector3df(0, 0, 50));
		else
			World = new CWorldTriangleSelector();
		scene::ISceneNode* node = 0;
		CVexelAnimatorGameAI* attacker = addAttacker("anyactor", &node);
		addActor(core::vector3df(0, 0, 100), "anyactor");
		// A single call is enough to search, find the target and choose the state.
		attacker->animateNode(node, 100);
		EXPECT_EQ(attacker->getState(), wall ? CVexelAnimatorGameAI::ES_WALKING : CVexelAnimatorGameAI::ES_ATTACKING);
		// A walk heads for the target; it stops when the wall holds it back.
		if (wall)
			EXPECT_EQ(attacker->getWalkTarget(), core::vector3df(0, 0, 100));
	}
}

TEST_F(GameAITest, AWalkerThatCannotMoveCountsAsStuckAndAFrameOfTwoSecondsWalksHalfASecond)
{
	scene::ISceneNode* node = 0;
	CVexelAnimatorGameAI* attacker = addAttacker("anyactor", &node);
	// The target at 1500 has to be noticed but be too far to attack, so the activation radius is
	// raised above it while the weapon range stays at 1000.
	attacker->setActivationRadius(2000.0f);
	attacker->setMovementSpeed(100.0f);
	// Beyond the weapon range of 1000.
	addActor(core::vector3df(0, 0, 1500));
	attacker->animateNode(node, 100);
	ASSERT_EQ(attacker->getState(), CVexelAnimatorGameAI::ES_WALKING);
	// 2000 ms have passed since the last call, which would be 200 units at this speed. The step is
	// capped at 500 ms, so the walker covers 50 and does not leap after a long frame.
	attacker->animateNode(node, 2100);
	node->updateAbsolutePosition();
	// 100 units per second for 500 ms.
	EXPECT_NEAR(node->getAbsolutePosition().Z, 50.0f, 0.01f);

	// Something puts it back every frame: after more than 2 ms it has covered less than half its way.
	node->setPosition(core::vector3df(0, 0, 0));
	node->updateAbsolutePosition();
	// 50 ms later the walker is back where it began and has made no progress, so it gives up and
	// goes idle instead of pushing on forever.
	attacker->animateNode(node, 2150);
	EXPECT_EQ(attacker->getState(), CVexelAnimatorGameAI::ES_IDLE);
}

// With a speed of 0 the way to be covered is 0 as well, so standing still is not less than half of
// it and the stuck check does not end the walk. The zero must not turn into a division that spoils
// position or rotation.
TEST_F(GameAITest, PatrolWithoutSpeedWalksForeverWithoutMovingOrNaN)
{
	scene::ISceneNode* node = 0;
	CVexelAnimatorGameAI* actor = addActor(core::vector3df(0, 0, 0), "anyactor", 100, &node);
	actor->setMode(CVexelAnimatorGameAI::EM_PATROL);
	actor->setMovementSpeed(0.0f);
	u32 t = 100;
	// Patrol points are random and the actor may stay idle for a while, so it gets up to 20
	// seconds to start walking. The assertion after the loop tells a patrol that never started
	// from one that ended early.
	for (; t < 20000 && actor->getState() != CVexelAnimatorGameAI::ES_WALKING; t += 100)
		actor->animateNode(node, t);
	ASSERT_EQ(actor->getState(), CVexelAnimatorGameAI::ES_WALKING) << "never picked a patrol point far enough";
	// Another 30 seconds in steps of 100 ms, which is 300 calls without any movement.
	for (u32 end = t + 30000; t < end; t += 100)
		actor->animateNode(node, t);
	EXPECT_EQ(actor->getState(), CVexelAnimatorGameAI::ES_WALKING);
	EXPECT_EQ(node->getPosition(), core::vector3df(0, 0, 0));
	const core::vector3df rotation = node->getRotation();
	// The position check above would already fail on NaN, which compares equal to nothing. The
	// rotation has no expected value, so it is tested for being finite.
	EXPECT_TRUE(std::isfinite(rotation.X) && std::isfinite(rotation.Y) && std::isfinite(rotation.Z));
}

// The patrol radius works as the full width of a square around home: 200 allows 100 to each side,
// so with home at X 10 the points lie between -90 and 110. The height is taken from home
// unchanged.
TEST_F(GameAITest, PatrolPointsKeepTheHomeHeightAndStayInsideThePatrolArea)
{
	scene::ISceneNode* node = 0;
	CVexelAnimatorGameAI* actor = addActor(core::vector3df(10, 5, 10), "anyactor", 100, &node);
	actor->setMode(CVexelAnimatorGameAI::EM_PATROL);
	actor->setPatrolRadius(200.0f);
	// Two points of the area are at most about 283 units apart, so a walk takes under 0.3 seconds
	// and 20 seconds leave room for several.
	actor->setMovementSpeed(1000.0f);
	u32 walks = 0;
	for (u32 t = 100; t < 20000; t += 50)
	{
		// The state is read before the call so that only a change from idle to walking counts. At
		// that moment the walk target is a newly picked point, and each point is checked once.
		const bool idle = actor->getState() == CVexelAnimatorGameAI::ES_IDLE;
		actor->animateNode(node, t);
		node->updateAbsolutePosition();
		if (idle && actor->getState() == CVexelAnimatorGameAI::ES_WALKING)
		{
			++walks;
			const core::vector3df point = actor->getWalkTarget();
			EXPECT_EQ(point.Y, 5.0f);
			EXPECT_LE(std::fabs(point.X - 10.0f), 100.0f);
			EXPECT_LE(std::fabs(point.Z - 10.0f), 100.0f);
		}
	}
	// Makes sure the checks inside the loop really ran on several points.
	EXPECT_GT(walks, 3u);
}

// Follows one attack through its limits. It starts at 100 and lasts 500 ms; both the half and the
// end count only once they are exceeded, so the list runs at 351 and the attack is over at 601. In
// the log, 1 stands for the attack list and 2 for activation.
TEST_F(GameAITest, TheAttackListRunsOnceAfterHalfTheAttackAndActivationOnce)
{
	scene::ISceneNode* node = 0;
	CVexelAnimatorGameAI* attacker = addAttacker("anyactor", &node);
	World = new CWorldTriangleSelector();
	// The world is made after the attacker here, so it has to be handed over explicitly.
	attacker->setWorld(World);
	setList(attacker, CVexelAnimatorGameAI::EL_ATTACK, makeList(1));
	setList(attacker, CVexelAnimatorGameAI::EL_ACTIVATE, makeList(2));
	bool attackingSeen = true;
	CPMActionHandler* attackList = attacker->getList(CVexelAnimatorGameAI::EL_ATTACK);
	// The cast relies on makeList putting a test::CTestValueAction first. The hook checks that
	// isAttacking() already holds while the list runs; the result is combined with the earlier
	// ones, so one failed run cannot be hidden by a later good one.
	static_cast<test::CTestValueAction*>(attackList->getAction(0))->OnExecute =
		[&](test::CTestValueAction&, scene::ISceneNode*, scene::ISceneManager*) {
			attackingSeen = attackingSeen && attacker->isAttacking();
		};
	addActor(core::vector3df(0, 0, 100), "anyactor");

	attacker->animateNode(node, 100);
	ASSERT_EQ(attacker->getState(), CVexelAnimatorGameAI::ES_ATTACKING);
	EXPECT_EQ(attacker->getStateDuration(), 500u);
	// Activation runs in the same call that finds the target, before the attack list has had its
	// turn.
	EXPECT_EQ(runValues(), std::vector<s32>({ 2 }));
	// 250 ms is half, not more than half.
	attacker->animateNode(node, 350);
	EXPECT_EQ(runValues(), std::vector<s32>({ 2 }));
	attacker->animateNode(node, 351);
	EXPECT_EQ(runValues(), std::vector<s32>({ 2, 1 }));
	EXPECT_EQ(Log.back().Node, node);
	// isAttacking() covers only the time up to the list's run, while the state stays ES_ATTACKING
	// for the second half.
	EXPECT_FALSE(attacker->isAttacking());
	// Over at more than the whole duration.
	attacker->animateNode(node, 600);
	EXPECT_EQ(attacker->getState(), CVexelAnimatorGameAI::ES_ATTACKING);
	attacker->animateNode(node, 601);
	EXPECT_EQ(attacker->getState(), CVexelAnimatorGameAI::ES_IDLE);
	EXPECT_EQ(runValues(), std::vector<s32>({ 2, 1 }));
	EXPECT_TRUE(attackingSeen);

	// The next attacks each run the attack list once; activation never again.
	for (u32 t = 650; t <= 10000; t += 50)
		attacker->animateNode(node, t);
	// The counts include the first attack. More than four runs of 1 show that the actor keeps
	// attacking, and a single 2 shows that finding the target again after idling is not a new
	// activation.
	const std::vector<s32> runs = runValues();
	EXPECT_EQ(std::count(runs.begin(), runs.end(), 2), 1);
	EXPECT_GT(std::count(runs.begin(), runs.end(), 1), 4);
}

TEST_F(GameAITest, AnAttackWithoutARangeLastsHalfASecondAndATurnTimeOfZeroTurnsAtOnce)
{
	scene::ISceneNode* node = 0;
	CVexelAnimatorGameAI* attacker = addAttacker("anyactor", &node);
	// A turn time of 0 leaves no span over which to spread the turn, so the actor must face the
	// target at once and not divide by zero.
	attacker->setTurnTime(0);
	setList(attacker, CVexelAnimatorGameAI::EL_ATTACK, makeList(1));
	addActor(core::vector3df(100, 50, 100), "anyactor");
	attacker->animateNode(node, 100);
	EXPECT_EQ(attacker->getStateDuration(), 500u);
	// The attack starts at 100, so the list runs at 400, the first step past 250 ms. At 600
	// exactly 500 ms have passed, which is not enough, and the step at 700 ends the attack.
	for (u32 t = 200; t <= 700; t += 100)
		attacker->animateNode(node, t);
	EXPECT_EQ(runValues(), std::vector<s32>({ 1 }));
	EXPECT_EQ(attacker->getState(), CVexelAnimatorGameAI::ES_IDLE);
	// Facing the target on the ground: the height difference is ignored by a walker.
	const core::vector3df rotation = node->getRotation();
	// Equal offsets of 100 in X and Z give a yaw of 45 degrees. If the height of 50 counted, the
	// pitch would be about 19 degrees instead of 0.
	EXPECT_NEAR(rotation.Y, 45.0f, 0.01f);
	EXPECT_NEAR(rotation.X, 0.0f, 0.01f);
}

TEST_F(GameAITest, DamageRunsTheHitListThenTheDieListOnceAndNothingAfterDeath)
{
	scene::ISceneNode* node = 0;
	CVexelAnimatorGameAI* actor = addActor(core::vector3df(0, 0, 0), "anyactor", 30, &node);
	setList(actor, CVexelAnimatorGameAI::EL_HIT, makeList(1));
	setList(actor, CVexelAnimatorGameAI::EL_DIE, makeList(2));
	struct SStep
	{
		s32 Damage;
		s32 Health;
		std::vector<s32> Runs;
	};
	// Runs is the whole log so far, not what the step adds. Negative damage heals but still runs
	// the hit list. The deadly step takes 25 down to 0, not below, and runs the die list in place
	// of the hit list. After that neither damage nor healing changes anything, so -50 does not
	// revive the actor.
	const SStep steps[] = {
		{ 10, 20, { 1 } },
		{ -5, 25, { 1, 1 } },
		{ 100, 0, { 1, 1, 2 } },
		{ 10, 0, { 1, 1, 2 } },
		{ -50, 0, { 1, 1, 2 } },
	};
	for (const SStep& step : steps)
	{
		actor->applyDamage(step.Damage, node, 0);
		EXPECT_EQ(actor->getHealth(), step.Health) << step.Damage;
		EXPECT_EQ(runValues(), step.Runs) << step.Damage;
	}
	EXPECT_EQ(actor->getState(), CVexelAnimatorGameAI::ES_DEAD);
	EXPECT_EQ(Log[0].Node, node);
}

TEST_F(GameAITest, DamageWhileTheActorsOwnListRunsRunsNoListAgain)
{
	struct SCase
	{
		const char* Name;
		s32 FirstDamage;
		s32 InnerDamage;
		std::vector<s32> Runs;
		s32 Health;
	};
	// The inner damage still counts towards health while a list runs; only the reaction is held
	// back. In the second row 100 drops to 90 and then to 0 from inside the hit list, so the log
	// reads 1, then 2.
	const SCase cases[] = {
		// A hit list that shoots back with damage 0 would recurse forever.
		{ "hit list damages again", 10, 0, { 1 }, 90 },
		// Killed while its hit list runs: the die list follows once the hit list is done.
		{ "hit list kills", 10, 1000, { 1, 2 }, 0 },
		{ "die list damages again", 1000, 5, { 2 }, 0 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// The expected runs of each case start from an empty log.
		Log.clear();
		scene::ISceneNode* node = 0;
		CVexelAnimatorGameAI* actor = addActor(core::vector3df(0, 0, 0), "anyactor", 100, &node);
		setList(actor, CVexelAnimatorGameAI::EL_HIT, makeList(1));
		setList(actor, CVexelAnimatorGameAI::EL_DIE, makeList(2));
		u32 depth = 0;
		auto again = [&](test::CTestValueAction&, scene::ISceneNode* current, scene::ISceneManager*) {
			// Stops a runaway recursion after ten rounds, so a broken guard shows up as wrong runs
			// and not as a stack overflow.
			if (++depth > 10)
				return;
			// The actor's node leaves the scene in its own reaction; the call keeps both alive.
			current->remove();
			actor->applyDamage(c.InnerDamage, current, 0);
		};
		// Both lists get the same hook, since the cases strike back from the hit list as well as
		// from the die list.
		for (CVexelAnimatorGameAI::E_LIST which : { CVexelAnimatorGameAI::EL_HIT, CVexelAnimatorGameAI::EL_DIE })
			static_cast<test::CTestValueAction*>(actor->getList(which)->getAction(0))->OnExecute = again;
		// The node removes itself from the scene during the call. These references keep the node
		// and the actor alive for the health check that comes after it.
		node->grab();
		actor->grab();
		actor->applyDamage(c.FirstDamage, node, 0);
		EXPECT_EQ(runValues(), c.Runs);
		EXPECT_EQ(actor->getHealth(), c.Health);
		actor->drop();
		node->drop();
	}
}

// Writes an actor with changed values, reads it into one made by the factory and writes that
// again. Equal bytes show that reader and writer agree; the getters after that show that the
// values also reached the right members.
TEST_F(GameAITest, PayloadRoundTripsByteForByteThroughTheFactory)
{
	CVexelAnimatorGameAI original(Manager);
	original.setMode(CVexelAnimatorGameAI::EM_STAND_STILL);
	original.setMovementSpeed(12.5f);
	original.setActivationRadius(321.0f);
	original.setCanFly(true);
	original.setHealth(77);
	original.setTags("orc boss");
	original.setAttacksActorsWithTags("hero");
	original.setPatrolRadius(44.0f);
	original.setTurnTime(250);
	original.setAdditionalRotationForLooking(core::vector3df(0, 90, 0));
	const c8* names[] = { "idle", "run", "hit", "fall" };
	// The names are indexed by animation kind, so the array needs an entry for each kind below
	// EAK_COUNT.
	for (u32 kind = 0; kind < CVexelAnimatorGameAI::EAK_COUNT; ++kind)
		original.setAnimationName(static_cast<CVexelAnimatorGameAI::E_ANIMATION_KIND>(kind), names[kind]);
	// The hit list is left out on purpose: a missing list has to come back as null and not as an
	// empty one.
	for (CVexelAnimatorGameAI::E_LIST which : { CVexelAnimatorGameAI::EL_ATTACK, CVexelAnimatorGameAI::EL_DIE })
	{
		CPMActionShoot* shoot = new CPMActionShoot();
		// Adding the list's number gives the two shoot actions different damage, so it can be told
		// which one is found later.
		shoot->Damage = 5 + which;
		shoot->ShootFromId = 42;
		CPMActionHandler* list = listOf(shoot);
		original.setList(which, list);
		list->drop();
	}
	const std::vector<u8> bytes = payloadOf(original);

	SVexelCreatedBehavior created = CVexelBehaviorFactory::createBehavior(VEXEL_BEHAVIOR_GAME_AI, Manager, 0);
	ASSERT_TRUE(created.Behavior);
	EXPECT_EQ(static_cast<s32>(created.Behavior->getType()), VEXEL_BEHAVIOR_GAME_AI);
	EXPECT_TRUE(readPayload(bytes, *created.Payload));
	EXPECT_EQ(payloadOf(*created.Payload), bytes);
	CVexelAnimatorGameAI* read = dynamic_cast<CVexelAnimatorGameAI*>(created.Behavior);
	EXPECT_EQ(read->getTags(), "orc boss");
	EXPECT_EQ(read->getAnimationName(CVexelAnimatorGameAI::EAK_DIE), "fall");
	EXPECT_EQ(read->getList(CVexelAnimatorGameAI::EL_HIT), nullptr);
	ASSERT_TRUE(read->getList(CVexelAnimatorGameAI::EL_DIE));
	const CPMActionShoot* shoot = dynamic_cast<CPMActionShoot*>(read->findActionByType(PM_ACTION_SHOOT));
	ASSERT_TRUE(shoot);
	// A damage of 5 means 5 + 0, so the action found comes from the list with the enum value 0.
	EXPECT_EQ(shoot->Damage, 5);
	created.Behavior->drop();

	// Cut anywhere, the reader stops without running past the end.
	for (size_t size = 0; size < bytes.size(); size += 7)
	{
		CVexelAnimatorGameAI cut(Manager);
		readPayload(std::vector<u8>(bytes.begin(), bytes.begin() + size), cut);
	}
}

TEST_F(GameAITest, AttributesRoundTripAndTheAttackedTagsAreTrimmed)
{
	CVexelAnimatorGameAI original(Manager);
	original.setMode(CVexelAnimatorGameAI::EM_PATROL);
	original.setPatrolRadius(70.0f);
	original.setHealth(12);
	original.setTags("a b");
	io::IAttributes* attributes = createAttributes();
	original.serializeAttributes(attributes);
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Mode"), "Randomly Patrol");
	// The patrol radius is written only in the mode that uses it; the second write further down,
	// in "Stand Still", must leave it out.
	EXPECT_TRUE(attributes->existsAttribute("PatrolRadius"));
	EXPECT_FALSE(attributes->existsAttribute("turn time"));
	// Changes the stored values before they are read, so trimming and the mode name are tested on
	// the reading side. Spaces, tabs and line ends go from both ends, while the space inside the
	// tags "a b" stays.
	attributes->setAttribute("AttacksActorsWithTags", " \t hero\r\n");
	attributes->setAttribute("Mode", "Stand Still");

	CVexelAnimatorGameAI read(Manager);
	read.deserializeAttributes(attributes);
	EXPECT_EQ(read.getMode(), CVexelAnimatorGameAI::EM_STAND_STILL);
	// The radius is taken from the attributes although the mode read with it does not patrol.
	EXPECT_EQ(read.getPatrolRadius(), 70.0f);
	EXPECT_EQ(read.getHealth(), 12);
	EXPECT_EQ(read.getTags(), "a b");
	EXPECT_EQ(read.getAttacksActorsWithTags(), "hero");
	io::IAttributes* standing = createAttributes();
	read.serializeAttributes(standing);
	EXPECT_FALSE(standing->existsAttribute("PatrolRadius"));
	standing->drop();
	attributes->drop();
}

TEST_F(GameAITest, CloneCopiesParametersHealthAndListsButNotTheTurnTime)
{
	scene::ISceneNode* node = 0;
	CVexelAnimatorGameAI* actor = addActor(core::vector3df(0, 0, 0), "hero", 40, &node);
	actor->setTurnTime(50);
	setList(actor, CVexelAnimatorGameAI::EL_HIT, makeList(3));
	CVexelAnimatorGameAI* clone = static_cast<CVexelAnimatorGameAI*>(actor->createClone(node, Manager));
	EXPECT_EQ(clone->getHealth(), 40);
	EXPECT_EQ(clone->getTags(), "hero");
	// The clone has the default of 500 and not the 50 set on the original.
	EXPECT_EQ(clone->getTurnTime(), 500);
	ASSERT_TRUE(clone->getList(CVexelAnimatorGameAI::EL_HIT));
	// The clone must own a separate list; with a shared one, a change to one actor's actions would
	// show up in the other.
	EXPECT_NE(clone->getList(CVexelAnimatorGameAI::EL_HIT), actor->getList(CVexelAnimatorGameAI::EL_HIT));
	EXPECT_EQ(clone->getState(), CVexelAnimatorGameAI::ES_IDLE);
	clone->drop();
}

} // namespace

namespace
{

TEST_F(GameAITest, NodeVariablesReadAndWriteTheActorAndItsShootActions)
{
	scene::ISceneNode* node = 0;
	CVexelAnimatorGameAI* actor = addActor(core::vector3df(0, 0, 0), "anyactor", 50, &node);
	setList(actor, CVexelAnimatorGameAI::EL_HIT, makeList(1));
	CPMActionShoot* shoot = new CPMActionShoot();
	setList(actor, CVexelAnimatorGameAI::EL_ATTACK, listOf(shoot));
	CVexelVariable* value = new CVexelVariable();

	CPMNodeVariables::readProperty(node, "health", value);
	EXPECT_EQ(value->getValueAsInt(), 50);
	// A lower health is damage: the hit list runs.
	value->setValueAsInt(20);
	// Going from 50 to 20 counts as 30 damage.
	CPMNodeVariables::writeProperty(node, "health", value);
	EXPECT_EQ(actor->getHealth(), 20);
	EXPECT_EQ(runValues(), std::vector<s32>({ 1 }));
	value->setValueAsInt(80);
	// Raising the health to 80 runs no list. It differs in this from negative damage through
	// applyDamage, which heals but does run the hit list.
	CPMNodeVariables::writeProperty(node, "health", value);
	EXPECT_EQ(actor->getHealth(), 80);
	EXPECT_EQ(runValues(), std::vector<s32>({ 1 }));

	value->setValueAsFloat(7.5f);
	CPMNodeVariables::writeProperty(node, "movementspeed", value);
	EXPECT_EQ(actor->getMovementSpeed(), 7.5f);
	value->setValueAsInt(44);
	// The actor has no damage value of its own here: the property reads and writes the shoot
	// action in its attack list.
	CPMNodeVariables::writeProperty(node, "damage", value);
	EXPECT_EQ(shoot->getDamage(), 44);
	CPMNodeVariables::readProperty(node, "damage", value);
	EXPECT_EQ(value->getValueAsInt(), 44);
	value->drop();
}

} // namespace

namespace prismora
{
namespace test
{
namespace
{

// Every actor searches the whole scene: many actors in one frame would cost the square of the scene's
// size, so the searches of one frame share an allowance of node visits and the rest wait a frame.
TEST_F(GameAITest, ManyActorsShareOneFramesSearchAllowance)
{
	// The count must be high enough to use up the allowance. 600 searches of over 600 nodes each
	// are more than 360,000 visits, so if SEARCH_VISITS_PER_FRAME is raised to that size, all
	// searches succeed and the upper check fails.
	const u32 attackers = 600;
	std::vector<CVexelAnimatorGameAI*> actors;
	for (u32 i = 0; i < attackers; ++i)
		actors.push_back(addAttacker());
	scene::ISceneNode* target = 0;
	addActor(core::vector3df(0, 0, 20), "anyactor", 100, &target);
	u32 found = 0;
	// Each actor searches for the first time, so no pause between searches is involved, and no
	// frame is drawn in between. A result other than the target can only come from the shared
	// allowance.
	for (CVexelAnimatorGameAI* actor : actors)
		found += actor->searchTarget(1000) == target ? 1 : 0;
	// Each search visits the whole scene (over 600 nodes): the allowance holds a part of them, not all.
	EXPECT_GT(found, 0u);
	EXPECT_LT(found, attackers);
	// A search visits fewer than 1000 nodes here, so at least this many fit into the allowance.
	EXPECT_GE(found, CSceneManagerExtension::SEARCH_VISITS_PER_FRAME / 1000);

	CSceneManagerExtension* extension = CSceneManagerExtension::get(Manager);
	// Even a single visit is refused now, so a search that was turned down leaves no remainder for
	// a cheaper one.
	EXPECT_FALSE(extension->allowSearch(1));
}

TEST(SceneSearchAllowanceTest, TheFirstSearchOfAFrameIsAlwaysAllowedTheRestShareTheAllowance)
{
	IrrlichtDevice* device = test::createNullDevice();
	CSceneManagerExtension* extension = CSceneManagerExtension::get(device->getSceneManager());
	const u32 all = CSceneManagerExtension::SEARCH_VISITS_PER_FRAME;
	// The first search may cost more than the whole allowance. Otherwise, in a scene with more
	// nodes than that, no actor would ever find a target.
	EXPECT_TRUE(extension->allowSearch(all * 3));
	EXPECT_FALSE(extension->allowSearch(1));
	// Drawing the scene starts a new frame and with it a fresh allowance.
	extension->drawScene();
	EXPECT_TRUE(extension->allowSearch(all / 2));
	// Two halves use up the allowance exactly, so one more visit is too many. This needs an even
	// SEARCH_VISITS_PER_FRAME, as an odd one would leave a visit over.
	EXPECT_TRUE(extension->allowSearch(all / 2));
	EXPECT_FALSE(extension->allowSearch(1));
	device->drop();
}

} // namespace
} // namespace test
} // namespace prismora
