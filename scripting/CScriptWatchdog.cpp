#include "scripting/CScriptWatchdog.h"

#include <js/Interrupt.h>

#include <system_error>

namespace prismora
{

CScriptWatchdog::CScriptWatchdog(JSContext* context)
	: Context(context), LimitMs(0), Armed(false), Sleeping(false), Quit(false), Generation(0), Fired(false)
{
	// The library reports a thread that cannot be started by throwing; the player plays on without one.
	try
	{
		Thread = std::thread(&CScriptWatchdog::watch, this);
	}
	catch (const std::system_error& error)
	{
		StartError = error.what();
	}
}

CScriptWatchdog::~CScriptWatchdog()
{
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Quit = true;
	}
	Wake.notify_all();
	if (Thread.joinable())
		Thread.join();
}

void CScriptWatchdog::setLimit(irr::u32 milliseconds)
{
	std::lock_guard<std::mutex> lock(Mutex);
	LimitMs = milliseconds;
}

irr::u32 CScriptWatchdog::getLimit() const
{
	std::lock_guard<std::mutex> lock(Mutex);
	return LimitMs;
}

void CScriptWatchdog::arm()
{
	bool wake;
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Fired = false;
		Armed = true;
		Start = std::chrono::steady_clock::now();
		++Generation;
		wake = Sleeping;
	}
	// A thread still ticking for the previous run takes the new one up at its next tick: most scripts end
	// well within one, so most calls cost no wake-up at all.
	if (wake)
		Wake.notify_all();
}

void CScriptWatchdog::disarm()
{
	std::lock_guard<std::mutex> lock(Mutex);
	Armed = false;
	++Generation;
}

void CScriptWatchdog::watch()
{
	std::unique_lock<std::mutex> lock(Mutex);
	while (!Quit)
	{
		if (!Armed)
		{
			Sleeping = true;
			Wake.wait(lock);
			Sleeping = false;
			continue;
		}
		const irr::u64 generation = Generation;
		if (Wake.wait_for(lock, std::chrono::milliseconds(TICK_MS), [&] { return Quit || Generation != generation; }))
			continue;
		// Timed from the run's own start, however late this thread took it up.
		if (LimitMs && std::chrono::steady_clock::now() - Start >= std::chrono::milliseconds(LimitMs))
			Fired = true;
		JS_RequestInterruptCallback(Context);
	}
}

} // namespace prismora
