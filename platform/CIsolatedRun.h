#ifndef PRISMORA_C_ISOLATED_RUN_H
#define PRISMORA_C_ISOLATED_RUN_H

#include <functional>

namespace prismora
{

//! Runs code that may crash or never return (third-party loaders on files from anywhere) in a child
//! process, a copy of this one, so that neither harms the caller.
/** The child ends with _exit: it runs no exit handlers and flushes none of the parent's buffered output.
What the work changes in memory stays in the child; only its result comes back. */
class CIsolatedRun
{
public:
	enum E_OUTCOME
	{
		//! The work returned true.
		EIO_TRUE,
		//! The work returned false.
		EIO_FALSE,
		//! The child ended on a signal (a crash) or in another way than returning.
		EIO_CRASHED,
		//! The child was still running at the time limit and was killed.
		EIO_TIMED_OUT,
		//! No child could be started.
		EIO_NOT_STARTED
	};

	//! Runs work in a child and waits for it, at most timeoutMs milliseconds. signal gets the signal
	//! that ended a crashed child (0 otherwise) when given.
	static E_OUTCOME run(const std::function<bool()>& work, unsigned timeoutMs, int* signal = 0);
};

} // namespace prismora

#endif
