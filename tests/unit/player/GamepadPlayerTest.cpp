/*
 * Plays a small document in a real CPlayer on the null driver and checks that controller input
 * reaches both the scene's script and its camera. start() writes the document to a temporary file,
 * opens it and rebinds the camera's keys; joystick() then sends a whole state to the player, and
 * seen() asks the script what its handlers were called with. Options that a test changes must be
 * set before start(), because the player is built there. Movement and turning show only after
 * run(), while key and button events reach the script at once.
 */
#include "TestSupport.h"

#include "actions/CPMActionHandler.h"
#include "actions/CPMActionShoot.h"
#include "behaviors/CVexelAnimatorCameraFPS.h"
#include "behaviors/CVexelAnimatorOnKeyPress.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/IScriptEngine.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "player/CPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace irr;
using namespace prismora;

namespace
{

const char* const RECORDING_SCRIPT = "var seen = [];"
									 "function down(k) { seen.push('d' + k); }"
									 "function up(k) { seen.push('u' + k); }"
									 "function press(b) { seen.push('p' + b); }"
									 "function release(b) { seen.push('r' + b); }"
									 "pmbRegisterKeyDownEvent('down'); pmbRegisterKeyUpEvent('up');"
									 "pmbRegisterMouseDownEvent('press'); pmbRegisterMouseUpEvent('release');";

//! One scene: an active first-person camera at the origin looking along +Z, and an F key trigger that
//! shoots. Documents give the camera the default keys; the tests give it I/K/J/L as a game may.
std::vector<u8> walkingDocument()
{
	IrrlichtDevice* device = test::createNullDevice();
	CVexelDocument* document = new CVexelDocument(device, 0);
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(manager);
	scene->setName("walk");
	CVexelCameraSceneNode* camera =
		new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, 5, core::vector3df(0, 0, 0));
	camera->setTarget(core::vector3df(0, 0, 100));
	camera->setActive(true);
	CVexelAnimatorCameraFPS* fps = new CVexelAnimatorCameraFPS(manager, 0);
	camera->addAnimator(fps);
	// The node took its own reference in addAnimator, so this gives up only the one from new.
	fps->drop();
	CVexelAnimatorOnKeyPress* trigger = new CVexelAnimatorOnKeyPress(manager);
	// The shoot action below hangs on this key, which is how the player learns that the west
	// button means F in this scene.
	trigger->setKeyCode(KEY_KEY_F);
	CPMActionHandler* list = new CPMActionHandler(0, device);
	CPMActionShoot* shoot = new CPMActionShoot();
	list->addAction(shoot);
	shoot->drop();
	trigger->setAction(list);
	list->drop();
	camera->addAnimator(trigger);
	trigger->drop();
	camera->drop();
	manager->drop();
	document->addScene(scene);
	scene->drop();
	document->setStartSceneIndex(0);
	document->setScript(RECORDING_SCRIPT);
	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		w.writeHeader();
		document->writeDocument(&w);
	});
	// The bytes are already copied out, so the document and then the device it was built on can
	// go.
	document->drop();
	device->drop();
	return bytes;
}

std::string lastChecked;
// Called from the script as check(text); it leaves the text in a global, since a registered
// function is a plain function with no access to the test. The argument list is this function's to
// drop.
s32 checkNative(IScriptEngine* engine)
{
	io::IAttributes* arguments = engine->getCallArguments();
	lastChecked = arguments && arguments->getAttributeCount() ? arguments->getAttributeAsString(0).c_str() : "";
	if (arguments)
		arguments->drop();
	return 0;
}

class GamepadPlayerTest : public ::testing::Test
{
protected:
	// Returns void because the ASSERT macros leave the function without a value.
	void start(const char* mapText = 0)
	{
		const std::vector<u8> bytes = walkingDocument();
		// The 5 is the length of ".vxel"; mkstemps fills in the X's before it, so Path holds the
		// real name from here on.
		ASSERT_GE(mkstemps(Path, 5), 0);
		FILE* f = fopen(Path, "wb");
		ASSERT_TRUE(f);
		fwrite(bytes.data(), 1, bytes.size(), f);
		fclose(f);
		Options.PlayFile = Path;
		Options.HasDriver = true;
		Options.Driver = video::EDT_NULL;
		Options.FixedStep = 20;
		// run() returns by itself after ten frames.
		Options.Frames = 10;
		if (mapText)
		{
			MapPath = std::string(Path) + ".map";
			FILE* m = fopen(MapPath.c_str(), "wb");
			ASSERT_TRUE(m);
			fputs(mapText, m);
			fclose(m);
			// Options keeps only the pointer, so the name lives in a member and must not change
			// while the player uses it.
			Options.GamepadMap = MapPath.c_str();
		}
		Player = new CPlayer(Options);
		ASSERT_TRUE(Player->getDevice());
		ASSERT_TRUE(Player->getScriptEngine());
		// The keys change after the player is built but before any controller input, so the tests
		// also show that the mapper uses the camera's present keys and not the defaults.
		for (scene::ISceneNodeAnimator* animator : camera()->getAnimators())
			if (CVexelAnimatorCameraFPS* fps = dynamic_cast<CVexelAnimatorCameraFPS*>(animator))
			{
				core::array<SVexelKeyBinding> bindings;
				const SVexelKeyBinding custom[] = { { EKA_MOVE_FORWARD, KEY_KEY_I, static_cast<EKEY_CODE>(0) },
					{ EKA_MOVE_BACKWARD, KEY_KEY_K, static_cast<EKEY_CODE>(0) },
					{ EKA_STRAFE_LEFT, KEY_KEY_J, static_cast<EKEY_CODE>(0) },
					{ EKA_STRAFE_RIGHT, KEY_KEY_L, static_cast<EKEY_CODE>(0) },
					{ EKA_JUMP_UP, KEY_SPACE, static_cast<EKEY_CODE>(0) } };
				for (const SVexelKeyBinding& b : custom)
					bindings.push_back(b);
				fps->setKeyBindings(bindings);
			}
		ASSERT_TRUE(Player->getScriptEngine()->registerFunction(checkNative, "check"));
	}
	void TearDown() override
	{
		delete Player;
		// Without start() Path is still the unfilled pattern and no such file exists, so this does
		// nothing.
		unlink(Path);
		if (!MapPath.empty())
			unlink(MapPath.c_str());
	}
	//! What the script's handlers saw since the last call.
	std::string seen()
	{
		// Tells a script that never reached check() apart from one that saw nothing, which gives
		// an empty text.
		lastChecked = "(no check)";
		Player->getScriptEngine()->executeCode("check(seen.join(' ')); seen = [];");
		return lastChecked;
	}
	// Sends a whole state: whatever is left out is at rest, so joystick(0) lets go of everything.
	void joystick(u32 buttons, s16 x = 0, s16 y = 0, s16 rightX = 0, u8 index = 0)
	{
		SEvent event;
		memset(&event, 0, sizeof(event));
		event.EventType = EET_JOYSTICK_INPUT_EVENT;
		event.JoystickEvent.Joystick = index;
		event.JoystickEvent.ButtonStates = buttons;
		event.JoystickEvent.Axis[0] = x;
		event.JoystickEvent.Axis[1] = y;
		event.JoystickEvent.Axis[3] = rightX;
		event.JoystickEvent.POV = 65535;
		Player->OnEvent(event);
	}
	scene::ICameraSceneNode* camera() const { return Player->getCurrentSceneManager()->getActiveCamera(); }

