/*
 * Turns trace calls into lines of text appended to one public list, so a test can compare call
 * order and begin/end nesting as strings; the class itself never empties the list.
 */
#ifndef PRISMORA_TEST_C_RECORDING_TRACE_SINK_H
#define PRISMORA_TEST_C_RECORDING_TRACE_SINK_H

#include "engine/ITraceSink.h"

#include <string>
#include <vector>

namespace prismora
{
namespace test
{

//! Keeps what behaviors and actions tell the trace, one short string per call.
class CRecordingTraceSink : public ITraceSink
{
public:
	void traceTrigger(const irr::c8* behavior, const irr::scene::ISceneNode*, const irr::c8* cause, const irr::c8* outcome) override
	{
		Log.push_back(std::string("trigger ") + behavior + " " + cause + " " + outcome);
	}
	void beginAction(const irr::c8* type, const irr::c8* target, irr::u32 depth) override
	{
		// The brackets keep an empty target visible: type "x", target "" and depth 0 give "begin x
		// [] 0".
		Log.push_back(std::string("begin ") + type + " [" + target + "] " + std::to_string(depth));
	}
	void setActionResult(E_TRACE_RESULT result) override
	{
		// Indexed by the result's numeric value, so the order must match E_TRACE_RESULT.
		static const char* const names[] = { "done", "target not found", "no such variable", "no such scene" };
		Log.push_back(std::string("result ") + names[result]);
	}
	void endAction() override { Log.push_back("end"); }
	// Kind and result are dropped, so changes to one scene that differ only in these give equal
	// lines.
	void traceSceneChange(E_TRACE_SCENE_CHANGE, const irr::c8* name, E_TRACE_RESULT) override
	{
		Log.push_back(std::string("scene ") + name);
	}
	void traceVariableChange(const irr::c8* name, const irr::c8* oldValue, const irr::c8* newValue) override
	{
		Log.push_back(std::string("variable ") + name + " " + oldValue + " -> " + newValue);
	}
	void traceStore(bool load, const irr::c8* name, const irr::c8*, bool) override
	{
		Log.push_back(std::string(load ? "load " : "save ") + name);
	}
	// Adds no line, so Log can't show whether a script handler ran.
	void traceScriptHandler(const irr::c8*, const irr::c8*, bool) override {}

	std::vector<std::string> Log;
};

} // namespace test
} // namespace prismora

#endif
