// Runs one command in a fresh process and prints its wall time and peak resident memory:
//   bench-process [--out FILE] -- COMMAND [ARG ...]
// prints "wall_ms W maxrss_kb K status S" (S the exit code, or 128 + the signal). The command's output goes
// to FILE (default /dev/null). The environment gains PRISMORA_BENCH_T0_NS, the monotonic clock in
// nanoseconds just before the fork, so a program can report its own times since it was started.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

long long monotonicNs()
{
	timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
	const char* out = "/dev/null";
	int first = 1;
	for (; first < argc; ++first)
	{
		if (!strcmp(argv[first], "--out") && first + 1 < argc)
			out = argv[++first];
		else if (!strcmp(argv[first], "--"))
		{
			++first;
			break;
		}
		else
			break;
	}
	if (first >= argc)
	{
		fprintf(stderr, "usage: bench-process [--out FILE] -- COMMAND [ARG ...]\n");
		return 2;
	}
	const int output = open(out, O_WRONLY | O_CREAT | O_APPEND, 0644);
	if (output < 0)
	{
		fprintf(stderr, "bench-process: cannot open %s: %s\n", out, strerror(errno));
		return 2;
	}
	const long long start = monotonicNs();
	setenv("PRISMORA_BENCH_T0_NS", std::to_string(start).c_str(), 1);
	const pid_t child = fork();
	if (child < 0)
	{
		fprintf(stderr, "bench-process: fork: %s\n", strerror(errno));
		return 2;
	}
	if (child == 0)
	{
		dup2(output, STDOUT_FILENO);
		dup2(output, STDERR_FILENO);
		close(output);
		execvp(argv[first], argv + first);
		fprintf(stderr, "bench-process: cannot run %s: %s\n", argv[first], strerror(errno));
		_exit(127);
	}
	close(output);
	int status = 0;
	rusage usage;
	while (wait4(child, &status, 0, &usage) < 0)
		if (errno != EINTR)
		{
			fprintf(stderr, "bench-process: wait: %s\n", strerror(errno));
			return 2;
		}
	const long long end = monotonicNs();
	const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
	printf("wall_ms %.3f maxrss_kb %ld status %d\n", (end - start) / 1e6, usage.ru_maxrss, code);
	return 0;
}
