#ifndef PRISMORA_C_FUZZ_PLAYER_H
#define PRISMORA_C_FUZZ_PLAYER_H

#include "player/SPlayerOptions.h"
#include "scripting/ScriptNativeTable.h"

#include <irrlicht.h>

#include <functional>
#include <vector>

namespace prismora
{

class CPlayer;
class CVexelDeserializer;
class IScriptEngine;

//! Plays the sandbox's small document (CFuzzScene) in a whole player on the null driver, one player per
//! input, so that every input starts from the same state.
class CFuzzPlayer
{
public:
	//! Frames are drawn back to back, each advancing the clocks by this much.
	static const irr::u32 FRAME_STEP_MS = 16;
	//! Script evaluations and handler calls are stopped after this long: an input that loops is a
	//! script doing what it asked, not a finding.
	static const irr::u32 SCRIPT_TIME_LIMIT_MS = 50;

	//! Writes the document and its side files into the sandbox, once per process.
	static void prepareSandbox();
	//! Options that play the sandbox's document for that many frames, the store inside the sandbox; the
	//! console goes to the file $PRISMORA_FUZZ_LOG names, if any.
	static SPlayerOptions getOptions(irr::u32 frames);
	//! A file of this input, written into the play folder before the player starts.
	struct SInputFile
	{
		const char* Name;
		const std::vector<irr::u8>* Bytes;
	};
	//! In the emptied sandbox with the input's files: makes the player, guards its natives, sets the script
	//! time limit, calls prepare (which may add to the current scene or call the script engine), runs the
	//! frames and deletes the player.
	static void play(const SPlayerOptions& options, const std::function<void(CPlayer&)>& prepare,
		const std::vector<SInputFile>& files = std::vector<SInputFile>());
	//! Replaces the natives that reach outside the sandbox: system() does nothing, and a file written or
	//! a folder entered must be a plain name in the working folder.
	static void guardNatives(IScriptEngine* engine);
	//! A reader over a copy of an input, named as a file of the play folder (so that file references
	//! resolve beside the document), with the player's device and sound engine. The caller drops it.
	static CVexelDeserializer* createReader(CPlayer& player, const irr::u8* data, size_t size, const char* name);
	//! A key or mouse button event as the device would deliver it (mouse at 10, 10).
	static irr::SEvent makeInputEvent(bool key, bool pressed, irr::u32 code);
	//! Every native a script may call, from the native tables (system() left out: it runs commands).
	static std::vector<const SScriptNativeEntry*> getCallableNatives();
};

} // namespace prismora

#endif
