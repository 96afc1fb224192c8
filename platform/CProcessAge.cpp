/*
 * Works out how long this process has been running: the time since boot minus the process's start
 * time, which /proc/self/stat gives in clock ticks since boot.
 */
#include "platform/CProcessAge.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace prismora
{

bool CProcessAge::parseStartTicks(const std::string& statLine, irr::u64& ticks)
{
	// "PID (COMMAND) STATE PPID ...": the command ends at the last ')', whatever it holds.
	const size_t close = statLine.rfind(')');
	if (close == std::string::npos || statLine.find('(') > close)
		return false;
	const char* p = statLine.c_str() + close + 1;
	// The start time is field 22; the state after the command is field 3.
	for (int field = 3; field <= 22; ++field)
	{
		while (*p == ' ')
			++p;
		if (!*p || *p == '\n')
			return false;
		if (field == 22)
		{
			char* end = 0;
			const unsigned long long value = strtoull(p, &end, 10);
			// The number must fill the whole field: "123x" is refused.
			if (end == p || (*end && *end != ' ' && *end != '\n'))
				return false;
			ticks = value;
			return true;
		}
		while (*p && *p != ' ' && *p != '\n')
			++p;
	}
	return false;
}

irr::f64 CProcessAge::getTickMilliseconds()
{
	const long perSecond = sysconf(_SC_CLK_TCK);
	// At 100 ticks per second a tick is 10 ms, which is also the fallback when sysconf fails.
	return perSecond > 0 ? 1000.0 / static_cast<irr::f64>(perSecond) : 10.0;
}

bool CProcessAge::queryMilliseconds(irr::f64& milliseconds)
{
	FILE* stat = fopen("/proc/self/stat", "r");
	if (!stat)
		return false;
	char buffer[1024];
	const size_t length = fread(buffer, 1, sizeof(buffer) - 1, stat);
	fclose(stat);
	buffer[length] = 0;
	irr::u64 ticks = 0;
	timespec now;
	// CLOCK_BOOTTIME also counts suspended time, as the start time does; CLOCK_MONOTONIC would
	// fall behind after a suspend.
	if (!parseStartTicks(buffer, ticks) || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
		return false;
	const irr::f64 nowMs = static_cast<irr::f64>(now.tv_sec) * 1000.0 + static_cast<irr::f64>(now.tv_nsec) / 1e6;
	// For example, 5000 ticks of 10 ms are 50000 ms; with the clock at 62000 ms the age is 12000
	// ms.
	milliseconds = nowMs - static_cast<irr::f64>(ticks) * getTickMilliseconds();
	return milliseconds >= 0;
}

} // namespace prismora
