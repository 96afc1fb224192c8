/*
 * Turns the command line into the player's settings and prints the help text, both from one option
 * table. parse matches each argument against the table: flags are stored through the row's member
 * pointer, while values go to parseValue, which checks and stores them by option name. Arguments
 * it doesn't recognise only add a line to Ignored; a malformed option sets Error and stops parsing
 * at once. Settings read before the error stay stored, so a caller should not use the options
 * after a false result.
 */
#include "player/SPlayerOptions.h"

#include "platform/CImageTarget.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

#include <cerrno>
#include <cstdlib>

using namespace irr;

namespace prismora
{

namespace
{
// Leaves rest alone when the prefix doesn't match. parse relies on this: the value found by one
// table row has to survive the comparisons with the rows after it.
bool startsWith(const std::string& s, const char* prefix, std::string& rest)
{
	const std::string p(prefix);
	if (s.compare(0, p.size(), p) != 0)
		return false;
	rest = s.substr(p.size());
	return true;
}

bool parseCount(const std::string& text, u32 maximum, u32& out)
{
	// strtoull would accept leading blanks and a sign, and would wrap "-1" to a huge number, so
	// only digits get through to it.
	if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
		return false;
	// strtoull sets errno on overflow but doesn't clear it on success, so an old error would
	// otherwise refuse a good number.
	errno = 0;
	const unsigned long long value = strtoull(text.c_str(), 0, 10);
	if (errno != 0 || value > maximum)
		return false;
	out = static_cast<u32>(value);
	return true;
}
} // namespace

// The engine's default time limit is in milliseconds and ScriptTimeout in seconds, hence the
// division.
SPlayerOptions::SPlayerOptions()
	: Debug(false), Windowed(false), ReloadOnChange(false), Frames(0), FixedStep(0), HasDriver(false), Driver(video::EDT_OPENGL),
	  ScriptTimeout(CSpidermonkeyScriptEngine::DEFAULT_TIME_LIMIT_MS / 1000),
	  ScriptMemory(CSpidermonkeyScriptEngine::DEFAULT_MEMORY_LIMIT_MB), ShowFrameRate(false), NoGamepad(false), Help(false), Version(false)
{
}

namespace
{
// A row with a Flag needs nothing more. A "--" row with a value also needs a branch in parseValue;
// without one, a non-empty value would be accepted and stored nowhere. The row order is the order
// of the help text.
const SPlayerOptionDescription OPTION_TABLE[] = {
	{ "-debug", 0, "show the debug console; ESCAPE closes the player", &SPlayerOptions::Debug },
	{ "-windowed", 0, "open a window even if the game asks for full screen", &SPlayerOptions::Windowed },
	{ "-script:", "SCRIPT", "run the JavaScript file SCRIPT instead of the document's script", 0 },
	{ "--frames", "N", "quit after N drawn frames; drawn even while the window is inactive", 0 },
	{ "--screenshot", "IMAGE", "write the last drawn frame to IMAGE (.png, .bmp, .jpg, .tga, .ppm, .pcx)", 0 },
	{ "--fixed-step", "MS", "every frame advances time by exactly MS milliseconds; with --frames,\nframes run back to back", 0 },
	{ "--driver", "NAME", "null, software, burnings or opengl, overriding the game's choice", 0 },
	{ "--log", "FILE", "append every console line to FILE (with or without -debug); - is standard\nerror", 0 },
	{ "--trace", "FILE", "write a line per drawn frame (frame, time, camera position and target) and\none per trigger, action, scene change, variable change, store load or save and\nscript handler call; the first line has the first frame's time (docs/trace.md)", 0 },
	{ "--memory-trace", "FILE", "write \"frame N rss KB\" (resident memory) every 1000 drawn frames\nand at the last one", 0 },
	{ "--script-timeout", "S", "stop a script evaluation or handler call that runs longer than S seconds\n(default 30; 0 never stops one)", 0 },
	{ "--script-memory", "MB", "give scripts MB megabytes of engine heap and as many for long strings,\narrays and buffers outside it (default 64, 8 to 4095)", 0 },
	{ "--reload-on-change", "FILE", "play the scene document FILE and reload it in place whenever it is\nreplaced: same scene, variables and camera; FILE.error, while it exists,\nis shown on the window's last line (prismora-scene watch writes it)", 0 },
	{ "--store", "FOLDER", "keep saved variables in FOLDER (default $PRISMORA_STORE, else\n$XDG_DATA_HOME/prismora or ~/.local/share/prismora)", 0 },
	{ "--show-fps", 0, "show the frame rate in the window caption", &SPlayerOptions::ShowFrameRate },
	{ "--no-gamepad", 0, "leave game controllers alone", &SPlayerOptions::NoGamepad },
	{ "--gamepad-map", "FILE", "what a controller's buttons and axes do (see docs/gamepads.md)", 0 },
	{ "--version", 0, "print the version and exit", &SPlayerOptions::Version },
	{ "--help", 0, "show this text", &SPlayerOptions::Help },
};

//! "--frames=N", "-script:SCRIPT", "-debug": the option as --help shows it.
std::string optionForm(const SPlayerOptionDescription& option)
{
	std::string form = option.Name;
	// A name that ends in ':' takes its value directly, as in "-script:SCRIPT"; the others get a
	// '=', as in "--frames=N".
	if (option.Value)
		form += std::string(form.back() == ':' ? "" : "=") + option.Value;
	return form;
}

std::string makeUsage()
{
	const size_t column = 21;
	std::string text = std::string("Usage: ") + SPlayerOptions::getSynopsis() + "\n\n" + SPlayerOptions::getDescription() + "\n";
	for (const SPlayerOptionDescription& option : OPTION_TABLE)
	{
		std::string line = "  " + optionForm(option);
		// Help starts at column 21 where the option leaves room: "  --frames=N" has 12 characters
		// and gets 9 blanks. "  --reload-on-change=FILE" has 25, so a single blank separates it
		// from its help.
		line += line.size() < column - 1 ? std::string(column - line.size(), ' ') : std::string(" ");
		// Each line break in the help is followed by 21 blanks, which lines continuation lines up
		// with the help column.
		for (const char* c = option.Help; *c; ++c)
			line += *c == '\n' ? "\n" + std::string(column, ' ') : std::string(1, *c);
		text += line + "\n";
	}
	return text + "\n" + SPlayerOptions::getArgumentNotes();
}
} // namespace

const SPlayerOptionDescription* SPlayerOptions::getOptionTable(u32& count)
{
	count = sizeof(OPTION_TABLE) / sizeof(OPTION_TABLE[0]);
	return OPTION_TABLE;
}

const char* SPlayerOptions::getSynopsis()
{
	return "prismora-player [FILE] [-debug] [-windowed] [-script:SCRIPT] [options]";
}

const char* SPlayerOptions::getDescription()
{
	return "Plays the scene document appended to this executable (a published game), or else FILE:\n"
		   "a published game (an executable with a settings record at its end) or a bare scene document.\n";
}

const char* SPlayerOptions::getArgumentNotes()
{
	return "Options that take a value accept --option=VALUE and --option VALUE. Other arguments, a\n"
		   "second FILE and, in a published game, any FILE are ignored, each with a line on standard error.\n";
}

const char* SPlayerOptions::getUsage()
{
	// Built at the first call and kept in a static, so the returned pointer stays valid after the
	// function returns.
	static const std::string usage = makeUsage();
	return usage.c_str();
}

bool SPlayerOptions::parse(const std::vector<std::string>& arguments, bool ownDocument)
{
	for (size_t i = 0; i < arguments.size(); ++i)
	{
		// A reference to this element, which still names the option after i moves on to its value
		// below.
		const std::string& argument = arguments[i];
		std::string value;
		std::string name = argument;
		bool isValued = false;
		// Pointer to the bool member to set; null while no flag row has matched.
		bool SPlayerOptions::*flag = 0;
		// Options of our own that take a value, as "--name=V" or "--name V".
		for (const SPlayerOptionDescription& description : OPTION_TABLE)
		{
			const char* option = description.Name;
			if (description.Flag && argument == option)
				flag = description.Flag;
			// Skips the flags and also "-script:", whose second character is no dash; that one is
			// matched by its prefix after this loop.
			if (!description.Value || option[1] != '-')
				continue;
			const std::string prefix = std::string(option) + "=";
			if (startsWith(argument, prefix.c_str(), value))
			{
				name = option;
				isValued = true;
			}
			else if (argument == option)
			{
				// The next argument is taken as the value whatever it looks like, so "--log -"
				// works and "--log -debug" logs to a file named "-debug". Advancing i keeps it
				// from being read again as an argument of its own.
				if (i + 1 >= arguments.size())
				{
					Error = argument + " needs a value";
					return false;
				}
				value = arguments[++i];
				isValued = true;
			}
		}
		// Known options are tried before the test for a leading dash, which would otherwise put
		// them in Ignored. "-h" is matched here because it has no table row.
		if (flag)
			this->*flag = true;
		else if (startsWith(argument, "-script:", value))
			ScriptFile = value.c_str();
		else if (argument == "-h")
			Help = true;
		else if (isValued)
		{
			if (!parseValue(name, value))
				return false;
		}
		else if (argument.empty())
			Ignored.push_back("ignored an empty argument");
		else if (argument[0] == '-' || argument.find("-script:") != std::string::npos)
			// "-script:" anywhere but at the start is no script option, and no file name either.
			Ignored.push_back("ignored argument '" + argument + "': not an option of the player (see --help)");
		else if (ownDocument)
			Ignored.push_back("ignored argument '" + argument + "': this game plays its own document");
		else if (PlayFile.size())
			Ignored.push_back("ignored argument '" + argument + "': only one FILE is played ('" +
				std::string(PlayFile.c_str()) + "')");
		else
			PlayFile = argument.c_str();
	}
	// Settled after the loop because FILE and --reload-on-change may come in either order.
	if (ReloadOnChange)
	{
		// A published game's document is inside the executable: there is no file to replace.
		if (ownDocument)
		{
			Error = "--reload-on-change plays a bare scene document, and this game plays its own";
			return false;
		}
		// Naming the same file both ways is no conflict and adds no line.
		if (PlayFile.size() && PlayFile != ReloadFile)
			Ignored.push_back("ignored argument '" + std::string(PlayFile.c_str()) +
				"': --reload-on-change plays '" + std::string(ReloadFile.c_str()) + "'");
		PlayFile = ReloadFile;
	}
	return true;
}

// Numeric options and --driver refuse an empty value in their own checks. The test for an empty
// value comes after them and covers the remaining options, which take a file or folder name. A
// repeated option overwrites its earlier value.
bool SPlayerOptions::parseValue(const std::string& name, const std::string& value)
{
	if (name == "--frames")
	{
		// parseCount accepts 0, but in Frames 0 means no limit, so asking for it is refused here.
		if (!parseCount(value, 0x7fffffff, Frames) || Frames == 0)
		{
			Error = "--frames needs a positive whole number, got '" + value + "'";
			return false;
		}
	}
	else if (name == "--fixed-step")
	{
		// As with --frames, 0 is the "off" value (real time) and can't be asked for.
		if (!parseCount(value, 60000, FixedStep) || FixedStep == 0)
		{
			Error = "--fixed-step needs milliseconds from 1 to 60000, got '" + value + "'";
			return false;
		}
	}
	else if (name == "--script-timeout")
	{
		// Unlike the two counts above, 0 is allowed here and turns the limit off.
		if (!parseCount(value, 3600, ScriptTimeout))
		{
			Error = "--script-timeout needs seconds from 0 to 3600, got '" + value + "'";
			return false;
		}
	}
	else if (name == "--script-memory")
	{
		// The engine takes its heap limit as 32 bits of bytes.
		if (!parseCount(value, 4095, ScriptMemory) || ScriptMemory < 8)
		{
			// 4095 megabytes is the most that fits: 4096 would be exactly 2 to the power of 32
			// bytes, one more than 32 bits can hold.
			Error = "--script-memory needs megabytes from 8 to 4095, got '" + value + "'";
			return false;
		}
	}
	else if (name == "--driver")
	{
		static const struct
		{
			const char* Name;
			video::E_DRIVER_TYPE Type;
		} drivers[] = { { "null", video::EDT_NULL }, { "software", video::EDT_SOFTWARE },
			{ "burnings", video::EDT_BURNINGSVIDEO }, { "opengl", video::EDT_OPENGL } };
		// Serves as the "found" mark of the search, so it is cleared first; otherwise a bad name
		// after an earlier good --driver would pass.
		HasDriver = false;
		for (const auto& d : drivers)
			if (value == d.Name)
			{
				HasDriver = true;
				Driver = d.Type;
			}
		if (!HasDriver)
		{
			Error = "--driver must be null, software, burnings or opengl, got '" + value + "'";
			return false;
		}
	}
	else if (value.empty())
	{
		Error = name + (name == "--store" ? " needs a folder" : " needs a file name");
		return false;
	}
	else if (name == "--screenshot")
	{
		// The writer is chosen by the extension: a name without a known one would end a long run unwritten.
		if (!CImageTarget::hasImageExtension(value.c_str()))
		{
			Error = "--screenshot needs a name ending in .png, .bmp, .jpg, .tga, .ppm or .pcx, got '" + value + "'";
			return false;
		}
		Screenshot = value.c_str();
	}
	else if (name == "--log")
		LogFile = value.c_str();
	else if (name == "--trace")
		TraceFile = value.c_str();
	else if (name == "--memory-trace")
		MemoryTraceFile = value.c_str();
	else if (name == "--store")
		StoreFolder = value.c_str();
	else if (name == "--reload-on-change")
	{
		// Only noted here; parse moves ReloadFile into PlayFile once all arguments are read.
		ReloadOnChange = true;
		ReloadFile = value.c_str();
	}
	else if (name == "--gamepad-map")
		GamepadMap = value.c_str();
	return true;
}

} // namespace prismora
