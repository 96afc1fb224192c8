#ifndef PRISMORA_TEST_GAME_TEST_SUPPORT_H
#define PRISMORA_TEST_GAME_TEST_SUPPORT_H

#include "behaviors/MovementTestSupport.h"
#include "behaviors/TriggerTestSupport.h"

#include "behaviors/CVexelAnimatorGameAI.h"
#include "engine/CSceneNodeLookup.h"
#include "engine/CWorldTriangleSelector.h"

namespace prismora
{
namespace test
{

//! The trigger scene (camera at (0, 0, -50) looking at the origin) with game actors on 10-unit cubes.
class CGameFixture : public CTriggerFixture
{
protected:
	void TearDown() override
	{
		if (World)
			World->drop();
		CTriggerFixture::TearDown();
	}

	//! An actor that stands still and attacks nothing unless told; the cube holds it.
	CVexelAnimatorGameAI* addActor(const irr::core::vector3df& position, const irr::c8* tags = "anyactor",
		irr::s32 health = 100, irr::scene::ISceneNode** outNode = 0)
	{
		CVexelMeshSceneNode* node = addCube(irr::core::vector3df(10, 10, 10), position);
		CVexelAnimatorGameAI* actor = new CVexelAnimatorGameAI(Manager);
		actor->setMode(CVexelAnimatorGameAI::EM_STAND_STILL);
		actor->setTags(tags);
		actor->setAttacksActorsWithTags("");
		actor->setHealth(health);
		if (World)
			actor->setWorld(World);
		node->addAnimator(actor);
		actor->drop();
		// The actor learns its node and home.
		actor->animateNode(node, 0);
		if (outNode)
			*outNode = node;
		return actor;
	}

	//! Makes a world of one wall, 40 × 40 × 1 centred at the point; actors added later get it.
	void addWall(const irr::core::vector3df& centre)
	{
		if (!World)
			World = new CWorldTriangleSelector();
		CVexelMeshSceneNode* wall = addCube(irr::core::vector3df(40, 40, 1), centre);
		irr::scene::ITriangleSelector* selector = Manager->createTriangleSelector(wall->getMesh(), wall);
		World->addTriangleSelector(selector, wall);
		selector->drop();
	}

	//! A list with one action (grabbed by the list); one reference for the caller.
	static CPMActionHandler* listOf(IPMAction* action)
	{
		CPMActionHandler* list = new CPMActionHandler(0, 0);
		list->addAction(action);
		action->drop();
		return list;
	}

	void setList(CVexelAnimatorGameAI* actor, CVexelAnimatorGameAI::E_LIST which, CPMActionHandler* list)
	{
		actor->setList(which, list);
		list->drop();
	}

	CWorldTriangleSelector* World = 0;
};

} // namespace test
} // namespace prismora

#endif
