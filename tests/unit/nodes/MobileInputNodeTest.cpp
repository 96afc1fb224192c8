/*
 * Drives the on-screen joystick and single-key control on a null device, then checks how it is
 * stored, edited, created and cloned. Mouse events enter through the scene manager extension and
 * change the state of the control's animator. Key events come out only when that animator is
 * stepped, and a registered log collects them, so the input tests post the mouse event first, run
 * a frame next and compare the log last. The storage tests send nodes through the binary payload
 * or through attribute sets and compare the source with the target.
 */
#include "CSizedTexture.h"
#include "TestSupport.h"
#include "behaviors/CFakeCursorControl.h"

#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CKeyNameTable.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexel2DMobileInputAnimator.h"
#include "nodes/CVexel2DMobileInputNode.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/VexelNodeTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace irr;

namespace prismora
{
namespace
{

//! A registered receiver that writes every key event as "code+" (down) or "code-" (up).
class CKeyLog : public scene::ISceneNodeAnimator
{
public:
	void animateNode(scene::ISceneNode*, u32) override {}
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager* = 0) override { return 0; }
	// Events of one step are joined with commas, so left and down going down together read
	// "37+,40+". The character and modifier checks run on each logged key, which covers all tests
	// using the fixture. Returning false leaves the event unconsumed.
	bool OnEvent(const SEvent& event) override
	{
		if (event.EventType == EET_KEY_INPUT_EVENT)
		{
			if (!Keys.empty())
				Keys += ",";
			Keys += std::to_string(event.KeyInput.Key) + (event.KeyInput.PressedDown ? "+" : "-");
			EXPECT_EQ(0, event.KeyInput.Char);
			EXPECT_FALSE(event.KeyInput.Shift || event.KeyInput.Control);
		}
		return false;
	}
	// Empties the log while reading it, so a caller sees only the keys posted since the previous
	// call.
	std::string take()
	{
		std::string keys = Keys;
		Keys.clear();
		return keys;
	}
	std::string Keys;
};

// Extension is both the way in for mouse events and the registry that Log sits in, so keys posted
// by a control's animator come back to the test through the same object. Each test gets a new
// device, scene and log.
class MobileInputTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		Manager = Device->getSceneManager();
		Extension = CSceneManagerExtension::get(Manager);
		Cursor = new test::CFakeCursorControl(800, 600);
		Log = new CKeyLog();
		Extension->registerReceiver(Log, Manager->getRootSceneNode());
	}
	// The cursor goes last: nodes and camera animators were handed a plain pointer to it and are
	// destroyed with the device.
	void TearDown() override
	{
		Log->drop();
		Device->drop();
		Cursor->drop();
	}

	//! A joystick over the viewport rectangle (100, 100)–(300, 300): deflection (x − 200) / 100.
	CVexel2DMobileInputNode* addJoystick()
	{
		CVexel2DMobileInputNode* node = new CVexel2DMobileInputNode(Manager->getRootSceneNode(), Manager, 5,
			Manager->getGUIEnvironment(), Cursor, Device, core::vector3df());
		// The root scene node keeps the control alive from here on, so tests end it with remove()
		// and never drop it.
		node->drop();
		// The arguments are left, top, width and height, which puts the centre at (200, 200) and
		// makes 100 pixels a full deflection.
		node->setPixelRect(100, 100, 200, 200);
		return node;
	}

	// Moves the fake cursor and posts the event with the same point, so code that reads the cursor
	// and code that reads the event agree on the position.
	void mouse(EMOUSE_INPUT_EVENT type, s32 x, s32 y)
	{
		// The cursor takes fractions of its 800 × 600 area: x = 200 becomes 0.25.
		Cursor->moveTo(x / 800.0f, y / 600.0f);
		SEvent event;
		event.EventType = EET_MOUSE_INPUT_EVENT;
		event.MouseInput.Event = type;
		event.MouseInput.X = x;
		event.MouseInput.Y = y;
		event.MouseInput.Wheel = 0;
		event.MouseInput.Shift = false;
		event.MouseInput.Control = false;
		// Anything but a release reports the left button as held, so move() is a drag even when no
		// press() came before it.
		event.MouseInput.ButtonStates = type == EMIE_LMOUSE_LEFT_UP ? 0 : EMBSM_LEFT;
		Extension->postEvent(event);
	}
	void press(s32 x, s32 y) { mouse(EMIE_LMOUSE_PRESSED_DOWN, x, y); }
	void move(s32 x, s32 y) { mouse(EMIE_MOUSE_MOVED, x, y); }
	void release(s32 x, s32 y) { mouse(EMIE_LMOUSE_LEFT_UP, x, y); }
	//! Viewport point of a deflection of the joystick of addJoystick.
	static s32 at(f32 deflection) { return static_cast<s32>(std::lround(200 + deflection * 100)); }

	//! One animation step of the node's animator; the keys it posted.
	std::string frame(CVexel2DMobileInputNode* node)
	{
		// Time only grows, by 16 ms a frame, and is shared by all nodes of a test.
		node->getInputAnimator()->animateNode(node, Time += 16);
		return Log->take();
	}

	// Lists the attributes as "name=value" lines in the order they were written, so comparing two
	// tables also compares the order. No options are passed, which selects the property table and
	// not the document fields.
	std::string table(const scene::ISceneNode* node)
	{
		io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		node->serializeAttributes(attributes);
		std::string text;
		for (u32 i = 0; i < attributes->getAttributeCount(); ++i)
			text += std::string(attributes->getAttributeName(i)) + "=" +
				attributes->getAttributeAsString(i).c_str() + "\n";
		attributes->drop();
		return text;
	}

	IrrlichtDevice* Device;
	scene::ISceneManager* Manager;
	CSceneManagerExtension* Extension;
	test::CFakeCursorControl* Cursor;
	CKeyLog* Log;
	u32 Time = 1000;
};

