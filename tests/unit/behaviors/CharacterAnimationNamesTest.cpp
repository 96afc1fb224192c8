// The range names the character behaviors (game actor, keyboard controller) play: one attribute form for both.
#include "behaviors/CharacterTestSupport.h"

#include "behaviors/CVexelAnimatorGameAI.h"
#include "behaviors/CVexelAnimatorKeyboardControlled.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

class CharacterAnimationNamesTest : public test::CCharacterFixture
{
};

TEST_F(CharacterAnimationNamesTest, NamesAreOfferedFromTheNodesRangesAndReadBack)
{
	// One row per behavior class. Attributes and Kinds run in parallel: entry i of both means the
	// same animation, and the loops below index them together with the names in set. The functions
	// hide the concrete class, since each behavior has its own enum and accessors.
	struct SKind
	{
		const char* What;
		// The caller owns the one reference the new behavior starts with and must drop it.
		std::function<scene::ISceneNodeAnimator*(scene::ISceneManager*)> Create;
		//! Attribute names in the order the behavior writes them, and the kind each one names.
		std::vector<std::string> Attributes;
		std::vector<s32> Kinds;
		std::function<core::stringc(scene::ISceneNodeAnimator*, s32)> Name;
		std::function<void(scene::ISceneNodeAnimator*, s32, const c8*)> SetName;
	};
	typedef CVexelAnimatorGameAI CActor;
	typedef CVexelAnimatorKeyboardControlled CKeyboard;
	const SKind kinds[] = {
		{ "game actor", [](scene::ISceneManager* manager) -> scene::ISceneNodeAnimator* { return new CActor(manager); },
			{ "StandAnimation", "WalkAnimation", "DieAnimation", "AttackAnimation" },
			{ CActor::EAK_STAND, CActor::EAK_WALK, CActor::EAK_DIE, CActor::EAK_ATTACK },
			[](scene::ISceneNodeAnimator* a, s32 kind) {
				// The downcast holds because a row's functions are only ever given a behavior made
				// by the same row's Create.
				return static_cast<CActor*>(a)->getAnimationName(static_cast<CActor::E_ANIMATION_KIND>(kind));
			},
			[](scene::ISceneNodeAnimator* a, s32 kind, const c8* name) {
				static_cast<CActor*>(a)->setAnimationName(static_cast<CActor::E_ANIMATION_KIND>(kind), name);
			} },
		{ "keyboard controller",
			[](scene::ISceneManager* manager) -> scene::ISceneNodeAnimator* { return new CKeyboard(manager, 0); },
			{ "StandAnimation", "WalkAnimation", "RunAnimation", "JumpAnimation" },
			{ CKeyboard::EAK_STAND, CKeyboard::EAK_WALK, CKeyboard::EAK_RUN, CKeyboard::EAK_JUMP },
			[](scene::ISceneNodeAnimator* a, s32 kind) {
				return static_cast<CKeyboard*>(a)->getAnimationName(static_cast<CKeyboard::E_ANIMATION_KIND>(kind));
			},
			[](scene::ISceneNodeAnimator* a, s32 kind, const c8* name) {
				static_cast<CKeyboard*>(a)->setAnimationName(static_cast<CKeyboard::E_ANIMATION_KIND>(kind), name);
			} },
	};
	// None of these is a range of the character mesh, so the checks below also show that a name
	// the mesh lacks is kept and written as it is.
	const c8* const set[] = { "a", "b", "c", "d" };
	for (const SKind& kind : kinds)
		for (const bool withRanges : { true, false })
		{
			SCOPED_TRACE(std::string(kind.What) + (withRanges ? " on a character with ranges" : " on a plain node"));
			// The character's mesh has the ranges Stand, walk, RUN and jump; the empty node has no
			// mesh and so no names to offer.
			scene::ISceneNode* node =
				withRanges ? static_cast<scene::ISceneNode*>(addCharacter(core::vector3df())) : Manager->addEmptySceneNode();
			scene::ISceneNodeAnimator* behavior = kind.Create(Manager);
			for (u32 i = 0; i < 4; ++i)
				kind.SetName(behavior, kind.Kinds[i], set[i]);
			node->addAnimator(behavior);
			// Must come before serializing: serializeAttributes is given no node, so this call is
			// where the behavior gets to see the node whose ranges it offers.
			behavior->animateNode(node, 1000);

			io::IAttributes* attributes = createAttributes();
			behavior->serializeAttributes(attributes);
			std::vector<std::string> written;
			// Keeps just the animation attributes, in written order, so the comparison below
			// catches a missing, extra or reordered one while ignoring the behavior's other
			// settings.
			for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
				if (std::string(attributes->getAttributeName(i)).find("Animation") != std::string::npos)
					written.push_back(attributes->getAttributeName(i));
			EXPECT_EQ(kind.Attributes, written);
			for (u32 i = 0; i < 4; ++i)
			{
				const c8* name = kind.Attributes[i].c_str();
				// With ranges to choose from the attribute is an enumeration; without them it
				// falls back to free text. Either way its string value is the name that was set.
				EXPECT_EQ(withRanges ? io::EAT_ENUM : io::EAT_STRING, attributes->getAttributeType(name)) << name;
				EXPECT_EQ(core::stringc(set[i]), attributes->getAttributeAsString(name)) << name;
				core::array<core::stringc> literals;
				attributes->getAttributeEnumerationLiteralsOfEnumeration(name, literals);
				EXPECT_EQ(withRanges ? 4u : 0u, literals.size()) << name;
				// A failed EXPECT does not end the test, so the size is tested again before
				// indexing.
				if (withRanges && literals.size() == 4)
					EXPECT_EQ(core::stringc("walk"), literals[1]) << "the mesh's range names, as the mesh spells them";
			}

			// Read back: a name per attribute present, the others kept.
			io::IAttributes* changed = createAttributes();
			// Only entries 1 and 3 are supplied, as plain strings even where the behavior wrote
			// enumerations. For the keyboard controller these are WalkAnimation and JumpAnimation,
			// so the names must go from a, b, c, d to a, walk, c, jump.
			changed->addString(kind.Attributes[1].c_str(), "walk");
			changed->addString(kind.Attributes[3].c_str(), "jump");
			behavior->deserializeAttributes(changed);
			changed->drop();
			EXPECT_EQ(core::stringc("a"), kind.Name(behavior, kind.Kinds[0]));
			EXPECT_EQ(core::stringc("walk"), kind.Name(behavior, kind.Kinds[1]));
			EXPECT_EQ(core::stringc("c"), kind.Name(behavior, kind.Kinds[2]));
			EXPECT_EQ(core::stringc("jump"), kind.Name(behavior, kind.Kinds[3]));
			attributes->drop();
			// Gives up the reference from Create; the node still holds its own from addAnimator.
			// Removing the node then takes it out of the scene, so the next pass starts without
			// it.
			behavior->drop();
			node->remove();
		}
}

} // namespace
