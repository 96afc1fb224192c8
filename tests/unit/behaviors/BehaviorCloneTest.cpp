// Cloning a node clones its behaviors and, through them, their action lists: every copy owns a list of
// its own.
#include "TestSupport.h"

#include "actions/CPMActionHandler.h"
#include "behaviors/IVexelBehavior.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "../actions/ActionTestSupport.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace prismora;

namespace
{

//! A behavior that owns one action list and clones it the way every list-owning behavior must.
class CListOwningBehavior : public scene::ISceneNodeAnimator, public IVexelBehavior
{
public:
	// Takes over the caller's reference without grabbing, so the caller must not drop the list
	// afterwards. Null is allowed.
	explicit CListOwningBehavior(CPMActionHandler* list) : List(list) {}
	~CListOwningBehavior() override
	{
		if (List)
			List->drop();
	}
	void animateNode(scene::ISceneNode*, u32) override {}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override
	{
		// clone() returns a new reference, which the constructor takes over. Passing List itself
		// would make two behaviors drop one reference.
		return new CListOwningBehavior(List ? List->clone() : 0);
	}
	void writeData(CVexelSerializer*) const override {}
	void readData(CVexelDeserializer*) override {}
	CPMActionHandler* List;
};

// Clones twice because one copy could be right while two copies still share a list with each
// other.
TEST(BehaviorCloneTest, ANodeClonedTwiceCarriesThreeIndependentLists)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	scene::ISceneManager* manager = device->getSceneManager();
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, 1);
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	IPMAction* action = new test::CTestValueAction(7);
	list->addAction(action);
	action->drop();
	// The list is not dropped here: its reference now belongs to the behavior.
	CListOwningBehavior* behavior = new CListOwningBehavior(list);
	node->addAnimator(behavior);
	behavior->drop();

	scene::ISceneNode* first = node->clone();
	scene::ISceneNode* second = node->clone();
	std::vector<CPMActionHandler*> lists;
	for (scene::ISceneNode* n : { static_cast<scene::ISceneNode*>(node), first, second })
	{
		ASSERT_EQ(n->getAnimators().size(), 1u);
		lists.push_back(static_cast<CListOwningBehavior*>(*n->getAnimators().begin())->List);
	}
	EXPECT_NE(lists[0], lists[1]);
	EXPECT_NE(lists[1], lists[2]);
	EXPECT_NE(lists[0], lists[2]);
	// The actions are copied too, not just the list that holds them.
	EXPECT_NE(lists[1]->getAction(0), lists[0]->getAction(0));

	IPMAction* extra = new test::CTestValueAction(8);
	lists[1]->addAction(extra);
	extra->drop();
	// All lists start with one action. Adding to the second and removing from the third must give
	// 1, 2 and 0; any sharing would change another count.
	lists[2]->removeActionByIndex(0);
	EXPECT_EQ(lists[0]->getActionCount(), 1);
	EXPECT_EQ(lists[1]->getActionCount(), 2);
	EXPECT_EQ(lists[2]->getActionCount(), 0);
	node->drop();
	device->drop();
}

} // namespace
