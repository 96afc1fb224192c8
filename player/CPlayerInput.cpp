/*
 * Passes input on to the player while tracking what is held, and writes that input to a file or
 * plays it back from one. Window events enter through admit(); events made here go out through
 * deliver() and come back to admit() by way of the device, with Delivering set so they are neither
 * recorded nor held back. beginFrame() runs once per frame and advances Frame, the number that
 * ties each entry to its place in the run. A recording should end with finish(), which writes the
 * closing entry that the destructor does not.
 */
#include "player/CPlayerInput.h"

#include "player/CDebugConsole.h"
#include "player/IPlayerInputMapper.h"

#include <cstring>

using namespace irr;

namespace prismora
{

namespace
{
bool isInput(const SEvent& event)
{
	return event.EventType == EET_KEY_INPUT_EVENT || event.EventType == EET_MOUSE_INPUT_EVENT ||
		event.EventType == EET_JOYSTICK_INPUT_EVENT;
}

// Leaves out the joystick number, because admit() has already picked the stored state by it.
bool sameJoystick(const SEvent::SJoystickEvent& a, const SEvent::SJoystickEvent& b)
{
	if (a.ButtonStates != b.ButtonStates || a.POV != b.POV)
		return false;
	for (u32 i = 0; i < SEvent::SJoystickEvent::NUMBER_OF_AXES; ++i)
		if (a.Axis[i] != b.Axis[i])
			return false;
	return true;
}
} // namespace

CPlayerInput::CPlayerInput()
	: Device(0), Mapper(0), RecordFile(0), Replaying(false), NextEntry(0), ReplayEnd(0), Frame(0), Delivering(false),
	  FocusKnown(false), Focused(true), SizeKnown(false), CursorKnown(false)
{
	memset(KeysHeld, 0, sizeof(KeysHeld));
	memset(ButtonsHeld, 0, sizeof(ButtonsHeld));
	memset(JoystickSeen, 0, sizeof(JoystickSeen));
	memset(Joysticks, 0, sizeof(Joysticks));
}

CPlayerInput::~CPlayerInput()
{
	if (RecordFile)
		fclose(RecordFile);
}

bool CPlayerInput::startRecording(const std::string& fileName, u32 step, const SRunSeeds& seeds, std::string& error)
{
	bool failed = false;
	RecordFile = CDebugConsole::openOutputFile(fileName.c_str(), false, "record file", failed);
	RecordName = fileName;
	if (!RecordFile)
	{
		error = "cannot record to " + fileName;
		return false;
	}
	const std::string header = CReplayFile::formatHeader(step, seeds);
	// Flushing the header at once makes an unwritable file fail here, before the run starts.
	if (fputs(header.c_str(), RecordFile) == EOF || fflush(RecordFile) == EOF)
	{
		error = "cannot write " + fileName;
		fclose(RecordFile);
		RecordFile = 0;
		return false;
	}
	return true;
}

void CPlayerInput::startReplay(const SReplay& replay)
{
	Replay = replay;
	Replaying = true;
	NextEntry = 0;
	ReplayEnd = 0;
	// If there are several end entries, the last one counts; with none, ReplayEnd stays 0.
	for (const SReplayEntry& entry : Replay.Entries)
		if (entry.Kind == ERE_END)
			ReplayEnd = entry.Frame;
}

void CPlayerInput::setDevice(IrrlichtDevice* device)
{
	// Joysticks report only once opened: the gamepad opens them, also for a record made with --no-gamepad.
	Device = device;
}

bool CPlayerInput::admit(const SEvent& event)
{
	if (!isInput(event))
		return true;
	if (Delivering)
	{
		track(event);
		return true;
	}
	if (Replaying)
		return false;
	// The device reports every open joystick on every pass of its loop: only changes are written.
	const u8 joystick = event.JoystickEvent.Joystick;
	// Has to be worked out before track(), which overwrites the stored state with this event. A
	// repeated event is still tracked and admitted, so the mapper sees every report; it is only
	// kept out of the file.
	const bool repeated = event.EventType == EET_JOYSTICK_INPUT_EVENT && JoystickSeen[joystick] &&
		sameJoystick(Joysticks[joystick], event.JoystickEvent);
	track(event);
	if (!repeated)
		recordEvent(event);
	return true;
}

void CPlayerInput::recordEvent(const SEvent& event)
{
	if (!RecordFile || !CReplayFile::carries(event))
		return;
	SReplayEntry entry;
	entry.Frame = Frame;
	entry.Kind = ERE_EVENT;
	entry.Event = event;
	record(entry);
}

void CPlayerInput::record(const SReplayEntry& entry)
{
	const std::string line = CReplayFile::formatEntry(entry);
	if (RecordFile && !line.empty())
		CDebugConsole::writeLine(RecordFile, line.c_str(), "record file", RecordName.c_str());
}

// Expects a key, joystick or mouse event: whatever is not one of the first two is read as a mouse
// event.
void CPlayerInput::track(const SEvent& event)
{
	if (event.EventType == EET_KEY_INPUT_EVENT)
	{
		const u32 key = static_cast<u32>(event.KeyInput.Key);
		if (key < KEY_COUNT)
			KeysHeld[key] = event.KeyInput.PressedDown;
		return;
	}
	if (event.EventType == EET_JOYSTICK_INPUT_EVENT)
	{
		JoystickSeen[event.JoystickEvent.Joystick] = true;
		// Stored before the mapper is called, so getJoystickState() already gives the new state
		// inside onJoystick(). Events the mapper delivers from there are not recorded; a replay
		// makes them again from the joystick entry.
		Joysticks[event.JoystickEvent.Joystick] = event.JoystickEvent;
		if (Mapper)
			Mapper->onJoystick(event.JoystickEvent, *this);
		return;
	}
	const SEvent::SMouseInput& mouse = event.MouseInput;
	Cursor.set(mouse.X, mouse.Y);
	CursorKnown = true;
	switch (mouse.Event)
	{
	case EMIE_LMOUSE_PRESSED_DOWN: ButtonsHeld[0] = true; break;
	case EMIE_RMOUSE_PRESSED_DOWN: ButtonsHeld[1] = true; break;
	case EMIE_MMOUSE_PRESSED_DOWN: ButtonsHeld[2] = true; break;
	case EMIE_LMOUSE_LEFT_UP: ButtonsHeld[0] = false; break;
	case EMIE_RMOUSE_LEFT_UP: ButtonsHeld[1] = false; break;
	case EMIE_MMOUSE_LEFT_UP: ButtonsHeld[2] = false; break;
	default: break;
	}
}

void CPlayerInput::beginFrame()
{
	if (Replaying)
	{
		// Entries must be in frame order, as the loop stops at the first one that lies ahead. An
		// event arriving after the first beginFrame() is recorded with Frame 1, so the second
		// beginFrame(), where Frame is still 1 on entry, replays it before the same frame is
		// drawn.
		for (; NextEntry < Replay.Entries.size() && Replay.Entries[NextEntry].Frame <= Frame; ++NextEntry)
		{
			const SReplayEntry& entry = Replay.Entries[NextEntry];
			switch (entry.Kind)
			{
			case ERE_EVENT:
				// The cursor moves first, so a handler that asks the cursor control finds the
				// position the event carries.
				if (entry.Event.EventType == EET_MOUSE_INPUT_EVENT)
					moveCursor(entry.Event.MouseInput.X, entry.Event.MouseInput.Y);
				deliver(entry.Event);
				break;
			case ERE_CURSOR: moveCursor(entry.X, entry.Y); break;
			case ERE_FOCUS: applyFocus(entry.Focused); break;
			case ERE_SIZE: applySize(entry.X, entry.Y); break;
			case ERE_END: break;
			}
		}
		if (Mapper)
			Mapper->onFrame(*this);
		++Frame;
		return;
	}
	if (Device)
	{
		pollFocus();
		video::IVideoDriver* driver = Device->getVideoDriver();
		const core::dimension2d<u32> size = driver ? driver->getScreenSize() : core::dimension2d<u32>(0, 0);
		if (RecordFile && (!SizeKnown || size != Size) && size.Width > 0 && size.Height > 0)
		{
			SReplayEntry entry;
			entry.Frame = Frame;
			entry.Kind = ERE_SIZE;
			entry.X = static_cast<s32>(size.Width);
			entry.Y = static_cast<s32>(size.Height);
			record(entry);
			SizeKnown = true;
			Size = size;
		}
		gui::ICursorControl* cursor = Device->getCursorControl();
		if (RecordFile && cursor)
		{
			// Cameras read the cursor between events (and put it back in the middle): where it is as the
			// frame begins is part of the run.
			const core::position2d<s32> position = cursor->getPosition();
			// Cursor also follows mouse events, so a move already recorded as an event adds no
			// entry. If the last event said 300,200 and a camera then put the cursor back to
			// 400,300, an entry with 400,300 is written.
			if (!CursorKnown || position != Cursor)
			{
				SReplayEntry entry;
				entry.Frame = Frame;
				entry.Kind = ERE_CURSOR;
				entry.X = position.X;
				entry.Y = position.Y;
				record(entry);
				Cursor = position;
				CursorKnown = true;
			}
		}
	}
	if (Mapper)
		Mapper->onFrame(*this);
	// Flushed every frame so that a run that ends abruptly keeps its entries up to the last frame
	// begun.
	if (RecordFile)
		fflush(RecordFile);
	++Frame;
}

void CPlayerInput::pollFocus()
{
	if (Replaying || !Device)
		return;
	video::IVideoDriver* driver = Device->getVideoDriver();
	// Without a window (the null driver) there is no focus to lose.
	const bool windowless = !driver || driver->getDriverType() == video::EDT_NULL;
	const bool focused = windowless || Device->isWindowFocused();
	if (FocusKnown && focused == Focused)
		return;
	SReplayEntry entry;
	entry.Frame = Frame;
	entry.Kind = ERE_FOCUS;
	entry.Focused = focused;
	// Only the focus change is written, not the releases it causes: a replay reaches applyFocus()
	// with this entry and makes them again. When nothing is being recorded, record() writes
	// nothing.
	record(entry);
	applyFocus(focused);
}

void CPlayerInput::finish()
{
	if (!RecordFile)
		return;
	SReplayEntry entry;
	entry.Frame = Frame;
	entry.Kind = ERE_END;
	record(entry);
	if (RecordFile)
	{
		// Buffered output may only reach the file on closing, so a failure here can mean a record
		// cut short.
		if (fclose(RecordFile) != 0)
			fprintf(stderr, "prismora-player: cannot write record file %s\n", RecordName.c_str());
		RecordFile = 0;
	}
}

void CPlayerInput::deliver(const SEvent& event)
{
	if (!Device)
	{
		track(event);
		return;
	}
	// Deliveries nest: a replayed joystick event can make the mapper deliver a key. Restoring the
	// old value instead of false keeps the outer delivery marked until it returns.
	const bool was = Delivering;
	Delivering = true;
	Device->postEventFromUser(event);
	Delivering = was;
}

void CPlayerInput::releaseAll()
{
	for (u32 key = 0; key < KEY_COUNT; ++key)
		if (KeysHeld[key])
		{
			SEvent event;
			memset(&event, 0, sizeof(event));
			event.EventType = EET_KEY_INPUT_EVENT;
			event.KeyInput.Key = static_cast<EKEY_CODE>(key);
			event.KeyInput.PressedDown = false;
			deliver(event);
			// Cleared here as well, so the key counts as released even if the event never came
			// back through admit().
			KeysHeld[key] = false;
		}
	static const EMOUSE_INPUT_EVENT releases[3] = { EMIE_LMOUSE_LEFT_UP, EMIE_RMOUSE_LEFT_UP, EMIE_MMOUSE_LEFT_UP };
	static const u32 bits[3] = { EMBSM_LEFT, EMBSM_RIGHT, EMBSM_MIDDLE };
	for (u32 button = 0; button < 3; ++button)
		if (ButtonsHeld[button])
		{
			SEvent event;
			memset(&event, 0, sizeof(event));
			event.EventType = EET_MOUSE_INPUT_EVENT;
			event.MouseInput.Event = releases[button];
			event.MouseInput.X = Cursor.X;
			event.MouseInput.Y = Cursor.Y;
			u32 states = 0;
			// Buttons with a lower number are already released at this point, so only later ones
			// can still be down. With left and middle held, the left release carries EMBSM_MIDDLE
			// and the middle release carries 0.
			for (u32 other = button + 1; other < 3; ++other)
				states |= ButtonsHeld[other] ? bits[other] : 0;
			event.MouseInput.ButtonStates = states;
			ButtonsHeld[button] = false;
			deliver(event);
		}
}

void CPlayerInput::applyFocus(bool focused)
{
	// The first focus report is never a loss, even if it says unfocused. The new state is stored
	// before releaseAll(), so handlers of the releases see the window as unfocused.
	const bool lost = FocusKnown && Focused && !focused;
	FocusKnown = true;
	Focused = focused;
	if (lost)
		releaseAll();
}

void CPlayerInput::applySize(s32 width, s32 height)
{
	video::IVideoDriver* driver = Device ? Device->getVideoDriver() : 0;
	const core::dimension2d<u32> size(static_cast<u32>(width), static_cast<u32>(height));
	if (driver && driver->getScreenSize() != size)
		driver->OnResize(size);
	SizeKnown = true;
	Size = size;
}

// Cursor is set even without a cursor control, since releaseAll() puts its button releases at that
// position.
void CPlayerInput::moveCursor(s32 x, s32 y)
{
	gui::ICursorControl* cursor = Device ? Device->getCursorControl() : 0;
	if (cursor)
		cursor->setPosition(x, y);
	Cursor.set(x, y);
	CursorKnown = true;
}

bool CPlayerInput::isKeyHeld(EKEY_CODE key) const
{
	return static_cast<u32>(key) < KEY_COUNT && KeysHeld[key];
}

bool CPlayerInput::isButtonHeld(u32 button) const
{
	return button < 3 && ButtonsHeld[button];
}

const SEvent::SJoystickEvent* CPlayerInput::getJoystickState(u8 index) const
{
	// Any u8 fits the 256 slots. The pointer refers to the live slot, so the joystick's next event
	// changes what it shows.
	return JoystickSeen[index] ? &Joysticks[index] : 0;
}

} // namespace prismora
