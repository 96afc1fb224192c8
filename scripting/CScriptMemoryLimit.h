#ifndef PRISMORA_C_SCRIPT_MEMORY_LIMIT_H
#define PRISMORA_C_SCRIPT_MEMORY_LIMIT_H

#include <irrlicht.h>

#include <js/RootingAPI.h>

#include <chrono>

struct JSContext;

namespace prismora
{

//! Keeps what scripts hold under a limit, in two parts of the same size.
/** The engine heap (objects, arrays, short strings) is bounded by the engine itself: an allocation past
it fails with an "out of memory" error that scripts can catch. What the engine keeps outside that heap for
its objects (long strings' characters, arrays' elements, array buffers and typed arrays, maps' tables) it
only counts. That count is read here (well under a microsecond) at every interrupt of a running script (the
watchdog's ticks, and after every collection) and after each run. */
class CScriptMemoryLimit
{
public:
	//! global: the realm the engine's own memory record is made in.
	CScriptMemoryLimit(JSContext* context, JS::HandleObject global);
	~CScriptMemoryLimit();
	CScriptMemoryLimit(const CScriptMemoryLimit&) = delete;
	CScriptMemoryLimit& operator=(const CScriptMemoryLimit&) = delete;

	//! The limit of each part, in megabytes.
	void setLimit(irr::u32 megabytes);
	irr::u32 getLimit() const { return LimitMegabytes; }
	//! True when the memory outside the heap is over the limit, also after a collection.
	bool check();
	//! Collects first; true when the memory outside the heap is still over the limit.
	bool checkNow();
	//! Megabytes outside the heap at the last look, rounded up.
	irr::u32 getMeasuredMegabytes() const;

private:
	//! Bytes outside the heap the engine counts for its objects now, in every zone.
	irr::u64 measure();

	JSContext* Context;
	//! The engine's memory record: a plain object whose getters read its counters.
	JS::PersistentRootedObject Record;
	irr::u32 LimitMegabytes;
	irr::u64 LimitBytes;
	irr::u64 Measured;
	//! When the nursery was last emptied, and the engine's count of its collections then.
	std::chrono::steady_clock::time_point NurseryEmptied;
	irr::u32 NurseryCollections;
};

} // namespace prismora

#endif
