/*
 * Checks when the scene manager extension lets go of nodes, what it takes as a scene's start time,
 * and when overlays are drawn. The device timer is stopped, so a frame happens at whatever time
 * the test sets, and the deletion queue can be stepped just past a due time. Tests keep a
 * reference of their own to a node whose parent or reference count they read after its removal.
 */
#include "CRecordingAnimator.h"
#include "TestSupport.h"

#include "engine/CSceneManagerExtension.h"
#include "engine/CWorldTriangleSelector.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace prismora;
using prismora::test::CRecordingAnimator;

namespace
{

//! A scene with the device timer stopped, so every frame's time is set by the test.
class SceneExtensionTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		SceneManager = Device->getSceneManager();
		Timer = Device->getTimer();
		Timer->stop();
		Timer->setTime(1000);
		Extension = CSceneManagerExtension::get(SceneManager);
		Extension->setTimer(Timer);
	}
	void TearDown() override
	{
		if (Device)
			Device->drop();
	}
	void drawAt(u32 timeMs)
	{
		Timer->setTime(timeMs);
		Extension->drawScene();
	}
	//! A grabbed node in the scene; the caller drops it.
	scene::ISceneNode* addHeldNode()
	{
		scene::ISceneNode* node = SceneManager->addEmptySceneNode();
		node->grab();
		return node;
	}
	// Irrlicht clears a node's parent when it is removed, so the test needs its own reference to
	// be able to ask.
	static bool isInScene(const scene::ISceneNode* node) { return node->getParent() != 0; }

	IrrlichtDevice* Device = 0;
	scene::ISceneManager* SceneManager = 0;
	ITimer* Timer = 0;
	CSceneManagerExtension* Extension = 0;
};

typedef SceneExtensionTest SceneExtensionDeletionTest;

// The due time is the timer's value at queuing plus the delay, and a draw at exactly that time
// still keeps the node. Across the timer's wrap, 0xFFFFFFF0 plus 100 is 0x54, so the node survives
// the frame at 0x50 and goes at 0x55. With a delay of 0xFFFFFFFF, 32-bit addition from 1000 would
// give 999, which is already past at 1001, yet the node has to stay.
TEST_F(SceneExtensionDeletionTest, QueuedNodeGoesAtTheFirstDrawLaterThanItsDueTime)
{
	const struct
	{
		const char* Label;
		u32 QueueTime;
		u32 Delay;
		std::vector<u32> Frames;
		// Index into Frames, equal to their number when the node outlasts them all.
		size_t FirstFrameGone;
	} cases[] = {
		{"delay 0 survives a draw at the same time", 1000, 0, {1000, 1001}, 1},
		{"delay 100 goes only after the due time", 1000, 100, {1000, 1050, 1100, 1101}, 3},
		{"due time past the timer's wrap", 0xFFFFFFF0u, 100, {0xFFFFFFFFu, 0x50, 0x55}, 2},
		{"a huge delay does not wrap into the past", 1000, 0xFFFFFFFFu, {1001, 100000}, 2},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.Label);
		scene::ISceneNode* node = addHeldNode();
		Timer->setTime(c.QueueTime);
		Extension->addToDeletionQueue(node, c.Delay);
		for (size_t frame = 0; frame < c.Frames.size(); ++frame)
		{
			drawAt(c.Frames[frame]);
			EXPECT_EQ(frame < c.FirstFrameGone, isInScene(node)) << "after the frame at " << c.Frames[frame];
		}
		// Gone: only the test holds it; still queued: the scene, the queue and the test.
		EXPECT_EQ(c.FirstFrameGone < c.Frames.size() ? 1 : 3, node->getReferenceCount());
		node->drop();
		SceneManager->clear();
	}
}

// Each queue entry holds its own reference: the test, the scene and two entries make 4. The entry
// due at 1000 removes the node at 1001. The one due at 1500 then meets a node already out of the
// scene and only has its reference to release.
TEST_F(SceneExtensionDeletionTest, NodeQueuedTwiceIsRemovedOnceAndReleasedFully)
{
	scene::ISceneNode* node = addHeldNode();
	Extension->addToDeletionQueue(node, 0);
	Extension->addToDeletionQueue(node, 500);
	EXPECT_EQ(4, node->getReferenceCount());
	drawAt(1001);
	EXPECT_FALSE(isInScene(node));
	EXPECT_EQ(1u, Extension->getDeletionQueueSize());
	drawAt(1501);
	EXPECT_EQ(0u, Extension->getDeletionQueueSize());
	EXPECT_EQ(1, node->getReferenceCount());
	node->drop();
}

