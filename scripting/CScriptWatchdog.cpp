/*
 * Runs a thread that sleeps until a run is armed, then waits for its deadline and, when that comes
 * first, asks the context to interrupt the script. The mutex guards the armed, quit and generation
 * state; the fired flag is atomic because the interrupt callback reads it without the lock.
 */
#include "scripting/CScriptWatchdog.h"

#include <js/Interrupt.h>

#include <chrono>

namespace prismora
{

CScriptWatchdog::CScriptWatchdog(JSContext* context, irr::u32 limitMs)
	: Context(context), LimitMs(limitMs), Armed(false), Quit(false), Generation(0), Fired(false)
{
	Thread = std::thread(&CScriptWatchdog::watch, this);
}

CScriptWatchdog::~CScriptWatchdog()
{
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Quit = true;
	}
	Wake.notify_all();
	Thread.join();
}

void CScriptWatchdog::arm()
{
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Fired = false;
		Armed = true;
		++Generation;
	}
	Wake.notify_all();
}

bool CScriptWatchdog::disarm()
{
	{
		std::lock_guard<std::mutex> lock(Mutex);
		Armed = false;
		++Generation;
	}
	Wake.notify_all();
	return Fired.exchange(false);
}

void CScriptWatchdog::watch()
{
	std::unique_lock<std::mutex> lock(Mutex);
	while (!Quit)
	{
		if (!Armed)
		{
			Wake.wait(lock);
			continue;
		}
		// Arming and disarming both raise the generation, so a run that ends and is followed at
		// once by another still ends this wait.
		const irr::u64 generation = Generation;
		const std::chrono::steady_clock::time_point deadline =
			std::chrono::steady_clock::now() + std::chrono::milliseconds(LimitMs);
		// Woken early when the script ends or a new one starts; only a wait that reaches the deadline of
		// the same run fires.
		if (Wake.wait_until(lock, deadline, [&] { return Quit || Generation != generation; }))
			continue;
		Fired = true;
		Armed = false;
		JS_RequestInterruptCallback(Context);
	}
}

} // namespace prismora
