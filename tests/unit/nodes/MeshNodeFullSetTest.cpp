// The full attribute set of both mesh node kinds is read by one reader: Irrlicht's, keeping the id.
#include "TestSupport.h"

#include "nodes/CVexelAnimatedMeshSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/CVexelNodeAttributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace irr;
using namespace prismora;

namespace
{

// For both kinds a node made with id 7 writes its full set. A copy without "Id" is read back first
// and must leave 7 in place, then the written set, with its id changed to 9, must change it.
TEST(MeshNodeFullSetTest, ASetWithoutIdKeepsTheNodesIdAndOneWithItSetsIt)
{
	IrrlichtDevice* device = test::createNullDevice();
	scene::ISceneManager* manager = device->getSceneManager();
	struct SKind
	{
		const char* What;
		std::function<scene::ISceneNode*()> Add;
	};
	const SKind kinds[] = {
		{ "static mesh", [manager]() -> scene::ISceneNode* {
			 return new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, 7);
		 } },
		{ "animated mesh", [manager]() -> scene::ISceneNode* {
			 return new CVexelAnimatedMeshSceneNode(0, manager->getRootSceneNode(), manager, 7);
		 } },
	};
	io::SAttributeReadWriteOptions full;
	full.Flags = VEXEL_EARWF_FULL_ATTRIBUTES;
	for (const SKind& kind : kinds)
	{
		SCOPED_TRACE(kind.What);
		scene::ISceneNode* node = kind.Add();
		// The parent passed to the constructor keeps the node alive, so the creation reference can
		// go here; remove() below ends its life.
		node->drop();
		io::IAttributes* written = device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
		node->serializeAttributes(written, &full);
		ASSERT_TRUE(written->existsAttribute("Id"));
		io::IAttributes* withoutId = device->getFileSystem()->createEmptyAttributes(device->getVideoDriver());
		// Copying goes through text, so each value reaches the reader as a string attribute and
		// has to be converted from it.
		for (u32 i = 0; i < written->getAttributeCount(); ++i)
			if (std::string(written->getAttributeName(i)) != "Id")
				withoutId->addString(written->getAttributeName(i), written->getAttributeAsString(i).c_str());
		// The new name shows that the set was really read; without it, an id of 7 could also mean
		// that nothing was.
		withoutId->setAttribute("Name", "renamed");

		node->deserializeAttributes(withoutId, &full);
		EXPECT_EQ(7, node->getID());
		EXPECT_STREQ("renamed", node->getName()) << "the rest of the set is read";
		written->setAttribute("Id", 9);
		node->deserializeAttributes(written, &full);
		EXPECT_EQ(9, node->getID());
		withoutId->drop();
		written->drop();
		node->remove();
	}
	device->drop();
}

} // namespace