// Each row presses at the centre, drags to the deflection, and checks the keys going down and then
// up again. Two keys go down on a diagonal because (0.7, -0.7) is equally far from up (0, -1) and
// right (1, 0): the square root of 0.49 + 0.09, about 0.76.
TEST_F(MobileInputTest, JoystickDeflectionPressesArrowKeys)
{
	struct SCase
	{
		const char* Label;
		// Y grows downwards as on the screen, so up is negative. A deflection of 0.7 becomes pixel
		// 270 and -0.7 becomes pixel 130.
		f32 X, Y;
		const char* Keys;
	};
	// Keys are posted in the order left (37), up (38), right (39), down (40).
	const SCase cases[] = {
		{ "dead zone 0.2 right", 0.2f, 0.0f, "" },
		{ "0.5 right: right only (0.5 from it, 1.118 from up and down)", 0.5f, 0.0f, "39+" },
		{ "0.5 up", 0.0f, -0.5f, "38+" },
		{ "full left", -1.0f, 0.0f, "37+" },
		{ "diagonal up-right", 0.7f, -0.7f, "38+,39+" },
		{ "diagonal down-left", -0.7f, 0.7f, "37+,40+" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Label);
		CVexel2DMobileInputNode* node = addJoystick();
		EXPECT_EQ(static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_2D_MOBILE_INPUT), node->getType());
		// A press at the exact centre means a deflection of zero, so the keys checked later can
		// only come from the drag.
		press(200, 200);
		EXPECT_EQ("", frame(node)) << "pressing without a move presses nothing";
		move(at(c.X), at(c.Y));
		EXPECT_NEAR(c.X, node->getJoystickX(), 1e-5f);
		EXPECT_NEAR(c.Y, node->getJoystickY(), 1e-5f);
		EXPECT_EQ(c.Keys, frame(node));
		EXPECT_EQ("", frame(node)) << "an unchanged state posts nothing";

		// The expected key-ups are the key-downs with the sign swapped, "38+,39+" giving
		// "38-,39-". This relies on releases being posted in the same left, up, right, down order
		// as presses.
		std::string ups = c.Keys;
		for (size_t plus = ups.find('+'); plus != std::string::npos; plus = ups.find('+'))
			ups[plus] = '-';
		release(at(c.X), at(c.Y));
		EXPECT_EQ(ups, frame(node)) << "release posts each key-up once";
		EXPECT_EQ(0.0f, node->getJoystickX());
		EXPECT_EQ(0.0f, node->getJoystickY());
		EXPECT_EQ("", frame(node));
		node->remove();
	}
}

