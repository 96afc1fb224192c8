/*
 * Gives each sound node test a fresh scene and takes it down in order of dependency: first the
 * node, then the engine it holds a reference to, then the device that owns the scene manager.
 */
#ifndef PRISMORA_SOUND_NODE_FIXTURE_H
#define PRISMORA_SOUND_NODE_FIXTURE_H

#include "SoundNodeFakeEngine.h"
#include "TestSupport.h"
#include "nodes/CVexel3DSoundSceneNode.h"

#include <gtest/gtest.h>

namespace prismora
{
namespace test
{

//! A null device, a fake engine and one sound node at (10, 20, 30) under the root.
class SoundNodeFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = createNullDevice();
		ASSERT_TRUE(Device);
		Manager = Device->getSceneManager();
		Engine = new CSoundNodeFakeEngine();
		Node = new CVexel3DSoundSceneNode(Manager->getRootSceneNode(), Manager, 7, Engine);
		Node->setPosition(irr::core::vector3df(10, 20, 30));
		Node->updateAbsolutePosition();
		Node->setSoundFileName("wind.ogg");
	}
	void TearDown() override
	{
		if (Node)
		{
			// Gives up the parent's reference; the drop() after it releases the one from new.
			Node->remove();
			Node->drop();
		}
		Engine->drop();
		Device->drop();
	}

	irr::IrrlichtDevice* Device = 0;
	irr::scene::ISceneManager* Manager = 0;
	CSoundNodeFakeEngine* Engine = 0;
	CVexel3DSoundSceneNode* Node = 0;
};

} // namespace test
} // namespace prismora

#endif
