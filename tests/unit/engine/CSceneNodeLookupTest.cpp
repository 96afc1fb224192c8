/*
 * Checks that looking up a node's animator by type number returns the first match in the order of
 * adding, and null when there is no match or no node.
 */
#include "TestSupport.h"

#include "engine/CSceneNodeLookup.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace prismora;

namespace
{

class CTypedAnimator : public scene::ISceneNodeAnimator
{
public:
	explicit CTypedAnimator(s32 type) : Type(type) {}
	void animateNode(scene::ISceneNode* node, u32 timeMs) override {}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode* node, scene::ISceneManager* newManager = 0) override
	{
		return new CTypedAnimator(Type);
	}
	scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		// The cast lets the type be a number that Irrlicht's enumeration has no name for.
		return static_cast<scene::ESCENE_NODE_ANIMATOR_TYPE>(Type);
	}

private:
	s32 Type;
};

TEST(EngineNodeLookup, AnimatorOfTypeIsTheFirstOfThatType)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	scene::ISceneNode* node = device->getSceneManager()->addEmptySceneNode();
	// Type 100 is there twice, so returning the last match instead of the first would show.
	scene::ISceneNodeAnimator* animators[] = {new CTypedAnimator(100), new CTypedAnimator(113),
		new CTypedAnimator(100)};
	for (scene::ISceneNodeAnimator* animator : animators)
	{
		node->addAnimator(animator);
		animator->drop();
	}

	EXPECT_EQ(animators[0], getAnimatorOfType(node, 100));
	EXPECT_EQ(animators[1], getAnimatorOfType(node, 113));
	EXPECT_EQ(0, getAnimatorOfType(node, 105));
	EXPECT_EQ(0, getAnimatorOfType(0, 100));
	device->drop();
}

} // namespace
