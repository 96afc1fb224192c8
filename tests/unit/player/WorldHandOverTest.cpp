#include "TestSupport.h"

#include "behaviors/CVexelAnimatorCollisionResponse.h"
#include "behaviors/CVexelAnimatorOnClick.h"
#include "behaviors/CVexelAnimatorOnMouseMove.h"
#include "player/CPlayer.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace prismora;

namespace
{

// The world goes to the behaviors that collide with it or cast rays into it, and to no other: the
// mouse-over trigger shares the click trigger's interface but must stay without one.
TEST(WorldHandOverTest, OnlyCollisionClickActorAndThirdPersonCameraGetTheWorld)
{
	IrrlichtDevice* device = test::createNullDevice();
	scene::ISceneManager* manager = device->getSceneManager();
	scene::ISceneNode* parent = manager->addEmptySceneNode();
	scene::ISceneNode* child = manager->addEmptySceneNode(parent);

	CVexelAnimatorOnClick* click = new CVexelAnimatorOnClick(manager, parent);
	CVexelAnimatorOnMouseMove* over = new CVexelAnimatorOnMouseMove(manager, device->getCursorControl(), child);
	CVexelAnimatorCollisionResponse* collision = new CVexelAnimatorCollisionResponse(manager);
	parent->addAnimator(click);
	child->addAnimator(over);
	child->addAnimator(collision);

	scene::ITriangleSelector* world = manager->createMetaTriangleSelector();
	CPlayer::applyWorldSelector(manager->getRootSceneNode(), world);
	EXPECT_EQ(world, click->getWorld());
	EXPECT_EQ(world, collision->getWorld());
	EXPECT_EQ(0, over->getWorld());

	world->drop();
	click->drop();
	over->drop();
	collision->drop();
	device->drop();
}

} // namespace