// Moves that miss the control must neither reset nor extend the deflection; only the inside flag
// changes. The button stays down throughout.
TEST_F(MobileInputTest, PointerOutsideOrHiddenControlLeavesTheDeflection)
{
	CVexel2DMobileInputNode* node = addJoystick();
	press(200, 200);
	// (300 - 200) / 100 gives 1 on both axes: the stored deflection covers the square and is not
	// limited to the circle that the knob is drawn in.
	move(300, 300); // the far corner, edges included
	EXPECT_EQ(1.0f, node->getJoystickX());
	EXPECT_EQ(1.0f, node->getJoystickY());
	EXPECT_TRUE(node->getInputAnimator()->isInside());
	// By the formula x = 400 would give 2, so a value still at 1 shows that the move was not taken
	// over.
	move(400, 200);
	EXPECT_FALSE(node->getInputAnimator()->isInside());
	EXPECT_EQ(1.0f, node->getJoystickX());
	node->setVisible(false);
	// The centre would set the deflection to 0 on a visible control, so X staying at 1 proves that
	// hiding it stops the update.
	move(200, 200);
	EXPECT_FALSE(node->getInputAnimator()->isInside());
	EXPECT_EQ(1.0f, node->getJoystickX());
}

// Half the width is the divisor of the deflection, and here it is 0. The single point (100, 100)
// still counts as inside because edges are included, so the division would be reached without a
// guard.
TEST_F(MobileInputTest, ZeroSizedControlNeverDividesByZero)
{
	CVexel2DMobileInputNode* node = addJoystick();
	node->setPixelRect(100, 100, 0, 0);
	press(100, 100);
	move(100, 100);
	EXPECT_TRUE(node->getInputAnimator()->isInside());
	EXPECT_EQ(0.0f, node->getJoystickX());
	EXPECT_EQ(0.0f, node->getJoystickY());
	EXPECT_EQ("", frame(node));
}

// The key follows two conditions, button held and pointer inside, and is posted only when the
// result changes. Valid codes run from 0 to 255; the rows beside that range must post nothing at
// any step.
TEST_F(MobileInputTest, SingleKeyModeHoldsItsKeyWhilePressedInside)
{
	struct SCase
	{
		s32 Key;
		const char* Down;
		const char* Up;
	};
	const SCase cases[] = {
		{ 32, "32+", "32-" },
		{ 255, "255+", "255-" },
		// Codes a key state table cannot hold are ignored.
		{ 256, "", "" },
		{ -1, "", "" },
		{ 100000, "", "" },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Key);
		CVexel2DMobileInputNode* node = addJoystick();
		node->setInputMode(CVexel2DMobileInputNode::INPUT_MODE_SINGLE_KEY);
		node->setKey(c.Key);
		press(150, 150);
		EXPECT_EQ("", frame(node)) << "inside is known from the first move";
		move(150, 150);
		EXPECT_EQ(c.Down, frame(node));
		// Still inside, so the held key must not be posted a second time.
		move(160, 150);
		EXPECT_EQ("", frame(node));
		// The button is still down here. Coming back inside two steps later presses the key again
		// without a new mouse press.
		move(50, 50);
		EXPECT_EQ(c.Up, frame(node)) << "leaving the control lets go";
		move(150, 150);
		EXPECT_EQ(c.Down, frame(node));
		release(150, 150);
		EXPECT_EQ(c.Up, frame(node));
		EXPECT_EQ("", frame(node));
		// The query also runs with 256, -1 and 100000, so it has to check the range before looking
		// a code up and answer false for those.
		EXPECT_FALSE(node->getInputAnimator()->getKeyState(c.Key));
		node->remove();
	}
}

TEST_F(MobileInputTest, EditorModeMakesNoAnimator)
{
	// The parameter has to be set before addJoystick(), since the choice to make an animator falls
	// while the node is being built.
	Manager->getParameters()->setAttribute("IRR_Editor", true);
	CVexel2DMobileInputNode* node = addJoystick();
	EXPECT_EQ(nullptr, node->getInputAnimator());
	EXPECT_TRUE(node->getAnimators().empty());
	Manager->getParameters()->setAttribute("IRR_Editor", false);
	// The first node stays in the scene without an animator; the pointer now refers to a second
	// node made in normal mode.
	node = addJoystick();
	ASSERT_NE(nullptr, node->getInputAnimator());
	CVexel2DMobileInputAnimator* animator = node->getInputAnimator();
	EXPECT_TRUE(Extension->isReceiverRegistered(animator));
	EXPECT_EQ(node, Extension->getReceiverNode(animator));
	// Irrlicht asks this of animators on the active camera to decide whether to forward events.
	// This one gets its events through the extension's registry, so it answers false.
	EXPECT_FALSE(animator->isEventReceiverEnabled());
	EXPECT_EQ(scene::ESNAT_UNKNOWN, animator->getType());
	EXPECT_EQ(nullptr, animator->createClone(node));
}

