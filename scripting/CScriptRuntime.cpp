#include "scripting/CScriptRuntime.h"

#include <js/BuildId.h>
#include <js/Initialization.h>
#include <jsapi.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace prismora
{

namespace
{
std::once_flag initOnce;
bool initialised = false;
// The library keeps pointing into the cache until its shut-down, so it lives as long as the process.
std::vector<uint8_t>* selfHostedCache = 0;
std::mutex cacheMutex;
bool cacheEnabled = true;
thread_local bool threadHasContext = false;

// Transcoding refuses to run without a build id; the cache never leaves this process, so a constant one
// serves.
bool buildId(JS::BuildIdCharVector* id)
{
	static const char text[] = "prismora-mozjs-102";
	return id->append(text, sizeof(text) - 1);
}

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
		JS::SetProcessBuildIdOp(buildId);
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
	{
		std::lock_guard<std::mutex> lock(cacheMutex);
		cache = selfHostedCache;
		enabled = cacheEnabled;
	}
	if (!enabled)
		return JS::InitSelfHostedCode(context);
	if (cache)
		return JS::InitSelfHostedCode(context, JS::SelfHostedCache(cache->data(), cache->size()));
	return JS::InitSelfHostedCode(context, nullptr, keepCache);
}

bool CScriptRuntime::hasSelfHostedCache()
{
	std::lock_guard<std::mutex> lock(cacheMutex);
	return selfHostedCache != 0;
}

void CScriptRuntime::setSelfHostedCacheEnabled(bool enabled)
{
	std::lock_guard<std::mutex> lock(cacheMutex);
	cacheEnabled = enabled;
}

} // namespace prismora
