#ifndef PRISMORA_C_TRACE_WRITER_H
#define PRISMORA_C_TRACE_WRITER_H

#include "engine/ITraceSink.h"

#include <irrlicht.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace prismora
{

//! The --trace file: a line per drawn frame and a line per thing that fired (docs/trace.md).
/** Lines are written in the order things happened, except that an action's line is written where the
action began and carries how it ended: while an action runs, later lines wait behind its line, at most
MAX_HELD_LINES of them (then everything waiting is written, the unfinished actions with "result running").
Lines before the first drawn frame also wait, so that the file starts with the header line that holds the
first frame's time. */
class CTraceWriter : public ITraceSink
{
public:
	//! Most lines that wait at once; before the first frame, lines beyond it are dropped and counted.
	static const irr::u32 MAX_HELD_LINES = 4096;

	//! Writes to file (owned: the destructor closes it); fileName names it in messages.
	CTraceWriter(FILE* file, const irr::c8* fileName);
	//! Writes what still waits (after the header when no frame was drawn), then closes the file.
	~CTraceWriter() override;
	CTraceWriter(const CTraceWriter&) = delete;
	CTraceWriter& operator=(const CTraceWriter&) = delete;

	//! The frame later lines belong to (the number of the next frame line) and the animation time.
	void setFrame(irr::u32 frame, irr::u32 timeMs);
	//! Writes the line of a drawn frame (the frame set last), with the camera when position and target
	//! are given; the first one is preceded by the header and by the lines that waited for it.
	void writeFrame(const irr::core::vector3df* position, const irr::core::vector3df* target);
	//! False once the file is closed (it could not be written).
	bool isOpen() const { return File != 0; }

	//! The first line: "trace version 1 first-frame-ms A player-ms B", A and B with two decimals, or
	//! "none" for a time that is not known (no frame drawn, no process age).
	static irr::core::stringc formatHeader(bool hasFirstFrame, bool hasProcessAge, irr::f64 processAgeMs,
		irr::f64 playerMs);
	//! The words of a result, an outcome, a change: "target not found", "document-reload".
	static const irr::c8* getResultText(E_TRACE_RESULT result);
	static const irr::c8* getSceneChangeText(E_TRACE_SCENE_CHANGE change);

	// ITraceSink
	void traceTrigger(const irr::c8* behavior, const irr::scene::ISceneNode* node, const irr::c8* cause,
		const irr::c8* outcome) override;
	void beginAction(const irr::c8* type, const irr::c8* target, irr::u32 depth) override;
	void setActionResult(E_TRACE_RESULT result) override;
	void endAction() override;
	void traceSceneChange(E_TRACE_SCENE_CHANGE change, const irr::c8* sceneName, E_TRACE_RESULT result) override;
	void traceVariableChange(const irr::c8* name, const irr::c8* oldValue, const irr::c8* newValue) override;
	void traceStore(bool load, const irr::c8* name, const irr::c8* value, bool done) override;
	void traceScriptHandler(const irr::c8* handler, const irr::c8* function, bool succeeded) override;

private:
	struct SRunningAction
	{
		//! Index of its line in Held, or -1 once the line was written (or dropped).
		irr::s32 Line;
		irr::core::stringc Head;
		E_TRACE_RESULT Result;
	};

	//! "KIND frame N time T".
	irr::core::stringc begin(const irr::c8* kind) const;
	//! Writes a line, or keeps it while lines wait.
	void emit(const irr::core::stringc& line);
	bool isHolding() const;
	//! Writes every waiting line; actions still running get "result running".
	void writeHeld();
	void writeHeader(bool hasFirstFrame);
	void write(const irr::c8* line);

	FILE* File;
	irr::core::stringc FileName;
	irr::u32 Frame;
	irr::u32 Time;
	bool HeaderWritten;
	irr::u32 DroppedLines;
	std::vector<std::string> Held;
	std::vector<SRunningAction> Running;
	std::chrono::steady_clock::time_point Created;
};

} // namespace prismora

#endif
