/*
 * Ties replay, recording, random seeds and per-frame state hashes into one run. open must come
 * first, because it settles the fixed step and seeds that attach, prepareScript and prepareScene
 * then apply; endFrame follows each frame and finish ends the run. Without a fixed step the
 * seeding is skipped. A difference from the expected hashes is remembered in Differed, so endFrame
 * and finish keep failing after it.
 */
#include "player/CDeterministicRun.h"

#include "player/CDebugConsole.h"
#include "player/CRunSeeding.h"
#include "player/SPlayerOptions.h"

using namespace irr;

namespace prismora
{

CDeterministicRun::CDeterministicRun()
	: Deterministic(false), StateFile(0), Expecting(false), Differed(false)
{
}

CDeterministicRun::~CDeterministicRun()
{
	if (StateFile)
		fclose(StateFile);
}

bool CDeterministicRun::open(SPlayerOptions& options, std::string& error)
{
	// The replay is read before all else, since it sets the fixed step and seeds that the
	// recording below is started with; recording during a replay thus keeps the same seeds.
	if (options.ReplayFile.size())
	{
		SReplay replay;
		if (!CReplayFile::load(options.ReplayFile.c_str(), replay, error))
			return false;
		if (options.FixedStep && options.FixedStep != replay.Step)
		{
			char text[160];
			snprintf(text, sizeof(text), "--fixed-step=%u differs from the step %u that %s was recorded with",
				options.FixedStep, replay.Step, options.ReplayFile.c_str());
			error = text;
			return false;
		}
		options.FixedStep = replay.Step;
		Seeds = replay.Seeds;
		Input.startReplay(replay);
		if (!options.Frames && Input.getReplayEnd())
			options.Frames = Input.getReplayEnd();
	}
	Deterministic = options.FixedStep != 0;
	if (options.RecordFile.size() && !Input.startRecording(options.RecordFile.c_str(), options.FixedStep, Seeds, error))
		return false;
	if (options.ExpectHashFile.size())
	{
		if (!Expected.load(options.ExpectHashFile.c_str(), error))
			return false;
		Expecting = true;
	}
	if (options.StateHashFile.size())
	{
		bool failed = false;
		StateFile = CDebugConsole::openOutputFile(options.StateHashFile.c_str(), false, "state-hash file", failed);
		StateFileName = options.StateHashFile.c_str();
		// With a FIFO that has no reader, failed stays false and StateFile is 0: the run goes on
		// and writeLine ignores the null stream.
		if (failed)
		{
			error = "cannot write the state hashes to " + StateFileName;
			return false;
		}
		CDebugConsole::writeLine(StateFile, CStateHashLog::formatHeader().c_str(), "state-hash file",
			StateFileName.c_str());
	}
	return true;
}

void CDeterministicRun::attach(IrrlichtDevice* device)
{
	Input.setDevice(device);
	if (Deterministic)
		CRunSeeding::applyToProcess(Seeds, device);
}

void CDeterministicRun::prepareScript(IScriptEngine* engine) const
{
	if (Deterministic)
		CRunSeeding::applyToScript(Seeds, engine);
}

void CDeterministicRun::prepareScene(scene::ISceneManager* sceneManager) const
{
	if (Deterministic)
		CRunSeeding::applyToScene(Seeds, sceneManager);
}

bool CDeterministicRun::endFrame(u32 frame, scene::ISceneManager* sceneManager, const core::stringc& sceneName,
	const CPMVariableList& variables)
{
	if (!StateFile && !Expecting)
		return true;
	std::vector<SStateItem> items;
	CStateHash::describe(sceneManager, sceneName, variables, items);
	if (StateFile)
	{
		std::string text = Written.formatFrame(frame, items);
		// writeLine adds a line end of its own, so the last character of the formatted text is
		// dropped.
		text.pop_back();
		CDebugConsole::writeLine(StateFile, text.c_str(), "state-hash file", StateFileName.c_str());
	}
	// After the first difference, frames are no longer compared, so the message appears once.
	if (!Expecting || Differed)
		return !Differed;
	std::string difference;
	if (Expected.check(frame, items, difference))
		return true;
	fprintf(stderr, "prismora-player: the state differs from the expectation: %s\n", difference.c_str());
	Differed = true;
	return false;
}

bool CDeterministicRun::finish(u32 framesDrawn)
{
	Input.finish();
	if (StateFile)
	{
		// Buffered output may fail only at closing, so the result of fclose counts. StateFile is
		// cleared at once to keep the destructor from closing it again.
		const bool closed = fclose(StateFile) == 0;
		StateFile = 0;
		if (!closed)
		{
			fprintf(stderr, "prismora-player: cannot write state-hash file %s\n", StateFileName.c_str());
			return false;
		}
	}
	if (!Expecting || Differed)
		return !Differed;
	std::string difference;
	if (Expected.checkEnd(framesDrawn, difference))
		return true;
	fprintf(stderr, "prismora-player: the state differs from the expectation: %s\n", difference.c_str());
	Differed = true;
	return false;
}

} // namespace prismora
