/*
 * Checks in what order the scene manager extension offers an event to the active camera's
 * animators and to a registry of receivers, and when the registry lets a receiver go. Recording
 * animators append their names to one shared log, so the joined log is the order of delivery, and
 * postEvent's result tells whether the event was consumed. A registered receiver is held both by
 * its node and by the registry, so several tests read reference counts or a destruction flag to
 * see who has let go.
 */
#include "CRecordingAnimator.h"
#include "TestSupport.h"

#include "engine/CSceneManagerExtension.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace prismora;
using prismora::test::CRecordingAnimator;

namespace
{

// SEvent keeps its per-type data in a union, so only the member matching EventType is filled. This
// stands for the events that give mouse-first receivers no precedence.
SEvent keyEvent()
{
	SEvent event;
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = KEY_KEY_A;
	event.KeyInput.Char = L'a';
	event.KeyInput.PressedDown = true;
	event.KeyInput.Shift = false;
	event.KeyInput.Control = false;
	return event;
}

SEvent mouseEvent()
{
	SEvent event;
	event.EventType = EET_MOUSE_INPUT_EVENT;
	event.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
	event.MouseInput.X = 10;
	event.MouseInput.Y = 20;
	event.MouseInput.Wheel = 0;
	event.MouseInput.ButtonStates = EMBSM_LEFT;
	event.MouseInput.Shift = false;
	event.MouseInput.Control = false;
	return event;
}

class SceneExtensionDispatchTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		SceneManager = Device->getSceneManager();
		Extension = CSceneManagerExtension::get(SceneManager);
		ASSERT_TRUE(Extension);
	}
	void TearDown() override { Device->drop(); }

	//! An animator owned by node, optionally registered for it.
	CRecordingAnimator* addAnimator(scene::ISceneNode* node, const std::string& name, bool enabled = false,
		bool consumes = false)
	{
		CRecordingAnimator* animator = new CRecordingAnimator(name, &Log, enabled, consumes);
		node->addAnimator(animator);
		// addAnimator grabbed it, so giving up the creation reference leaves the node as its only
		// owner. The returned pointer is good only while the node or the registry still holds the
		// animator.
		animator->drop();
		return animator;
	}

	IrrlichtDevice* Device = 0;
	scene::ISceneManager* SceneManager = 0;
	CSceneManagerExtension* Extension = 0;
	std::vector<std::string> Log;
};

enum ERegistration
{
	ER_NONE,
	ER_NORMAL,
	ER_MOUSE_FIRST
};

struct SActor
{
	const char* Name;
	bool OnCamera;
	bool ReceiverEnabled;
	// What OnEvent returns. For a mouse-first receiver given a mouse event this answer must be
	// ignored.
	bool Consumes;
	ERegistration Registration;
};

struct SDispatchCase
{
	const char* Label;
	std::vector<SActor> Actors; //!< camera order and registration order both follow this list
	bool Mouse;
	bool HasCamera;
	bool CameraInputEnabled;
	const char* Expected;
	bool ExpectedConsumed;
};

