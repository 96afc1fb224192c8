// The player plays a document whose scene root carries the mouse-over and click triggers (the root's box
// is a null reference in Irrlicht 1.8; both triggers used to take it in their first frame).
#include "TestSupport.h"

#include "behaviors/CVexelBehaviorFactory.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneNodeLookup.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "player/CPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace irr;
using namespace prismora;

namespace
{

//! One scene: a start camera looking at the origin, and both triggers on the root.
std::vector<u8> rootTriggerDocument()
{
	IrrlichtDevice* device = test::createNullDevice();
	CVexelDocument* document = new CVexelDocument(device, 0);
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(manager);
	scene->setName("root triggers");
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, 1,
		core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
	camera->setActive(true);
	camera->drop();
	for (s32 type : { VEXEL_BEHAVIOR_ON_MOUSE_MOVE, VEXEL_BEHAVIOR_ON_CLICK })
	{
		SVexelCreatedBehavior behavior = CVexelBehaviorFactory::createBehavior(type, manager, 0);
		manager->getRootSceneNode()->addAnimator(behavior.Behavior);
		behavior.Behavior->drop();
	}
	manager->drop();
	document->addScene(scene);
	scene->drop();
	document->setStartSceneIndex(0);
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		w.writeHeader();
		document->writeDocument(&w);
	});
	document->drop();
	device->drop();
	return bytes;
}

TEST(PlayerRootBehaviorTest, RootTriggersPlayAndTakeAClick)
{
	char folder[] = "/tmp/prismora-root-triggers-XXXXXX";
	ASSERT_TRUE(mkdtemp(folder));
	const std::string documentPath = std::string(folder) + "/root.vxl";
	const std::string logPath = std::string(folder) + "/log.txt";
	const std::vector<u8> bytes = rootTriggerDocument();
	FILE* out = fopen(documentPath.c_str(), "wb");
	ASSERT_TRUE(out);
	EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
	fclose(out);
	// Stored variables go to this test's folder, never the user's own.
	const char* old = getenv("XDG_DATA_HOME");
	const std::string savedDataHome = old ? old : "";
	setenv("XDG_DATA_HOME", folder, 1);
	{
		SPlayerOptions options;
		options.PlayFile = documentPath.c_str();
		options.HasDriver = true;
		options.Driver = video::EDT_NULL;
		options.Frames = 8;
		options.FixedStep = 250;
		options.LogFile = logPath.c_str();
		CPlayer player(options);
		scene::ISceneManager* manager = player.getCurrentSceneManager();
		EXPECT_TRUE(manager);
		scene::ISceneNode* root = manager ? manager->getRootSceneNode() : 0;
		EXPECT_TRUE(getAnimatorOfType(root, VEXEL_BEHAVIOR_ON_MOUSE_MOVE));
		EXPECT_TRUE(getAnimatorOfType(root, VEXEL_BEHAVIOR_ON_CLICK));
		// A release waits for the first frame, whose click test then runs on the root.
		SEvent click;
		click.EventType = EET_MOUSE_INPUT_EVENT;
		click.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
		click.MouseInput.X = 400;
		click.MouseInput.Y = 300;
		click.MouseInput.Wheel = 0;
		click.MouseInput.Shift = false;
		click.MouseInput.Control = false;
		click.MouseInput.ButtonStates = 0;
		player.OnEvent(click);
		player.run();
		EXPECT_EQ(player.getFrameCount(), 8u);
		EXPECT_TRUE(player.succeeded());
	}
	if (old)
		setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
	else
		unsetenv("XDG_DATA_HOME");
	const std::string remove = std::string("rm -rf '") + folder + "'";
	EXPECT_EQ(system(remove.c_str()), 0);
}

} // namespace
