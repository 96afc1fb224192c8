/*
 * Writes a text trace of frames and events, holding lines back while something ahead of them is
 * not yet known. Event methods build a line and pass it to emit, which writes it at once or queues
 * it in Held while the header is unwritten or an action awaits its result. Running is a stack of
 * open actions whose entries point by index into Held, so Held must be emptied through writeHeld,
 * which cuts those links. setFrame has to come before the events and the writeFrame call of its
 * frame.
 */
#include "player/CTraceWriter.h"

#include "engine/CNumberText.h"
#include "engine/CTraceText.h"
#include "platform/CProcessAge.h"
#include "player/CDebugConsole.h"

using namespace irr;

namespace prismora
{

namespace
{
// The enum value is the index, so the order must follow the enum; the asserts below check just the
// counts.
const c8* const resultTexts[] = { "done", "target not found", "no such variable", "no such scene" };
const c8* const sceneChangeTexts[] = { "start", "switch", "reload", "document-reload" };
static_assert(sizeof(resultTexts) / sizeof(resultTexts[0]) == ITraceSink::ETR_COUNT, "a text per result");
static_assert(sizeof(sceneChangeTexts) / sizeof(sceneChangeTexts[0]) == ITraceSink::ETSC_COUNT,
	"a text per scene change");

core::stringc formatMilliseconds(bool known, f64 ms)
{
	return known ? CNumberText::formatFixed(ms, 2) : core::stringc("none");
}
} // namespace

// Events before the first setFrame are labelled frame 1, time 0. Created is the moment player-ms
// is counted from.
CTraceWriter::CTraceWriter(FILE* file, const c8* fileName)
	: File(file), FileName(fileName ? fileName : ""), Frame(1), Time(0), HeaderWritten(false), DroppedLines(0),
	  Created(std::chrono::steady_clock::now())
{
}

CTraceWriter::~CTraceWriter()
{
	// With no frame drawn, the header gives "none" for both times. It must precede the held lines
	// to stay first in the file.
	if (!HeaderWritten)
		writeHeader(false);
	writeHeld();
	if (File)
		fclose(File);
}

const c8* CTraceWriter::getResultText(E_TRACE_RESULT result)
{
	// A value outside the enum gives "unknown" instead of reading past the table.
	return result >= 0 && result < ETR_COUNT ? resultTexts[result] : "unknown";
}

const c8* CTraceWriter::getSceneChangeText(E_TRACE_SCENE_CHANGE change)
{
	return change >= 0 && change < ETSC_COUNT ? sceneChangeTexts[change] : "unknown";
}

core::stringc CTraceWriter::formatHeader(bool hasFirstFrame, bool hasProcessAge, f64 processAgeMs, f64 playerMs)
{
	return core::stringc("trace version 1 first-frame-ms ") + formatMilliseconds(hasFirstFrame && hasProcessAge,
		processAgeMs) + " player-ms " + formatMilliseconds(hasFirstFrame, playerMs);
}

void CTraceWriter::setFrame(u32 frame, u32 timeMs)
{
	Frame = frame;
	Time = timeMs;
}

void CTraceWriter::writeFrame(const core::vector3df* position, const core::vector3df* target)
{
	if (!HeaderWritten)
	{
		// An action still open at the first frame loses its wait here: writeHeld writes it as
		// "result running".
		writeHeader(true);
		writeHeld();
	}
	// The frame line is older than the event lines: "frame N time T", not "frame frame N".
	core::stringc line = core::stringc("frame ") + core::stringc(Frame) + " time " + core::stringc(Time);
	if (position && target)
	{
		const f32 values[] = { position->X, position->Y, position->Z, target->X, target->Y, target->Z };
		for (u32 i = 0; i < 6; ++i)
		{
			line += i == 0 ? " position " : (i == 3 ? " target " : " ");
			line += CNumberText::formatFixed(values[i], 4);
		}
	}
	// Passed to emit like an event, so a later frame drawn while an action's line is waiting
	// queues behind it.
	emit(line);
}

void CTraceWriter::writeHeader(bool hasFirstFrame)
{
	f64 processAge = 0;
	const bool hasProcessAge = hasFirstFrame && CProcessAge::queryMilliseconds(processAge);
	const f64 playerMs =
		std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - Created).count();
	HeaderWritten = true;
	write(formatHeader(hasFirstFrame, hasProcessAge, processAge, playerMs).c_str());
	// The dropped lines came after the held ones, yet their count is written here, directly below
	// the header and ahead of the held lines.
	if (DroppedLines)
	{
		const core::stringc line = begin("dropped") + " lines " + core::stringc(DroppedLines);
		write(line.c_str());
		DroppedLines = 0;
	}
}

core::stringc CTraceWriter::begin(const c8* kind) const
{
	return core::stringc(kind) + " frame " + core::stringc(Frame) + " time " + core::stringc(Time);
}

