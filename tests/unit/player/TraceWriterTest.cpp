/*
 * Runs calls on a CTraceWriter over a memory stream and compares the finished lines with literal
 * text. Most tests go through writeTrace, which builds the writer, hands it to the test's lambda,
 * ends it so that lines still held come out, and splits the text. Holding is what most cases
 * probe: the header carries times known only at the first writeFrame, so earlier lines wait behind
 * it, and an action's line waits for its result. Those times differ from run to run, so the header
 * is matched by pattern there, while formatHeader is tested with fixed numbers.
 */
#include "engine/CTraceText.h"
#include "player/CTraceWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

//! Runs calls on a writer over a memory stream and returns the lines it wrote, the writer's end included.
std::vector<std::string> writeTrace(const std::function<void(CTraceWriter&)>& calls)
{
	// open_memstream fills in buffer and size only when the stream is flushed or closed, so
	// neither may be read while the writer lives.
	char* buffer = 0;
	size_t size = 0;
	FILE* stream = open_memstream(&buffer, &size);
	{
		// The inner scope ends the writer before the buffer is read. Nothing here closes the
		// stream, so this relies on the writer's destructor to get the last lines out.
		CTraceWriter writer(stream, "memory");
		calls(writer);
	}
	std::vector<std::string> lines;
	// The string copies the bytes, by size and not up to a zero byte, so the buffer can be freed
	// before the lines are split.
	std::istringstream text(std::string(buffer, size));
	free(buffer);
	// getline drops the newline and a final newline adds no empty entry, so the size of the result
	// is the number of lines written.
	for (std::string line; std::getline(text, line);)
		lines.push_back(line);
	return lines;
}

// Both times must be numbers with two decimals. A header saying "none" does not match, so the
// tests using this pattern need a system where the process's age can be read.
const std::regex drawnHeader("trace version 1 first-frame-ms [0-9]+\\.[0-9]{2} player-ms [0-9]+\\.[0-9]{2}");

