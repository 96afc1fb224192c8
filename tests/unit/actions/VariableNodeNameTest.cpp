/*
 * Exercises names of the form #node.property, through which a variable stands for the health,
 * movement speed or Shoot damage of a scene node. The fixture builds a scene on a null device and
 * hangs fake behaviors on named nodes. The tests then read and write by name, directly or through
 * CPMVariableList, and look into the fakes' public fields to see what arrived. A read hands out a
 * detached copy, so a change reaches the scene only once the variable is written back. A write
 * reports whether the name led to a node, not whether a value was changed.
 */
#include "TestSupport.h"

#include "actions/CPMNodeVariables.h"
#include "actions/CPMVariableList.h"
#include "actions/CVexelVariable.h"
#include "actions/IPMAction.h"
#include "actions/IPMShootDamageSupport.h"
#include "actions/PMActionTypes.h"
#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"
#include "behaviors/IVexelDamageable.h"
#include "behaviors/IVexelHealthSupport.h"
#include "behaviors/IVexelMovementSpeedSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

// Holds just a damage number behind the action and damage interfaces, so a test can tell by that
// number which action was read or written.
class CFakeShootAction : public IPMAction, public IPMShootDamageSupport
{
public:
	explicit CFakeShootAction(s32 damage) : Damage(damage) {}
	s32 getType() const override { return PM_ACTION_SHOOT; }
	IPMAction* clone() const override { return new CFakeShootAction(Damage); }
	void execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager) override {}
	void serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
		io::SAttributeReadWriteOptions* options = 0) const override
	{
	}
	void deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
		io::SAttributeReadWriteOptions* options = 0) override
	{
	}
	void writeData(CVexelSerializer* writer) const override {}
	void readData(CVexelDeserializer* reader) override {}
	s32 getDamage() const override { return Damage; }
	void setDamage(s32 damage) override { Damage = damage; }

	s32 Damage;
};

//! A behavior of any type that may hold a Shoot action.
class CFakeBehavior : public scene::ISceneNodeAnimator, public IVexelBehavior
{
public:
	// Takes over the creation reference of the action without a grab; the destructor's drop is the
	// matching release. So the caller must not drop the action, and one action must not be given
	// to two behaviors.
	explicit CFakeBehavior(s32 type, CFakeShootAction* shoot = 0) : Type(type), Shoot(shoot) {}
	~CFakeBehavior() override
	{
		if (Shoot)
			Shoot->drop();
	}
	void animateNode(scene::ISceneNode* node, u32 timeMs) override {}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode* node, scene::ISceneManager* newManager = 0) override
	{
		return 0;
	}
	scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		// The behavior number travels through the engine's animator enum, so a single fake class
		// can pose as a behavior of whatever type a test needs.
		return static_cast<scene::ESCENE_NODE_ANIMATOR_TYPE>(Type);
	}
	void writeData(CVexelSerializer* writer) const override {}
	void readData(CVexelDeserializer* reader) override {}
	IPMAction* findActionByType(s32 actionType) const override
	{
		// The pointer is borrowed: no reference is added for the caller. A behavior built without
		// an action answers 0 for PM_ACTION_SHOOT too.
		return actionType == PM_ACTION_SHOOT ? Shoot : 0;
	}

	s32 Type;
	CFakeShootAction* Shoot;
};

class CFakeKeyboardMovement : public CFakeBehavior, public IVexelMovementSpeedSupport
{
public:
	explicit CFakeKeyboardMovement(f32 speed) : CFakeBehavior(VEXEL_BEHAVIOR_KEYBOARD_CONTROLLED), Speed(speed) {}
	f32 getMovementSpeed() const override { return Speed; }
	void setMovementSpeed(f32 speed) override { Speed = speed; }

	f32 Speed;
};

// One applyDamage call as the actor received it, so a test can check amount and nodes afterwards.
struct SDamageCall
{
	s32 Amount;
	scene::ISceneNode* Actor;
	scene::ISceneNode* Attacker;
};

