#ifndef PRISMORA_C_REPLAY_FILE_H
#define PRISMORA_C_REPLAY_FILE_H

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! What one line of a recorded run holds.
enum E_REPLAY_ENTRY
{
	//! An input event (key, mouse, joystick) given to the player.
	ERE_EVENT,
	//! Where the cursor was when the frame began (cameras read it between events).
	ERE_CURSOR,
	//! The window gained or lost the focus.
	ERE_FOCUS,
	//! The window's drawing area got a new size.
	ERE_SIZE,
	//! The run ended after this many frames.
	ERE_END
};

//! One line of a recorded run: what happened after Frame frames were drawn, before the next one.
struct SReplayEntry
{
	SReplayEntry();

	irr::u32 Frame;
	E_REPLAY_ENTRY Kind;
	//! ERE_EVENT: a key, mouse or joystick event, every field the player reads filled in.
	irr::SEvent Event;
	//! ERE_CURSOR: the position; ERE_SIZE: the width and height.
	irr::s32 X;
	irr::s32 Y;
	//! ERE_FOCUS: gained (true) or lost.
	bool Focused;
};

//! The random sources a run starts from. Each is written to and read from the file.
struct SRunSeeds
{
	SRunSeeds();

	//! The generator every scene's nodes share, at the scene's first activation.
	irr::s32 Engine;
	//! The C runtime's rand (srand).
	irr::u32 CRand;
	//! Math.random of the scripts.
	irr::u32 Script;
};

//! A whole recorded run as read from its file.
struct SReplay
{
	SReplay();

	//! Milliseconds per frame the run was recorded with.
	irr::u32 Step;
	SRunSeeds Seeds;
	//! In file order; frames never decrease.
	std::vector<SReplayEntry> Entries;
};

//! The text format of recorded runs (docs/replay.md): a header, the step and seeds, one entry a line.
/** Reading never trusts the text: every field is checked, and the first fault is told as
"FILE:LINE: expected ..., got '...'". */
class CReplayFile
{
public:
	//! The format version this player writes and reads.
	static const irr::u32 VERSION = 1;
	//! Longest file read: bigger ones are refused rather than held in memory.
	static const irr::u32 MAX_FILE_BYTES = 64u * 1024u * 1024u;

	//! Reads text; false with error set ("FILE:LINE: ...") at the first fault. fileName only names it.
	static bool parse(const std::string& text, const std::string& fileName, SReplay& replay, std::string& error);
	//! Reads a file; false with error set when it cannot be read or does not parse.
	static bool load(const std::string& fileName, SReplay& replay, std::string& error);

	//! The lines before the entries: header, step and seeds, each ended by '\n'.
	static std::string formatHeader(irr::u32 step, const SRunSeeds& seeds);
	//! One entry as a line, without the line end. An event of a kind the format has no line for gives "".
	static std::string formatEntry(const SReplayEntry& entry);
	//! Whether the format has a line for events of this kind (keys, mouse, joysticks).
	static bool carries(const irr::SEvent& event);

	//! Name of a key in the files: a key name without spaces, else its code in decimal.
	static std::string keyName(irr::EKEY_CODE key);
};

} // namespace prismora

#endif
