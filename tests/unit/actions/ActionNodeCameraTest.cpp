#include "ActionNodeTestSupport.h"

#include "actions/CPMActionChangeSceneNodePosition.h"
#include "actions/CPMActionSetActiveCamera.h"
#include "actions/CPMActionSetCameraTarget.h"
#include "nodes/CVexelCameraSceneNode.h"

#include <string>

using namespace irr;
using namespace prismora;
using namespace prismora::test;

namespace
{

//! Scene: Irrlicht camera 20 ("irrcam") at the origin looking at (0, 0, 100), our camera 21 ("cam")
//! at (0, 0, 0) looking at (0, 0, 100), plain node 22 ("box") at (5, 0, 0).
class ActionNodeCameraTest : public ActionNodeFixture
{
protected:
	void SetUp() override
	{
		ActionNodeFixture::SetUp();
		build();
	}
	// Throws away the whole scene first, so node pointers and id lookups from before the call are
	// void. Tests that loop over cases call it to start each one from the same positions and
	// targets.
	void build()
	{
		Manager->clear();
		// The last argument keeps Irrlicht from making this the active camera; a later check
		// relies on there being none.
		IrrCamera = Manager->addCameraSceneNode(0, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), 20, false);
		IrrCamera->setName("irrcam");
		OwnCamera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, 21);
		// The root node holds the camera from here on, so the pointer stays valid until the scene
		// is next cleared.
		OwnCamera->drop();
		OwnCamera->setName("cam");
		Box = addNode(22, "box", core::vector3df(5, 0, 0));
	}

	scene::ICameraSceneNode* IrrCamera = 0;
	CVexelCameraSceneNode* OwnCamera = 0;
	scene::ISceneNode* Box = 0;
};

TEST_F(ActionNodeCameraTest, ActiveCameraIsHandedToThePlayerOnlyForCameras)
{
	struct SCase
	{
		const char* What;
		s32 Id;
		// False passes a null current node, which must stop the action even though the camera id
		// is valid.
		bool PassCurrent;
		// Null means the control interface must not be called at all, not that it is called with
		// null.
		scene::ISceneNode* Expected;
	};
	// The table copies the node pointers, so the scene must not be rebuilt inside the loop.
	const SCase cases[] = {
		{ "Irrlicht camera", 20, true, IrrCamera },
		{ "own camera", 21, true, OwnCamera },
		{ "not a camera", 22, true, 0 },
		{ "unknown id", 99, true, 0 },
		{ "no camera", -1, true, 0 },
		{ "no current node", 21, false, 0 },
	};
	for (const SCase& c : cases)
	{
		// The record belongs to the fixture and would otherwise still hold the camera of the case
		// before.
		Control.Cameras.clear();
		CPMActionSetActiveCamera action;
		action.CameraId = c.Id;
		action.execute(c.PassCurrent ? Box : 0, Manager);
		if (c.Expected)
		{
			ASSERT_EQ(Control.Cameras.size(), 1u) << c.What;
			EXPECT_EQ(Control.Cameras[0], c.Expected) << c.What;
		}
		else
			EXPECT_TRUE(Control.Cameras.empty()) << c.What;
	}
	EXPECT_EQ(Manager->getActiveCamera(), nullptr) << "the player, not the action, switches";

	// Without a control interface a valid camera must be ignored quietly. The record is already
	// empty after the last case, so an entry could only come from this call.
	Services->setControlInterface(0);
	CPMActionSetActiveCamera action;
	action.CameraId = 21;
	action.execute(Box, Manager);
	EXPECT_TRUE(Control.Cameras.empty());
}

