#ifndef PRISMORA_C_SCRIPT_WATCHDOG_H
#define PRISMORA_C_SCRIPT_WATCHDOG_H

#include <irrlicht.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct JSContext;

namespace prismora
{

//! Makes a running script look up every few milliseconds, and marks one that runs past a time limit.
/** A thread of its own, awake only while an evaluation or call runs: every tick it asks the context to
interrupt, so the interrupt callback can check the script's memory, and once the run is older than the
limit hasFired() turns true and the callback ends the script. */
class CScriptWatchdog
{
public:
	//! Milliseconds between two interrupts of a running script.
	static constexpr irr::u32 TICK_MS = 10;

	explicit CScriptWatchdog(JSContext* context);
	~CScriptWatchdog();
	CScriptWatchdog(const CScriptWatchdog&) = delete;
	CScriptWatchdog& operator=(const CScriptWatchdog&) = delete;

	//! The longest one evaluation or call may run, in milliseconds; 0 for no limit.
	void setLimit(irr::u32 milliseconds);
	irr::u32 getLimit() const;
	//! Starts the clock for one evaluation or call.
	void arm();
	//! Stops it.
	void disarm();
	//! Whether the running script is past its limit (read by the interrupt callback).
	bool hasFired() const { return Fired.load(); }
	//! False when no thread could be started (a machine out of threads): scripts then run unwatched,
	//! and getStartError says why.
	bool isRunning() const { return Thread.joinable(); }
	const std::string& getStartError() const { return StartError; }

private:
	void watch();

	JSContext* Context;
	mutable std::mutex Mutex;
	std::condition_variable Wake;
	irr::u32 LimitMs;
	bool Armed;
	//! The thread waits for an arm() with no timeout (and must be woken).
	bool Sleeping;
	bool Quit;
	//! Changes with every arm() and disarm(), so a tick knows whether its run is still the current one.
	irr::u64 Generation;
	std::chrono::steady_clock::time_point Start;
	std::atomic<bool> Fired;
	std::thread Thread;
	std::string StartError;
};

} // namespace prismora

#endif
