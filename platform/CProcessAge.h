#ifndef PRISMORA_C_PROCESS_AGE_H
#define PRISMORA_C_PROCESS_AGE_H

#include <irrlicht.h>

#include <string>

namespace prismora
{

//! How long ago the kernel started this process: the start-up time a user waits for, loader included.
/** The kernel keeps a process's start (its fork) in /proc/self/stat as clock ticks since boot (field 22,
normally 100 a second); CLOCK_BOOTTIME is the same clock in nanoseconds. The age is therefore exact to
one tick: it reads at most 1000 / ticks-per-second milliseconds more than the truth, never less. */
class CProcessAge
{
public:
	//! Milliseconds since this process started; false when /proc or the boot clock cannot be read.
	static bool queryMilliseconds(irr::f64& milliseconds);
	//! The start time field (clock ticks since boot) of a /proc/PID/stat line; false when the line is
	//! not one. The command name in parentheses may hold spaces and parentheses itself.
	static bool parseStartTicks(const std::string& statLine, irr::u64& ticks);
	//! The milliseconds one start-time tick stands for (10 with the usual 100 ticks a second).
	static irr::f64 getTickMilliseconds();
};

} // namespace prismora

#endif
