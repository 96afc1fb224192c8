#ifndef PRISMORA_C_PLAYER_INPUT_H
#define PRISMORA_C_PLAYER_INPUT_H

#include "player/CReplayFile.h"

#include <irrlicht.h>

#include <cstdio>
#include <string>

namespace prismora
{

class IPlayerInputMapper;

//! The player's input path: what the device gives, or a recorded run, on its way to the player's handling.
/** Every key, mouse and joystick event passes admit() before the player handles it. Here the path
- tracks which keys and mouse buttons are held, and releases them all when the window loses the focus
  (the window never hears their key-up then), so nothing stays pressed;
- records, with --record, every event with the number of frames drawn before it, and once a frame the
  cursor position, the focus and the drawing area's size when they changed;
- replays, with --replay, a recorded run instead of the window's input: the window's events are held
  back and the file's are given at the same frames, with the same cursor, focus and size.
Events the path makes itself (releases, replayed events, and those a mapper makes from a joystick) go
through the device like the window's, so the GUI and the scene see them the same way. */
class CPlayerInput
{
public:
	CPlayerInput();
	~CPlayerInput();
	CPlayerInput(const CPlayerInput&) = delete;
	CPlayerInput& operator=(const CPlayerInput&) = delete;

	//! Writes the run to fileName from now on; false with error set when it cannot be created.
	bool startRecording(const std::string& fileName, irr::u32 step, const SRunSeeds& seeds, std::string& error);
	//! Plays replay instead of the window's input.
	void startReplay(const SReplay& replay);
	//! The device events come from and go through; not grabbed.
	void setDevice(irr::IrrlichtDevice* device);

	//! For every event the device gives the player: false when the player must not handle it (a replay
	//! holds the window's input back). Tracks what is held, and records.
	bool admit(const irr::SEvent& event);
	//! Before each frame is drawn: gives the replay's entries of this frame, or looks at the window's
	//! focus, size and cursor (recording what changed); a lost focus releases everything held.
	void beginFrame();
	//! Looks at the window's focus (recording a change); a lost focus releases everything held. The player
	//! calls it also while it draws nothing (an inactive window), so a key held then is released too.
	void pollFocus();
	//! Ends the record with the number of frames drawn. Later calls do nothing.
	void finish();

	//! The mapper that joystick events go to (the path's own events and the replayed ones alike), or 0.
	/** Not grabbed: its owner keeps it for as long as it is set. */
	void setMapper(IPlayerInputMapper* mapper) { Mapper = mapper; }
	//! Gives an event to the player as if the device had (held states follow it; it is not recorded).
	void deliver(const irr::SEvent& event);
	//! A key-up for every held key and a button-up for every held mouse button, at the last cursor position.
	void releaseAll();

	bool isKeyHeld(irr::EKEY_CODE key) const;
	//! 0 left, 1 right, 2 middle.
	bool isButtonHeld(irr::u32 button) const;
	//! The last state a joystick reported, or 0 when it never did.
	const irr::SEvent::SJoystickEvent* getJoystickState(irr::u8 index) const;

	bool isRecording() const { return RecordFile != 0; }
	bool isReplaying() const { return Replaying; }
	//! Frames drawn so far, as the path counts them (one per beginFrame).
	irr::u32 getFrame() const { return Frame; }
	//! The frame count the replay's "end" line gives, or 0.
	irr::u32 getReplayEnd() const { return ReplayEnd; }
	//! Whether the window had the focus at the last look (or as the replay says).
	bool isFocused() const { return Focused; }

private:
	static const irr::u32 KEY_COUNT = irr::KEY_KEY_CODES_COUNT;
	static const irr::u32 JOYSTICK_COUNT = 256;

	void track(const irr::SEvent& event);
	void record(const SReplayEntry& entry);
	void recordEvent(const irr::SEvent& event);
	void applyFocus(bool focused);
	void applySize(irr::s32 width, irr::s32 height);
	void moveCursor(irr::s32 x, irr::s32 y);

	irr::IrrlichtDevice* Device;
	IPlayerInputMapper* Mapper;
	FILE* RecordFile;
	std::string RecordName;
	bool Replaying;
	SReplay Replay;
	//! The next replay entry to give.
	size_t NextEntry;
	irr::u32 ReplayEnd;
	irr::u32 Frame;
	//! Set while the path gives an event itself, so admit() lets it through unrecorded.
	bool Delivering;
	bool FocusKnown;
	bool Focused;
	bool SizeKnown;
	irr::core::dimension2d<irr::u32> Size;
	bool CursorKnown;
	irr::core::position2d<irr::s32> Cursor;
	bool KeysHeld[KEY_COUNT];
	bool ButtonsHeld[3];
	bool JoystickSeen[JOYSTICK_COUNT];
	irr::SEvent::SJoystickEvent Joysticks[JOYSTICK_COUNT];
};

} // namespace prismora

#endif
