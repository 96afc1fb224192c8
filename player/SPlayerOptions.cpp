#include "player/SPlayerOptions.h"

#include <cerrno>
#include <cstdlib>

using namespace irr;

namespace prismora
{

namespace
{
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
	if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
		return false;
	errno = 0;
	const unsigned long long value = strtoull(text.c_str(), 0, 10);
	if (errno != 0 || value > maximum)
		return false;
	out = static_cast<u32>(value);
	return true;
}
} // namespace

SPlayerOptions::SPlayerOptions()
	: Debug(false), Windowed(false), Frames(0), FixedStep(0), HasDriver(false), Driver(video::EDT_OPENGL),
	  ScriptTimeout(0), Help(false)
{
}

const char* SPlayerOptions::getUsage()
{
	return "Usage: prismora-player [FILE] [-debug] [-windowed] [-script:SCRIPT] [options]\n"
		   "\n"
		   "Plays the scene document appended to this executable, or FILE: a published game\n"
		   "(an executable with a settings record at its end) or a bare scene document.\n"
		   "\n"
		   "  -debug             show the debug console; ESCAPE closes the player\n"
		   "  -windowed          open a window even if the game asks for full screen\n"
		   "  -script:SCRIPT     run the JavaScript file SCRIPT instead of the document's script\n"
		   "  --frames=N         quit after N drawn frames\n"
		   "  --screenshot=PNG   write the last drawn frame to PNG\n"
		   "  --fixed-step=MS    every frame advances time by exactly MS milliseconds\n"
		   "  --driver=NAME      null, software, burnings or opengl, overriding the game's choice\n"
		   "  --log=FILE         append every console line to FILE (with or without -debug)\n"
		   "  --trace=FILE       write a line per drawn frame: frame, time, camera position and target\n"
		   "  --script-timeout=S stop a script evaluation or handler call that runs longer than S seconds\n"
		   "  --store=FOLDER     keep saved variables in FOLDER (default $PRISMORA_STORE, else\n"
		   "                     $XDG_DATA_HOME/prismora or ~/.local/share/prismora)\n"
		   "  --help             show this text\n";
}

bool SPlayerOptions::parse(const std::vector<std::string>& arguments)
{
	for (const std::string& argument : arguments)
	{
		std::string value;
		if (argument == "-debug")
			Debug = true;
		else if (argument == "-windowed")
			Windowed = true;
		else if (startsWith(argument, "-script:", value))
			ScriptFile = value.c_str();
		else if (argument == "--help" || argument == "-h")
			Help = true;
		else if (startsWith(argument, "--frames=", value))
		{
			if (!parseCount(value, 0x7fffffff, Frames) || Frames == 0)
			{
				Error = "--frames needs a positive whole number, got '" + value + "'";
				return false;
			}
		}
		else if (startsWith(argument, "--fixed-step=", value))
		{
			if (!parseCount(value, 60000, FixedStep) || FixedStep == 0)
			{
				Error = "--fixed-step needs milliseconds from 1 to 60000, got '" + value + "'";
				return false;
			}
		}
		else if (startsWith(argument, "--script-timeout=", value))
		{
			if (!parseCount(value, 3600, ScriptTimeout) || ScriptTimeout == 0)
			{
				Error = "--script-timeout needs seconds from 1 to 3600, got '" + value + "'";
				return false;
			}
		}
		else if (startsWith(argument, "--screenshot=", value))
		{
			if (value.empty())
			{
				Error = "--screenshot needs a file name";
				return false;
			}
			Screenshot = value.c_str();
		}
		else if (startsWith(argument, "--log=", value))
		{
			if (value.empty())
			{
				Error = "--log needs a file name";
				return false;
			}
			LogFile = value.c_str();
		}
		else if (startsWith(argument, "--trace=", value))
		{
			if (value.empty())
			{
				Error = "--trace needs a file name";
				return false;
			}
			TraceFile = value.c_str();
		}
		else if (startsWith(argument, "--store=", value))
		{
			if (value.empty())
			{
				Error = "--store needs a folder";
				return false;
			}
			StoreFolder = value.c_str();
		}
		else if (startsWith(argument, "--driver=", value))
		{
			static const struct
			{
				const char* Name;
				video::E_DRIVER_TYPE Type;
			} drivers[] = { { "null", video::EDT_NULL }, { "software", video::EDT_SOFTWARE },
				{ "burnings", video::EDT_BURNINGSVIDEO }, { "opengl", video::EDT_OPENGL } };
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
		else if (startsWith(argument, "--", value))
		{
			Error = "unknown option '" + argument + "'";
			return false;
		}
		else if (!argument.empty() && argument[0] != '-' && argument.find("-script:") == std::string::npos)
			PlayFile = argument.c_str();
		// Anything else, including "-script:" inside an argument, is ignored as it always was.
	}
	return true;
}

} // namespace prismora
