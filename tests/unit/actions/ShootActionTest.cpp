// The shoot action: the shot line, the range, the world clip, direct hits and bullets.
#include "behaviors/GameTestSupport.h"

#include "actions/CPMActionFactory.h"
#include "actions/CPMActionShoot.h"
#include "engine/CSceneManagerExtension.h"
#include "actions/PMActionTypes.h"
#include "behaviors/CVexelAnimatorFlyStraight.h"

#include <cmath>

using namespace irr;
using namespace prismora;

namespace
{

// Adds a current node that is not an actor, so shots take the active camera or a configured node
// as their shooter.
class ShootActionTest : public test::CGameFixture
{
protected:
	//! A node that is no actor, as a key trigger's current node.
	scene::ISceneNode* trigger()
	{
		if (!Trigger)
			Trigger = Manager->addEmptySceneNode();
		return Trigger;
	}

	// Not grabbed: the scene owns it. A test that empties the root must set this to 0, or
	// trigger() would return a deleted node.
	scene::ISceneNode* Trigger = 0;
};

TEST_F(ShootActionTest, ADirectHitFromTheCameraDamagesTheNearestLivingActorBeforeWallAndRange)
{
	struct SCase
	{
		const char* Name;
		bool Wall;
		bool DeadInFront;
		// Measured from the camera at z −50: actor 0 is 50 units away and actor 1 is 80. A range
		// of 40 reaches neither, and 70 reaches the dead actor at 50 but not the living one at 80.
		f32 Range;
		// Index of the actor hit: 0 in front at z 0, 1 behind at z 30; -1 none.
		s32 Hit;
	};
	const SCase cases[] = {
		{ "clear line", false, false, 1000, 0 },
		{ "wall between", true, false, 1000, -1 },
		{ "dead actor passed", false, true, 1000, 1 },
		{ "out of range", false, false, 40, -1 },
		{ "behind a dead one within range", false, true, 70, -1 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		// The rows share one fixture, so nodes, scene parameters, log and world are rebuilt; an
		// impact attribute or a wall left over from one row would falsify the next.
		Manager->getRootSceneNode()->removeAll();
		Trigger = 0;
		Manager->getParameters()->clear();
		Log.clear();
		if (World)
			World->drop();
		World = new CWorldTriangleSelector();
		Camera = Manager->addCameraSceneNode(0, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
		if (c.Wall)
			addWall(core::vector3df(0, 0, -25));
		scene::ISceneNode* nodes[2] = {};
		CVexelAnimatorGameAI* actors[2] = { addActor(core::vector3df(0, 0, 0), "a", c.DeadInFront ? 0 : 100, &nodes[0]),
			addActor(core::vector3df(0, 0, 30), "b", 100, &nodes[1]) };
		for (u32 i = 0; i < 2; ++i)
			setList(actors[i], CVexelAnimatorGameAI::EL_HIT, makeList(static_cast<s32>(i)));

		CPMActionShoot* shoot = new CPMActionShoot();
		shoot->Damage = 15;
		shoot->WeaponRange = c.Range;
		shoot->execute(trigger(), Manager);
		for (u32 i = 0; i < 2; ++i)
		{
			const s32 before = c.DeadInFront && i == 0 ? 0 : 100;
			EXPECT_EQ(actors[i]->getHealth(), static_cast<s32>(i) == c.Hit ? before - 15 : before) << i;
		}
		io::IAttributes* parameters = Manager->getParameters();
		// The impact attribute doubles as the hit flag: a shot that strikes no actor, including
		// one stopped by the wall, must leave it unset.
		ASSERT_EQ(parameters->existsAttribute("BulletPositionImpact"), c.Hit >= 0);
		if (c.Hit >= 0)
		{
			ASSERT_EQ(Log.size(), 1u);
			EXPECT_EQ(Log[0].Node, nodes[c.Hit]);
			// The distance of the ray test: to the box centre.
			EXPECT_TRUE(test::vectorsNear(nodes[c.Hit]->getAbsolutePosition(),
				parameters->getAttributeAsVector3d("BulletPositionImpact")));
		}
		else
			EXPECT_TRUE(Log.empty());
		shoot->drop();
	}
}

// A shot looks at every actor, so shots share the frame's search allowance: once searches and shots have
// spent it, a shot waits for no one and is not fired, and the next frame fires again.
TEST_F(ShootActionTest, ShotsPastTheFramesSearchAllowanceAreNotFired)
{
	CVexelAnimatorGameAI* actor = addActor(core::vector3df(0, 0, 0));
	CPMActionShoot* shoot = new CPMActionShoot();
	shoot->Damage = 10;
	// Spends the whole allowance in one request, so the first shot below finds none left and the
	// actor stays at 100.
	ASSERT_TRUE(Extension->allowSearch(CSceneManagerExtension::SEARCH_VISITS_PER_FRAME));
	shoot->execute(trigger(), Manager);
	EXPECT_EQ(actor->getHealth(), 100);
	frame(200000);
	shoot->execute(trigger(), Manager);
	EXPECT_EQ(actor->getHealth(), 90);
	shoot->drop();
}

TEST_F(ShootActionTest, WithoutAnActiveCameraOrAShooterNothingHappens)
{
	CVexelAnimatorGameAI* actor = addActor(core::vector3df(0, 0, 0));
	// With no active camera the first call has no shooter to fall back to. The other two pass a
	// null node and a null manager, which must be tolerated.
	Manager->setActiveCamera(0);
	CPMActionShoot* shoot = new CPMActionShoot();
	shoot->execute(trigger(), Manager);
	shoot->execute(0, Manager);
	shoot->execute(trigger(), 0);
	EXPECT_EQ(actor->getHealth(), 100);
	shoot->drop();
}

TEST_F(ShootActionTest, BulletsFlyFromTheCameraAtTheirSpeedAndATemplateOfMinusOneFiresNothing)
{
	struct SCase
	{
		const char* Name;
		s32 TemplateId;
		f32 Speed;
		bool Fires;
		// Way length divided by speed: the range of 100 units takes 200 ms at 0.5, and speed 0
		// counts as 1 unit per ms, giving 100 ms.
		u32 TimeForWay;
		//! Nodes clones may add this frame: bullets are clones.
		u32 CloneAllowance;
	};
	const SCase cases[] = {
		{ "speed 0 flies one unit per ms", 77, 0.0f, true, 100, 1000 },
		{ "speed 0.5", 77, 0.5f, true, 200, 1000 },
		{ "no template", -1, 0.1f, false, 0, 1000 },
		{ "template missing", 78, 0.1f, false, 0, 1000 },
		{ "the frame's clones spent", 77, 0.1f, false, 0, 0 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		Manager->getRootSceneNode()->removeAll();
		CSceneManagerExtension::get(Manager)->setCloneLimits(c.CloneAllowance, 20000);
		Trigger = 0;
		Manager->getParameters()->clear();
		Camera = Manager->addCameraSceneNode(0, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
		scene::ISceneNode* bulletTemplate = addCube(core::vector3df(1, 1, 1), core::vector3df(500, 0, 0), 77);
		// The template is hidden while the bullet is expected to be visible, which shows that
		// firing turns the clone visible.
		bulletTemplate->setVisible(false);
		// Creates the trigger node before the children are counted; otherwise its creation on
		// first use would be taken for a bullet.
		trigger();
		const u32 before = Manager->getRootSceneNode()->getChildren().size();

		CPMActionShoot* shoot = new CPMActionShoot();
		shoot->BulletType = CPMActionShoot::EBT_CLONE;
		shoot->BulletTemplateId = c.TemplateId;
		shoot->BulletSpeed = c.Speed;
		shoot->WeaponRange = 100.0f;
		shoot->execute(trigger(), Manager);
		shoot->drop();

		const core::list<scene::ISceneNode*>& children = Manager->getRootSceneNode()->getChildren();
		ASSERT_EQ(children.size(), before + (c.Fires ? 1u : 0u));
		EXPECT_FALSE(Manager->getParameters()->existsAttribute("BulletPositionImpact"));
		if (!c.Fires)
			continue;
		scene::ISceneNode* bullet = *children.getLast();
		// The clone must not keep id 77, or a later search for the template could find a bullet.
		EXPECT_EQ(bullet->getID(), -1);
		EXPECT_TRUE(bullet->isVisible());
		EXPECT_TRUE(test::vectorsNear(core::vector3df(0, 0, -50), bullet->getAbsolutePosition()));
		CVexelAnimatorFlyStraight* fly =
			dynamic_cast<CVexelAnimatorFlyStraight*>(getAnimatorOfType(bullet, VEXEL_BEHAVIOR_FLY_STRAIGHT));
		ASSERT_TRUE(fly);
		EXPECT_TRUE(fly->isBulletMode());
		EXPECT_EQ(fly->getShooter(), Camera);
		EXPECT_EQ(fly->getTimeForWay(), c.TimeForWay);
		EXPECT_TRUE(test::vectorsNear(core::vector3df(0, 0, 50), fly->getEnd()));
	}
}

TEST_F(ShootActionTest, AShotThroughAWallStopsAtTheWallAndItsBulletEndsThere)
{
	addWall(core::vector3df(0, 0, 0));
	addActor(core::vector3df(0, 0, 100), "far");
	addCube(core::vector3df(1, 1, 1), core::vector3df(500, 0, 0), 77);
	CPMActionShoot* shoot = new CPMActionShoot();
	shoot->BulletType = CPMActionShoot::EBT_CLONE;
	shoot->BulletTemplateId = 77;
	shoot->BulletSpeed = 1.0f;
	shoot->execute(trigger(), Manager);
	shoot->drop();
	scene::ISceneNode* bullet = *Manager->getRootSceneNode()->getChildren().getLast();
	CVexelAnimatorFlyStraight* fly =
		dynamic_cast<CVexelAnimatorFlyStraight*>(getAnimatorOfType(bullet, VEXEL_BEHAVIOR_FLY_STRAIGHT));
	ASSERT_TRUE(fly);
	// The wall's near face lies at z −0.5.
	EXPECT_TRUE(test::vectorsNear(core::vector3df(0, 0, -0.5f), fly->getEnd()));
	// From z −50 to −0.5 is 49.5 units at 1 unit per ms, cut to whole milliseconds.
	EXPECT_EQ(fly->getTimeForWay(), 49u);
}

TEST_F(ShootActionTest, ABulletDamagesTheFirstActorItTouchesOnceAndSetsTheImpactPoint)
{
	scene::ISceneNode* targetNode = 0;
	CVexelAnimatorGameAI* target = addActor(core::vector3df(0, 0, 0), "target", 100, &targetNode);
	// The hit list logs 1 and the impact list logs 2, so the log shows which lists ran, how often
	// and in which order.
	setList(target, CVexelAnimatorGameAI::EL_HIT, makeList(1));
	addCube(core::vector3df(1, 1, 1), core::vector3df(500, 0, 0), 77);
	CPMActionShoot* shoot = new CPMActionShoot();
	shoot->BulletType = CPMActionShoot::EBT_CLONE;
	shoot->BulletTemplateId = 77;
	shoot->BulletSpeed = 1.0f;
	shoot->Damage = 30;
	shoot->setImpactList(makeList(2));
	// setImpactList took its own reference, so the one from makeList is released here; the pointer
	// is read back because makeList's result was not kept.
	shoot->getImpactList()->drop();
	shoot->execute(trigger(), Manager);
	shoot->drop();
	scene::ISceneNode* bullet = *Manager->getRootSceneNode()->getChildren().getLast();
	CVexelAnimatorFlyStraight* fly =
		dynamic_cast<CVexelAnimatorFlyStraight*>(getAnimatorOfType(bullet, VEXEL_BEHAVIOR_FLY_STRAIGHT));
	ASSERT_TRUE(fly);
	// Keeps the node valid for the loop even if arrival takes the bullet out of the scene.
	bullet->grab();
	// It removes itself from the bullet on arrival; the loop below still asks it.
	fly->grab();
	// The loop plays the flight by hand in steps of 5 ms. The limit of 200 ms ends it if the
	// bullet never arrives; the actor's centre is 50 ms away.
	const u32 start = fly->getStartTime();
	// 1 unit per ms from z −50: the boxes touch after about 44 ms.
	for (u32 t = start; t <= start + 200 && !fly->hasArrived(); t += 5)
		fly->animateNode(bullet, t);
	EXPECT_TRUE(fly->hasArrived());
	EXPECT_EQ(target->getHealth(), 70);
	EXPECT_EQ(runValues(), std::vector<s32>({ 1, 2 }));
	ASSERT_TRUE(Manager->getParameters()->existsAttribute("BulletPositionImpact"));
	const core::vector3df impact = Manager->getParameters()->getAttributeAsVector3d("BulletPositionImpact");
	// Steps of 5 ms put the bullet at z −10 after 40 ms and at −5 after 45 ms, so the touch is
	// found shortly before the actor's centre at 0.
	EXPECT_GT(impact.Z, -6.0f);
	EXPECT_LT(impact.Z, 0.0f);
	fly->drop();
	bullet->drop();
}

TEST_F(ShootActionTest, AShotInAnAttackListAimsAtTheTargetAndFromAHitListFallsBackToTheCamera)
{
	World = new CWorldTriangleSelector();
	scene::ISceneNode* attackerNode = 0;
	CVexelAnimatorGameAI* attacker = addActor(core::vector3df(200, 0, 0), "orc", 100, &attackerNode);
	attacker->setAttacksActorsWithTags("hero");
	scene::ISceneNode* heroNode = 0;
	CVexelAnimatorGameAI* hero = addActor(core::vector3df(200, 0, 100), "hero", 100, &heroNode);
	// Stands on the camera's line: only a shot that falls back to the camera reaches it.
	CVexelAnimatorGameAI* bystander = addActor(core::vector3df(0, 0, 0), "bystander");
	CPMActionShoot* shoot = new CPMActionShoot();
	shoot->Damage = 7;
	CPMActionHandler* list = listOf(shoot);
	// The attack list gets a clone and the hit list the original, so the two slots hold separate
	// lists with an equal shot.
	setList(attacker, CVexelAnimatorGameAI::EL_ATTACK, list->clone());
	setList(attacker, CVexelAnimatorGameAI::EL_HIT, list);

	// The attacker is animated by hand up to 700 ms, in which exactly one shot must fall: the hero
	// goes from 100 to 93.
	for (u32 t = 100; t <= 700; t += 100)
		attacker->animateNode(attackerNode, t);
	EXPECT_EQ(hero->getHealth(), 93);
	EXPECT_EQ(bystander->getHealth(), 100);
	EXPECT_EQ(attacker->getShotStart(), core::vector3df(200, 0, 0));
	EXPECT_EQ(attacker->getShotEnd(), core::vector3df(200, 0, 100));

	// Damage runs the hit list outside an attack, so there is no target to aim at. The shot then
	// follows the camera's line and takes 7 from the bystander, while the hero keeps 93.
	attacker->applyDamage(1, attackerNode, heroNode);
	EXPECT_EQ(bystander->getHealth(), 93);
	EXPECT_EQ(hero->getHealth(), 93);
}

TEST_F(ShootActionTest, AShooterNodeAimsAlongItsFacingTurnedByTheAdditionalRotation)
{
	Manager->setActiveCamera(0);
	scene::ISceneNode* gun = addCube(core::vector3df(1, 1, 1), core::vector3df(0, 0, -40), 55);
	// The shot leaves along the node's local x axis; −90 degrees about y turns that to +z, from
	// the gun at z −40 towards the actor at z 0.
	gun->setRotation(core::vector3df(0, -90, 0));
	// No frame is drawn before the shot, so the absolute transformation must be brought up to date
	// by hand; the new rotation would otherwise not be in it.
	gun->updateAbsolutePosition();
	CVexelAnimatorGameAI* ahead = addActor(core::vector3df(0, 0, 0), "ahead");
	CVexelAnimatorGameAI* aside = addActor(core::vector3df(40, 0, -40), "aside");
	CPMActionShoot* shoot = new CPMActionShoot();
	shoot->ShootFromId = 55;
	// Without an active camera the camera-target flag falls back to the facing.
	shoot->ShootToCameraTarget = true;
	shoot->execute(trigger(), Manager);
	EXPECT_EQ(ahead->getHealth(), 90);
	EXPECT_EQ(aside->getHealth(), 100);
	// Turns the facing from +z to +x, from (0, 0, −40) to the actor at (40, 0, −40).
	shoot->AdditionalShootRotation = core::vector3df(0, 90, 0);
	shoot->ShootToCameraTarget = false;
	shoot->execute(trigger(), Manager);
	EXPECT_EQ(ahead->getHealth(), 90);
	EXPECT_EQ(aside->getHealth(), 90);
	shoot->drop();
}

TEST_F(ShootActionTest, PayloadRoundTripsByteForByteWithAndWithoutItsOptionalFields)
{
	for (bool full : { false, true })
	{
		SCOPED_TRACE(full ? "all fields" : "no optional fields");
		CPMActionShoot original;
		original.BulletType = CPMActionShoot::EBT_CLONE;
		original.Damage = 33;
		original.BulletSpeed = 0.25f;
		original.BulletTemplateId = 12;
		original.WeaponRange = 640.0f;
		if (full)
		{
			original.ShootFromId = 99;
			original.ShootToCameraTarget = true;
			original.AdditionalShootRotation = core::vector3df(1, 2, 3);
			CPMActionHandler* impact = makeList(1);
			// Swaps the ready-made action for a shoot action, a type the built-in factory can
			// create when the nested list is read back.
			impact->removeActionByIndex(0);
			IPMAction* inner = new CPMActionShoot();
			impact->addAction(inner);
			inner->drop();
			original.setImpactList(impact);
			impact->drop();
		}
		const std::vector<u8> bytes = payloadOf(original);
		if (!full)
			EXPECT_EQ(bytes.size(), 24u) << "clear flags end the payload";
		IPMAction* read = CPMActionFactory::createAction(PM_ACTION_SHOOT, 0, 0);
		ASSERT_TRUE(read);
		EXPECT_TRUE(readPayload(bytes, *read));
		EXPECT_EQ(payloadOf(*read), bytes);
		IPMAction* copy = read->clone();
		EXPECT_EQ(payloadOf(*copy), bytes);
		// A clone must own a copy of the impact list; sharing it would let a change to one action
		// show in the other.
		if (full)
			EXPECT_NE(static_cast<CPMActionShoot*>(copy)->getImpactList(), static_cast<CPMActionShoot*>(read)->getImpactList());
		copy->drop();
		read->drop();
	}
}

TEST_F(ShootActionTest, APayloadWithFloatsThatAreNotFiniteKeepsTheDefaultsAndShootsWithoutNaN)
{
	CPMActionShoot original;
	original.BulletSpeed = std::nanf("");
	original.WeaponRange = INFINITY;
	const std::vector<u8> bytes = payloadOf(original);
	CPMActionShoot read;
	// Non-finite values do not make the read fail; the two fields just keep their defaults.
	EXPECT_TRUE(readPayload(bytes, read));
	EXPECT_EQ(read.BulletSpeed, 0.1f);
	EXPECT_EQ(read.WeaponRange, 1000.0f);
	CVexelAnimatorGameAI* actor = addActor(core::vector3df(0, 0, 0));
	// Fires with the default damage of 10, so the actor ends at 90; a NaN in the shot line could
	// make the hit test miss.
	read.execute(trigger(), Manager);
	EXPECT_EQ(actor->getHealth(), 90);
}

TEST_F(ShootActionTest, AttributesShowTheBulletFieldsOnlyForBullets)
{
	addCube(core::vector3df(1, 1, 1), core::vector3df(0, 0, 0), 12)->setName("shell");
	CPMActionShoot original;
	original.BulletType = CPMActionShoot::EBT_CLONE;
	original.BulletTemplateId = 12;
	io::IAttributes* attributes = createAttributes();
	original.serializeAttributes(attributes, Manager);
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Which SceneNode as Bullet"), "shell");
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("Shoot from which SceneNode"), "[the current AI or camera]");
	EXPECT_TRUE(attributes->existsAttribute("BulletSpeed"));
	EXPECT_FALSE(attributes->existsAttribute("Shoot to camera target"));

	// The name of the node referenced now keeps it; the current-shooter literal clears the id.
	CPMActionShoot read;
	read.BulletTemplateId = 12;
	read.ShootFromId = 40;
	read.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(read.BulletType, CPMActionShoot::EBT_CLONE);
	EXPECT_EQ(read.BulletTemplateId, 12);
	EXPECT_EQ(read.ShootFromId, -1);
	// Digits select a node by id, so this works for a fresh action that does not reference the
	// node yet, where the name would not.
	attributes->setAttribute("Which SceneNode as Bullet", "12");
	CPMActionShoot byId;
	byId.deserializeAttributes(attributes, Manager);
	EXPECT_EQ(byId.BulletTemplateId, 12);
	attributes->drop();

	// A default action hits directly, so neither the speed nor the impact list is offered.
	CPMActionShoot direct;
	io::IAttributes* plain = createAttributes();
	direct.serializeAttributes(plain, Manager);
	EXPECT_FALSE(plain->existsAttribute("BulletSpeed"));
	EXPECT_FALSE(plain->existsAttribute("ActionOnImpact"));
	plain->drop();
}

} // namespace
