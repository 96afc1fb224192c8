// Work run in a child process: its result comes back, and a crash or a hang in it stays there.
#include "platform/CIsolatedRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace prismora;

namespace
{

TEST(IsolatedRunTest, ResultsCrashesAndHangsOfTheWorkComeBackAsOutcomes)
{
	struct SCase
	{
		const char* Name;
		std::function<bool()> Work;
		CIsolatedRun::E_OUTCOME Expected;
		int Signal;
	};
	volatile int* nowhere = 0;
	const SCase cases[] = {
		{ "true", [] { return true; }, CIsolatedRun::EIO_TRUE, 0 },
		{ "false", [] { return false; }, CIsolatedRun::EIO_FALSE, 0 },
		// The default action, so that a sanitizer's own handler does not turn the fault into an abort.
		{ "crash", [nowhere] { std::signal(SIGSEGV, SIG_DFL); return *nowhere == 1; }, CIsolatedRun::EIO_CRASHED,
			SIGSEGV },
		{ "killed", [] { kill(getpid(), SIGKILL); return true; }, CIsolatedRun::EIO_CRASHED, SIGKILL },
		{ "other exit", [] { _exit(7); return true; }, CIsolatedRun::EIO_CRASHED, 0 },
		{ "hang", [] { for (;;) pause(); return true; }, CIsolatedRun::EIO_TIMED_OUT, 0 },
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Name);
		int signal = -1;
		EXPECT_EQ(CIsolatedRun::run(c.Work, 300, &signal), c.Expected);
		EXPECT_EQ(signal, c.Signal);
	}
}

TEST(IsolatedRunTest, WhatTheWorkChangesStaysInTheChild)
{
	int value = 1;
	// The lambda holds a reference, but the child assigns to its own copy of the memory.
	EXPECT_EQ(CIsolatedRun::run([&value] { value = 2; return true; }, 5000), CIsolatedRun::EIO_TRUE);
	EXPECT_EQ(value, 1);
}

} // namespace
