// Every behavior on a node that has no mesh, or no box at all (a scene's root, whose box is a null
// reference in Irrlicht 1.8), survives a document round trip and then animates, draws and takes mouse and
// key input for some frames.
#include "behaviors/TriggerTestSupport.h"

#include "behaviors/CVexelBehaviorFactory.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelDummyTransformationSceneNode.h"
#include "nodes/CVexelLightSceneNode.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

using namespace irr;
using namespace prismora;

namespace
{

enum EHost
{
	HOST_ROOT,
	HOST_DUMMY,
	HOST_CAMERA,
	HOST_LIGHT,
	//! Irrlicht's empty node: not written to documents, so the behavior is added after loading.
	HOST_EMPTY
};

const char* const HOST_NAMES[] = { "Root", "Dummy", "Camera", "Light", "Empty" };
const s32 HOST_ID = 77;

//! The node that carries the behavior, made in the manager; the root for HOST_ROOT.
scene::ISceneNode* addHost(scene::ISceneManager* manager, EHost host)
{
	scene::ISceneNode* root = manager->getRootSceneNode();
	scene::ISceneNode* node = 0;
	switch (host)
	{
	case HOST_ROOT:
		return root;
	case HOST_DUMMY:
		node = new CVexelDummyTransformationSceneNode(root, manager, HOST_ID);
		break;
	case HOST_CAMERA:
		// Not the active camera: that is the start camera.
		node = new CVexelCameraSceneNode(root, manager, HOST_ID, core::vector3df(0, 10, -20));
		break;
	case HOST_LIGHT:
		node = new CVexelLightSceneNode(root, manager, HOST_ID, core::vector3df(0, 0, 0), video::SColorf(1, 1, 1), 50);
		break;
	case HOST_EMPTY:
		return manager->addEmptySceneNode(root, HOST_ID);
	}
	node->drop();
	return node;
}

scene::ISceneNode* findHost(scene::ISceneManager* manager, EHost host)
{
	return host == HOST_ROOT ? manager->getRootSceneNode() : manager->getSceneNodeFromId(HOST_ID);
}

bool hasAnimatorOfType(const scene::ISceneNode* node, s32 type)
{
	const core::list<scene::ISceneNodeAnimator*>& animators = node->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
		if (static_cast<s32>((*it)->getType()) == type)
			return true;
	return false;
}

class BehaviorHostNodeTest : public ::testing::TestWithParam<std::tuple<EHost, u32>>
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		Device->getTimer()->stop();
		Timer = new test::CFakeTimer();
	}
	void TearDown() override
	{
		Timer->drop();
		Device->drop();
	}

	EHost host() const { return std::get<0>(GetParam()); }
	s32 behaviorType() const { return CVexelBehaviorFactory::getEntry(std::get<1>(GetParam())).Type; }

	//! One 3D scene: an active start camera looking at the origin, and the host carrying the behavior.
	std::vector<u8> documentBytes()
	{
		CVexelDocument* document = new CVexelDocument(Device, 0);
		scene::ISceneManager* manager = Device->getSceneManager()->createNewSceneManager(false);
		CVexel3DScene* scene = new CVexel3DScene(manager);
		scene->setName("hosts");
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, 1,
			core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
		camera->setActive(true);
		camera->drop();
		if (host() != HOST_EMPTY)
			addBehavior(addHost(manager, host()), manager);
		manager->drop();
		document->addScene(scene);
		scene->drop();
		document->setStartSceneIndex(0);
		std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			w.writeHeader();
			document->writeDocument(&w);
		});
		document->drop();
		return bytes;
	}

	void addBehavior(scene::ISceneNode* node, scene::ISceneManager* manager)
	{
		SVexelCreatedBehavior behavior =
			CVexelBehaviorFactory::createBehavior(behaviorType(), manager, Device->getCursorControl());
		ASSERT_TRUE(behavior.Behavior);
		node->addAnimator(behavior.Behavior);
		behavior.Behavior->drop();
	}

	//! At the middle of the screen, over the origin.
	static SEvent mouse(EMOUSE_INPUT_EVENT kind)
	{
		SEvent event;
		event.EventType = EET_MOUSE_INPUT_EVENT;
		event.MouseInput.Event = kind;
		event.MouseInput.X = 400;
		event.MouseInput.Y = 300;
		event.MouseInput.Wheel = 0;
		event.MouseInput.Shift = false;
		event.MouseInput.Control = false;
		event.MouseInput.ButtonStates = kind == EMIE_LMOUSE_PRESSED_DOWN ? EMBSM_LEFT : 0;
		return event;
	}
	static SEvent key(EKEY_CODE code, bool down)
	{
		SEvent event;
		event.EventType = EET_KEY_INPUT_EVENT;
		event.KeyInput.Key = code;
		event.KeyInput.PressedDown = down;
		event.KeyInput.Char = 0;
		event.KeyInput.Shift = false;
		event.KeyInput.Control = false;
		return event;
	}

	IrrlichtDevice* Device = 0;
	test::CFakeTimer* Timer = 0;
};

