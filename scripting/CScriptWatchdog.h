#ifndef PRISMORA_C_SCRIPT_WATCHDOG_H
#define PRISMORA_C_SCRIPT_WATCHDOG_H

#include <irrlicht.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct JSContext;

namespace prismora
{

//! Stops a script that runs longer than a time limit.
/** A thread of its own waits for the deadline of the evaluation or call in progress and then asks the
context to interrupt; the context's interrupt callback asks hasFired() and ends the script. Only made
when a limit is set, so a player without one has no extra thread. */
class CScriptWatchdog
{
public:
	CScriptWatchdog(JSContext* context, irr::u32 limitMs);
	~CScriptWatchdog();
	CScriptWatchdog(const CScriptWatchdog&) = delete;
	CScriptWatchdog& operator=(const CScriptWatchdog&) = delete;

	//! Starts the clock for one evaluation or call.
	void arm();
	//! Stops it; true when the limit had passed meanwhile.
	bool disarm();
	//! Whether the running script is past its limit (read by the interrupt callback).
	bool hasFired() const { return Fired.load(); }
	irr::u32 getLimit() const { return LimitMs; }

private:
	void watch();

	JSContext* Context;
	const irr::u32 LimitMs;
	std::mutex Mutex;
	std::condition_variable Wake;
	bool Armed;
	bool Quit;
	irr::u64 Generation;
	std::atomic<bool> Fired;
	std::thread Thread;
};

} // namespace prismora

#endif