TEST_F(ActionNodeCameraTest, ActiveCameraPayloadAndAttributes)
{
	CPMActionSetActiveCamera written;
	written.CameraId = 21;
	CPMActionSetActiveCamera read;
	roundTrip(written, read);
	EXPECT_EQ(read.CameraId, 21);
	// A round trip alone would still pass if writer and reader changed together; the fixed size
	// catches a changed layout.
	EXPECT_EQ(payload(written).size(), 8u);

	io::IAttributes* attributes = createAttributes();
	written.serializeAttributes(attributes, Manager);
	EXPECT_STREQ(attributes->getAttributeAsString("New active Camera").c_str(), "cam");
	core::array<core::stringc> literals;
	attributes->getAttributeEnumerationLiteralsOfEnumeration("New active Camera", literals);
	// Only camera 21 is offered by name: the Irrlicht camera 20 and the box are left out of the
	// choices.
	ASSERT_EQ(literals.size(), 3u);
	EXPECT_STREQ(literals[0].c_str(), "");
	EXPECT_STREQ(literals[1].c_str(), "<select>");
	EXPECT_STREQ(literals[2].c_str(), "cam");

	struct SCase
	{
		const char* Text;
		s32 Expected;
	};
	// Text may be a name or a number. "20" is accepted as the id of the Irrlicht camera although
	// that camera is not among the literals, while "5" matches no node and gives -1.
	const SCase cases[] = { { "cam", 21 }, { "20", 20 }, { "<select>", -1 }, { "5", -1 } };
	for (const SCase& c : cases)
	{
		attributes->setAttribute("New active Camera", c.Text);
		CPMActionSetActiveCamera fromAttributes;
		// Starting from a valid id shows that unusable text resets it to -1 instead of leaving the
		// old choice.
		fromAttributes.CameraId = 21;
		fromAttributes.deserializeAttributes(attributes, Manager);
		EXPECT_EQ(fromAttributes.CameraId, c.Expected) << c.Text;
	}

	attributes->clear();
	CPMActionSetActiveCamera none;
	none.serializeAttributes(attributes, Manager);
	EXPECT_STREQ(attributes->getAttributeAsString("New active Camera").c_str(), "");
	attributes->drop();
}

TEST_F(ActionNodeCameraTest, CameraTargetTypes)
{
	struct SCase
	{
		const char* What;
		s32 Type;
		s32 CameraId;
		SPMTargetNodeReference Relative;
		// Type 1 adds the vector to the camera's position, (1, 0, 0) + (0, 2, 0) = (1, 2, 0); type
		// 2 adds it to the node's, (5, 0, 0) + (0, 2, 0) = (5, 2, 0). A missing node or type 3
		// leaves the initial target (0, 0, 100).
		core::vector3df Expected;
	};
	// The camera is moved to (1, 0, 0) first; the vector is (0, 2, 0).
	const SCase cases[] = {
		{ "fixed", 0, 21, {}, { 0, 2, 0 } },
		{ "camera position + vector", 1, 21, {}, { 1, 2, 0 } },
		{ "relative to node", 2, 21, { 22, false }, { 5, 2, 0 } },
		{ "relative to the current node", 2, 21, { -1, true }, { 5, 2, 0 } },
		{ "relative to a missing node", 2, 21, { 99, false }, { 0, 0, 100 } },
		{ "unknown type", 3, 21, {}, { 0, 0, 100 } },
		{ "Irrlicht camera", 0, 20, {}, { 0, 2, 0 } },
	};
	for (const SCase& c : cases)
	{
		// Has to come before the camera pointer is picked, because it replaces both cameras.
		build();
		scene::ICameraSceneNode* camera = c.CameraId == 20 ? IrrCamera : OwnCamera;
		// Away from the origin, types 0 and 1 give different targets; at the origin both would
		// give (0, 2, 0).
		camera->setPosition(core::vector3df(1, 0, 0));
		CPMActionSetCameraTarget action;
		action.TargetType = c.Type;
		action.Camera = SPMTargetNodeReference(c.CameraId, false);
		action.Vector = core::vector3df(0, 2, 0);
		action.RelativeNode = c.Relative;
		action.execute(Box, Manager);
		EXPECT_EQ(camera->getTarget(), c.Expected) << c.What;
		EXPECT_TRUE(camera->getAnimators().empty()) << c.What;
	}

	// Not a camera: nothing happens to the node.
	CPMActionSetCameraTarget action;
	// This reference means the current node, here the box. A position of (9, 9, 9) would show that
	// the action had moved it.
	action.Camera = SPMTargetNodeReference(-1, true);
	action.Vector = core::vector3df(9, 9, 9);
	action.execute(Box, Manager);
	EXPECT_EQ(Box->getPosition(), core::vector3df(5, 0, 0));
}

TEST_F(ActionNodeCameraTest, CameraTargetAnimatedMovesTheTargetNotTheCamera)
{
	CPMActionSetCameraTarget action;
	action.Camera = SPMTargetNodeReference(21, false);
	action.Vector = core::vector3df(100, 0, 100);
	action.Animated = true;
	// The clock stands at 1000 from the fixture's set-up, so the flight lasts from 1000 to 2000.
	action.MoveTime = 1000;
	action.execute(Box, Manager);
	EXPECT_EQ(OwnCamera->getTarget(), core::vector3df(0, 0, 100)) << "not at once";
	ASSERT_EQ(OwnCamera->getAnimators().size(), 1u);
	// Half of the flight time has passed, so X is half way from 0 to 100.
	animate(OwnCamera, 1500);
	EXPECT_NEAR(OwnCamera->getTarget().X, 50.f, 1e-3f);
	animate(OwnCamera, 2000);
	EXPECT_EQ(OwnCamera->getTarget(), core::vector3df(100, 0, 100));
	EXPECT_EQ(OwnCamera->getPosition(), core::vector3df(0, 0, 0));
	EXPECT_TRUE(OwnCamera->getAnimators().empty());
	// The end of the flight removes the animator but must leave the camera itself in the scene.
	EXPECT_EQ(Manager->getSceneNodeFromId(21), OwnCamera);
}

