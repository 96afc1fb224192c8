#include "scripting/CScriptRuntime.h"
#include "scripting/CScriptLibraryIdentity.h"

#include <js/BuildId.h>
#include <js/Initialization.h>
#include <jsapi.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace prismora
{

// Written at build time by tools/script-cache; a size of 0 when the library could not be identified.
extern const unsigned char SCRIPT_SELF_HOSTED_DATA[];
extern const size_t SCRIPT_SELF_HOSTED_SIZE;

namespace
{
std::once_flag initOnce;
bool initialised = false;
// The library keeps pointing into the cache until its shut-down, so it lives as long as the process.
std::vector<uint8_t>* selfHostedCache = 0;
std::mutex cacheMutex;
bool cacheEnabled = true;
// Whether the library took the data written at build time (then every context starts from it); false until
// a context tried it, and for good once the library refused it (another build of the library).
bool builtInCacheTaken = false;
bool builtInCacheRefused = false;
thread_local bool threadHasContext = false;

void shutDown()
{
	JS_ShutDown();
}

bool keepCache(JSContext*, JS::SelfHostedCache cache)
{
	std::lock_guard<std::mutex> lock(cacheMutex);
	if (!selfHostedCache)
		selfHostedCache = new std::vector<uint8_t>(cache.begin(), cache.end());
	return true;
}
} // namespace

bool CScriptRuntime::acquire()
{
	std::call_once(initOnce, [] {
		// Transcoding refuses to run without a build id; the data written at build time is only good for
		// the library build that wrote it.
		JS::SetProcessBuildIdOp(CScriptLibraryIdentity::appendBuildId);
		initialised = JS_Init();
		if (initialised)
			std::atexit(shutDown);
	});
	return initialised;
}

bool CScriptRuntime::claimThread()
{
	if (threadHasContext)
		return false;
	threadHasContext = true;
	return true;
}

void CScriptRuntime::releaseThread()
{
	threadHasContext = false;
}

bool CScriptRuntime::initSelfHostedCode(JSContext* context)
{
	std::vector<uint8_t>* cache = 0;
	bool enabled;
	bool builtIn;
	{
		std::lock_guard<std::mutex> lock(cacheMutex);
		cache = selfHostedCache;
		enabled = cacheEnabled;
		builtIn = !builtInCacheRefused && SCRIPT_SELF_HOSTED_SIZE > 0;
	}
	if (!enabled)
		return JS::InitSelfHostedCode(context);
	if (cache)
		return JS::InitSelfHostedCode(context, JS::SelfHostedCache(cache->data(), cache->size()));
	if (!builtIn)
		return JS::InitSelfHostedCode(context, nullptr, keepCache);
	// The library parses the code and hands it to the writer only when it refuses the data.
	const bool done = JS::InitSelfHostedCode(context,
		JS::SelfHostedCache(SCRIPT_SELF_HOSTED_DATA, SCRIPT_SELF_HOSTED_SIZE), keepCache);
	if (done)
	{
		std::lock_guard<std::mutex> lock(cacheMutex);
		builtInCacheRefused = selfHostedCache != 0;
		builtInCacheTaken = !builtInCacheRefused;
	}
	return done;
}

bool CScriptRuntime::hasSelfHostedCache()
{
	std::lock_guard<std::mutex> lock(cacheMutex);
	return selfHostedCache != 0 || builtInCacheTaken;
}

bool CScriptRuntime::usesBuiltInCache()
{
	std::lock_guard<std::mutex> lock(cacheMutex);
	return builtInCacheTaken;
}

void CScriptRuntime::setSelfHostedCacheEnabled(bool enabled)
{
	std::lock_guard<std::mutex> lock(cacheMutex);
	cacheEnabled = enabled;
}

} // namespace prismora