// The same 50 pixel drag is made twice, once from inside the joystick and once from beside it.
// From inside, the camera must keep its direction while the emulated arrow key moves it; from
// outside, it must turn.
TEST_F(MobileInputTest, DragOnTheJoystickMovesButDoesNotTurnAFirstPersonCamera)
{
	struct SCase
	{
		const char* Label;
		s32 PressX, PressY;
		bool Turns;
	};
	const SCase cases[] = {
		{ "drag starting on the joystick", 200, 200, false },
		// The same drag from outside the control is the camera's: it proves the camera looks with drags.
		{ "drag starting beside the joystick", 400, 200, true },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Label);
		// Removes the camera and joystick of the previous row, which the loop does not remove
		// itself.
		Manager->clear();
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, -1,
			core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
		camera->drop();
		Manager->setActiveCamera(camera);
		CVexelAnimatorCameraFPS* look = new CVexelAnimatorCameraFPS(Manager, Cursor);
		look->setLookOnlyWhenMouseDown(true);
		camera->addAnimator(look);
		look->drop();
		CVexel2DMobileInputNode* node = addJoystick();

		// One step before the press, so that the yaw is recorded with the animator already running
		// and the later step covers a known 100 ms.
		look->animateNode(camera, Time);
		camera->updateAbsolutePosition();
		// The position is subtracted from the target, so strafing alone does not change this
		// angle. It is in degrees, and a turn counts from 0.5 upwards.
		const f32 yaw = (camera->getTarget() - camera->getAbsolutePosition()).getHorizontalAngle().Y;
		press(c.PressX, c.PressY);
		// From the centre this is a deflection of 50 / 100 = 0.5 to the right, enough to hold the
		// right arrow (39).
		move(c.PressX + 50, c.PressY);
		// The joystick has to step before the camera: it posts the arrow key that the camera's
		// step, at the same time value, turns into movement.
		node->getInputAnimator()->animateNode(node, Time += 100);
		look->animateNode(camera, Time);
		camera->updateAbsolutePosition();
		release(c.PressX + 50, c.PressY);
		const f32 turned = (camera->getTarget() - camera->getAbsolutePosition()).getHorizontalAngle().Y;
		EXPECT_EQ(c.Turns, std::fabs(turned - yaw) > 0.5f) << yaw << " -> " << turned;
		EXPECT_FALSE(Extension->isPointerCaptured());
		if (!c.Turns)
			EXPECT_GT(camera->getAbsolutePosition().X, 1.0f) << "the right arrow strafes the camera right";
		// Drops the arrow keys collected in this row so they cannot show up in a later reading of
		// the log.
		Log->take();
	}
}

// The animator can outlive its node, since others may hold references to it. In both ways of
// ending the node it must forget its node pointer and give up the captured pointer.
TEST_F(MobileInputTest, RemovedOrDestroyedNodeLeavesNoReceiverBehind)
{
	enum E_END
	{
		REMOVED_BY_THE_SCENE,
		DESTROYED_WHILE_THE_REGISTRY_HOLDS_IT
	};
	for (E_END end : { REMOVED_BY_THE_SCENE, DESTROYED_WHILE_THE_REGISTRY_HOLDS_IT })
	{
		SCOPED_TRACE(end);
		CVexel2DMobileInputNode* node = addJoystick();
		CVexel2DMobileInputAnimator* animator = node->getInputAnimator();
		// The test's own reference keeps the animator valid, so it can still be questioned after
		// its node is gone.
		animator->grab();
		press(200, 200);
		EXPECT_TRUE(Extension->isPointerCaptured());
		if (end == REMOVED_BY_THE_SCENE)
		{
			// The extension's own removal takes the animator out of the registry at once, while
			// Irrlicht's remove() in the other branch leaves it registered but detached.
			Extension->removeNodeNow(node);
			EXPECT_FALSE(Extension->isReceiverRegistered(animator));
		}
		else
		{
			// Irrlicht's own remove: the registry still holds the animator when the node is freed.
			node->remove();
			EXPECT_TRUE(Extension->isReceiverRegistered(animator));
			EXPECT_EQ(nullptr, animator->getNode());
		}
		EXPECT_EQ(nullptr, animator->getNode());
		// Mouse events and frames after the node is gone touch nothing of it (checked under ASan).
		move(250, 200);
		// With neither a node argument nor a stored node the step must do nothing, and in
		// particular post no key-up.
		animator->animateNode(0, Time += 16);
		release(250, 200);
		EXPECT_EQ("", Log->take());
		EXPECT_FALSE(Extension->isPointerCaptured());
		animator->drop();
		// One more event after the test's reference is gone. In the second case the animator was
		// still registered after remove(); by now it must have left the registry.
		move(200, 200);
		EXPECT_FALSE(Extension->isReceiverRegistered(animator));
	}
}

