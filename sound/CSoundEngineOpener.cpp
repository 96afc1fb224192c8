#include "sound/CSoundEngineOpener.h"

#include "sound/ISoundEngine.h"

#include <cstdlib>
#include <system_error>

namespace prismora
{

CSoundEngineOpener::CSoundEngineOpener() : Engine(0)
{
	// The library reads this at its first call, on the thread; the environment is set here, before it starts,
	// so that the thread never writes what the caller's thread reads meanwhile.
	setenv("ALSOFT_LOGLEVEL", "0", 0);
	try
	{
		Thread = std::thread([this] { Engine = createSoundEngine(); });
	}
	catch (const std::system_error&)
	{
		// Without a thread the engine is opened here, as it would be without this class.
		Engine = createSoundEngine();
	}
}

CSoundEngineOpener::~CSoundEngineOpener()
{
	wait();
	if (Engine)
		Engine->drop();
}

ISoundEngine* CSoundEngineOpener::take()
{
	wait();
	ISoundEngine* engine = Engine;
	Engine = 0;
	return engine;
}

void CSoundEngineOpener::wait()
{
	if (Thread.joinable())
		Thread.join();
}

} // namespace prismora
