// Script benchmarks: a node property read and write through the natives, against a plain script function
// call in the same loop, and the creation of a script engine with and without the self-hosted code cache.
// Only one script context may live per thread, so every benchmark makes and ends its own engine.
#include "nodes/CVexelMeshSceneNode.h"
#include "scripting/CScriptRuntime.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace irr;
using namespace prismora;

namespace
{

// Calls per script run: enough that the host's entry into script is small beside them.
const int CALLS_PER_RUN = 1000;

IrrlichtDevice* createDevice()
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	return createDeviceEx(parameters);
}

//! Runs body CALLS_PER_RUN times in one script function per iteration, with `node` a handle of one of our
//! mesh nodes at (1, 2, 3); check (script text) must be true afterwards, or the figure does not count.
void runCalls(benchmark::State& state, const std::string& body, const std::string& check)
{
	IrrlichtDevice* device = createDevice();
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, device->getSceneManager()->getRootSceneNode(),
		device->getSceneManager(), -1, core::vector3df(1, 2, 3));
	node->setName("target");
	node->drop();
	CSpidermonkeyScriptEngine* engine = new CSpidermonkeyScriptEngine(device, 0, true, false);
	const std::string script = "var node = pmbGetSceneNodeFromName('target'), result;"
							   "function plain(n, name) { return name; }"
							   "function run() { for (var i = 0; i < " +
		std::to_string(CALLS_PER_RUN) + "; ++i) { " + body + " } }";
	if (!engine->isReady() || !engine->executeCode(script.c_str()))
		state.SkipWithError("the script engine could not run the loop");
	else
	{
		for (auto _ : state)
			if (!engine->callFunction("run"))
			{
				state.SkipWithError("the loop failed");
				break;
			}
		const std::string verdict = "if (!(" + check + ")) throw 'wrong result';";
		if (!engine->executeCode(verdict.c_str()))
			state.SkipWithError("the calls did not do what they should");
	}
	state.counters["per_call"] =
		benchmark::Counter(CALLS_PER_RUN, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
	engine->drop();
	device->drop();
}

void BM_ScriptPlainFunctionCall(benchmark::State& state)
{
	runCalls(state, "result = plain(node, 'Position');", "result == 'Position'");
}
BENCHMARK(BM_ScriptPlainFunctionCall)->Unit(benchmark::kMicrosecond);

void BM_ScriptGetNodePosition(benchmark::State& state)
{
	runCalls(state, "result = pmbGetSceneNodeProperty(node, 'Position');",
		"result instanceof vector3d && result.x == 1 && result.y == 2 && result.z == 3");
}
BENCHMARK(BM_ScriptGetNodePosition)->Unit(benchmark::kMicrosecond);

void BM_ScriptSetNodePosition(benchmark::State& state)
{
	runCalls(state, "pmbSetSceneNodeProperty(node, 'Position', i, 2, 3);",
		"pmbGetSceneNodeProperty(node, 'Position').x == " + std::to_string(CALLS_PER_RUN - 1));
}
BENCHMARK(BM_ScriptSetNodePosition)->Unit(benchmark::kMicrosecond);

//! Creation of the player's kind of engine (prelude and natives), cache:0 parsing the self-hosted code
//! each time, cache:1 decoding it from the process's cache. Destruction is not timed.
void BM_ScriptEngineCreation(benchmark::State& state)
{
	IrrlichtDevice* device = createDevice();
	// The process's first engine initialises the library and fills the cache; neither is timed.
	CScriptRuntime::setSelfHostedCacheEnabled(true);
	CSpidermonkeyScriptEngine* first = new CSpidermonkeyScriptEngine(device, 0, true, false);
	first->drop();
	CScriptRuntime::setSelfHostedCacheEnabled(state.range(0) != 0);
	for (auto _ : state)
	{
		CSpidermonkeyScriptEngine* engine = new CSpidermonkeyScriptEngine(device, 0, true, false);
		state.PauseTiming();
		const bool ready = engine->isReady() && engine->executeCode("if (new vector3d(3, 4, 0).getLength() != 5) throw 1;");
		engine->drop();
		state.ResumeTiming();
		if (!ready)
		{
			state.SkipWithError("the engine did not start");
			break;
		}
	}
	CScriptRuntime::setSelfHostedCacheEnabled(true);
	device->drop();
}
BENCHMARK(BM_ScriptEngineCreation)->ArgName("cache")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
