/*
 * Checks when camera and light scene nodes take up the icon that editor mode gives them. The
 * fixture makes a null device, and one table-driven test runs the same steps for both node kinds:
 * register before the icon exists, again after it does, with editor mode off, and finally with a
 * fresh node in editor mode. Icons are put into the driver under the path a node asks for, so no
 * image file is needed, and the texture's reference count shows whether a node holds it.
 */
#include "TestSupport.h"

#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelLightSceneNode.h"

#include <gtest/gtest.h>

#include <functional>

using namespace irr;
using namespace prismora;

namespace
{

class EditorIconTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		Manager = Device->getSceneManager();
		Manager->getParameters()->setAttribute("IRR_Editor_Defaulttextures", "icons/");
	}
	void TearDown() override { Device->drop(); }

	// The driver owns the returned texture, which the caller must not drop; it stays findable
	// under path until removeTexture.
	video::ITexture* addIcon(const c8* path)
	{
		video::IVideoDriver* driver = Device->getVideoDriver();
		video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(2, 2));
		video::ITexture* icon = driver->addTexture(path, image);
		image->drop();
		return icon;
	}

	IrrlichtDevice* Device;
	scene::ISceneManager* Manager;
};

TEST_F(EditorIconTest, NodesLoadTheirOwnIconOnceAndOnlyInTheEditor)
{
	// Each kind registers a node (which loads its icon in editor mode) and tells the icon it holds.
	struct SKind
	{
		const char* File;
		std::function<scene::ISceneNode*(scene::ISceneManager*)> Add;
		std::function<video::ITexture*(scene::ISceneNode*)> Icon;
	};
	const SKind kinds[] = {
		{ "icons/~default_cam.png",
			[](scene::ISceneManager* manager) -> scene::ISceneNode* {
				return new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, 1);
			},
			[](scene::ISceneNode* node) { return static_cast<CVexelCameraSceneNode*>(node)->getIconTexture(); } },
		{ "icons/~default_light.png",
			[](scene::ISceneManager* manager) -> scene::ISceneNode* {
				return new CVexelLightSceneNode(
					manager->getRootSceneNode(), manager, 2, core::vector3df(), video::SColorf(1, 1, 1), 100.0f);
			},
			[](scene::ISceneNode* node) { return static_cast<CVexelLightSceneNode*>(node)->getIconTexture(); } },
	};
	for (const SKind& kind : kinds)
	{
		SCOPED_TRACE(kind.File);
		Manager->getParameters()->setAttribute("IRR_Editor", true);
		scene::ISceneNode* early = kind.Add(Manager);
		// The root node holds the remaining reference, so the pointer stays good until remove() is
		// called on the node.
		early->drop();
		early->OnRegisterSceneNode();
		EXPECT_FALSE(kind.Icon(early)) << "no icon file yet";

		video::ITexture* icon = addIcon(kind.File);
		ASSERT_TRUE(icon);
		early->OnRegisterSceneNode();
		EXPECT_FALSE(kind.Icon(early)) << "a missing icon is looked for once";

		Manager->getParameters()->setAttribute("IRR_Editor", false);
		scene::ISceneNode* player = kind.Add(Manager);
		player->drop();
		player->OnRegisterSceneNode();
		EXPECT_FALSE(kind.Icon(player)) << "the player never loads icons";

		Manager->getParameters()->setAttribute("IRR_Editor", true);
		// Counted after early and player have registered, so the one reference added below can
		// only come from the editor node.
		const s32 references = icon->getReferenceCount();
		scene::ISceneNode* editor = kind.Add(Manager);
		editor->drop();
		editor->OnRegisterSceneNode();
		EXPECT_EQ(icon, kind.Icon(editor));
		EXPECT_EQ(references + 1, icon->getReferenceCount()) << "held by the node";
		editor->render();
		editor->remove();
		EXPECT_EQ(references, icon->getReferenceCount()) << "released with the node";
		early->remove();
		player->remove();
		Device->getVideoDriver()->removeTexture(icon);
	}
}

} // namespace