	SPlayerOptions Options;
	char Path[64] = "/tmp/prismora-gamepad-XXXXXX.vxel";
	std::string MapPath;
	CPlayer* Player = 0;
};

TEST_F(GamepadPlayerTest, TheStickWalksWithTheScenesOwnKeysAndTheScriptSeesThem)
{
	start();
	joystick(0, 0, -32767);
	EXPECT_EQ(seen(), "d73"); // I, the camera's own forward key
	Player->run();
	// The key event must also move the camera: forward is +Z, with no drift to the side.
	EXPECT_GT(camera()->getPosition().Z, 1.0f);
	EXPECT_NEAR(camera()->getPosition().X, 0.0f, 1e-3f);
	joystick(0, 0, 0);
	EXPECT_EQ(seen(), "u73");
}

TEST_F(GamepadPlayerTest, ButtonsAreTheDefaultKeysAndTheShootKeyOfTheScene)
{
	start();
	joystick(1 | 2 | 4);
	EXPECT_EQ(seen(), "d13 d32 d70"); // Enter, Space, F: the key the scene shoots with
	// The new state has only the left shoulder, so the three keys are released before the mouse
	// button goes down.
	joystick(1u << 4);
	EXPECT_EQ(seen(), "u13 u32 u70 p0");
	joystick(1u << 7); // start: ESCAPE does not quit this game, so nothing
	EXPECT_EQ(seen(), "r0");
}

TEST_F(GamepadPlayerTest, AMapFileOfThePlayerChangesTheButtons)
{
	start("prismora-gamepad-map 1\nbutton 0 key M\nbutton 1 mouse-right\naxis 0 none\n");
	// The full push on axis 0 would press L (76) under the default map; "axis 0 none" silences it.
	joystick(1 | 2, 32767);
	EXPECT_EQ(seen(), "p1 d77");
	joystick(0);
	EXPECT_EQ(seen(), "r1 u77");
}

TEST_F(GamepadPlayerTest, AMapFileThatDoesNotReadStopsThePlayerWithItsLine)
{
	Options.GamepadMap = "/nonexistent/pad.map";
	// Built here and not by start(), which asserts that there is a device.
	Player = new CPlayer(Options);
	EXPECT_FALSE(Player->succeeded());
	EXPECT_FALSE(Player->getDevice());
}

TEST_F(GamepadPlayerTest, AnUnpluggedControllerLetsGoOfWhatItHeld)
{
	start();
	joystick(1, 32767, 0);
	EXPECT_EQ(seen(), "d32 d76"); // Space, L
	// The second argument receives the release events, so they take the same way to the script as
	// the presses.
	Player->getGamepad().unplug(0, Player);
	EXPECT_EQ(seen(), "u32 u76");
	// Its stale state, which the driver keeps sending, presses nothing again.
	joystick(1, 32767, 0);
	EXPECT_EQ(seen(), "");
	Player->run();
	// A key still held would have walked the camera along X during these frames.
	EXPECT_NEAR(camera()->getPosition().X, 0.0f, 1e-3f);
}

TEST_F(GamepadPlayerTest, TheRightStickTurnsTheCameraAsTheMouseDoes)
{
	start();
	joystick(0, 0, 0, 32767);
	// Looking sends no key or button event; the turn is applied while frames run.
	EXPECT_EQ(seen(), "");
	Player->run();
	// Turned right (towards +X) from looking along +Z, without walking.
	const core::vector3df view = camera()->getTarget() - camera()->getAbsolutePosition();
	EXPECT_GT(view.X, 0.0f);
	EXPECT_NEAR(camera()->getPosition().getLength(), 0.0f, 1e-3f);
}

TEST_F(GamepadPlayerTest, NoGamepadLeavesJoystickEventsAlone)
{
	// Must come before start(), which builds the player from these options.
	Options.NoGamepad = true;
	start();
	joystick(1, 0, -32767);
	EXPECT_EQ(seen(), "");
}

} // namespace