// The knob is scaled like the pad image, here by 200 / 100 = 2, and centred on the mapped
// deflection. For (1, 1) each axis shrinks to about 0.707, so the centre is 100 + 70 = 170 and the
// knob runs from 150 to 190. At the right edge the centre is 200, so half the knob lies outside
// the pad.
TEST_F(MobileInputTest, KnobFollowsTheDeflectionMappedOntoTheDisc)
{
	struct SCase
	{
		const char* Label;
		// A pad image of size 0 gives no scale to divide by, and a knob image of size 0 has
		// nothing to draw; both must make computeKnobRect return false.
		u32 ImageSize, CursorSize;
		s32 Mode;
		f32 X, Y;
		bool Drawn;
		core::rect<s32> Knob;
	};
	// Image 100 drawn into 200 × 200 at (0, 0): a 20 cursor is a 40 knob.
	const SCase cases[] = {
		{ "centre", 100, 20, 0, 0.0f, 0.0f, true, core::rect<s32>(80, 80, 120, 120) },
		{ "right edge", 100, 20, 0, 1.0f, 0.0f, true, core::rect<s32>(180, 80, 220, 120) },
		{ "corner lands on the circle", 100, 20, 0, 1.0f, 1.0f, true, core::rect<s32>(150, 150, 190, 190) },
		{ "zero-size knob image", 100, 0, 0, 0.5f, 0.0f, false, core::rect<s32>() },
		{ "zero-size pad image", 0, 20, 0, 0.5f, 0.0f, false, core::rect<s32>() },
		{ "single-key mode draws no knob", 100, 20, 1, 0.0f, 0.0f, false, core::rect<s32>() },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Label);
		CVexel2DMobileInputNode* node = addJoystick();
		test::CSizedTexture* pad = new test::CSizedTexture(core::dimension2d<u32>(c.ImageSize, c.ImageSize));
		test::CSizedTexture* knob = new test::CSizedTexture(core::dimension2d<u32>(c.CursorSize, c.CursorSize));
		node->setImage(pad);
		node->setCursorImage(knob);
		pad->drop();
		knob->drop();
		node->setInputMode(c.Mode);
		// Sets the deflection directly, so the drawing is tested without mouse events or an
		// animator step.
		node->setJoystick(c.X, c.Y);
		// Compared only when computeKnobRect returns true; on false its content is left unchecked.
		core::rect<s32> drawn;
		EXPECT_EQ(c.Drawn, node->computeKnobRect(core::rect<s32>(0, 0, 200, 200), drawn));
		if (c.Drawn)
			EXPECT_EQ(c.Knob, drawn);
		// Drawing on the null driver goes through the same guards.
		node->render();
		node->remove();
	}
}

// Collects just the bytes of the node's own writeData, with no document or node header around
// them.
std::vector<u8> payloadOf(const CVexel2DMobileInputNode* node)
{
	return test::writeBytes([node](CVexelSerializer& writer) { node->writeData(&writer); });
}

// Writes a source, reads it into a new control and writes that again. Equal bytes show that
// nothing stored is lost, and the reader's end position shows that it consumes exactly what was
// written.
TEST_F(MobileInputTest, PayloadRoundTripIsByteExact)
{
	struct SCase
	{
		const char* Label;
		bool Pixels;
		s32 Mode;
		s32 Key;
		u32 Size;
	};
	// reserved, PixelMode, 4 × rectangle, DrawBackground, colour, 3 empty names, KeepAspectRatio, InputMode.
	const u32 common = 4 + 1 + 16 + 1 + 4 + 4 + 4 + 1 + 4 + 4;
	// The common part adds up to 43 bytes, an empty name taking 4. Mode 1 appends the key for 47
	// bytes; mode 7 is stored as it is but, like mode 0, without a key.
	const SCase cases[] = {
		{ "joystick in fractions", false, 0, 65, common },
		{ "single key in pixels", true, 1, 32, common + 4 },
		{ "unknown mode keeps its value, no key", true, 7, 32, common },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Label);
		CVexel2DMobileInputNode* source = addJoystick();
		if (c.Pixels)
			source->setPixelRect(-3, 4, 50, 60);
		else
			source->setFractionRect(0.1f, 0.7f, 0.25f, 0.3f);
		source->setDrawBackground(true);
		source->setBackgroundColor(video::SColor(0x12345678));
		source->setKeepAspectRatio(false);
		source->setInputMode(c.Mode);
		source->setKey(c.Key);
		const std::vector<u8> bytes = payloadOf(source);
		EXPECT_EQ(c.Size, bytes.size());

		io::IReadFile* file = test::createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		file->drop();
		CVexel2DMobileInputNode* target = addJoystick();
		target->readData(reader);
		EXPECT_EQ(static_cast<s64>(bytes.size()), reader->getPosition());
		reader->drop();
		EXPECT_EQ(bytes, payloadOf(target));
		EXPECT_EQ(table(source), table(target));
		EXPECT_EQ(c.Mode, target->getInputMode());
		// In the other modes the key is not in the payload, so the target keeps its own.
		if (c.Mode == 1)
			EXPECT_EQ(c.Key, target->getKey());
		source->remove();
		target->remove();
	}
}

