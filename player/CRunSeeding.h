#ifndef PRISMORA_C_RUN_SEEDING_H
#define PRISMORA_C_RUN_SEEDING_H

#include "player/CReplayFile.h"

#include <irrlicht.h>

#include <string>

namespace prismora
{

class IScriptEngine;

//! Starts every random source of a deterministic run (fixed steps, a record or a replay) from its seed.
/** Real-time play leaves them as they are: the scripts' Math.random then differs from run to run. */
class CRunSeeding
{
public:
	//! The C runtime's rand and the device's randomizer.
	static void applyToProcess(const SRunSeeds& seeds, irr::IrrlichtDevice* device);
	//! The generator a scene's nodes share, at the scene's first activation. Nothing changes for the
	//! default seed, which every scene's generator starts from anyway.
	static void applyToScene(const SRunSeeds& seeds, irr::scene::ISceneManager* sceneManager);
	//! Replaces the scripts' Math.random with a generator started from the seed.
	static bool applyToScript(const SRunSeeds& seeds, IScriptEngine* engine);
	//! The script text applyToScript runs.
	static std::string getScriptSource(irr::u32 seed);
};

} // namespace prismora

#endif
