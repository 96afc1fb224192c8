#ifndef PRISMORA_C_SOUND_ENGINE_OPENER_H
#define PRISMORA_C_SOUND_ENGINE_OPENER_H

#include <thread>

namespace prismora
{

class ISoundEngine;

//! Opens the sound engine on a thread of its own while the caller goes on, for the time it takes.
/** Opening the output device and its context takes milliseconds (more with a sound server), which the
player spends creating its window meanwhile. The result is the one createSoundEngine gives. */
class CSoundEngineOpener
{
public:
	//! Starts opening at once.
	CSoundEngineOpener();
	//! Waits for the thread; an engine not taken is dropped.
	~CSoundEngineOpener();
	CSoundEngineOpener(const CSoundEngineOpener&) = delete;
	CSoundEngineOpener& operator=(const CSoundEngineOpener&) = delete;

	//! Waits until opening ended and hands over its result: the engine (the caller drops it) or 0 when no
	//! device opened. Later calls return 0.
	ISoundEngine* take();

private:
	void wait();

	std::thread Thread;
	ISoundEngine* Engine;
};

} // namespace prismora

#endif