TEST_F(MobileInputTest, OverlayAndMobileInputShareTheLayoutRecord)
{
	// One writer and one reader serve the layout of both kinds: the same layout gives the same first
	// payload bytes, and the document fields of one kind lay out the other alike.
	struct SCase
	{
		const char* Label;
		bool Pixels;
		bool DrawBackground;
		u32 From; // 0 the overlay's fields are read by the mobile input, 1 the other way round
	};
	const SCase cases[] = {
		{ "pixels with a background, overlay to mobile input", true, true, 0 },
		{ "fractions without one, overlay to mobile input", false, false, 0 },
		{ "pixels with a background, mobile input to overlay", true, true, 1 },
		{ "fractions without one, mobile input to overlay", false, false, 1 },
	};
	// reserved, PixelMode, 4 × rectangle, DrawBackground, colour, 2 empty names, KeepAspectRatio.
	const size_t layoutSize = 4 + 1 + 16 + 1 + 4 + 4 + 4 + 1;
	// These options select the stored document fields, where table() gets the property view.
	io::SAttributeReadWriteOptions documentFields;
	documentFields.Flags = VEXEL_EARWF_DOCUMENT_FIELDS;
	// Takes the base class, but the writer is the node's own: a mobile input writes its longer
	// payload and only the leading 35 bytes are kept.
	const auto layoutBytes = [layoutSize](const CVexel2DOverlayNode* node) {
		const std::vector<u8> bytes = test::writeBytes([node](CVexelSerializer& writer) { node->writeData(&writer); });
		// The minimum keeps the range inside a payload that is too short; the size check in the
		// loop then reports it.
		return std::vector<u8>(bytes.begin(), bytes.begin() + std::min(layoutSize, bytes.size()));
	};
	// The stored fields both kinds write, as "name=value" lines: the rectangle of the mode not in use
	// travels only there (and the kinds' default rectangles differ).
	const auto sharedFields = [this, &documentFields](const CVexel2DOverlayNode* node,
								  const CVexel2DOverlayNode* otherKind) {
		io::IAttributes* own = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		io::IAttributes* other = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		node->serializeAttributes(own, &documentFields);
		otherKind->serializeAttributes(other, &documentFields);
		std::string text;
		for (u32 i = 0; i < own->getAttributeCount(); ++i)
		{
			const std::string name = own->getAttributeName(i);
			// Only names starting with "Stored " that the other kind writes too are kept, so
			// fields belonging to one kind do not make the comparison fail.
			if (name.compare(0, 7, "Stored ") == 0 && other->existsAttribute(name.c_str()))
				text += name + "=" + own->getAttributeAsString(i).c_str() + "\n";
		}
		own->drop();
		other->drop();
		return text;
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Label);
		CVexel2DOverlayNode* overlay = new CVexel2DOverlayNode(Manager->getRootSceneNode(), Manager, 6,
			core::vector3df(), Manager->getGUIEnvironment(), Cursor);
		overlay->drop();
		CVexel2DMobileInputNode* mobile = new CVexel2DMobileInputNode(Manager->getRootSceneNode(), Manager, 5,
			Manager->getGUIEnvironment(), Cursor, Device, core::vector3df());
		mobile->drop();
		mobile->setKeepAspectRatio(false); // the overlay's default
		// Both branches need the common base type, since pointers to two different classes do not
		// fit in one conditional expression.
		CVexel2DOverlayNode* const source = c.From == 0 ? static_cast<CVexel2DOverlayNode*>(overlay) : mobile;
		CVexel2DOverlayNode* const target = c.From == 0 ? static_cast<CVexel2DOverlayNode*>(mobile) : overlay;
		if (c.Pixels)
			source->setPixelRect(-3, 4, 50, 60);
		else
			source->setFractionRect(0.1f, 0.7f, 0.25f, 0.3f);
		source->setDrawBackground(c.DrawBackground);
		source->setBackgroundColor(video::SColor(0x12345678));
		const std::string expected = sharedFields(source, target);
		// The two must differ before the transfer, or the equality checked after it would prove
		// nothing.
		ASSERT_NE(expected, sharedFields(target, source));

		io::IAttributes* fields = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		source->serializeAttributes(fields, &documentFields);
		target->deserializeAttributes(fields, &documentFields);
		fields->drop();
		EXPECT_EQ(expected, sharedFields(target, source));
		// The field text may agree while the layout does not, so the resulting rectangles are
		// compared as well.
		EXPECT_EQ(source->computeRect(false), target->computeRect(false));
		const std::vector<u8> layout = layoutBytes(source);
		EXPECT_EQ(layoutSize, layout.size());
		EXPECT_EQ(layout, layoutBytes(target));
		overlay->remove();
		mobile->remove();
	}
}

