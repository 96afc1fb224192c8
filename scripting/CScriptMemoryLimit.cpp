#include "scripting/CScriptMemoryLimit.h"

#include <js/Conversions.h>
#include <js/GCAPI.h>
#include <js/Interrupt.h>
#include <js/PropertyAndElement.h>
#include <jsapi.h>

#include <chrono>

using namespace irr;

namespace prismora
{

namespace
{
const u64 MEGABYTE = 1024 * 1024;
// How long memory that nursery objects own may go uncounted while scripts run.
const std::chrono::milliseconds NURSERY_MAX_AGE(20);

// Collections follow allocation, so a check after each one keeps pace with a script that allocates fast,
// however late the watchdog's next tick comes on a busy machine.
void askForCheck(JSContext* context)
{
	JS_RequestInterruptCallback(context);
}

void afterCollection(JSContext* context, JSGCStatus status, JS::GCReason, void*)
{
	if (status == JSGC_END)
		askForCheck(context);
}

void afterNurseryCollection(JSContext* context, JS::GCNurseryProgress progress, JS::GCReason)
{
	if (progress == JS::GCNurseryProgress::GC_NURSERY_COLLECTION_END)
		askForCheck(context);
}
} // namespace

CScriptMemoryLimit::CScriptMemoryLimit(JSContext* context, JS::HandleObject global)
	: Context(context), Record(context), LimitMegabytes(0), LimitBytes(0), Measured(0), NurseryCollections(0)
{
	JSAutoRealm realm(Context, global);
	Record = js::gc::NewMemoryInfoObject(Context);
	if (!Record)
		JS_ClearPendingException(Context);
	// The engine starts collecting on every new arena once the heap is within the incremental limit of its
	// maximum (by default 10 %: about 1,400 collections and 15 s before a 64 MB heap says "out of memory");
	// at 100 % it collects only when the maximum is reached.
	JS_SetGCParameter(Context, JSGC_LARGE_HEAP_INCREMENTAL_LIMIT, 100);
	// An allocation past the maximum collects once more before it fails, however recent the last such
	// collection (by default a minute ago at least): what a stopped script left is garbage by then, and
	// the scripts after it would fail for a minute on a heap full of it.
	JS_SetGCParameter(Context, JSGC_MIN_LAST_DITCH_GC_PERIOD, 0);
	JS_SetGCCallback(Context, afterCollection, 0);
	JS::SetGCNurseryCollectionCallback(Context, afterNurseryCollection);
}

CScriptMemoryLimit::~CScriptMemoryLimit()
{
	JS_SetGCCallback(Context, 0, 0);
	JS::SetGCNurseryCollectionCallback(Context, 0);
}

void CScriptMemoryLimit::setLimit(u32 megabytes)
{
	LimitMegabytes = megabytes;
	LimitBytes = static_cast<u64>(megabytes) * MEGABYTE;
	// The parameter is 32 bits wide.
	JS_SetGCParameter(Context, JSGC_MAX_BYTES, static_cast<uint32_t>(LimitBytes < 0xFFFFFFFFu ? LimitBytes : 0xFFFFFFFFu));
}

u64 CScriptMemoryLimit::measure()
{
	if (!Record)
		return Measured = 0;
	JSAutoRealm realm(Context, Record);
	// The sum over all zones, atoms included. What objects still in the nursery own is not in it yet
	// (check() sees to that).
	JS::RootedValue bytes(Context);
	double value = 0.0;
	if (!JS_GetProperty(Context, Record, "mallocBytes", &bytes) || !JS::ToNumber(Context, bytes, &value) || !(value > 0.0))
	{
		JS_ClearPendingException(Context);
		value = 0.0;
	}
	return Measured = static_cast<u64>(value);
}

bool CScriptMemoryLimit::check()
{
	// What objects in the nursery own (an array grown by pushing numbers, which allocates nothing else)
	// is counted only once they leave it: empty the nursery when the engine has not done so for a while.
	const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
	const u32 collections = JS_GetGCParameter(Context, JSGC_MINOR_GC_NUMBER);
	if (collections != NurseryCollections)
		NurseryEmptied = now;
	else if (now - NurseryEmptied >= NURSERY_MAX_AGE)
	{
		JS::AutoDisableGenerationalGC empty(Context);
		NurseryEmptied = now;
	}
	NurseryCollections = JS_GetGCParameter(Context, JSGC_MINOR_GC_NUMBER);
	return measure() > LimitBytes && checkNow();
}

bool CScriptMemoryLimit::checkNow()
{
	// Garbage counts until it is collected.
	JS::NonIncrementalGC(Context, JS::GCOptions::Normal, JS::GCReason::API);
	return measure() > LimitBytes;
}

u32 CScriptMemoryLimit::getMeasuredMegabytes() const
{
	return static_cast<u32>((Measured + MEGABYTE - 1) / MEGABYTE);
}

} // namespace prismora