// The animator asks for its own node's removal from inside drawScene, where removing at once could
// destroy the animator while its code runs. The node is hidden and queued instead, and goes at the
// next later draw.
TEST_F(SceneExtensionDeletionTest, RemovalWhileDrawingIsDeferredAndHides)
{
	scene::ISceneNode* node = addHeldNode();
	CRecordingAnimator* remover = new CRecordingAnimator("remover", 0);
	int calls = 0;
	bool drawingSeen = false;
	remover->OnAnimate = [&](scene::ISceneNode* animated, u32) {
		++calls;
		drawingSeen = Extension->isDrawing();
		Extension->removeNode(animated);
	};
	node->addAnimator(remover);
	remover->drop();

	drawAt(1000);
	EXPECT_TRUE(drawingSeen);
	EXPECT_TRUE(isInScene(node)) << "the behavior that asked is still running";
	EXPECT_FALSE(node->isVisible());
	drawAt(1016);
	EXPECT_FALSE(isInScene(node));
	EXPECT_EQ(1, calls) << "a hidden node is not animated again";
	EXPECT_FALSE(Extension->isDrawing());

	scene::ISceneNode* outside = addHeldNode();
	Extension->removeNode(outside);
	EXPECT_FALSE(isInScene(outside)) << "outside drawing a node goes at once";
	outside->drop();
	node->drop();
}

TEST_F(SceneExtensionDeletionTest, RemovedNodesLeaveTheWorldSelector)
{
	CWorldTriangleSelector* world = new CWorldTriangleSelector();
	Extension->setWorldSelector(world);
	world->drop();
	scene::IMeshSceneNode* a = SceneManager->addCubeSceneNode(10.f);
	scene::IMeshSceneNode* child = SceneManager->addCubeSceneNode(10.f, a, -1, core::vector3df(0, 20, 0));
	scene::IMeshSceneNode* b = SceneManager->addCubeSceneNode(10.f, 0, -1, core::vector3df(50, 0, 0));
	for (scene::IMeshSceneNode* cube : {a, child, b})
	{
		scene::ITriangleSelector* selector = SceneManager->createTriangleSelector(cube->getMesh(), cube);
		world->addTriangleSelector(selector, cube);
		cube->setTriangleSelector(selector);
		selector->drop();
	}

	// The child goes with its parent, so two of the three selectors leave in one call.
	Extension->removeNodeNow(a);
	ASSERT_EQ(1u, world->getSelectorCount());
	EXPECT_EQ(b, world->getSelectorNode(0));

	Extension->addToDeletionQueue(b, 0);
	drawAt(1001);
	EXPECT_EQ(0u, world->getSelectorCount());
}

// Drops the device in mid-test, which is why it does without the fixture. The due time, 100000
// later, is never reached, so destruction itself must work off the queue, including the node's
// entry in the world selector. The references kept on cube and world let both be examined once the
// scene is gone.
TEST(SceneExtensionDestruction, DestroyingTheSceneProcessesTheWholeQueue)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	scene::ISceneManager* sceneManager = device->getSceneManager();
	CSceneManagerExtension* extension = CSceneManagerExtension::get(sceneManager);
	device->getTimer()->stop();
	extension->setTimer(device->getTimer());
	CWorldTriangleSelector* world = new CWorldTriangleSelector();
	extension->setWorldSelector(world);
	scene::IMeshSceneNode* cube = sceneManager->addCubeSceneNode(10.f);
	cube->grab();
	scene::ITriangleSelector* selector = sceneManager->createTriangleSelector(cube->getMesh(), cube);
	world->addTriangleSelector(selector, cube);
	selector->drop();
	extension->addToDeletionQueue(cube, 100000);

	device->drop();
	EXPECT_EQ(0u, world->getSelectorCount()) << "the queued node was cleaned up";
	EXPECT_EQ(1, cube->getReferenceCount()) << "the queue let go of the node";
	world->drop();
	cube->drop();
}

