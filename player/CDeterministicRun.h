#ifndef PRISMORA_C_DETERMINISTIC_RUN_H
#define PRISMORA_C_DETERMINISTIC_RUN_H

#include "player/CPlayerInput.h"
#include "player/CReplayFile.h"
#include "player/CStateHashLog.h"

#include <irrlicht.h>

#include <cstdio>
#include <string>

namespace prismora
{

class CPMVariableList;
class IScriptEngine;
struct SPlayerOptions;

//! What makes a run repeatable and checkable: the input path (with --record and --replay), the seeds of
//! the random sources, and the per-frame state hashes (--state-hash, --expect-hash).
/** The player calls it at the few points of its life that matter; everything else happens here. */
class CDeterministicRun
{
public:
	CDeterministicRun();
	~CDeterministicRun();
	CDeterministicRun(const CDeterministicRun&) = delete;
	CDeterministicRun& operator=(const CDeterministicRun&) = delete;

	//! Reads the replay, creates the record and state-hash files and reads the expectation. A replay gives
	//! its fixed step (and its end as the frame count) to options that name none. False with error set.
	bool open(SPlayerOptions& options, std::string& error);
	//! Once the device exists (not grabbed): input goes through it, the process's random sources are seeded.
	void attach(irr::IrrlichtDevice* device);
	CPlayerInput& getInput() { return Input; }
	//! Fixed steps, a record or a replay: the random sources start from known seeds.
	bool isDeterministic() const { return Deterministic; }
	//! For a script engine just made.
	void prepareScript(IScriptEngine* engine) const;
	//! For a scene at its first activation.
	void prepareScene(irr::scene::ISceneManager* sceneManager) const;
	//! After each drawn frame: writes and checks its state. False at the first difference from the
	//! expectation (told on standard error); the run should then stop.
	bool endFrame(irr::u32 frame, irr::scene::ISceneManager* sceneManager, const irr::core::stringc& sceneName,
		const CPMVariableList& variables);
	//! When the run ends: the record's end, and whether the expectation had more frames. False on a failure.
	bool finish(irr::u32 framesDrawn);

private:
	CPlayerInput Input;
	SRunSeeds Seeds;
	bool Deterministic;
	FILE* StateFile;
	std::string StateFileName;
	CStateHashLog Written;
	bool Expecting;
	CStateHashLog Expected;
	bool Differed;
};

} // namespace prismora

#endif