// With C1 on the camera and R1, M and R2 registered in that order, M being mouse-first and
// consuming, a mouse event goes to M first and its true is ignored, so the log is M,C1,R1,R2 and
// the result false. The same actors given a key event log C1,R1,M: M waits its turn, and now it
// consumes, so R2 is not reached.
TEST_F(SceneExtensionDispatchTest, DispatchOrder)
{
	const SDispatchCase cases[] = {
		{"camera animators first, then receivers in registration order",
			{{"C1", true, true, false, ER_NONE}, {"C2", true, true, false, ER_NONE},
				{"R2", false, false, false, ER_NORMAL}, {"R1", false, false, false, ER_NORMAL}},
			false, true, true, "C1,C2,R2,R1", false},
		{"camera animators not enabled as receivers are skipped",
			{{"C1", true, false, true, ER_NONE}, {"C2", true, true, false, ER_NONE},
				{"R1", false, false, false, ER_NORMAL}},
			false, true, true, "C2,R1", false},
		{"a consuming camera animator stops the event",
			{{"C1", true, true, true, ER_NONE}, {"C2", true, true, false, ER_NONE},
				{"R1", false, false, false, ER_NORMAL}},
			false, true, true, "C1", true},
		{"a consuming receiver stops later receivers",
			{{"C1", true, true, false, ER_NONE}, {"R1", false, false, true, ER_NORMAL},
				{"R2", false, false, false, ER_NORMAL}},
			false, true, true, "C1,R1", true},
		{"registered receivers are offered whether or not enabled for the camera",
			{{"R1", false, true, false, ER_NORMAL}, {"R2", false, false, false, ER_NORMAL}},
			false, true, true, "R1,R2", false},
		{"an enabled receiver on the camera is offered once, with the camera",
			{{"C1", true, true, false, ER_NONE}, {"R0", false, false, false, ER_NORMAL},
				{"X", true, true, false, ER_NORMAL}, {"R1", false, false, false, ER_NORMAL}},
			false, true, true, "C1,X,R0,R1", false},
		{"a receiver on the camera not enabled for it comes in registration order",
			{{"C1", true, true, false, ER_NONE}, {"R0", false, false, false, ER_NORMAL},
				{"X", true, false, false, ER_NORMAL}, {"R1", false, false, false, ER_NORMAL}},
			false, true, true, "C1,R0,X,R1", false},
		{"mouse-first receivers see mouse events before the camera and never consume",
			{{"C1", true, true, false, ER_NONE}, {"R1", false, false, false, ER_NORMAL},
				{"M", false, false, true, ER_MOUSE_FIRST}, {"R2", false, false, false, ER_NORMAL}},
			true, true, true, "M,C1,R1,R2", false},
		{"mouse-first receivers see mouse events the camera consumes",
			{{"C1", true, true, true, ER_NONE}, {"M", false, false, false, ER_MOUSE_FIRST}},
			true, true, true, "M,C1", true},
		{"a mouse-first receiver on the camera is not offered again",
			{{"M", true, true, false, ER_MOUSE_FIRST}, {"C1", true, true, false, ER_NONE}},
			true, true, true, "M,C1", false},
		{"other events reach mouse-first receivers in registration order, and they may consume",
			{{"C1", true, true, false, ER_NONE}, {"R1", false, false, false, ER_NORMAL},
				{"M", false, false, true, ER_MOUSE_FIRST}, {"R2", false, false, false, ER_NORMAL}},
			false, true, true, "C1,R1,M", true},
		{"a camera with input receiving off is passed over",
			{{"C1", true, true, true, ER_NONE}, {"R1", false, false, false, ER_NORMAL}},
			false, true, false, "R1", false},
		{"without an active camera only the receivers are offered",
			{{"R1", false, false, false, ER_NORMAL}, {"R2", false, false, true, ER_NORMAL}},
			true, false, true, "R1,R2", true},
	};
	for (const SDispatchCase& c : cases)
	{
		SCOPED_TRACE(c.Label);
		SceneManager->clear();
		// addCameraSceneNode makes its camera active by default, so a case without a camera needs
		// this to be null.
		SceneManager->setActiveCamera(0);
		Log.clear();
		scene::ICameraSceneNode* camera = 0;
		if (c.HasCamera)
		{
			camera = SceneManager->addCameraSceneNode();
			camera->setInputReceiverEnabled(c.CameraInputEnabled);
		}
		scene::ISceneNode* holder = SceneManager->addEmptySceneNode();
		for (const SActor& actor : c.Actors)
		{
			scene::ISceneNode* node = actor.OnCamera && camera ? static_cast<scene::ISceneNode*>(camera) : holder;
			CRecordingAnimator* animator = addAnimator(node, actor.Name, actor.ReceiverEnabled, actor.Consumes);
			if (actor.Registration != ER_NONE)
				Extension->registerReceiver(animator, node, actor.Registration == ER_MOUSE_FIRST);
		}
		const bool consumed = Extension->postEvent(c.Mouse ? mouseEvent() : keyEvent());
		EXPECT_EQ(c.Expected, test::joined(Log));
		EXPECT_EQ(c.ExpectedConsumed, consumed);
	}
}

// Reference counts show what the registry holds: one for the node that owns the animator and one
// for the registration make 2, and a second registration must not make it 3. A stays attached to
// the first node throughout, although its registration comes to name the second.
TEST_F(SceneExtensionDispatchTest, RegistrationKeepsPlaceAndGrabs)
{
	scene::ISceneNode* first = SceneManager->addEmptySceneNode();
	scene::ISceneNode* second = SceneManager->addEmptySceneNode();
	CRecordingAnimator* a = addAnimator(first, "A");
	CRecordingAnimator* b = addAnimator(first, "B");
	Extension->registerReceiver(a, first);
	Extension->registerReceiver(b, first);
	EXPECT_EQ(2, a->getReferenceCount()) << "held by its node and the registry";
	// Registering again moves nothing and takes no second reference, but takes the new node.
	Extension->registerReceiver(a, second);
	EXPECT_EQ(2, a->getReferenceCount());
	EXPECT_EQ(second, Extension->getReceiverNode(a));
	Extension->postEvent(keyEvent());
	EXPECT_EQ("A,B", test::joined(Log));

	Extension->unregisterReceiver(a);
	EXPECT_FALSE(Extension->isReceiverRegistered(a));
	EXPECT_EQ(1, a->getReferenceCount());
	// Unregistering something no longer registered must not drop again: the one reference left
	// belongs to the node.
	Extension->unregisterReceiver(a);
	EXPECT_EQ(1, a->getReferenceCount());
	// A null receiver has to be ignored. Nothing is expected afterwards, so the check is that the
	// call returns.
	Extension->registerReceiver(0, first);
}