TEST(TraceWriterTest, LinesOfWhatFired)
{
	const core::vector3df position(1, 2.5f, -3);
	const core::vector3df target(0, 0, -1.25f);
	struct Case
	{
		const char* Name;
		std::function<void(CTraceWriter&)> Calls;
		//! Every line after the header.
		std::vector<std::string> Expected;
	};
	// Expected lines are complete and in order: an extra, missing or moved line fails the case
	// just as a wrong word does.
	const Case cases[] = {
		{ "a frame with a camera keeps the old frame line",
			[&](CTraceWriter& w) {
				// setFrame gives the number and time that later lines are stamped with. Without it
				// they read frame 1 time 0, as the next case shows.
				w.setFrame(3, 48);
				w.writeFrame(&position, &target);
			},
			{ "frame 3 time 48 position 1.0000 2.5000 -3.0000 target 0.0000 0.0000 -1.2500" } },
		{ "a frame without a camera", [](CTraceWriter& w) { w.writeFrame(0, 0); }, { "frame 1 time 0" } },
		{ "a trigger names its node by name and id; without a node it says none",
			[](CTraceWriter& w) {
				w.writeFrame(0, 0);
				w.setFrame(2, 16);
				scene::ISceneNode* none = 0;
				w.traceTrigger("OnClick", none, "click at 3,4", "missed");
				// A null outcome is written as "fired"; other text, such as "missed" above, is
				// written as given.
				w.traceTrigger("Timer", none, "interval", 0);
			},
			{ "frame 1 time 0", "trigger frame 2 time 16 behavior OnClick node none cause \"click at 3,4\" outcome missed",
				"trigger frame 2 time 16 behavior Timer node none cause \"interval\" outcome fired" } },
		{ "an action's line carries its result; nested actions and their lines follow it",
			[](CTraceWriter& w) {
				w.writeFrame(0, 0);
				w.beginAction("If", "variable \"n\"", 0);
				w.beginAction("SwitchToScene", "scene \"Nowhere\"", 1);
				w.traceSceneChange(ITraceSink::ETSC_SWITCH, "Nowhere", ITraceSink::ETR_NO_SUCH_SCENE);
				// The result goes to the innermost open action. Here that is SwitchToScene at
				// depth 1, so its line says "no such scene" while the enclosing If, which gets no
				// result of its own, ends as "done".
				w.setActionResult(ITraceSink::ETR_NO_SUCH_SCENE);
				w.endAction();
				w.traceVariableChange("n", "1", "2");
				w.endAction();
			},
			{ "frame 1 time 0", "action frame 1 time 0 depth 0 type If target variable \"n\" result done",
				"action frame 1 time 0 depth 1 type SwitchToScene target scene \"Nowhere\" result no such scene",
				"scene frame 1 time 0 change switch name \"Nowhere\" result no such scene",
				"variable frame 1 time 0 name \"n\" old \"1\" new \"2\"" } },
		{ "every result has its words; a result with no action running changes nothing",
			[](CTraceWriter& w) {
				w.writeFrame(0, 0);
				// No action is open yet, so this must neither write a line nor fail.
				w.setActionResult(ITraceSink::ETR_NO_SUCH_VARIABLE);
				const ITraceSink::E_TRACE_RESULT results[] = { ITraceSink::ETR_DONE, ITraceSink::ETR_TARGET_NOT_FOUND,
					ITraceSink::ETR_NO_SUCH_VARIABLE, ITraceSink::ETR_NO_SUCH_SCENE };
				for (ITraceSink::E_TRACE_RESULT result : results)
				{
					// An empty target is written as the bare word none, not as empty quotes.
					w.beginAction("A", "", 0);
					w.setActionResult(result);
					w.endAction();
				}
			},
			{ "frame 1 time 0", "action frame 1 time 0 depth 0 type A target none result done",
				"action frame 1 time 0 depth 0 type A target none result target not found",
				"action frame 1 time 0 depth 0 type A target none result no such variable",
				"action frame 1 time 0 depth 0 type A target none result no such scene" } },
		{ "scene changes, the store and script handlers",
			[](CTraceWriter& w) {
				w.writeFrame(0, 0);
				// Only the stamp moves on. No writeFrame follows, so the lines say frame 7 time 96
				// although no line for frame 7 itself exists.
				w.setFrame(7, 96);
				w.traceSceneChange(ITraceSink::ETSC_START, "Level", ITraceSink::ETR_DONE);
				w.traceSceneChange(ITraceSink::ETSC_RELOAD, "Level", ITraceSink::ETR_DONE);
				w.traceSceneChange(ITraceSink::ETSC_DOCUMENT_RELOAD, "Level", ITraceSink::ETR_DONE);
				// The first flag picks load or save, the last one success. Failure has different
				// words for each: a load says "not stored", a save says "refused".
				w.traceStore(true, "score", "10", true);
				w.traceStore(true, "best", "0", false);
				w.traceStore(false, "score", "11", true);
				w.traceStore(false, "score", "12", false);
				w.traceScriptHandler("key-down", "onKey", true);
				w.traceScriptHandler("frame", "onFrame", false);
			},
			{ "frame 1 time 0", "scene frame 7 time 96 change start name \"Level\" result done",
				"scene frame 7 time 96 change reload name \"Level\" result done",
				"scene frame 7 time 96 change document-reload name \"Level\" result done",
				"store frame 7 time 96 load name \"score\" value \"10\" result done",
				"store frame 7 time 96 load name \"best\" value \"0\" result not stored",
				"store frame 7 time 96 save name \"score\" value \"11\" result done",
				"store frame 7 time 96 save name \"score\" value \"12\" result refused",
				"script frame 7 time 96 handler key-down function \"onKey\" result done",
				"script frame 7 time 96 handler frame function \"onFrame\" result failed" } },
		{ "values cannot break their line or their quotes",
			[](CTraceWriter& w) {
				w.writeFrame(0, 0);
				// The control byte 1 must come out as the four characters \x01, and the line break
				// as a backslash and an n, so that one change stays one line.
				w.traceVariableChange("a \"b\"", "line\none\ttab", "back\\slash\x01");
			},
			{ "frame 1 time 0", "variable frame 1 time 0 name \"a \\\"b\\\"\" old \"line\\none\\ttab\" new \"back\\\\slash\\x01\"" } },
		{ "lines before the first frame wait for the header and keep their order",
			[&](CTraceWriter& w) {
				// No frame has been written yet, so these lines carry the starting stamp and must
				// still appear after the header and before the frame line.
				w.traceSceneChange(ITraceSink::ETSC_START, "Level", ITraceSink::ETR_DONE);
				w.beginAction("StoreLoadVariable", "variable \"score\"", 0);
				w.traceStore(true, "score", "0", false);
				w.endAction();
				w.writeFrame(&position, &target);
			},
			{ "scene frame 1 time 0 change start name \"Level\" result done",
				"action frame 1 time 0 depth 0 type StoreLoadVariable target variable \"score\" result done",
				"store frame 1 time 0 load name \"score\" value \"0\" result not stored",
				"frame 1 time 0 position 1.0000 2.5000 -3.0000 target 0.0000 0.0000 -1.2500" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Name);
		const std::vector<std::string> lines = writeTrace(c.Calls);
		// The checks below read lines[0] and begin() + 1, which need at least one line.
		ASSERT_FALSE(lines.empty());
		EXPECT_TRUE(std::regex_match(lines[0], drawnHeader)) << lines[0];
		EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.Expected);
	}
}