TEST_F(ActionNodeCameraTest, CameraTargetPayloadAndAttributes)
{
	// The move time is carried only by animated actions: with animation the 40 comes back, without
	// it the reader ends up with 1000.
	for (bool animated : { false, true })
	{
		CPMActionSetCameraTarget written;
		written.TargetType = 2;
		written.Camera = SPMTargetNodeReference(21, true);
		written.Vector = core::vector3df(1, 2, 3);
		written.RelativeNode = SPMTargetNodeReference(22, false);
		written.Animated = animated;
		written.MoveTime = 40;
		CPMActionSetCameraTarget read;
		roundTrip(written, read);
		EXPECT_EQ(read.TargetType, 2);
		EXPECT_EQ(read.Camera, written.Camera);
		EXPECT_EQ(read.Vector, written.Vector);
		EXPECT_EQ(read.RelativeNode, written.RelativeNode);
		EXPECT_EQ(read.Animated, animated);
		EXPECT_EQ(read.MoveTime, animated ? 40 : 1000);
	}

	struct SCase
	{
		s32 Type;
		const char* Literal;
		// The vector's attribute name depends on the type: type 1 stores an offset under "Vector",
		// the other two use "Position".
		const char* VectorName;
	};
	const SCase cases[] = {
		{ 0, "Set fixed 3D Position", "Position" },
		{ 1, "Move by a vector", "Vector" },
		{ 2, "Set relative to a scene node", "Position" },
	};
	io::IAttributes* attributes = createAttributes();
	for (const SCase& c : cases)
	{
		// The set is shared by the cases; without this the "Position" of type 0 would still be
		// there for type 1.
		attributes->clear();
		CPMActionSetCameraTarget written;
		written.TargetType = c.Type;
		written.Camera = SPMTargetNodeReference(21, false);
		written.Vector = core::vector3df(4, 5, 6);
		written.RelativeNode = SPMTargetNodeReference(22, false);
		written.serializeAttributes(attributes, Manager);
		EXPECT_STREQ(attributes->getAttributeAsString("Set position type").c_str(), c.Literal);
		EXPECT_STREQ(attributes->getAttributeAsString("Change which Camera").c_str(), "cam");
		EXPECT_EQ(attributes->getAttributeAsVector3d(c.VectorName), written.Vector) << c.Literal;
		// The relative node is set on the action in each case, but is written only for the type
		// that uses it.
		EXPECT_EQ(attributes->existsAttribute("Relative to which SceneNode"), c.Type == 2) << c.Literal;
		EXPECT_FALSE(attributes->getAttributeAsBool("Move Animated"));
		EXPECT_FALSE(attributes->existsAttribute("Time to move (ms)"));
		CPMActionSetCameraTarget read;
		read.deserializeAttributes(attributes, Manager);
		EXPECT_EQ(read.TargetType, c.Type);
		EXPECT_EQ(read.Vector, written.Vector);
	}
	// The set still holds the last, unanimated case, which wrote no time, so the time is added
	// here. The negative value must be read as 0.
	attributes->setAttribute("Move Animated", true);
	attributes->addInt("Time to move (ms)", -20);
	CPMActionSetCameraTarget read;
	read.deserializeAttributes(attributes, Manager);
	EXPECT_TRUE(read.Animated);
	EXPECT_EQ(read.MoveTime, 0);
	attributes->drop();
}