// Tries each prefix of a payload, from no bytes to one byte short. Single-key mode is used because
// its payload also has the key at the end. Rendering afterwards shows that a half-read node is
// still usable.
TEST_F(MobileInputTest, TruncatedPayloadDoesNotCrash)
{
	CVexel2DMobileInputNode* source = addJoystick();
	source->setInputMode(1);
	const std::vector<u8> bytes = payloadOf(source);
	for (size_t cut = 0; cut < bytes.size(); ++cut)
	{
		const std::vector<u8> part(bytes.begin(), bytes.begin() + cut);
		io::IReadFile* file = test::createReadFile(Device, part);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		file->drop();
		CVexel2DMobileInputNode* target = addJoystick();
		target->readData(reader);
		reader->drop();
		target->render();
		target->remove();
	}
}

// The first table is compared as a whole, so an added, renamed or moved attribute fails. It has no
// key line in cursor mode and no colour line while the background is off.
TEST_F(MobileInputTest, PropertyTables)
{
	CVexel2DMobileInputNode* node = addJoystick();
	EXPECT_EQ("Name=\nVisible=true\nInput Mode=Cursor Key Emulation\nPosition Mode=absolute (pixels)\n"
			  "Pos X (pixels)=100\nPos Y (pixels)=100\nWidth (pixels)=200\nHeight (pixels)=200\n"
			  "Draw Background=false\nImage=0\nCursorImage=0\n",
		table(node));
	struct SCase
	{
		s32 Key;
		const char* Name;
	};
	const SCase cases[] = { { 32, "Space" }, { 87, "W" }, { 300, "" } };
	for (const SCase& c : cases)
	{
		node->setInputMode(1);
		node->setKey(c.Key);
		// The search text runs from the mode to the position mode, so it also fixes the place of
		// the key line. Code 300 has no name and must give an empty value.
		EXPECT_NE(std::string::npos, table(node).find(std::string("Input Mode=Emulate specific single Key\nKey=") +
										 c.Name + "\nPosition Mode=")) << c.Key;
	}
}