TEST(TraceWriterTest, WithoutAFrameTheHeaderSaysNoneAndNothingIsLost)
{
	const std::vector<std::string> lines = writeTrace([](CTraceWriter& w) {
		w.traceSceneChange(ITraceSink::ETSC_START, "Level", ITraceSink::ETR_DONE);
		// The program ends inside an action (a script that quits, say): its line is still written.
		w.beginAction("QuitApplication", "", 0);
	});
	// The writer ends without a frame, so both times are "none". The action never reached
	// endAction and is therefore "running", not the "done" that a normal end gives.
	EXPECT_EQ(lines, (std::vector<std::string>{ "trace version 1 first-frame-ms none player-ms none",
						 "scene frame 1 time 0 change start name \"Level\" result done",
						 "action frame 1 time 0 depth 0 type QuitApplication target none result running" }));
}

TEST(TraceWriterTest, WaitingLinesAreBounded)
{
	const u32 extra = 5;
	// Inside a long action: everything waiting is written once the bound is reached, the action as running.
	std::vector<std::string> lines = writeTrace([&](CTraceWriter& w) {
		w.writeFrame(0, 0);
		w.beginAction("ExecuteJavaScript", "", 0);
		// The action's line is held too, so these calls surely pass the bound while the action is
		// still open.
		for (u32 i = 0; i < CTraceWriter::MAX_HELD_LINES + extra; ++i)
			w.traceVariableChange("i", std::to_string(i).c_str(), std::to_string(i + 1).c_str());
		w.endAction();
		w.setFrame(2, 16);
		w.writeFrame(0, 0);
	});
	// Header, first frame, action, every variable line and the last frame: nothing is dropped once
	// the header is out.
	ASSERT_EQ(lines.size(), 1 + 1 + 1 + CTraceWriter::MAX_HELD_LINES + extra + 1);
	// The line had already been written when endAction came, so it cannot turn into "done"
	// afterwards.
	EXPECT_EQ(lines[2], "action frame 1 time 0 depth 0 type ExecuteJavaScript target none result running");
	for (u32 i = 0; i < CTraceWriter::MAX_HELD_LINES + extra; ++i)
		ASSERT_EQ(lines[3 + i], "variable frame 1 time 0 name \"i\" old \"" + std::to_string(i) + "\" new \"" +
				std::to_string(i + 1) + "\"");
	EXPECT_EQ(lines.back(), "frame 2 time 16");

	// Before the first frame the header must come first: what does not fit is counted, in its place.
	lines = writeTrace([&](CTraceWriter& w) {
		// Writing early is no way out here, because the header's times are not known until
		// writeFrame.
		for (u32 i = 0; i < CTraceWriter::MAX_HELD_LINES + extra; ++i)
			w.traceScriptHandler("frame", "f", true);
		w.writeFrame(0, 0);
	});
	// Header, the line with the dropped count, the MAX_HELD_LINES lines that were kept, and the
	// frame.
	ASSERT_EQ(lines.size(), 1 + 1 + CTraceWriter::MAX_HELD_LINES + 1);
	EXPECT_EQ(lines[1], "dropped frame 1 time 0 lines " + std::to_string(extra));
	EXPECT_EQ(lines[2], "script frame 1 time 0 handler frame function \"f\" result done");
	EXPECT_EQ(lines.back(), "frame 1 time 0");
}

