/*
 * Forks a child to do the work and polls it until it ends or its time is up. The work's bool
 * travels back as exit code 0 or 1; another code or a fatal signal counts as a crash.
 */
#include "platform/CIsolatedRun.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace prismora
{

namespace
{

long long nowMs()
{
	// The monotonic clock keeps the deadline unaffected by changes to the system time.
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

CIsolatedRun::E_OUTCOME CIsolatedRun::run(const std::function<bool()>& work, unsigned timeoutMs, int* signal)
{
	if (signal)
		*signal = 0;
	const pid_t child = fork();
	if (child < 0)
		return EIO_NOT_STARTED;
	if (child == 0)
		_exit(work() ? 0 : 1);

	const long long deadline = nowMs() + timeoutMs;
	int status = 0;
	for (;;)
	{
		const pid_t done = waitpid(child, &status, WNOHANG);
		if (done == child)
			break;
		if (done < 0 && errno != EINTR)
			return EIO_CRASHED;
		if (nowMs() >= deadline)
		{
			kill(child, SIGKILL);
			// Collects the killed child so that no zombie stays behind; a signal to the parent
			// only restarts the wait.
			while (waitpid(child, &status, 0) < 0 && errno == EINTR)
			{
			}
			return EIO_TIMED_OUT;
		}
		usleep(5000);
	}
	if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1))
		return WEXITSTATUS(status) == 0 ? EIO_TRUE : EIO_FALSE;
	if (signal && WIFSIGNALED(status))
		*signal = WTERMSIG(status);
	return EIO_CRASHED;
}

} // namespace prismora
