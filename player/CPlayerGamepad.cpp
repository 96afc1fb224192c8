#include "player/CPlayerGamepad.h"

#include "behaviors/IVexelLookInput.h"
#include "engine/CPlayerClock.h"
#include "player/CGamepadSceneKeyReader.h"
#include "player/CPlayer.h"
#include "player/CPlayerInput.h"
#include "platform/CJoystickNodes.h"
#include "platform/CWholeFile.h"


using namespace irr;

namespace prismora
{

namespace
{
// Frames between two looks for unplugged controllers.
const u32 UNPLUG_CHECK_FRAMES = 30;
// A map file is a few lines: anything larger is not one.
const size_t MAX_MAP_BYTES = 64 * 1024;
} // namespace

CPlayerGamepad::CPlayerGamepad()
	: Player(0), Enabled(false), KeysScene(0), KeysCamera(0), KeysEscapeQuits(false), FramesSinceCheck(0),
	  LastFrameTime(0), FrameSeen(false)
{
}

bool CPlayerGamepad::loadMap(const core::stringc& mapFile, std::string& error)
{
	if (mapFile.size() == 0)
		return true;
	std::string text;
	if (!CWholeFile::read(mapFile.c_str(), MAX_MAP_BYTES, text, error) || !Map.parse(text, mapFile.c_str(), error))
		return false;
	Mapper = CGamepadMapper(Map);
	return true;
}

void CPlayerGamepad::start(CPlayer* player, bool enabled, bool open)
{
	Player = player;
	IrrlichtDevice* device = player ? player->getDevice() : 0;
	Enabled = enabled && device;
	if (!device || !(enabled || open))
		return;
	core::array<SJoystickInfo> joysticks;
	if (!device->activateJoysticks(joysticks) || joysticks.empty())
		return;
	CJoystickNodes::list(Paths);
	// Irrlicht opens the files in number order: one path per joystick it reports, when the counts agree.
	if (Paths.size() != joysticks.size())
		Paths.clear();
	for (u32 i = 0; i < joysticks.size(); ++i)
	{
		Gone.push_back(false);
		const core::stringc line = core::stringc("gamepad ") + core::stringc(i) + ": " + joysticks[i].Name + " (" +
			core::stringc(joysticks[i].Buttons) + " buttons, " + core::stringc(joysticks[i].Axes) + " axes)";
		device->getLogger()->log(line.c_str(), ELL_INFORMATION);
	}
}

core::position2di CPlayerGamepad::getCursor() const
{
	gui::ICursorControl* cursor = Player && Player->getDevice() ? Player->getDevice()->getCursorControl() : 0;
	return cursor ? cursor->getPosition() : core::position2di(0, 0);
}

void CPlayerGamepad::deliver(CPlayerInput& input)
{
	// What the handlers of one event cause comes after it: take the batch first.
	core::array<SEvent> batch = Pending;
	Pending.clear();
	for (u32 i = 0; i < batch.size(); ++i)
		input.deliver(batch[i]);
}

void CPlayerGamepad::followScene()
{
	scene::ISceneManager* sceneManager = Player ? Player->getCurrentSceneManager() : 0;
	const bool escapeQuits = Player && Player->getCloseOnEscape();
	scene::ICameraSceneNode* camera = sceneManager ? sceneManager->getActiveCamera() : 0;
	if (sceneManager == KeysScene && camera == KeysCamera && escapeQuits == KeysEscapeQuits)
		return;
	KeysScene = sceneManager;
	KeysCamera = camera;
	KeysEscapeQuits = escapeQuits;
	Mapper.setSceneKeys(CGamepadSceneKeyReader::read(sceneManager, escapeQuits), Pending);
}

void CPlayerGamepad::onJoystick(const SEvent::SJoystickEvent& joystick, CPlayerInput& input)
{
	if (!Enabled)
		return;
	followScene();
	Mapper.onJoystick(joystick, getCursor(), Pending);
	deliver(input);
}

void CPlayerGamepad::unplug(u8 joystick, CPlayerInput& input)
{
	Mapper.unplug(joystick, getCursor(), Pending);
	if (Player && Player->getDevice())
		Player->getDevice()->getLogger()->log(
			(core::stringc("gamepad ") + core::stringc(joystick) + " unplugged").c_str(), ELL_INFORMATION);
	deliver(input);
}

void CPlayerGamepad::onFrame(CPlayerInput& input)
{
	if (!Enabled)
		return;
	followScene();
	deliver(input);
	if (++FramesSinceCheck >= UNPLUG_CHECK_FRAMES)
	{
		FramesSinceCheck = 0;
		for (u32 i = 0; i < Paths.size(); ++i)
			if (!Gone[i] && !CJoystickNodes::exists(Paths[i]))
			{
				Gone[i] = true;
				unplug(static_cast<u8>(i), input);
			}
	}
	// The player clock, so that turns are the same with fixed steps on any machine.
	CPlayerClock* clock = Player ? Player->getClock() : 0;
	const u32 now = clock ? clock->getTime() : 0;
	const u32 elapsedMs = FrameSeen ? now - LastFrameTime : 0;
	LastFrameTime = now;
	FrameSeen = true;
	const core::vector2df velocity = Mapper.getLookVelocity();
	if (!KeysCamera || (velocity.X == 0.0f && velocity.Y == 0.0f))
		return;
	const f32 seconds = static_cast<f32>(elapsedMs) / 1000.0f;
	for (scene::ISceneNodeAnimator* animator : KeysCamera->getAnimators())
		if (IVexelLookInput* look = dynamic_cast<IVexelLookInput*>(animator))
			look->addLookTurn(velocity.X * seconds, velocity.Y * seconds);
}

} // namespace prismora