TEST_F(MobileInputTest, PropertiesAreRead)
{
	struct SCase
	{
		const char* Mode;
		const char* Key; // 0: absent
		s32 ExpectedMode, ExpectedKey;
	};
	// An unknown key name gives 255, while an absent one leaves the 65 of a new node. An unknown
	// mode name leaves mode 0, and the key is then not read.
	const SCase cases[] = {
		{ "Emulate specific single Key", "Space", 1, 32 },
		{ "Emulate specific single Key", "No such key", 1, 255 },
		{ "Emulate specific single Key", 0, 1, 65 },
		// The key is read only in single-key mode.
		{ "Cursor Key Emulation", "Space", 0, 65 },
		{ "unknown mode", "Space", 0, 65 },
	};
	test::CSizedTexture* pad = new test::CSizedTexture(core::dimension2d<u32>(8, 8));
	test::CSizedTexture* knob = new test::CSizedTexture(core::dimension2d<u32>(2, 2));
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Mode);
		CVexel2DMobileInputNode* node = addJoystick();
		io::IAttributes* in = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		in->addString("Name", "pad");
		in->addBool("Visible", true);
		// The literal list holds just the row's own text, so even "unknown mode" can be stored as
		// an enum value and reaches the reader.
		const c8* const modes[] = { c.Mode, 0 };
		in->addEnum("Input Mode", c.Mode, modes);
		if (c.Key)
			in->addEnum("Key", c.Key, CKeyNameTable::getNames());
		const c8* const positionModes[] = { "absolute (pixels)", "relative (percent)", 0 };
		in->addEnum("Position Mode", "absolute (pixels)", positionModes);
		in->addInt("Pos X (pixels)", 1);
		in->addInt("Pos Y (pixels)", 2);
		in->addInt("Width (pixels)", 30);
		in->addInt("Height (pixels)", 40);
		in->addBool("Draw Background", true);
		in->addColor("Background Color", video::SColor(0xFF102030));
		// Replaces the alpha byte of the colour: 128 is 0x80, so 0xFF102030 is read as 0x80102030.
		in->addInt("Alpha", 128);
		in->addTexture("Image", pad);
		in->addTexture("CursorImage", knob);
		in->addBool("Keep Aspect Ratio", false);
		node->deserializeAttributes(in);
		in->drop();
		EXPECT_EQ(c.ExpectedMode, node->getInputMode());
		EXPECT_EQ(c.ExpectedKey, node->getKey());
		// Position and size become corners: 1 + 30 = 31 and 2 + 40 = 42.
		EXPECT_EQ(core::rect<s32>(1, 2, 31, 42), node->computeRect(false));
		EXPECT_EQ(video::SColor(0x80102030), node->getBackgroundColor());
		EXPECT_EQ(pad, node->getImage());
		EXPECT_EQ(knob, node->getCursorImage());
		EXPECT_FALSE(node->getKeepAspectRatio());
		EXPECT_EQ("pad", std::string(node->getName()));
		node->remove();
	}
	pad->drop();
	knob->drop();
}

// Makes a control by its type through the factory, then clones it. Both ways have to end with a
// control that has an animator of its own, or it would not react to input.
TEST_F(MobileInputTest, FactoryRowAndCloneMakeNodesWithTheirOwnAnimator)
{
	const CVexelNodeFactory::SEntry* entry = CVexelNodeFactory::find(VEXEL_NODE_2D_MOBILE_INPUT);
	ASSERT_NE(nullptr, entry);
	EXPECT_EQ(VEXEL_POSITION_PASSED, entry->Position);
	SVexelNodeHeader header;
	header.Type = VEXEL_NODE_2D_MOBILE_INPUT;
	header.Id = 42;
	header.Position = core::vector3df(1, 2, 3);
	SVexelCreatedNode created = CVexelNodeFactory::create(Manager->getRootSceneNode(), Manager, header, 0);
	ASSERT_NE(nullptr, created.Node);
	// create() hands over a reference; the parent given to it keeps the node alive after this.
	created.Node->drop();
	CVexel2DMobileInputNode* node = static_cast<CVexel2DMobileInputNode*>(created.Node);
	EXPECT_EQ(42, node->getID());
	EXPECT_EQ(core::vector3df(1, 2, 3), node->getPosition());
	// The default rectangle starts in the middle of the screen: 0.5 × 800 = 400 and 400 + 160 =
	// 560 across, 0.5 × 600 = 300 and 300 + 180 = 480 down.
	EXPECT_EQ(core::rect<s32>(400, 300, 560, 480), node->computeRect(false)) << "0.2 × 0.3 of 800 × 600";
	ASSERT_NE(nullptr, node->getInputAnimator());

	test::CSizedTexture* knob = new test::CSizedTexture(core::dimension2d<u32>(2, 2));
	node->setCursorImage(knob);
	knob->drop();
	node->setInputMode(1);
	node->setKey(32);
	// A deflection other than zero is needed here, or the zero expected of the copy would say
	// nothing.
	node->setJoystick(0.5f, 0.5f);
	CVexel2DMobileInputNode* copy = static_cast<CVexel2DMobileInputNode*>(node->clone());
	ASSERT_NE(nullptr, copy);
	EXPECT_EQ(knob, copy->getCursorImage());
	EXPECT_EQ(1, copy->getInputMode());
	EXPECT_EQ(32, copy->getKey());
	EXPECT_EQ(0.0f, copy->getJoystickX()) << "the joystick state is not copied";
	EXPECT_EQ(node->computeRect(false), copy->computeRect(false));
	ASSERT_NE(nullptr, copy->getInputAnimator());
	EXPECT_NE(node->getInputAnimator(), copy->getInputAnimator());
	// Exactly one: the copy gets a new animator, and the original's is not added beside it, as its
	// createClone returns null.
	EXPECT_EQ(1u, copy->getAnimators().size());
	EXPECT_TRUE(Extension->isReceiverRegistered(copy->getInputAnimator()));
}

} // namespace
} // namespace prismora
