// The keyboard controller on a real skinned model: Debian's minetest character (B3D, imported through
// Irrlicht's loader) with the named ranges stand 0–79 and walk 168–187. Holding W plays the walk range,
// letting go plays the stand range, and S walks it in reverse; the frames read back lie in the range and
// advance.
#include "behaviors/CharacterTestSupport.h"

#include "behaviors/CVexelAnimatorKeyboardControlled.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace irr;
using namespace prismora;
using test::keyEvent;

namespace
{

const char* const CHARACTER_B3D = "/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.b3d";

class KeyboardCharacterModelTest : public test::CCharacterFixture
{
protected:
	void SetUp() override
	{
		CCharacterFixture::SetUp();
		ASSERT_EQ(0, access(CHARACTER_B3D, R_OK)) << CHARACTER_B3D << " missing: scripts/install-deps.sh installs minetest-data";
		scene::IAnimatedMesh* loaded = Manager->getMesh(CHARACTER_B3D);
		ASSERT_TRUE(loaded && loaded->getMeshType() == scene::EAMT_SKINNED) << "Irrlicht did not load it as skinned";
		ASSERT_GE(loaded->getFrameCount(), 188u) << "the walk range must be in the model";
		CVexelSkinnedMesh* mesh = new CVexelSkinnedMesh(static_cast<scene::ISkinnedMesh*>(loaded));
		mesh->getAnimationRange(mesh->addAnimationRange("stand", 0, 79))->Speed = 0.03f;
		mesh->getAnimationRange(mesh->addAnimationRange("walk", 168, 187))->Speed = 0.03f;
		Character = new CVexelAnimatedMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, -1);
		mesh->drop();
		Character->drop();
		Keyboard = new CVexelAnimatorKeyboardControlled(Manager, 0);
		Keyboard->setAnimationName(CVexelAnimatorKeyboardControlled::EAK_STAND, "stand");
		Keyboard->setAnimationName(CVexelAnimatorKeyboardControlled::EAK_WALK, "walk");
		Character->addAnimator(Keyboard);
		Keyboard->drop();
		Character->OnAnimate(Time = 1000);
	}

	CVexelAnimatedMeshSceneNode* Character = 0;
	CVexelAnimatorKeyboardControlled* Keyboard = 0;
	u32 Time = 0;
};

TEST_F(KeyboardCharacterModelTest, WalkingPlaysTheWalkRangeAndStandingTheStandRange)
{
	struct SStep
	{
		const char* Name;
		EKEY_CODE Key;
		bool Down;
		s32 Start;
		s32 End;
		//! +1 forward, −1 reverse.
		f32 Direction;
		//! Distance walked along +Z in the step's five frames of 100 ms (move speed 0.1 per ms).
		f32 Walked;
	};
	const SStep steps[] = {
		{ "W held walks", KEY_KEY_W, true, 168, 187, 1, 50 },
		{ "W let go stands", KEY_KEY_W, false, 0, 79, 1, 0 },
		{ "S held walks backward, the walk range in reverse", KEY_KEY_S, true, 168, 187, -1, -50 },
		{ "S let go stands again, forward", KEY_KEY_S, false, 0, 79, 1, 0 },
	};
	for (const SStep& step : steps)
	{
		SCOPED_TRACE(step.Name);
		Extension->postEvent(keyEvent(step.Key, step.Down));
		const f32 z = Character->getPosition().Z;
		f32 previous = -1;
		for (u32 frame = 0; frame < 5; ++frame)
		{
			Character->OnAnimate(Time += 100);
			const f32 nr = Character->getFrameNr();
			EXPECT_EQ(step.Start, Character->getStartFrame());
			EXPECT_EQ(step.End, Character->getEndFrame());
			EXPECT_GE(nr, static_cast<f32>(step.Start)) << "frame " << frame;
			EXPECT_LE(nr, static_cast<f32>(step.End)) << "frame " << frame;
			EXPECT_TRUE(Character->getLoopMode());
			// The range plays: after the frame that chose it, each 100 ms moves the frame on.
			if (frame > 1)
				EXPECT_NE(previous, nr) << "frame " << frame << " stands still at " << nr;
			previous = nr;
		}
		EXPECT_FLOAT_EQ(step.Direction * 0.03f, Character->getAnimationSpeed());
		EXPECT_NEAR(step.Walked, Character->getPosition().Z - z, 1e-3f);
	}
}

} // namespace