// Offers health, damage and speed at once. setHealth leaves no trace in Calls while applyDamage
// adds an entry, which is how the tests tell by which of the two ways the health was changed.
class CFakeGameActor : public CFakeBehavior,
					   public IVexelHealthSupport,
					   public IVexelDamageable,
					   public IVexelMovementSpeedSupport
{
public:
	CFakeGameActor(s32 health, f32 speed, CFakeShootAction* shoot = 0)
		: CFakeBehavior(VEXEL_BEHAVIOR_GAME_AI, shoot), Health(health), Speed(speed)
	{
	}
	s32 getHealth() const override { return Health; }
	void setHealth(s32 health) override { Health = health; }
	bool isAlive() const override { return Health > 0; }
	void applyDamage(s32 damage, scene::ISceneNode* actorNode, scene::ISceneNode* attacker) override
	{
		Calls.push_back({ damage, actorNode, attacker });
		// Not clamped, so the health left over shows exactly what amount was passed in.
		Health -= damage;
	}
	f32 getMovementSpeed() const override { return Speed; }
	void setMovementSpeed(f32 speed) override { Speed = speed; }

	s32 Health;
	f32 Speed;
	std::vector<SDamageCall> Calls;
};

class VariableSpecialTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_NE(nullptr, Device);
		// Borrowed from the device, hence no drop of its own in TearDown.
		Manager = Device->getSceneManager();
	}
	// The scene goes with the device, and with it the nodes and their animators. Pointers to fakes
	// that a test got from attach are valid up to here.
	void TearDown() override { Device->drop(); }

	scene::ISceneNode* addNode(const char* name)
	{
		// The scene manager keeps the node alive; the returned pointer is borrowed and must not be
		// dropped.
		scene::ISceneNode* node = Manager->addEmptySceneNode();
		node->setName(name);
		return node;
	}
	//! Attaches the animator and gives up the creation reference.
	template <class T> T* attach(scene::ISceneNode* node, T* animator)
	{
		// The node has to take its reference first. Dropping before that would bring the count
		// from 1 to 0 and destroy the animator.
		node->addAnimator(animator);
		animator->drop();
		return animator;
	}
	IPMVariable* read(const char* name)
	{
		// The caller owns the result and has to drop it; it is null when the name leads to no
		// node.
		return CPMNodeVariables::createTransientVariable(name, Manager);
	}
	//! Writes an integer or float through a transient variable of that name.
	bool writeInt(const char* name, s32 value)
	{
		CVexelVariable* variable = new CVexelVariable(name);
		variable->setValueAsInt(value);
		// The target is found by the variable's own name, so a throwaway variable is enough. The
		// result is true even for a property nobody takes, such as #hero.mana.
		const bool resolved = CPMNodeVariables::writeBack(variable, Manager);
		variable->drop();
		return resolved;
	}
	bool writeFloat(const char* name, f32 value)
	{
		CVexelVariable* variable = new CVexelVariable(name);
		variable->setValueAsFloat(value);
		const bool resolved = CPMNodeVariables::writeBack(variable, Manager);
		variable->drop();
		return resolved;
	}

	IrrlichtDevice* Device;
	scene::ISceneManager* Manager;
};

} // namespace

