#include "scripting/ScriptHostNatives.h"

#include "engine/CTextureLoader.h"
#include "scripting/CScriptArguments.h"
#include "scripting/CSpidermonkeyScriptEngine.h"
#include "sound/ISoundEngine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

namespace prismora
{

namespace
{
// Beyond this a file is refused rather than read: a script string cannot hold much more anyway.
const off_t MAX_FILE_CONTENT = 256 * 1024 * 1024;

// The low byte of each code unit after a byte-order mark, up to the first zero; a trailing partial unit is
// ignored.
std::string keepLowBytes(const std::string& bytes, size_t markSize, size_t unitSize, size_t lowOffset)
{
	std::string text;
	text.reserve((bytes.size() - markSize) / unitSize);
	for (size_t at = markSize; at + unitSize <= bytes.size(); at += unitSize)
	{
		const char c = bytes[at + lowOffset];
		if (!c)
			break;
		text += c;
	}
	return text;
}

// A file's bytes as the text a script receives, one character per byte.
/** UTF-32 and UTF-16 files (by their byte-order marks, UTF-32 tested first, both byte orders) keep the low
8 bits of each code unit. Other files are taken byte for byte up to the first zero, whatever their
encoding, so that writing the text back gives the same file. */
std::string decodeFileContent(const std::string& bytes)
{
	const u8* b = reinterpret_cast<const u8*>(bytes.data());
	const size_t n = bytes.size();
	if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
		return keepLowBytes(bytes, 4, 4, 0);
	if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
		return keepLowBytes(bytes, 4, 4, 3);
	if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
		return keepLowBytes(bytes, 2, 2, 0);
	if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
		return keepLowBytes(bytes, 2, 2, 1);
	return std::string(bytes.c_str());
}

// Reads a whole regular file without ever blocking on a FIFO or a device; false after the message.
bool readRegularFile(const CScriptArguments& args, const c8* path, std::string& bytes)
{
	const c8* const notRegular = "Could not read file content, not a regular file";
	if (!isReadablePath(args, path, notRegular))
		return false;
	const int file = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (file < 0)
	{
		args.log("Could not read file content from", path);
		return false;
	}
	// Checked again on what was opened: the path may have changed since.
	struct stat info;
	bool success = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
	if (!success)
		args.log(notRegular, path);
	else if (info.st_size > MAX_FILE_CONTENT)
	{
		args.log("Could not read file content, the file is larger than 256 MB", path);
		success = false;
	}
	if (success)
		bytes.reserve(static_cast<size_t>(info.st_size));
	char buffer[65536];
	while (success)
	{
		const ssize_t got = read(file, buffer, sizeof(buffer));
		if (got < 0 && errno == EINTR)
			continue;
		if (got == 0)
			break;
		if (got < 0 || bytes.size() + static_cast<size_t>(got) > static_cast<size_t>(MAX_FILE_CONTENT))
		{
			args.log("Could not read file content from", path);
			success = false;
			break;
		}
		bytes.append(buffer, static_cast<size_t>(got));
	}
	close(file);
	return success;
}

// Writes all bytes; a pipe whose reader went away fails the write instead of ending the player.
bool writeAll(int file, const std::string& bytes)
{
	struct stat info;
	const bool isPipe = fstat(file, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
	sigset_t pipeSignal;
	sigset_t previousMask;
	sigset_t pendingBefore;
	if (isPipe)
	{
		sigemptyset(&pipeSignal);
		sigaddset(&pipeSignal, SIGPIPE);
		sigpending(&pendingBefore);
		pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
	}
	size_t written = 0;
	bool brokenPipe = false;
	while (written < bytes.size())
	{
		const ssize_t put = write(file, bytes.data() + written, bytes.size() - written);
		if (put < 0 && errno == EINTR)
			continue;
		if (put <= 0)
		{
			brokenPipe = put < 0 && errno == EPIPE;
			break;
		}
		written += static_cast<size_t>(put);
	}
	if (isPipe)
	{
		// Take the signal the broken pipe raised, unless one was pending before for someone else.
		if (brokenPipe && !sigismember(&pendingBefore, SIGPIPE))
		{
			const timespec noWait = { 0, 0 };
			sigtimedwait(&pipeSignal, 0, &noWait);
		}
		pthread_sigmask(SIG_SETMASK, &previousMask, 0);
	}
	return written == bytes.size();
}
} // namespace

bool isReadablePath(const CScriptArguments& args, const c8* path, const c8* what)
{
	struct stat info;
	if (!path || stat(path, &info) != 0 || S_ISREG(info.st_mode))
		return true;
	args.log(what, path);
	return false;
}

s32 scriptLoadTexture(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	engine->setReturnBool(false);
	if (!args.hasCount(1, "Could not load texture, wrong amount of parameters."))
		return 0;
	video::IVideoDriver* driver = engine->getDevice() ? engine->getDevice()->getVideoDriver() : 0;
	if (!driver)
		return 0;
	const io::path name = args.getText(0);
	if (driver->findTexture(name))
	{
		engine->setReturnBool(true);
		return 0;
	}
	if (!isReadablePath(args, name.c_str(), "Could not load texture, not a regular file"))
		return 0;
	engine->setReturnBool(CTextureLoader::getTexture(engine->getDevice(), name) != 0);
	return 0;
}

s32 scriptPlaySound(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	if (!args.hasCount(1, "Could not play sound, wrong amount of parameters"))
		return 0;
	ISoundEngine* sound = static_cast<CSpidermonkeyScriptEngine*>(engine)->getSoundEngine();
	if (!sound)
		return 0;
	const core::stringc name = args.getText(0);
	// Embedded sounds are registered under names that need not exist on disk.
	if (!sound->hasSoundSource(name.c_str())
		&& !isReadablePath(args, name.c_str(), "Could not play sound, not a regular file"))
		return 0;
	// The handle is only taken to learn whether the sound plays; dropping it leaves the sound playing.
	if (ISound* playing = sound->play2D(name.c_str(), false, false, true))
		playing->drop();
	else
		args.log("Could not play sound", name.c_str());
	return 0;
}

s32 scriptSetWorkingDirectory(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	if (!args.hasCount(1, "Could not set working directory, wrong amount of parameters."))
		return 0;
	const io::path path = args.getText(0);
	io::IFileSystem* fileSystem = engine->getDevice() ? engine->getDevice()->getFileSystem() : 0;
	if (fileSystem && fileSystem->changeWorkingDirectoryTo(path))
		args.log("Set working directory to", path.c_str());
	else
		args.log("Could not set working directory to", path.c_str());
	return 0;
}

s32 scriptWriteFileContent(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	if (!args.hasCount(2, "Could not write file content, wrong amount of parameters."))
		return 0;
	const core::stringc name = args.getText(0);
	// All of the text: a zero character is a byte of the file like any other.
	const std::string text = args.getBytes(1);
	// Non-blocking only for the open: a FIFO without a reader fails instead of waiting forever.
	const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
	if (file < 0)
	{
		args.log("Could not open file for writing file content.");
		return 0;
	}
	const int flags = fcntl(file, F_GETFL);
	if (flags != -1)
		fcntl(file, F_SETFL, flags & ~O_NONBLOCK);
	const bool written = writeAll(file, text);
	// A full disk may only show when the file is closed.
	const bool closed = close(file) == 0;
	if (!written || !closed)
		args.log("Could not write the whole file content to", name.c_str());
	return 0;
}

s32 scriptReadFileContent(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	if (!args.hasCount(1, "Could not read file content, wrong amount of parameters."))
		return 0;
	const core::stringc name = args.getText(0);
	std::string bytes;
	if (readRegularFile(args, name.c_str(), bytes))
		engine->setReturnString(decodeFileContent(bytes).c_str());
	return 0;
}

s32 scriptSystem(IScriptEngine* engine)
{
	CScriptArguments args(engine);
	if (!args.hasCount(1, "Could not call system(), wrong amount of parameters."))
		return 0;
	const core::stringc command = args.getText(0);
	// The command is one argument of the shell, and the system takes no longer argument: the shell would
	// never start, and say nothing.
	const long pageSize = sysconf(_SC_PAGESIZE);
	const size_t longest = static_cast<size_t>(pageSize > 0 ? pageSize : 4096) * 32 - 1;
	if (command.size() > longest)
	{
		char line[128];
		snprintf(line, sizeof(line), "Could not call system(), the command is longer than %zu bytes.", longest);
		args.log(line);
		return 0;
	}
	// What the player printed comes before what the command prints.
	fflush(stdout);
	fflush(stderr);
	if (std::system(command.c_str()) == -1)
		args.log("Could not call system(), the command processor could not be started.");
	return 0;
}

} // namespace prismora