TEST_P(BehaviorHostNodeTest, AnimatesDrawsAndTakesInput)
{
	const std::vector<u8> bytes = documentBytes();
	CVexelDocument* document = new CVexelDocument(Device, 0);
	io::IReadFile* file = test::createReadFile(Device, bytes);
	ASSERT_EQ(document->load(file), VEXEL_LOAD_OK);
	file->drop();
	ASSERT_EQ(document->getSceneCount(), 1u);
	scene::ISceneManager* manager = document->getScene(0)->getSceneManager();
	if (host() == HOST_EMPTY)
		addBehavior(addHost(manager, HOST_EMPTY), manager);
	scene::ISceneNode* node = findHost(manager, host());
	ASSERT_TRUE(node);
	ASSERT_TRUE(hasAnimatorOfType(node, behaviorType())) << "the behavior did not reach its node";
	manager->setActiveCamera(static_cast<scene::ICameraSceneNode*>(manager->getSceneNodeFromId(1)));

	CSceneManagerExtension* extension = CSceneManagerExtension::get(manager);
	extension->setTimer(Timer);
	const SEvent events[] = { mouse(EMIE_MOUSE_MOVED), mouse(EMIE_LMOUSE_PRESSED_DOWN), mouse(EMIE_LMOUSE_LEFT_UP),
		key(KEY_KEY_W, true), key(KEY_KEY_W, false), key(KEY_SPACE, true), key(KEY_SPACE, false) };
	// A quarter second a frame: past the mouse-over trigger's polling interval, so every frame tests.
	for (u32 frame = 0; frame < 12; ++frame)
	{
		Timer->Real = 100000 + frame * 250;
		Device->getTimer()->setTime(1000 + frame * 250);
		extension->postEvent(events[frame % (sizeof(events) / sizeof(events[0]))]);
		Device->getVideoDriver()->beginScene(true, true, video::SColor(0));
		extension->drawScene();
		Device->getVideoDriver()->endScene();
	}
	document->drop();
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<EHost, u32>>& info)
{
	const std::string behavior = CVexelBehaviorFactory::getEntry(std::get<1>(info.param)).ClassName;
	// "CVexelAnimator" is the same in every name.
	return std::string(HOST_NAMES[std::get<0>(info.param)]) + "_" + behavior.substr(14);
}

INSTANTIATE_TEST_SUITE_P(EveryBehavior, BehaviorHostNodeTest,
	::testing::Combine(::testing::Values(HOST_ROOT, HOST_DUMMY, HOST_CAMERA, HOST_LIGHT, HOST_EMPTY),
		::testing::Range(0u, CVexelBehaviorFactory::getEntryCount())),
	caseName);

} // namespace
