#ifndef PRISMORA_S_PLAYER_OPTIONS_H
#define PRISMORA_S_PLAYER_OPTIONS_H

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

struct SPlayerOptions;

//! One row of the player's option table: --help and the manual page are both printed from it.
struct SPlayerOptionDescription
{
	//! As typed: "-debug", "-script:", "--frames".
	const char* Name;
	//! What the value is called ("N", "FILE"); 0 for an option without a value.
	const char* Value;
	//! What it does; each '\n' starts a continuation line.
	const char* Help;
	//! Where a flag is stored; 0 for options with a value (parseValue takes those).
	bool SPlayerOptions::*Flag;
};

//! What the command line asks of the player.
struct SPlayerOptions
{
	SPlayerOptions();

	//! Parses the arguments after the program name.
	/** Launchers pass arguments of their own, so what the player does not know is not an error: an unknown
	argument, a second FILE, and any FILE when the executable is a published game (it plays its own
	document) are ignored, each with a line in Ignored. Our own options count in every position.
	\param ownDocument whether the executable carries a document of its own (a published game).
	\return false on a malformed option of our own, or --reload-on-change in a published game; Error
	then says why. */
	bool parse(const std::vector<std::string>& arguments, bool ownDocument = false);
	//! The text --help prints, made from the option table.
	static const char* getUsage();
	//! Every option, in the order --help lists them.
	static const SPlayerOptionDescription* getOptionTable(irr::u32& count);
	//! The lines above and below the option list in --help: what the player does, and how arguments are read.
	static const char* getSynopsis();
	static const char* getDescription();
	static const char* getArgumentNotes();

	//! "-debug": console, and ESCAPE closes.
	bool Debug;
	//! "-windowed": never full screen.
	bool Windowed;
	//! "-script:FILE", the last one; empty for none.
	irr::core::stringc ScriptFile;

	//! A published executable or a bare document to play instead of the one appended to the player: the
	//! first FILE argument of a player without a document of its own.
	irr::core::stringc PlayFile;
	//! "--reload-on-change FILE": PlayFile is a bare document, reloaded in place whenever it is replaced.
	bool ReloadOnChange;
	//! The value of --reload-on-change, which becomes PlayFile.
	irr::core::stringc ReloadFile;
	//! Quit after this many drawn frames; 0 runs until closed.
	irr::u32 Frames;
	//! PNG written after the last frame.
	irr::core::stringc Screenshot;
	//! Every frame advances the clocks by exactly this many milliseconds; 0 for real time.
	irr::u32 FixedStep;
	//! Driver chosen on the command line, overriding the settings record.
	bool HasDriver;
	irr::video::E_DRIVER_TYPE Driver;
	//! File every console line is appended to.
	irr::core::stringc LogFile;
	//! File that gets one line per drawn frame (frame, virtual time, active camera position and target) and
	//! one per thing that fired (CTraceWriter).
	irr::core::stringc TraceFile;
	//! File that gets the resident memory every MEMORY_TRACE_INTERVAL drawn frames and at the last one.
	irr::core::stringc MemoryTraceFile;
	static const irr::u32 MEMORY_TRACE_INTERVAL = 1000;
	//! Scripts that run longer than this many seconds in one go are stopped; 0 never stops them.
	irr::u32 ScriptTimeout;
	//! Megabytes of the script engine's heap, and as many again for what scripts keep outside it.
	irr::u32 ScriptMemory;
	//! Folder of the store of saved variables, instead of $PRISMORA_STORE or the per-user default.
	irr::core::stringc StoreFolder;
	//! "--show-fps": the frame rate in the caption, as the document's own flag puts it there.
	bool ShowFrameRate;
	//! "--no-gamepad": controllers are not opened.
	bool NoGamepad;
	//! A gamepad map file changing the default map of buttons and axes.
	irr::core::stringc GamepadMap;
	bool Help;
	bool Version;
	std::string Error;
	//! One line per argument that was ignored, in command-line order ("ignored argument '--foo': ...").
	std::vector<std::string> Ignored;

private:
	//! Checks and stores the value of one valued option; false with error set.
	bool parseValue(const std::string& name, const std::string& value);
};

} // namespace prismora

#endif
