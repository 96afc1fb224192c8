// The input behaviors (keyboard controller, key and click triggers) keep their place in the scene's
// receiver registry through one call: registered while they have a node, gone when they lose it.
#include "TestSupport.h"

#include "behaviors/CVexelAnimatorKeyboardControlled.h"
#include "behaviors/CVexelAnimatorOnClick.h"
#include "behaviors/CVexelAnimatorOnKeyPress.h"
#include "engine/CSceneManagerExtension.h"

#include <gtest/gtest.h>

#include <functional>

using namespace irr;
using namespace prismora;

namespace
{

// Takes each behavior through no node, a first node, a second node and no node again, and checks
// after each step that its own flag, the scene's registry and its reference count agree.
TEST(InputReceiverNodeTest, RegisteredForTheNodeItAnimatesAndReleasedWithoutOne)
{
	IrrlichtDevice* device = test::createNullDevice();
	scene::ISceneManager* manager = device->getSceneManager();
	CSceneManagerExtension* extension = CSceneManagerExtension::get(manager);
	// Lets one loop test unrelated classes: isRegistered is reached through a cast to the concrete
	// type, so Create and Registered of a row must name the same class.
	struct SKind
	{
		const char* What;
		std::function<scene::ISceneNodeAnimator*()> Create;
		std::function<bool(scene::ISceneNodeAnimator*)> Registered;
	};
	const SKind kinds[] = {
		{ "keyboard controller",
			[manager]() -> scene::ISceneNodeAnimator* { return new CVexelAnimatorKeyboardControlled(manager, 0); },
			[](scene::ISceneNodeAnimator* a) { return static_cast<CVexelAnimatorKeyboardControlled*>(a)->isRegistered(); } },
		{ "key trigger", [manager]() -> scene::ISceneNodeAnimator* { return new CVexelAnimatorOnKeyPress(manager); },
			[](scene::ISceneNodeAnimator* a) { return static_cast<CVexelAnimatorOnKeyPress*>(a)->isRegistered(); } },
		{ "click trigger", [manager]() -> scene::ISceneNodeAnimator* { return new CVexelAnimatorOnClick(manager); },
			[](scene::ISceneNodeAnimator* a) { return static_cast<CVexelAnimatorOnClick*>(a)->isRegistered(); } },
	};
	for (const SKind& kind : kinds)
	{
		SCOPED_TRACE(kind.What);
		scene::ISceneNode* first = manager->addEmptySceneNode();
		scene::ISceneNode* second = manager->addEmptySceneNode();
		scene::ISceneNodeAnimator* behavior = kind.Create();
		EXPECT_FALSE(kind.Registered(behavior));
		EXPECT_FALSE(extension->isReceiverRegistered(behavior));

		// Called directly, without addAnimator, so the nodes hold no reference: the count of 2 is
		// the creator's plus the registry's.
		behavior->animateNode(first, 1000);
		EXPECT_TRUE(kind.Registered(behavior));
		EXPECT_EQ(first, extension->getReceiverNode(behavior));
		EXPECT_EQ(2, behavior->getReferenceCount()) << "the registry holds it";
		behavior->animateNode(second, 1016);
		EXPECT_TRUE(kind.Registered(behavior));
		EXPECT_EQ(second, extension->getReceiverNode(behavior)) << "one entry, for the new node";
		// Still 2, so changing nodes did not leave a second reference behind.
		EXPECT_EQ(2, behavior->getReferenceCount());

		// The null node makes the registry let go. It has to come before the drop below, which
		// then releases the last reference.
		behavior->animateNode(0, 1032);
		EXPECT_FALSE(kind.Registered(behavior));
		EXPECT_FALSE(extension->isReceiverRegistered(behavior));
		EXPECT_EQ(1, behavior->getReferenceCount()) << "the registry let go";
		behavior->drop();
		first->remove();
		second->remove();
	}
	device->drop();
}

} // namespace
