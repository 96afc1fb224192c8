// prismora-scene watch SCENE.json [-o DOCUMENT] [-- PLAYER OPTIONS]: plays a JSON scene and compiles it
// again on every save of any file it is made of; the player reloads the document in place.
#include "tools/scene/CSceneCompile.h"
#include "tools/scene/CSceneToolFiles.h"
#include "tools/scene/SceneCommands.h"

#include "authoring/CModelImporter.h"
#include "authoring/CSceneJsonDocument.h"
#include "platform/CFileWatcher.h"
#include "platform/CModulePath.h"
#include "platform/CTempFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace irr;

namespace prismora
{

const char* const WATCH_USAGE = "watch SCENE.json [-o DOCUMENT] [-- PLAYER OPTIONS]";

namespace
{
// A save is often several steps (backup, write, rename): the compile waits until the files were quiet
// this long.
const u32 SETTLE_MS = 15;

volatile sig_atomic_t stopRequested = 0;

void requestStop(int)
{
	stopRequested = 1;
}

//! Compiles on the device kept from one compile to the next (the fonts of overlays, rendered on first use,
//! are most of a compile's time), and says what it warned about.
SSceneCompile compileScene(const std::string& input, IrrlichtDevice* device)
{
	SSceneCompile result = CSceneCompile::compile(input, device);
	for (const std::string& warning : result.ImportWarnings)
		fprintf(stderr, "prismora-scene watch: warning: %s\n", warning.c_str());
	for (const CSceneChecker::SFinding& finding : result.Findings)
		fprintf(stderr, "prismora-scene watch: warning: %s\n", CSceneChecker::toText(finding).c_str());
	return result;
}

//! "SCENE.json: ERROR" lines of a failed compile, the first one the one the player shows.
std::string reportOf(const std::string& input, const SSceneCompile& result)
{
	std::string report;
	for (const std::string& error : result.Errors)
		report += input + ": " + error + "\n";
	return report;
}

bool writeFile(const std::string& path, const std::string& text, std::string& reason)
{
	std::vector<CSceneToolFiles::SOutput> files(1);
	files[0].Path = path;
	files[0].Bytes.assign(text.begin(), text.end());
	return CSceneToolFiles::writeAll(files, reason);
}

//! Replaces the document (the player reloads it) or, for a failed compile, writes the marker the player
//! shows on its last line. False when the document could not be written.
bool publishResult(const SSceneCompile& result, const std::string& document)
{
	const std::string marker = document + ".error";
	std::string reason;
	if (!result.Good)
	{
		const std::string report = reportOf(result.Files[0], result);
		fputs(report.c_str(), stderr);
		fprintf(stderr, "prismora-scene watch: the last good document plays on\n");
		if (!writeFile(marker, report, reason))
			fprintf(stderr, "prismora-scene watch: %s\n", reason.c_str());
		return true;
	}
	// The marker goes first, so that the player never shows an old error over the new scene.
	if (unlink(marker.c_str()) != 0 && errno != ENOENT)
		fprintf(stderr, "prismora-scene watch: cannot remove %s: %s\n", marker.c_str(), strerror(errno));
	std::vector<CSceneToolFiles::SOutput> files(1);
	files[0].Path = document;
	files[0].Bytes = result.Bytes;
	if (!CSceneToolFiles::writeAll(files, reason))
	{
		fprintf(stderr, "prismora-scene watch: %s\n", reason.c_str());
		return false;
	}
	return true;
}

//! Watches every file of the scene, those of the last good compile too: a part that is missing from a
//! broken JSON's list still brings the fix in.
void watchFiles(CFileWatcher& watcher, const std::vector<std::string>& files, std::vector<std::string>& known)
{
	for (const std::string& file : files)
	{
		bool seen = false;
		for (const std::string& k : known)
			seen = seen || k == file;
		if (!seen)
			known.push_back(file);
	}
	watcher.clear();
	for (const std::string& file : known)
		if (!watcher.addFile(file))
			fprintf(stderr, "prismora-scene watch: changes of %s are not seen: %s\n", file.c_str(),
				watcher.getError().c_str());
}

//! The exit status of the player as a shell gives it.
int statusOf(int status)
{
	if (WIFEXITED(status))
		return WEXITSTATUS(status);
	if (WIFSIGNALED(status))
		return 128 + WTERMSIG(status);
	return SCENE_TOOL_UNREADABLE;
}

double millisecondsSince(const std::chrono::steady_clock::time_point& start)
{
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int runWatch(int argc, char** argv)
{
	std::string input, output;
	std::vector<std::string> playerOptions;
	for (int i = 0; i < argc; ++i)
	{
		if (!strcmp(argv[i], "--"))
		{
			playerOptions.assign(argv + i + 1, argv + argc);
			break;
		}
		if (!strcmp(argv[i], "-o") && i + 1 < argc)
			output = argv[++i];
		else if (input.empty() && argv[i][0] != '-')
			input = argv[i];
		else
		{
			fprintf(stderr, "prismora-scene watch: unexpected argument \"%s\"\nusage: prismora-scene %s\n", argv[i],
				WATCH_USAGE);
			return SCENE_TOOL_INVALID;
		}
	}
	if (input.empty())
	{
		fprintf(stderr, "prismora-scene watch: no SCENE.json given\nusage: prismora-scene %s\n", WATCH_USAGE);
		return SCENE_TOOL_INVALID;
	}
	const std::string self = CModulePath::getExecutablePath();
	const std::string player = self.substr(0, self.find_last_of('/') + 1) + "prismora-player";
	if (access(player.c_str(), X_OK) != 0)
	{
		fprintf(stderr, "prismora-scene watch: no player at %s: %s\n", player.c_str(), strerror(errno));
		return SCENE_TOOL_UNREADABLE;
	}
	IrrlichtDevice* device = CSceneToolFiles::createDevice();
	if (!device)
	{
		fprintf(stderr, "prismora-scene watch: no Irrlicht device\n");
		return SCENE_TOOL_UNREADABLE;
	}
	CFileWatcher watcher;
	if (!watcher.isReady())
	{
		fprintf(stderr, "prismora-scene watch: %s\n", watcher.getError().c_str());
		device->drop();
		return SCENE_TOOL_UNREADABLE;
	}

	// Without -o the document lives in a private folder of this run, gone when it ends.
	std::string folder;
	if (output.empty())
	{
		const core::stringc base = CTempFolder::getPrivateFolder();
		std::string pattern = std::string(base.c_str()) + "/watch-XXXXXX";
		if (base.size() == 0 || !mkdtemp(&pattern[0]))
		{
			fprintf(stderr, "prismora-scene watch: no private folder for the document (use -o DOCUMENT)\n");
			device->drop();
			return SCENE_TOOL_UNREADABLE;
		}
		folder = pattern;
		output = folder + "/scene.vxl";
	}
	const std::string marker = output + ".error";
	const auto cleanUp = [&]() {
		device->drop();
		unlink(marker.c_str());
		if (!folder.empty())
		{
			unlink(output.c_str());
			rmdir(folder.c_str());
		}
	};

	SSceneCompile first = compileScene(input, device);
	if (!first.Good || !publishResult(first, output))
	{
		if (!first.Good)
			fputs(reportOf(input, first).c_str(), stderr);
		cleanUp();
		return first.Good ? SCENE_TOOL_UNREADABLE : first.Code;
	}
	std::vector<std::string> watched;
	watchFiles(watcher, first.Files, watched);

	// Ctrl-C reaches the player too (one process group); a stop asked of this tool alone ends the player.
	struct sigaction action;
	memset(&action, 0, sizeof(action));
	action.sa_handler = requestStop;
	sigemptyset(&action.sa_mask);
	sigaction(SIGINT, &action, 0);
	sigaction(SIGTERM, &action, 0);
	std::vector<std::string> arguments = { player, "--reload-on-change", output };
	arguments.insert(arguments.end(), playerOptions.begin(), playerOptions.end());
	std::vector<char*> pointers;
	for (std::string& argument : arguments)
		pointers.push_back(&argument[0]);
	pointers.push_back(0);
	pid_t child = 0;
	const int spawned = posix_spawn(&child, player.c_str(), 0, 0, pointers.data(), environ);
	if (spawned != 0)
	{
		fprintf(stderr, "prismora-scene watch: cannot start %s: %s\n", player.c_str(), strerror(spawned));
		cleanUp();
		return SCENE_TOOL_UNREADABLE;
	}
	fprintf(stderr, "prismora-scene watch: playing %s; saving any of its files (%u) compiles it again\n",
		input.c_str(), static_cast<unsigned>(watched.size()));

	bool stopSent = false;
	bool watching = true;
	for (;;)
	{
		int status = 0;
		const pid_t ended = waitpid(child, &status, WNOHANG);
		if (ended == child)
		{
			cleanUp();
			return statusOf(status);
		}
		if (ended < 0 && errno != EINTR)
		{
			cleanUp();
			return SCENE_TOOL_UNREADABLE;
		}
		if (stopRequested && !stopSent)
		{
			kill(child, SIGTERM);
			stopSent = true;
		}
		std::vector<std::string> changed;
		if (!watching)
		{
			// The game plays on; only its end is waited for.
			usleep(100000);
			continue;
		}
		if (!watcher.pollSettled(100, SETTLE_MS, changed))
		{
			fprintf(stderr, "prismora-scene watch: %s; the scene is no longer compiled on a save\n",
				watcher.getError().c_str());
			watching = false;
			continue;
		}
		if (changed.empty())
			continue;
		const auto start = std::chrono::steady_clock::now();
		const SSceneCompile result = compileScene(input, device);
		const bool written = publishResult(result, output);
		if (result.Good && written)
			fprintf(stderr, "prismora-scene watch: %s changed; compiled in %.0f ms\n", changed[0].c_str(),
				millisecondsSince(start));
		watchFiles(watcher, result.Files, watched);
	}
}

} // namespace prismora