// The start time stays 0 until a scene is first drawn, however the timer moves, and later draws
// leave it alone: 0 at 300, 500 from the draw at 500, still 500 at 900. Without setTimer the
// extension has only the time of the drawn frame to go by.
TEST_F(SceneExtensionTest, StartTimeIsTheFirstDrawnFramesTime)
{
	for (int withTimer = 0; withTimer < 2; ++withTimer)
	{
		SCOPED_TRACE(withTimer ? "with the timer" : "from the frame time alone");
		scene::ISceneManager* scene = SceneManager->createNewSceneManager();
		CSceneManagerExtension* extension = CSceneManagerExtension::get(scene);
		if (withTimer)
			extension->setTimer(Timer);
		Timer->setTime(300);
		EXPECT_EQ(0u, extension->getSceneStartTime());
		Timer->setTime(500);
		extension->drawScene();
		EXPECT_EQ(500u, extension->getSceneStartTime());
		Timer->setTime(900);
		extension->drawScene();
		EXPECT_EQ(500u, extension->getSceneStartTime());
		EXPECT_EQ(900u, extension->getTime());
		scene->drop();
	}
	// Each scene has its own start.
	EXPECT_EQ(0u, Extension->getSceneStartTime());
	drawAt(1200);
	EXPECT_EQ(1200u, Extension->getSceneStartTime());
}

//! A node that logs its name when rendered, either as an overlay or in the solid pass.
class CLoggingNode : public scene::ISceneNode
{
public:
	CLoggingNode(scene::ISceneNode* parent, scene::ISceneManager* manager, const char* name, bool overlay,
		std::vector<std::string>* log)
		: scene::ISceneNode(parent, manager), Name(name), Overlay(overlay), Log(log),
		Box(-1, -1, -1, 1, 1, 1)
	{
	}
	void OnRegisterSceneNode() override
	{
		if (!IsVisible)
			return;
		// An overlay goes to the extension's list, a solid node to Irrlicht's render list, which
		// is where culling applies.
		if (Overlay)
			CSceneManagerExtension::get(SceneManager)->registerOverlay(this);
		else
			SceneManager->registerNodeForRendering(this, scene::ESNRP_SOLID);
		scene::ISceneNode::OnRegisterSceneNode();
	}
	void render() override { Log->push_back(Name); }
	const core::aabbox3df& getBoundingBox() const override { return Box; }

private:
	std::string Name;
	bool Overlay;
	std::vector<std::string>* Log;
	core::aabbox3df Box;
};

typedef SceneExtensionTest SceneExtensionOverlayTest;

// The tree is walked depth first, so c, a child of a, is registered before b. Both b and culled
// lie behind the camera with box culling on, and only the solid one may disappear. The visible
// solid node is drawn first although it registers after the overlays.
TEST_F(SceneExtensionOverlayTest, OverlaysDrawLastInRegistrationOrderUnculledEachFrame)
{
	std::vector<std::string> log;
	// The camera looks along +z; everything at z = -1000 is behind it.
	SceneManager->addCameraSceneNode(0, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	const core::vector3df behind(0, 0, -1000);
	CLoggingNode* a = new CLoggingNode(SceneManager->getRootSceneNode(), SceneManager, "a", true, &log);
	CLoggingNode* c = new CLoggingNode(a, SceneManager, "c", true, &log);
	CLoggingNode* b = new CLoggingNode(SceneManager->getRootSceneNode(), SceneManager, "b", true, &log);
	CLoggingNode* solid = new CLoggingNode(SceneManager->getRootSceneNode(), SceneManager, "solid", false, &log);
	CLoggingNode* culled = new CLoggingNode(SceneManager->getRootSceneNode(), SceneManager, "culled", false, &log);
	solid->setPosition(core::vector3df(0, 0, 50));
	culled->setPosition(behind);
	b->setPosition(behind);
	for (CLoggingNode* node : {a, c, b, solid, culled})
	{
		node->setAutomaticCulling(scene::EAC_BOX);
		node->drop();
	}

	drawAt(1000);
	EXPECT_EQ("solid,a,c,b", test::joined(log));

	log.clear();
	// Hidden, b does not register itself, so it could only be drawn from an old list or from the
	// call that follows, made outside drawing.
	b->setVisible(false);
	Extension->registerOverlay(b);
	drawAt(1016);
	EXPECT_EQ("solid,a,c", test::joined(log)) << "last frame's list and registrations outside drawing are gone";
}

} // namespace
