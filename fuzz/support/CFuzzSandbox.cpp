/*
 * Gives a fuzz process its own folder and puts it back to a known state for each input. The
 * constructor picks the paths, creates the folder and sets the environment; addFile then collects
 * the files that enter writes back each time. enter and leave bracket an input by switching the
 * working folder. The paths are absolute, so they hold wherever the process currently stands.
 */
#include "CFuzzSandbox.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace prismora
{

CFuzzSandbox& CFuzzSandbox::get()
{
	// Constructed on the first call and destroyed at normal exit; an abort skips the destructor
	// and leaves the folder for removeAbandoned in a later process.
	static CFuzzSandbox sandbox;
	return sandbox;
}

namespace
{
// The process id must follow this prefix directly, because removeAbandoned parses the number right
// behind it.
const char* const SANDBOX_PREFIX = "prismora-fuzz-play.";
} // namespace

CFuzzSandbox::CFuzzSandbox()
{
	const char* tempVariable = getenv("TMPDIR");
	// A relative TMPDIR is passed over, since the working folder changes with each input and such
	// a path would stop resolving.
	const std::string temp = tempVariable && tempVariable[0] == '/' ? tempVariable : "/tmp";
	removeAbandoned(temp);
	// The process id in the name tells whose it is.
	std::string pattern = temp + "/" + SANDBOX_PREFIX + std::to_string(getpid()) + ".XXXXXX";
	// mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated
	// buffer.
	std::vector<char> name(pattern.begin(), pattern.end());
	name.push_back(0);
	if (!mkdtemp(name.data()))
	{
		perror("prismora fuzz: cannot make a sandbox folder");
		abort();
	}
	Folder = name.data();
	PlayFolder = Folder + "/play/";
	RuntimeFolder = PlayFolder + "runtime";
	std::error_code error;
	StartFolder = std::filesystem::current_path(error).string();
	std::filesystem::create_directory(PlayFolder, error);
	// Files the player writes for itself (font sheets) stay in the sandbox and go with each input.
	setenv("XDG_RUNTIME_DIR", RuntimeFolder.c_str(), 1);
	// No sound card on test machines; a fork of this process inherits the choice.
	setenv("ALSOFT_DRIVERS", "null", 0);
}

void CFuzzSandbox::removeAbandoned(const std::string& temp)
{
	std::error_code error;
	const std::string prefix = SANDBOX_PREFIX;
	for (const auto& entry : std::filesystem::directory_iterator(temp, error))
	{
		const std::string name = entry.path().filename().string();
		if (name.compare(0, prefix.size(), prefix) != 0)
			continue;
		// Parsing stops at the next dot: "prismora-fuzz-play.4321.Ab12Cd" gives 4321. A name
		// without a number gives 0 and is skipped. Below, signal 0 only asks whether the process
		// exists, and lstat keeps a symbolic link from passing as a folder.
		const long pid = strtol(name.c_str() + prefix.size(), 0, 10);
		struct stat info;
		// Only folders of ours whose process no longer exists.
		if (pid <= 0 || (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) ||
			lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
			continue;
		std::error_code ignored;
		std::filesystem::remove_all(entry.path(), ignored);
	}
}

void CFuzzSandbox::addArtifactPrefix(int* argc, char*** argv)
{
	for (int i = 1; i < *argc; ++i)
		if (!strncmp((*argv)[i], "-artifact_prefix=", 17) || !strncmp((*argv)[i], "-exact_artifact_path=", 21))
			return;
	std::error_code error;
	// Both objects are static because argv points into them after the return. The slash ends the
	// folder part, as libFuzzer puts the prefix straight before the file name.
	static std::string flag = "-artifact_prefix=" + std::filesystem::current_path(error).string() + "/";
	static std::vector<char*> arguments;
	arguments.assign(*argv, *argv + *argc);
	// Flags come before the corpus folders.
	arguments.insert(arguments.begin() + (*argc > 0 ? 1 : 0), &flag[0]);
	// The closing null that argv needs is not counted in argc.
	arguments.push_back(0);
	*argc += 1;
	*argv = arguments.data();
}

CFuzzSandbox::~CFuzzSandbox()
{
	std::error_code error;
	// Steps out first, so that the folder being deleted is not the working folder.
	if (chdir("/") == 0)
		std::filesystem::remove_all(Folder, error);
}

void CFuzzSandbox::leave()
{
	if (chdir(StartFolder.c_str()) != 0)
		perror("prismora fuzz: cannot return to the starting folder");
}

void CFuzzSandbox::enter()
{
	std::error_code error;
	// Out of the folder first: an input may have entered (or removed) a folder below it.
	if (chdir(Folder.c_str()) != 0)
	{
		perror("prismora fuzz: the sandbox folder is gone");
		abort();
	}
	std::filesystem::remove_all(PlayFolder, error);
	std::filesystem::create_directory(PlayFolder, error);
	// The runtime folder is open to its owner only, as XDG_RUNTIME_DIR requires.
	if (!error && mkdir(RuntimeFolder.c_str(), 0700) != 0)
		error = std::error_code(errno, std::generic_category());
	if (error || chdir(PlayFolder.c_str()) != 0)
	{
		fprintf(stderr, "prismora fuzz: cannot make %s: %s\n", PlayFolder.c_str(), error.message().c_str());
		abort();
	}
	// A missing file would make inputs start from different states, so a failed write ends the
	// process.
	for (const SFile& file : Files)
		if (!writeFile(file.Name, file.Bytes))
		{
			fprintf(stderr, "prismora fuzz: cannot write %s%s\n", PlayFolder.c_str(), file.Name.c_str());
			abort();
		}
}

void CFuzzSandbox::addFile(const std::string& name, const std::vector<irr::u8>& bytes)
{
	// The kept copy is what enter writes back; with a repeated name both copies stay and the later
	// one ends up on disk.
	Files.push_back({ name, bytes });
	writeFile(name, bytes);
}

bool CFuzzSandbox::provides(const std::string& name) const
{
	for (const SFile& file : Files)
		if (file.Name == name)
			return true;
	return false;
}

bool CFuzzSandbox::writeFile(const std::string& name, const std::vector<irr::u8>& bytes) const
{
	FILE* file = fopen((PlayFolder + name).c_str(), "wb");
	if (!file)
		return false;
	const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
	// fclose flushes buffered bytes, so its result counts too, and it runs first so that a short
	// write still closes the file.
	return fclose(file) == 0 && written;
}

bool CFuzzSandbox::isPlainName(const irr::core::stringc& name)
{
	if (name.size() == 0 || name.size() > 64 || name == "." || name == "..")
		return false;
	// A NUL inside the name is refused because file functions would stop reading there and see a
	// different name.
	for (irr::u32 i = 0; i < name.size(); ++i)
		if (name[i] == '/' || name[i] == 0)
			return false;
	return true;
}

} // namespace prismora
