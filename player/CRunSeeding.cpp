/*
 * Feeds the seeds of one run into the C library and device randomizer, the scene's shared
 * generator and the scripts' Math.random. Each apply call accepts a null pointer for its target
 * and then leaves that target out.
 */
#include "player/CRunSeeding.h"

#include "engine/CParkMillerRandom.h"
#include "engine/IScriptEngine.h"

#include <cstdio>
#include <cstdlib>

using namespace irr;

namespace prismora
{

void CRunSeeding::applyToProcess(const SRunSeeds& seeds, IrrlichtDevice* device)
{
	srand(seeds.CRand);
	if (device && device->getRandomizer())
		device->getRandomizer()->reset(static_cast<s32>(seeds.CRand));
}

void CRunSeeding::applyToScene(const SRunSeeds& seeds, scene::ISceneManager* sceneManager)
{
	// The default seed returns before the generator is looked up, so one that has already advanced
	// is not rewound.
	if (!sceneManager || seeds.Engine == CParkMillerRandom::DEFAULT_SEED)
		return;
	if (CParkMillerRandom* random = CParkMillerRandom::getSceneRandom(sceneManager))
		random->setSeed(seeds.Engine);
}

std::string CRunSeeding::getScriptSource(u32 seed)
{
	// A 32-bit generator (mulberry32) in integer arithmetic, so every engine gives the same sequence;
	// defined like the built-in (writable, configurable, not enumerable).
	char text[640];
	// The state sits in a closure, so running the text again restarts the sequence. Dividing at
	// most 4294967295 by 4294967296 keeps the result below 1.
	snprintf(text, sizeof(text),
		"Object.defineProperty(Math, \"random\", { writable: true, configurable: true, enumerable: false,\n"
		"  value: (function (state) {\n"
		"    return function random() {\n"
		"      state = (state + 0x6D2B79F5) >>> 0;\n"
		"      var t = state;\n"
		"      t = Math.imul(t ^ (t >>> 15), t | 1);\n"
		"      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);\n"
		"      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;\n"
		"    };\n"
		"  })(%u) });\n",
		seed);
	return text;
}

bool CRunSeeding::applyToScript(const SRunSeeds& seeds, IScriptEngine* engine)
{
	return engine && engine->executeCode(getScriptSource(seeds.Script).c_str());
}

} // namespace prismora