// The registry finds a receiver by an index of positions: receivers leaving from the middle, one by one
// or with their node, move the later ones, which must still be found where they now are.
TEST_F(SceneExtensionDispatchTest, ReceiversAfterOnesThatLeftFromTheMiddleAreStillFound)
{
	std::vector<scene::ISceneNode*> nodes;
	std::vector<CRecordingAnimator*> receivers;
	for (const char* name : { "A", "B", "C", "D", "E" })
	{
		nodes.push_back(SceneManager->addEmptySceneNode());
		receivers.push_back(addAnimator(nodes.back(), name));
		Extension->registerReceiver(receivers.back(), nodes.back());
	}
	// Three ways of leaving, each from between A and E: unregistered by hand, removed along with
	// its node, and merely detached from a node that stays. E, registered at position 4, ends at
	// position 1 once all three are gone.
	Extension->unregisterReceiver(receivers[1]);
	Extension->removeNodeNow(nodes[2]);
	nodes[3]->removeAnimator(receivers[3]);
	// Forgets D, whose node let it go.
	Extension->postEvent(keyEvent());
	EXPECT_EQ("A,E", test::joined(Log));
	EXPECT_EQ(nodes[0], Extension->getReceiverNode(receivers[0]));
	EXPECT_EQ(nodes[4], Extension->getReceiverNode(receivers[4]));
	// Looking for E at its old position would miss it or change another entry, so the new node
	// must show up for E while A keeps its own.
	Extension->registerReceiver(receivers[4], nodes[0]);
	EXPECT_EQ(nodes[0], Extension->getReceiverNode(receivers[4]));
	EXPECT_EQ(nodes[0], Extension->getReceiverNode(receivers[0]));
	EXPECT_FALSE(Extension->isReceiverRegistered(receivers[1]));
	// A newcomer goes last.
	CRecordingAnimator* late = addAnimator(nodes[1], "F");
	Extension->registerReceiver(late, nodes[1]);
	Log.clear();
	Extension->postEvent(keyEvent());
	EXPECT_EQ("A,E,F", test::joined(Log));
}

// Both ways of removing a node must also unregister the receivers of the nodes below it, or the
// registry would go on holding animators whose nodes are gone and offering them events.
TEST_F(SceneExtensionDispatchTest, ReceiversOfARemovedNodeAndItsDescendantsAreUnregistered)
{
	for (int deferred = 0; deferred < 2; ++deferred)
	{
		SCOPED_TRACE(deferred ? "through the deletion queue" : "removed at once");
		SceneManager->clear();
		Log.clear();
		Device->getTimer()->stop();
		Device->getTimer()->setTime(1000);
		Extension->setTimer(Device->getTimer());
		scene::ISceneNode* parent = SceneManager->addEmptySceneNode();
		scene::ISceneNode* child = SceneManager->addEmptySceneNode(parent);
		scene::ISceneNode* other = SceneManager->addEmptySceneNode();
		CRecordingAnimator* ofParent = addAnimator(parent, "parent");
		CRecordingAnimator* ofChild = addAnimator(child, "child");
		CRecordingAnimator* ofOther = addAnimator(other, "other");
		bool parentGone = false;
		// The flag turns true in the animator's destructor, so it shows that the node and the
		// registry have both released it.
		ofParent->Destroyed = &parentGone;
		Extension->registerReceiver(ofParent, parent);
		Extension->registerReceiver(ofChild, child);
		Extension->registerReceiver(ofOther, other);

		if (deferred)
		{
			Extension->addToDeletionQueue(parent, 0);
			// With delay 0 the node is due at 1000, and it goes only at a draw later than that,
			// hence 1001.
			Device->getTimer()->setTime(1001);
			Extension->drawScene();
		}
		else
			Extension->removeNodeNow(parent);

		EXPECT_TRUE(parentGone) << "nothing keeps the removed node's receiver alive";
		EXPECT_TRUE(Extension->isReceiverRegistered(ofOther));
		Extension->postEvent(keyEvent());
		EXPECT_EQ("other", test::joined(Log));
	}
}

// The animator is detached without telling the extension, so the registry holds its last
// reference. The next event must notice this, release the animator and offer it nothing: the log
// stays empty and postEvent returns false.
TEST_F(SceneExtensionDispatchTest, ReceiverItsNodeDroppedIsForgotten)
{
	scene::ISceneNode* node = SceneManager->addEmptySceneNode();
	CRecordingAnimator* animator = addAnimator(node, "A");
	bool destroyed = false;
	animator->Destroyed = &destroyed;
	Extension->registerReceiver(animator, node);
	node->removeAnimator(animator);

	EXPECT_FALSE(Extension->postEvent(keyEvent()));
	EXPECT_EQ("", test::joined(Log));
	EXPECT_TRUE(destroyed);
}

