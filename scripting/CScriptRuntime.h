#ifndef PRISMORA_C_SCRIPT_RUNTIME_H
#define PRISMORA_C_SCRIPT_RUNTIME_H

struct JSContext;

namespace prismora
{

//! The script library's process-wide state: initialised once, shut down at exit.
/** The library crashes when initialised twice or when the process ends without its shut-down, while
engines come and go (tests make many): engines only create and destroy contexts through this. */
class CScriptRuntime
{
public:
	//! Initialises the library on first use; false when that failed (then no engine can exist).
	static bool acquire();
	//! Claims this thread for a new context; false while another context lives on it (a second one
	//! would crash the library).
	static bool claimThread();
	//! Gives the thread back when its context is destroyed.
	static void releaseThread();
	//! Gives a new context the library's self-hosted code: decoded from the data the build encoded, or
	//! when the library refuses it (another build of it), parsed once and decoded from the process's
	//! cache after that (a few milliseconds saved per engine).
	static bool initSelfHostedCode(JSContext* context);
	//! Whether later contexts start from a cache (the build's, or the process's once a first engine
	//! filled it).
	static bool hasSelfHostedCache();
	//! Whether contexts start from the data the build encoded (false until a first context tried it, and
	//! when the library refused it).
	static bool usesBuiltInCache();
	//! Turns the cache off and on, for measuring what it saves.
	static void setSelfHostedCacheEnabled(bool enabled);
};

} // namespace prismora

#endif
