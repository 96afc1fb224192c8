/*
 * Starts a program with posix_spawn, its standard output tied to a pipe, reads that pipe to its
 * end and only then collects the exit status.
 */
#include "tools/common/CCommandRun.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace prismora
{

int CCommandRun::run(const std::vector<std::string>& arguments, const std::string& folder, std::string& output,
	std::string& error)
{
	output.clear();
	int pipeEnds[2];
	// Close-on-exec keeps both pipe ends out of the program; the copy that dup2 makes as its
	// standard output stays open.
	if (arguments.empty() || pipe2(pipeEnds, O_CLOEXEC) != 0)
	{
		error = "cannot start a program: " + std::string(strerror(errno));
		return -1;
	}
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(0);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
	if (!folder.empty())
		posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
	pid_t child = 0;
	const int started = posix_spawnp(&child, argv[0], &actions, 0, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	// While this process held a write end, read() would never report the end of the output.
	close(pipeEnds[1]);
	if (started != 0)
	{
		close(pipeEnds[0]);
		error = "cannot run " + arguments[0] + ": " + strerror(started);
		return -1;
	}
	char buffer[65536];
	for (;;)
	{
		const ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
		if (got > 0)
			output.append(buffer, static_cast<size_t>(got));
		else if (got == 0 || errno != EINTR)
			break;
	}
	close(pipeEnds[0]);
	int status = 0;
	// Waiting comes after reading, since a program blocked on a full pipe would never exit.
	while (waitpid(child, &status, 0) < 0 && errno == EINTR)
	{
	}
	if (!WIFEXITED(status))
	{
		error = arguments[0] + " ended on a signal";
		return -1;
	}
	if (WEXITSTATUS(status) != 0)
		error = arguments[0] + " failed (exit code " + std::to_string(WEXITSTATUS(status)) + ")";
	return WEXITSTATUS(status);
}

} // namespace prismora
