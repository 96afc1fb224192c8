// A follower inside the path it follows (a camera on rails below its track, or the track following
// itself) must not keep the path, the follower and the nodes between them alive after the scene is gone.
#include "TestSupport.h"

#include "behaviors/CVexelAnimatorFollowPath.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelDummyTransformationSceneNode.h"
#include "nodes/CVexelPathSceneNode.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace prismora;

namespace
{

const s32 FOLLOWER_ID = 9;

enum EFollower
{
	//! A camera below the path, its child.
	FOLLOWER_CHILD,
	//! A camera two levels below the path.
	FOLLOWER_GRANDCHILD,
	//! The path follows itself.
	FOLLOWER_PATH,
	//! A camera beside the path: the path is held, as any node out of its subtree needs.
	FOLLOWER_SIBLING
};

class FollowPathLifetimeTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		Device->getTimer()->stop();
	}
	void TearDown() override { Device->drop(); }

	//! A path "track" under the root and the follower placed as asked, with a follower behavior.
	static CVexelAnimatorFollowPath* buildScene(scene::ISceneManager* manager, EFollower where)
	{
		scene::ISceneNode* root = manager->getRootSceneNode();
		CVexelPathSceneNode* path = new CVexelPathSceneNode(root, manager, 3, core::vector3df(0, 0, 0));
		path->setName("track");
		path->addPoint(core::vector3df(0, 0, 0));
		path->addPoint(core::vector3df(100, 0, 0));
		path->drop();
		scene::ISceneNode* follower = path;
		if (where != FOLLOWER_PATH)
		{
			scene::ISceneNode* parent = where == FOLLOWER_SIBLING ? root : path;
			if (where == FOLLOWER_GRANDCHILD)
			{
				parent = new CVexelDummyTransformationSceneNode(path, manager, -1);
				parent->drop();
			}
			CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(parent, manager, FOLLOWER_ID);
			camera->setActive(true);
			camera->drop();
			manager->setActiveCamera(camera);
			follower = camera;
		}
		CVexelAnimatorFollowPath* behavior = new CVexelAnimatorFollowPath(manager);
		behavior->setPathToFollow("track");
		behavior->setTimeNeeded(1000);
		follower->addAnimator(behavior);
		behavior->drop();
		return behavior;
	}

	//! Frames at 0.1 s steps; the follower finds its path in the second.
	void play(scene::ISceneManager* manager, u32 frames)
	{
		for (u32 i = 0; i < frames; ++i)
		{
			Device->getTimer()->setTime(1000 + 100 * i);
			CSceneManagerExtension::get(manager)->drawScene();
		}
	}

	IrrlichtDevice* Device = 0;
};

TEST_F(FollowPathLifetimeTest, TheSceneFreesFollowerAndPathWhereverThePathIs)
{
	const struct
	{
		const char* Name;
		EFollower Where;
		//! References on the path beyond its parent's once the follower found it.
		s32 Held;
	} cases[] = {
		{ "child", FOLLOWER_CHILD, 0 },
		{ "grandchild", FOLLOWER_GRANDCHILD, 0 },
		{ "the path itself", FOLLOWER_PATH, 0 },
		{ "sibling", FOLLOWER_SIBLING, 1 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Name);
		scene::ISceneManager* manager = Device->getSceneManager()->createNewSceneManager(false);
		CVexelAnimatorFollowPath* behavior = buildScene(manager, c.Where);
		scene::ISceneNode* path = manager->getSceneNodeFromId(3);
		scene::ISceneNode* follower = c.Where == FOLLOWER_PATH ? path : manager->getSceneNodeFromId(FOLLOWER_ID);
		play(manager, 6);
		ASSERT_EQ(behavior->getPathNode(), path);
		EXPECT_EQ(path->getReferenceCount(), 1 + c.Held);
		EXPECT_GT(follower->getPosition().X, 10.0f) << "it still follows";

		// The follower is kept by the path in the first three cases: it is free only when the path is.
		follower->grab();
		manager->drop();
		EXPECT_EQ(follower->getReferenceCount(), 1) << "the scene let go of the follower";
		follower->drop();
	}
}

