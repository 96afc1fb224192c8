/*
 * Turns joystick events into key, mouse and camera input for the scene now playing. The mapper
 * appends the events it makes to Pending, and deliver() hands them to the receiver the caller
 * passed in. Both onEvent() and onFrame() first bring the mapper's scene keys up to date, so input
 * is translated for the current scene. Look axes take another path: onFrame() reads a velocity
 * from the mapper and feeds it to the active camera's animators. loadMap() replaces the whole
 * mapper, so it belongs before start().
 */
#include "player/CPlayerGamepad.h"

#include "behaviors/IVexelLookInput.h"
#include "player/CGamepadSceneKeyReader.h"
#include "platform/CJoystickNodes.h"

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace irr;

namespace prismora
{

namespace
{
// Frames between two looks for unplugged controllers.
const u32 UNPLUG_CHECK_FRAMES = 30;
// A map file is a few lines: anything larger is not one.
const std::streamoff MAX_MAP_BYTES = 64 * 1024;
} // namespace

CPlayerGamepad::CPlayerGamepad()
	: Device(0), Enabled(false), KeysScene(0), KeysCamera(0), KeysEscapeQuits(false), FramesSinceCheck(0)
{
}

bool CPlayerGamepad::loadMap(const core::stringc& mapFile, std::string& error)
{
	if (mapFile.size() == 0)
		return true;
	std::ifstream in(mapFile.c_str(), std::ios::binary);
	if (!in)
	{
		error = std::string("cannot read the gamepad map ") + mapFile.c_str();
		return false;
	}
	std::ostringstream text;
	text << in.rdbuf();
	if (text.str().size() > static_cast<size_t>(MAX_MAP_BYTES))
	{
		error = std::string(mapFile.c_str()) + ": not a gamepad map (larger than 64 KB)";
		return false;
	}
	if (!Map.parse(text.str(), mapFile.c_str(), error))
		return false;
	// Reached only after a successful parse; a refused file leaves the previous mapper in use.
	Mapper = CGamepadMapper(Map);
	return true;
}

void CPlayerGamepad::start(IrrlichtDevice* device, bool enabled)
{
	Device = device;
	Enabled = enabled && device;
	if (!Enabled)
		return;
	core::array<SJoystickInfo> joysticks;
	if (!device->activateJoysticks(joysticks) || joysticks.empty())
		return;
	// Paths ends up either empty or exactly as long as the joystick list. Gone gets one entry per
	// joystick below, so an index into Paths is valid in Gone too. With Paths empty, onFrame()
	// finds nothing to check for unplugging.
	CJoystickNodes::list(Paths);
	// Irrlicht opens the files in number order: one path per joystick it reports, when the counts agree.
	if (Paths.size() != joysticks.size())
		Paths.clear();
	for (u32 i = 0; i < joysticks.size(); ++i)
	{
		Gone.push_back(false);
		core::stringc line = core::stringc("gamepad ") + core::stringc(i) + ": " + joysticks[i].Name + " (" +
			core::stringc(joysticks[i].Buttons) + " buttons, " + core::stringc(joysticks[i].Axes) + " axes)";
		device->getLogger()->log(line.c_str(), ELL_INFORMATION);
	}
}

core::position2di CPlayerGamepad::getCursor() const
{
	gui::ICursorControl* cursor = Device ? Device->getCursorControl() : 0;
	return cursor ? cursor->getPosition() : core::position2di(0, 0);
}

void CPlayerGamepad::deliver(IEventReceiver* receiver)
{
	// Handlers may cause more controller events (none today); take the batch first.
	core::array<SEvent> batch = Pending;
	Pending.clear();
	for (u32 i = 0; i < batch.size(); ++i)
		if (receiver)
			receiver->OnEvent(batch[i]);
}

bool CPlayerGamepad::onEvent(const SEvent& event, scene::ISceneManager* sceneManager, bool escapeQuits,
	IEventReceiver* receiver)
{
	if (event.EventType != EET_JOYSTICK_INPUT_EVENT)
		return false;
	// A disabled gamepad still takes the event, so the caller does not handle it as something
	// else.
	if (!Enabled)
		return true;
	followScene(sceneManager, escapeQuits, receiver);
	Mapper.onJoystick(event.JoystickEvent, getCursor(), Pending);
	deliver(receiver);
	return true;
}

void CPlayerGamepad::releaseAll(IEventReceiver* receiver)
{
	Mapper.releaseAll(getCursor(), Pending);
	deliver(receiver);
}

void CPlayerGamepad::unplug(u8 joystick, IEventReceiver* receiver)
{
	Mapper.unplug(joystick, getCursor(), Pending);
	if (Device)
		Device->getLogger()->log((core::stringc("gamepad ") + core::stringc(joystick) + " unplugged").c_str(),
			ELL_INFORMATION);
	deliver(receiver);
}

void CPlayerGamepad::followScene(scene::ISceneManager* sceneManager, bool escapeQuits, IEventReceiver* receiver)
{
	scene::ICameraSceneNode* camera = sceneManager ? sceneManager->getActiveCamera() : 0;
	if (sceneManager == KeysScene && camera == KeysCamera && escapeQuits == KeysEscapeQuits)
		return;
	// Stored before deliver() runs, so a handler that leads back here with the same scene, camera
	// and flag returns at once.
	KeysScene = sceneManager;
	KeysCamera = camera;
	KeysEscapeQuits = escapeQuits;
	Mapper.setSceneKeys(CGamepadSceneKeyReader::read(sceneManager, escapeQuits), Pending);
	deliver(receiver);
}

void CPlayerGamepad::onFrame(scene::ISceneManager* sceneManager, bool escapeQuits, u32 elapsedMs,
	IEventReceiver* receiver)
{
	if (!Enabled)
		return;
	followScene(sceneManager, escapeQuits, receiver);
	scene::ICameraSceneNode* camera = KeysCamera;
	if (++FramesSinceCheck >= UNPLUG_CHECK_FRAMES)
	{
		FramesSinceCheck = 0;
		for (u32 i = 0; i < Paths.size(); ++i)
			if (!Gone[i] && !CJoystickNodes::exists(Paths[i]))
			{
				// Marked first, so each controller is reported unplugged once and its path is not
				// looked up again.
				Gone[i] = true;
				unplug(static_cast<u8>(i), receiver);
			}
	}
	const core::vector2df velocity = Mapper.getLookVelocity();
	if (!camera || (velocity.X == 0.0f && velocity.Y == 0.0f))
		return;
	// The velocity is per second: 90 over a 16 ms frame adds a turn of 90 * 0.016 = 1.44.
	// Animators that do not implement IVexelLookInput are skipped.
	const f32 seconds = static_cast<f32>(elapsedMs) / 1000.0f;
	for (scene::ISceneNodeAnimator* animator : camera->getAnimators())
		if (IVexelLookInput* look = dynamic_cast<IVexelLookInput*>(animator))
			look->addLookTurn(velocity.X * seconds, velocity.Y * seconds);
}

} // namespace prismora