// A runs first and removes B's node while the same event is still being passed on. The dispatch
// must cope with the registry shrinking under it and must not call B.
TEST_F(SceneExtensionDispatchTest, ReceiverRemovedDuringDispatchIsNotOffered)
{
	scene::ISceneNode* first = SceneManager->addEmptySceneNode();
	scene::ISceneNode* second = SceneManager->addEmptySceneNode();
	CRecordingAnimator* a = addAnimator(first, "A");
	CRecordingAnimator* b = addAnimator(second, "B");
	bool destroyed = false;
	b->Destroyed = &destroyed;
	Extension->registerReceiver(a, first);
	Extension->registerReceiver(b, second);
	// Like a key trigger whose action deletes another node outside drawing.
	a->OnEventHook = [this, second]() { Extension->removeNode(second); };

	EXPECT_FALSE(Extension->postEvent(keyEvent()));
	EXPECT_EQ("A", test::joined(Log));
	EXPECT_TRUE(destroyed);
}

// get creates the extension when a manager has none, while find only looks. The order of the
// checks on the second manager therefore matters: find must return null and the background must
// read as opaque black before get is called on it.
TEST_F(SceneExtensionDispatchTest, ExtensionIsFoundFromTheSceneManagerAndKeepsTheBackground)
{
	EXPECT_EQ(Extension, CSceneManagerExtension::find(SceneManager));
	EXPECT_EQ(Extension, CSceneManagerExtension::get(SceneManager));
	setBackgroundColor(SceneManager, video::SColor(0xFF336699));
	EXPECT_EQ(video::SColor(0xFF336699), getBackgroundColor(SceneManager));

	scene::ISceneManager* other = SceneManager->createNewSceneManager();
	EXPECT_EQ(0, CSceneManagerExtension::find(other));
	EXPECT_EQ(video::SColor(0xFF000000), getBackgroundColor(other));
	EXPECT_NE(Extension, CSceneManagerExtension::get(other));
	other->drop();
	EXPECT_EQ(0, CSceneManagerExtension::get(0));
}

} // namespace

namespace
{

// A capture takes mouse events from the camera but not from the other receivers. Mouse-first
// receivers run before the camera, so a capture made inside M's handler already covers the event
// in hand. A release made there must not give that event back to the camera: an event skips the
// camera if the pointer was captured before or after the mouse-first receivers ran.
TEST_F(SceneExtensionDispatchTest, PointerCaptureKeepsMouseEventsFromTheCameraOnly)
{
	scene::ICameraSceneNode* camera = SceneManager->addCameraSceneNode();
	scene::ISceneNode* holder = SceneManager->addEmptySceneNode();
	addAnimator(camera, "C", true);
	CRecordingAnimator* mouseFirst = addAnimator(holder, "M");
	CRecordingAnimator* normal = addAnimator(holder, "R");
	Extension->registerReceiver(mouseFirst, holder, true);
	Extension->registerReceiver(normal, holder);

	Extension->capturePointer(normal);
	EXPECT_FALSE(Extension->isPointerCaptured()) << "only a mouse-first receiver can take the pointer";
	mouseFirst->OnEventHook = [this, mouseFirst]() { Extension->capturePointer(mouseFirst); };
	Extension->postEvent(mouseEvent());
	EXPECT_EQ("M,R", test::joined(Log)) << "the capturing event already skips the camera";
	// An empty std::function is skipped by OnEvent, so M now only logs. The capture itself stays
	// in force during the key event.
	mouseFirst->OnEventHook = nullptr;
	Log.clear();
	Extension->postEvent(keyEvent());
	EXPECT_EQ("C,M,R", test::joined(Log)) << "keys are not captured";
	Log.clear();
	mouseFirst->OnEventHook = [this, mouseFirst]() { Extension->releasePointer(mouseFirst); };
	Extension->postEvent(mouseEvent());
	EXPECT_EQ("M,R", test::joined(Log)) << "the releasing event still skips the camera";
	mouseFirst->OnEventHook = nullptr;
	Log.clear();
	Extension->postEvent(mouseEvent());
	EXPECT_EQ("M,C,R", test::joined(Log));

	// Unregistering must clear the capture too, or mouse events would be kept from the camera with
	// no receiver left to release them.
	Extension->capturePointer(mouseFirst);
	Extension->unregisterReceiver(mouseFirst);
	EXPECT_FALSE(Extension->isPointerCaptured()) << "a capture ends with its registration";
}

} // namespace