TEST_F(FollowPathLifetimeTest, APathFoundBeforeTheFirstFrameIsLetGoWithTheScene)
{
	// Readers that set the attributes (the text scene format) make the behavior find its path before it
	// has animated, so before it knows its node: the path is held, even where that makes a cycle. The
	// scene tools never play a frame.
	for (EFollower where : { FOLLOWER_PATH, FOLLOWER_CHILD, FOLLOWER_SIBLING })
	{
		SCOPED_TRACE(where);
		scene::ISceneManager* manager = Device->getSceneManager()->createNewSceneManager(false);
		CVexel3DScene* scene = new CVexel3DScene(manager);
		manager->drop();
		CVexelAnimatorFollowPath* behavior = buildScene(manager, where);
		scene::ISceneNode* path = manager->getSceneNodeFromId(3);
		io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
		behavior->serializeAttributes(attributes);
		behavior->deserializeAttributes(attributes);
		attributes->drop();
		ASSERT_EQ(behavior->getPathNode(), path);

		path->grab();
		scene->drop();
		EXPECT_EQ(path->getReferenceCount(), 1) << "the scene let go of the path";
		path->drop();
	}
}

TEST_F(FollowPathLifetimeTest, AFollowerTakenOutOfItsPathLooksThePathUpAgain)
{
	scene::ISceneManager* manager = Device->getSceneManager()->createNewSceneManager(false);
	CVexelAnimatorFollowPath* behavior = buildScene(manager, FOLLOWER_CHILD);
	scene::ISceneNode* camera = manager->getSceneNodeFromId(FOLLOWER_ID);
	scene::ISceneNode* path = manager->getSceneNodeFromId(3);
	play(manager, 3);
	ASSERT_EQ(behavior->getPathNode(), path);

	// Out of the path, which is then deleted: the behavior held no reference, so the path is freed and
	// must not be touched again (the sanitizer build catches a touch).
	camera->grab();
	camera->remove();
	manager->getRootSceneNode()->addChild(camera);
	camera->drop();
	path->remove();
	EXPECT_EQ(behavior->getPathNode(), nullptr);
	play(manager, 2);
	EXPECT_EQ(behavior->getPathNode(), nullptr);
	EXPECT_TRUE(behavior->hasPathLookupFailed()) << "no path of that name is left";

	// A new path of that name is found once the name is set again, and then held.
	CVexelPathSceneNode* track = new CVexelPathSceneNode(manager->getRootSceneNode(), manager, -1,
		core::vector3df(0, 0, 0));
	track->setName("track");
	track->addPoint(core::vector3df(0, 0, 0));
	track->drop();
	behavior->setPathToFollow("track");
	play(manager, 1);
	EXPECT_EQ(behavior->getPathNode(), track);
	EXPECT_EQ(track->getReferenceCount(), 2);
	manager->drop();
}

TEST_F(FollowPathLifetimeTest, ADocumentWithACameraOnRailsFreesEverything)
{
	// The shape the fuzz harness found leaking: a document camera below the path its behavior follows.
	CVexelDocument* writer = new CVexelDocument(Device, 0);
	scene::ISceneManager* source = Device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(source);
	buildScene(source, FOLLOWER_CHILD);
	source->drop();
	writer->addScene(scene);
	scene->drop();
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		w.writeHeader();
		writer->writeDocument(&w);
	});
	writer->drop();

	CVexelDocument* document = new CVexelDocument(Device, 0);
	io::IReadFile* file = test::createReadFile(Device, bytes);
	ASSERT_EQ(document->load(file), VEXEL_LOAD_OK);
	file->drop();
	scene::ISceneManager* manager = document->getScene(0)->getSceneManager();
	scene::ISceneNode* camera = manager->getSceneNodeFromId(FOLLOWER_ID);
	ASSERT_TRUE(camera);
	ASSERT_FALSE(camera->getAnimators().empty());
	manager->setActiveCamera(static_cast<scene::ICameraSceneNode*>(camera));
	play(manager, 6);
	EXPECT_GT(camera->getPosition().X, 10.0f) << "the camera rides";
	camera->grab();
	document->drop();
	EXPECT_EQ(camera->getReferenceCount(), 1);
	camera->drop();
}

} // namespace