TEST(TraceWriterTest, HeaderForms)
{
	struct Case
	{
		// The flags decide, not the numbers: without a first frame both times are "none" even
		// though 99 is passed for each.
		bool FirstFrame, ProcessAge;
		f64 ProcessMs, PlayerMs;
		const char* Expected;
	};
	const Case cases[] = {
		{ true, true, 153.456, 140.0, "trace version 1 first-frame-ms 153.46 player-ms 140.00" },
		// /proc could not be read: the player's own measure is still given.
		{ true, false, 0, 12.5, "trace version 1 first-frame-ms none player-ms 12.50" },
		{ false, true, 99, 99, "trace version 1 first-frame-ms none player-ms none" },
	};
	for (const Case& c : cases)
		EXPECT_STREQ(CTraceWriter::formatHeader(c.FirstFrame, c.ProcessAge, c.ProcessMs, c.PlayerMs).c_str(), c.Expected);
}

TEST(TraceWriterTest, Quoting)
{
	struct Case
	{
		const char* Text;
		const char* Expected;
	};
	// Null and empty text both give a pair of quotes. Control bytes without a short escape become
	// \x and two hex digits, so byte 0x7f ends up as four characters.
	const Case cases[] = {
		{ 0, "\"\"" },
		{ "", "\"\"" },
		{ "Door", "\"Door\"" },
		{ "say \"hi\"", "\"say \\\"hi\\\"\"" },
		{ "a\\b", "\"a\\\\b\"" },
		{ "1\r\n2\t3", "\"1\\r\\n2\\t3\"" },
		{ "\x1b[0m\x7f", "\"\\x1b[0m\\x7f\"" },
		// UTF-8 stays as it is.
		{ "T\xc3\xbcr", "\"T\xc3\xbcr\"" },
	};
	for (const Case& c : cases)
		EXPECT_STREQ(CTraceText::quote(c.Text).c_str(), c.Expected) << (c.Text ? c.Text : "(null)");
}

TEST(TraceWriterTest, LongValuesAreCutWithTheirLength)
{
	struct Case
	{
		std::string Text;
		// Zero means no limit. A text exactly as long as the limit is not cut: "abcdef" with 6
		// stays whole, with 4 it becomes "abcd" followed by its full length.
		u32 MaxBytes;
		std::string Expected;
	};
	// With a limit of 4, "ab" leaves room for two of these three bytes, so the cut moves back to
	// 2. With 5 the whole text fits.
	const std::string euro = "\xe2\x82\xac";
	const Case cases[] = {
		{ "abcdef", 6, "\"abcdef\"" },
		{ "abcdef", 4, "\"abcd\" (6 bytes)" },
		{ "abcdef", 0, "\"abcdef\"" },
		// Never inside a character: the euro sign (3 bytes) is left out whole.
		{ "ab" + euro, 4, "\"ab\" (5 bytes)" },
		{ "ab" + euro, 5, "\"ab" + euro + "\"" },
	};
	for (const Case& c : cases)
		EXPECT_EQ(std::string(CTraceText::quote(c.Text.c_str(), c.MaxBytes).c_str()), c.Expected) << c.Text;
	// The trace shows at most MAX_SHOWN_BYTES of a value: a script's 100 KB string does not become a 100 KB line.
	const std::string big(100000, 'x');
	const std::vector<std::string> lines = writeTrace([&](CTraceWriter& w) {
		w.writeFrame(0, 0);
		w.traceVariableChange("big", "", big.c_str());
	});
	ASSERT_EQ(lines.size(), 3u);
	// The length stands outside the quotes and counts the original bytes, so a cut value cannot be
	// taken for a complete one.
	EXPECT_EQ(lines[2], "variable frame 1 time 0 name \"big\" old \"\" new \"" +
			std::string(CTraceText::MAX_SHOWN_BYTES, 'x') + "\" (100000 bytes)");
}

} // namespace