TEST_F(ActionNodeCameraTest, PositionAndCameraTargetMoveToARelativePlaceAlike)
{
	// The same settings move a node's position and a camera's target the same way: the relative place,
	// the flight (or the place at once) and the record of those settings are one piece of code.
	enum E_PLACE
	{
		BEFORE,
		HALF_WAY,
		THERE
	};
	struct SCase
	{
		const char* What;
		s32 RelativeId;
		bool Animated;
		s32 MoveTime;
		// The three places are read at clock times 1000, 1500 and 2000, that is 0, 500 and 1000 ms
		// after the action ran.
		E_PLACE AtOnce;
		E_PLACE After500Ms;
		E_PLACE After1000Ms;
	};
	const SCase cases[] = {
		{ "relative, at once", 23, false, 1000, THERE, THERE, THERE },
		{ "relative to a missing node", 99, false, 1000, BEFORE, BEFORE, BEFORE },
		{ "animated with time zero is at once", 23, true, 0, THERE, THERE, THERE },
		{ "animated flies there", 23, true, 1000, BEFORE, HALF_WAY, THERE },
	};
	// The relative node "mark" is at (10, 0, 0); the offset is (0, 2, 0).
	const core::vector3df there(10, 2, 0);
	// Kind 0 moves the box's position, kind 1 the own camera's target.
	for (u32 kind = 0; kind < 2; ++kind)
		for (const SCase& c : cases)
		{
			SCOPED_TRACE(std::string(kind == 0 ? "position: " : "camera target: ") + c.What);
			build();
			// The previous case left the clock at 2000; a flight has to start at 1000 for the
			// later times to fit.
			Device->getTimer()->setTime(1000);
			addNode(23, "mark", core::vector3df(10, 0, 0));
			CPMActionChangeSceneNodePosition position;
			position.PositionType = CPMActionChangeSceneNodePosition::EPT_RELATIVE_TO_NODE;
			position.Target = SPMTargetNodeReference(22, false);
			position.Vector = core::vector3df(0, 2, 0);
			CPMActionSetCameraTarget target;
			target.TargetType = 2;
			target.Camera = SPMTargetNodeReference(21, false);
			target.Vector = core::vector3df(0, 2, 0);
			// Going through the base gives both kinds the same settings. The cast gives the two
			// branches one common type.
			CPMActionMoveTo& action = kind == 0 ? static_cast<CPMActionMoveTo&>(position) : target;
			action.RelativeNode = SPMTargetNodeReference(c.RelativeId, false);
			action.Animated = c.Animated;
			action.MoveTime = c.MoveTime;
			scene::ISceneNode* moved = kind == 0 ? Box : static_cast<scene::ISceneNode*>(OwnCamera);
			const auto place = [&]() { return kind == 0 ? Box->getPosition() : OwnCamera->getTarget(); };
			// Copied before the action runs: (5, 0, 0) for the box, (0, 0, 100) for the camera's
			// target.
			const core::vector3df start = place();
			// Half way is the midpoint: (7.5, 1, 0) for the box and (5, 1, 50) for the camera's
			// target.
			const auto expected = [&](E_PLACE at) {
				return at == BEFORE ? start : at == THERE ? there : (start + there) * 0.5f;
			};

			action.execute(Box, Manager);
			EXPECT_EQ(place(), expected(c.AtOnce));
			// A flight needs both the flag and a time above zero; otherwise the place is set
			// directly and no animator is added.
			EXPECT_EQ(moved->getAnimators().size(), c.Animated && c.MoveTime > 0 ? 1u : 0u);
			animate(moved, 1500);
			EXPECT_TRUE(place().equals(expected(c.After500Ms), 1e-3f));
			animate(moved, 2000);
			EXPECT_EQ(place(), expected(c.After1000Ms));
			EXPECT_TRUE(moved->getAnimators().empty());
			if (kind == 1)
				EXPECT_EQ(OwnCamera->getPosition(), core::vector3df(0, 0, 0)) << "the camera itself stays";

			// The shared tail of the payload and of the attributes comes back the same for both.
			CPMActionChangeSceneNodePosition readPosition;
			CPMActionSetCameraTarget readTarget;
			CPMActionMoveTo& read = kind == 0 ? static_cast<CPMActionMoveTo&>(readPosition) : readTarget;
			roundTrip(action, read);
			EXPECT_EQ(read.RelativeNode, action.RelativeNode);
			EXPECT_EQ(read.Animated, c.Animated);
			// An animated action with time 0 reads back 0, so zero is kept as a value and not
			// replaced by 1000.
			EXPECT_EQ(read.MoveTime, c.Animated ? c.MoveTime : 1000);
			io::IAttributes* attributes = createAttributes();
			action.serializeAttributes(attributes, Manager);
			// The attributes name the node, so the missing id 99 becomes empty text, while the
			// payload above keeps the id.
			EXPECT_STREQ(attributes->getAttributeAsString("Relative to which SceneNode").c_str(),
				c.RelativeId == 23 ? "mark" : "");
			EXPECT_EQ(attributes->getAttributeAsBool("Move Animated"), c.Animated);
			// Depends on the flag alone: the animated case with time 0 still writes its time.
			EXPECT_EQ(attributes->existsAttribute("Time to move (ms)"), c.Animated);
			attributes->drop();
		}
}

} // namespace
