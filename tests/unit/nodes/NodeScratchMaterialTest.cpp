#include "TestSupport.h"

#include "nodes/CVexelNodeFactory.h"
#include "nodes/SVexelNodeHeader.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace prismora;

namespace
{

// A material index past the end, on any node class, must give a material of the node's own: writing to
// the engine's shared default would change the default of every node drawn afterwards.
TEST(NodeScratchMaterialTest, EveryNodeClassKeepsTheSharedDefaultUntouched)
{
	IrrlichtDevice* device = test::createNullDevice();
	scene::ISceneManager* manager = device->getSceneManager();
	const video::SMaterial pristine = video::IdentityMaterial;
	// Every class the reader can make, not a few picked by hand.
	ASSERT_GE(CVexelNodeFactory::getEntryCount(), 13u);
	for (u32 e = 0; e < CVexelNodeFactory::getEntryCount(); ++e)
	{
		const CVexelNodeFactory::SEntry& entry = CVexelNodeFactory::getEntry(e);
		SCOPED_TRACE(entry.ClassName);
		SVexelNodeHeader header;
		header.Type = entry.Type;
		SVexelCreatedNode created = CVexelNodeFactory::create(manager->getRootSceneNode(), manager, header, 0);
		ASSERT_TRUE(created.Node);
		const u32 count = created.Node->getMaterialCount();
		for (u32 index : { count, count + 7 })
		{
			video::SMaterial& material = created.Node->getMaterial(index);
			EXPECT_NE(&material, &video::IdentityMaterial) << "index " << index;
			material.Lighting = !pristine.Lighting;
			material.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
			material.setTexture(0, reinterpret_cast<video::ITexture*>(0));
		}
		EXPECT_TRUE(video::IdentityMaterial == pristine);
		// Ownership as the factory hands it over: the parent holds the node, we hold one reference.
		created.Node->remove();
		created.Node->drop();
		video::IdentityMaterial = pristine;
	}
	device->drop();
}

} // namespace