bool CTraceWriter::isHolding() const
{
	if (!HeaderWritten)
		return true;
	// An action whose line was already written or dropped has Line -1 and holds nothing back.
	for (const SRunningAction& action : Running)
		if (action.Line >= 0)
			return true;
	return false;
}

void CTraceWriter::emit(const core::stringc& line)
{
	if (!File)
		return;
	if (!isHolding())
	{
		write(line.c_str());
		return;
	}
	if (Held.size() >= MAX_HELD_LINES)
	{
		// Before the first frame the header must come first: what does not fit is only counted.
		if (!HeaderWritten)
		{
			++DroppedLines;
			return;
		}
		// This resets every Line to -1, so nothing is waiting any more and the new line can follow
		// the queue directly.
		writeHeld();
		write(line.c_str());
		return;
	}
	Held.push_back(line.c_str());
}

void CTraceWriter::writeHeld()
{
	// Held is cleared below, so its indices must be reset, or endAction would later write to a
	// slot that is gone or belongs to another line.
	for (SRunningAction& action : Running)
		if (action.Line >= 0)
		{
			Held[action.Line] = (action.Head + " result running").c_str();
			action.Line = -1;
		}
	for (const std::string& line : Held)
		write(line.c_str());
	Held.clear();
}

void CTraceWriter::write(const c8* line)
{
	CDebugConsole::writeLine(File, line, "trace file", FileName.c_str());
}

void CTraceWriter::traceTrigger(const c8* behavior, const scene::ISceneNode* node, const c8* cause,
	const c8* outcome)
{
	if (!File)
		return;
	// A null or empty behavior becomes "unknown", and a null outcome means the trigger fired.
	core::stringc line = begin("trigger") + " behavior " + (behavior && *behavior ? behavior : "unknown") + " node ";
	if (node)
		line += CTraceText::quote(node->getName()) + " id " + core::stringc(node->getID());
	else
		line += "none";
	line += core::stringc(" cause ") + CTraceText::quote(cause) + " outcome " + (outcome ? outcome : "fired");
	emit(line);
}

void CTraceWriter::beginAction(const c8* type, const c8* target, u32 depth)
{
	SRunningAction action;
	action.Head = begin("action") + " depth " + core::stringc(depth) + " type " + (type && *type ? type : "unknown") +
		" target " + (target && *target ? target : "none");
	// An action that reports no result counts as done.
	action.Result = ETR_DONE;
	action.Line = -1;
	if (File)
	{
		// The line waits for the result; lines from inside the action queue up behind it.
		if (Held.size() >= MAX_HELD_LINES && HeaderWritten)
			writeHeld();
		// Held can still be full here only before the header is written; the action's line is then
		// dropped and counted.
		if (Held.size() < MAX_HELD_LINES)
		{
			action.Line = static_cast<s32>(Held.size());
			Held.push_back((action.Head + " result running").c_str());
		}
		else
			++DroppedLines;
	}
	// Pushed even without a file or a line, so that setActionResult and endAction still pair with
	// the right action when actions nest.
	Running.push_back(action);
}

void CTraceWriter::setActionResult(E_TRACE_RESULT result)
{
	// The result belongs to the innermost open action.
	if (!Running.empty())
		Running.back().Result = result;
}

void CTraceWriter::endAction()
{
	if (Running.empty())
		return;
	const SRunningAction action = Running.back();
	Running.pop_back();
	if (action.Line >= 0)
		Held[action.Line] = (action.Head + " result " + getResultText(action.Result)).c_str();
	if (!isHolding())
		writeHeld();
}

void CTraceWriter::traceSceneChange(E_TRACE_SCENE_CHANGE change, const c8* sceneName, E_TRACE_RESULT result)
{
	if (!File)
		return;
	emit(begin("scene") + " change " + getSceneChangeText(change) + " name " + CTraceText::quote(sceneName) +
		" result " + getResultText(result));
}

void CTraceWriter::traceVariableChange(const c8* name, const c8* oldValue, const c8* newValue)
{
	if (!File)
		return;
	emit(begin("variable") + " name " + CTraceText::quote(name) + " old " + CTraceText::quote(oldValue) + " new " +
		CTraceText::quote(newValue));
}

void CTraceWriter::traceStore(bool load, const c8* name, const c8* value, bool done)
{
	if (!File)
		return;
	// Failure has two wordings: a load reports "not stored", a save "refused".
	emit(begin("store") + (load ? " load" : " save") + " name " + CTraceText::quote(name) + " value " +
		CTraceText::quote(value) + " result " + (done ? "done" : (load ? "not stored" : "refused")));
}

void CTraceWriter::traceScriptHandler(const c8* handler, const c8* function, bool succeeded)
{
	if (!File)
		return;
	emit(begin("script") + " handler " + (handler ? handler : "unknown") + " function " + CTraceText::quote(function) +
		" result " + (succeeded ? "done" : "failed"));
}

} // namespace prismora