// A valid name starts with #, has a dot, and has text on both sides of it. The first dot splits:
// #a.b.c gives node a and property b.c, so a node name with a dot in it cannot be reached this
// way.
TEST(VariableSpecialName, Parsing)
{
	struct SCase
	{
		const char* Name;
		bool Valid;
		// Node and Property are compared for valid rows only; what a refused name leaves in the
		// outputs is not checked.
		const char* Node;
		const char* Property;
	};
	const SCase cases[] = {
		{ "#soldier.health", true, "soldier", "health" },
		{ "#a.b.c", true, "a", "b.c" },
		{ "#a b.x", true, "a b", "x" },
		{ "#soldier.", false, "", "" },
		{ "#.health", false, "", "" },
		{ "soldier.health", false, "", "" },
		{ "#soldierhealth", false, "", "" },
		{ "#", false, "", "" },
		{ "", false, "", "" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		core::stringc node;
		core::stringc property;
		ASSERT_EQ(c.Valid, CPMNodeVariables::parseName(c.Name, node, property));
		if (c.Valid)
		{
			EXPECT_STREQ(c.Node, node.c_str());
			EXPECT_STREQ(c.Property, property.c_str());
		}
	}
	core::stringc node;
	core::stringc property;
	EXPECT_FALSE(CPMNodeVariables::parseName(0, node, property));
}

TEST_F(VariableSpecialTest, HealthReadsAsTransientCopies)
{
	scene::ISceneNode* hero = addNode("hero");
	CFakeGameActor* actor = attach(hero, new CFakeGameActor(80, 1.0f));

	IPMVariable* first = read("#hero.health");
	IPMVariable* second = read("#hero.health");
	ASSERT_NE(nullptr, first);
	ASSERT_NE(nullptr, second);
	// Both are alive at the same time, so different addresses prove two separate objects.
	EXPECT_NE(first, second);
	EXPECT_STREQ("#hero.health", first->getName());
	EXPECT_TRUE(first->isInt());
	EXPECT_EQ(80, first->getValueAsInt());

	// The 10 stays in the first copy: neither the other copy nor the actor may follow without a
	// write back.
	first->setValueAsInt(10);
	EXPECT_EQ(80, second->getValueAsInt());
	EXPECT_EQ(80, actor->Health);
	first->drop();
	second->drop();
}

TEST_F(VariableSpecialTest, HealthWriteRaisesQuietlyAndLowersThroughDamage)
{
	scene::ISceneNode* hero = addNode("hero");
	CFakeGameActor* actor = attach(hero, new CFakeGameActor(50, 1.0f));

	// 50 to 70 is a raise and goes through setHealth, so no damage call is recorded.
	EXPECT_TRUE(writeInt("#hero.health", 70));
	EXPECT_EQ(70, actor->Health);
	EXPECT_TRUE(actor->Calls.empty());

	EXPECT_TRUE(writeInt("#hero.health", 70));
	EXPECT_TRUE(actor->Calls.empty());

	EXPECT_TRUE(writeInt("#hero.health", 30));
	ASSERT_EQ(1u, actor->Calls.size());
	// Going from 70 to 30 is passed on as damage of 70 - 30 = 40. The node itself is the actor,
	// and there is no attacker to name.
	EXPECT_EQ(40, actor->Calls[0].Amount);
	EXPECT_EQ(hero, actor->Calls[0].Actor);
	EXPECT_EQ(nullptr, actor->Calls[0].Attacker);
	EXPECT_EQ(30, actor->Health);

	// Opposite ends of the range: the difference does not wrap into a heal.
	actor->Health = INT_MAX;
	// INT_MAX - INT_MIN is 4294967295, which wraps to -1 in 32 bits and would add one health
	// point. The amount is expected to stop at INT_MAX instead.
	EXPECT_TRUE(writeInt("#hero.health", INT_MIN));
	ASSERT_EQ(2u, actor->Calls.size());
	EXPECT_EQ(INT_MAX, actor->Calls[1].Amount);
}

TEST_F(VariableSpecialTest, MovementSpeedFollowsBehaviorPriority)
{
	// Each node lists its behaviors in animator order; the priority is by type, not by that order.
	scene::ISceneNode* all = Manager->addCameraSceneNode();
	all->setName("all");
	CFakeGameActor* allActor = attach(all, new CFakeGameActor(1, 3.0f));
	CFakeKeyboardMovement* allKeys = attach(all, new CFakeKeyboardMovement(2.0f));
	// Attached last, yet it is the one that #all.movementspeed has to pick, ahead of keyboard
	// control and game AI.
	CVexelAnimatorCameraFPS* camera = attach(all, new CVexelAnimatorCameraFPS(Manager, 0, 300.0f, 0.5f));

	scene::ISceneNode* walker = addNode("walker");
	CFakeGameActor* walkerActor = attach(walker, new CFakeGameActor(1, 3.0f));
	CFakeKeyboardMovement* walkerKeys = attach(walker, new CFakeKeyboardMovement(2.0f));

	scene::ISceneNode* npc = addNode("npc");
	CFakeGameActor* npcActor = attach(npc, new CFakeGameActor(1, 3.0f));

	scene::ISceneNode* plain = addNode("plain");
	attach(plain, new CFakeBehavior(VEXEL_BEHAVIOR_ROTATION));

	struct SCase
	{
		const char* Name;
		f32 Read;
	};
	const SCase cases[] = {
		{ "#all.movementspeed", 0.5f },
		{ "#walker.movementspeed", 2.0f },
		{ "#npc.movementspeed", 3.0f },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		IPMVariable* variable = read(c.Name);
		ASSERT_NE(nullptr, variable);
		EXPECT_TRUE(variable->isFloat());
		EXPECT_FLOAT_EQ(c.Read, variable->getValueAsFloat());
		variable->drop();
		// Writing right after reading is possible because each row has its own node, so the 9
		// cannot show up in a later row's read.
		EXPECT_TRUE(writeFloat(c.Name, 9.0f));
	}
	// Only the behavior that answered the read takes the 9; the lower ones on the same node keep
	// their 2 and 3.
	EXPECT_FLOAT_EQ(9.0f, camera->getMoveSpeed());
	EXPECT_FLOAT_EQ(2.0f, allKeys->Speed);
	EXPECT_FLOAT_EQ(3.0f, allActor->Speed);
	EXPECT_FLOAT_EQ(9.0f, walkerKeys->Speed);
	EXPECT_FLOAT_EQ(3.0f, walkerActor->Speed);
	EXPECT_FLOAT_EQ(9.0f, npcActor->Speed);

	// The node exists but has no behavior with a speed: the read gives an integer 0, not a float,
	// and the write still counts as resolved.
	IPMVariable* none = read("#plain.movementspeed");
	ASSERT_NE(nullptr, none);
	EXPECT_TRUE(none->isInt());
	EXPECT_EQ(0, none->getValueAsInt());
	none->drop();
	EXPECT_TRUE(writeFloat("#plain.movementspeed", 9.0f));
}

TEST_F(VariableSpecialTest, DamageReadsTheLastShootAndWritesEvery)
{
	scene::ISceneNode* gunner = addNode("gunner");
	CFakeShootAction* firstShoot = new CFakeShootAction(5);
	CFakeShootAction* lastShoot = new CFakeShootAction(8);
	// Each behavior now owns its action, so the test keeps plain pointers and drops neither. The
	// second behavior has no action and must simply be passed over.
	attach(gunner, new CFakeBehavior(VEXEL_BEHAVIOR_TIMER, firstShoot));
	attach(gunner, new CFakeBehavior(VEXEL_BEHAVIOR_ON_CLICK));
	attach(gunner, new CFakeGameActor(10, 1.0f, lastShoot));

	IPMVariable* damage = read("#gunner.damage");
	ASSERT_NE(nullptr, damage);
	EXPECT_TRUE(damage->isInt());
	// The actions hold 5 and 8 in animator order, and the later one answers. The write below sets
	// both to 20.
	EXPECT_EQ(8, damage->getValueAsInt());
	damage->drop();

	EXPECT_TRUE(writeInt("#gunner.damage", 20));
	EXPECT_EQ(20, firstShoot->Damage);
	EXPECT_EQ(20, lastShoot->Damage);
}

TEST_F(VariableSpecialTest, OtherPropertiesReadZeroAndWriteNothing)
{
	scene::ISceneNode* hero = addNode("hero");
	CFakeGameActor* actor = attach(hero, new CFakeGameActor(50, 1.0f, new CFakeShootAction(3)));
	// Property names are matched with case, so Health and DAMAGE are as unknown as mana.
	for (const char* name : { "#hero.mana", "#hero.Health", "#hero.DAMAGE" })
	{
		SCOPED_TRACE(name);
		IPMVariable* variable = read(name);
		ASSERT_NE(nullptr, variable);
		EXPECT_TRUE(variable->isInt());
		EXPECT_EQ(0, variable->getValueAsInt());
		variable->drop();
		// Had a name matched loosely, this 1 would have lowered the health from 50 or changed the
		// damage from 3, which the checks after the loop would show.
		EXPECT_TRUE(writeInt(name, 1));
	}
	EXPECT_EQ(50, actor->Health);
	EXPECT_EQ(3, actor->Shoot->Damage);
	EXPECT_TRUE(actor->Calls.empty());
}

TEST_F(VariableSpecialTest, MissingNodeOrSceneYieldsNothing)
{
	addNode("hero");
	EXPECT_EQ(nullptr, read("#door.health"));
	EXPECT_EQ(nullptr, read("#Hero.health")); // node names are case-sensitive
	EXPECT_EQ(nullptr, CPMNodeVariables::createTransientVariable("#hero.health", 0));
	EXPECT_FALSE(writeInt("#door.health", 5));
	EXPECT_FALSE(CPMNodeVariables::writeBack(0, Manager));

	CPMVariableList list;
	// Without the create flag a missing node leaves the list empty instead of adding a variable
	// under the special name.
	EXPECT_EQ(nullptr, list.getVariable("#door.health", false, Manager));
	EXPECT_EQ(0u, list.getVariableCount());
}

TEST_F(VariableSpecialTest, ListResolvesSpecialNamesBeforeItsOwnVariables)
{
	CPMVariableList list;
	// No boss in this scene: creation makes an ordinary variable of that exact name.
	IPMVariable* ordinary = list.getVariable("#boss.health", true, Manager);
	ASSERT_NE(nullptr, ordinary);
	EXPECT_EQ(1u, list.getVariableCount());
	EXPECT_STREQ("#boss.health", ordinary->getName());
	ordinary->setValueAsInt(7);

	// Once the boss is there, the name reads the character, not the stored variable.
	scene::ISceneNode* boss = addNode("boss");
	CFakeGameActor* actor = attach(boss, new CFakeGameActor(500, 1.0f));
	// The create flag is set again but adds nothing, since the node now answers first; the count
	// stays at 1.
	IPMVariable* special = list.getVariable("#boss.health", true, Manager);
	ASSERT_NE(nullptr, special);
	EXPECT_NE(ordinary, special);
	EXPECT_EQ(500, special->getValueAsInt());
	EXPECT_EQ(1u, list.getVariableCount());

	special->setValueAsInt(600);
	EXPECT_EQ(500, actor->Health);
	// Only this call carries the 600 to the actor, which still had 500 after the copy was changed.
	list.setVariable(special, Manager);
	EXPECT_EQ(600, actor->Health);
	special->drop();

	// Without a scene shown the stored variable is what the name means.
	IPMVariable* again = list.getVariable("#boss.health", false, 0);
	// With a null scene the special lookup falls away and the stored variable, still 7, comes back
	// untouched by the boss's values.
	EXPECT_EQ(ordinary, again);
	EXPECT_EQ(7, again->getValueAsInt());
	again->drop();
	ordinary->drop();

	// Ordinary variables are not written anywhere.
	IPMVariable* score = list.getVariable("score", true, Manager);
	score->setValueAsInt(3);
	list.setVariable(score, Manager);
	// Null is accepted as well, and the actor must still have its 600 after both calls.
	list.setVariable(0, Manager);
	EXPECT_EQ(600, actor->Health);
	score->drop();
}
