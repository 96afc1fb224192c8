/*
 * Tests the player's debug console, whose printed lines go two ways: into a list box that keeps
 * the latest 31, and into a log. The list box tests use a null Irrlicht device, and the log tests
 * work on temporary files, a FIFO or standard error. Where a regular log file is read back, the
 * console lives in an inner block that ends first. Tests that watch standard error point
 * descriptor 2 at a temporary file and put the saved one back before they compare.
 */
#include "CFileKindFolder.h"
#include "TestSupport.h"

#include "player/CDebugConsole.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace irr;
using namespace prismora;

namespace
{

TEST(DebugConsoleTest, Geometry)
{
	struct Case
	{
		s32 Width, Height;
		core::rect<s32> Expected;
	};
	// The box sits in the top right corner, at most 400 wide and 100 high. At 640 wide its left
	// edge is 640 - 400 = 240; a window smaller than the box in both directions, such as 300x80,
	// is covered whole.
	const Case cases[] = {
		{ 640, 480, core::rect<s32>(240, 0, 640, 100) },
		{ 300, 80, core::rect<s32>(0, 0, 300, 80) },
		{ 400, 100, core::rect<s32>(0, 0, 400, 100) },
		{ 1920, 1080, core::rect<s32>(1520, 0, 1920, 100) },
	};
	for (const Case& c : cases)
		EXPECT_EQ(CDebugConsole::getRectangle(c.Width, c.Height), c.Expected) << c.Width << "x" << c.Height;
}

TEST(DebugConsoleTest, HiddenUntilTheFirstLineThenKeepsTheLatest31)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	CDebugConsole console;
	console.createListBox(device->getGUIEnvironment(), 640, 480);
	gui::IGUIListBox* box = console.getListBox();
	ASSERT_TRUE(box);
	EXPECT_FALSE(box->isVisible());
	// The title is an ordinary item, present from creation although the box is still hidden.
	ASSERT_EQ(box->getItemCount(), 1u);
	EXPECT_STREQ(box->getListItem(0), L"Prismora Debug Console");

	console.print(L"line 1");
	EXPECT_TRUE(box->isVisible());
	for (int i = 2; i <= 30; ++i)
		console.print((core::stringw(L"line ") + core::stringw(i)).c_str());
	// 30 lines and the title make 31: the title is still there.
	EXPECT_EQ(box->getItemCount(), 31u);
	EXPECT_STREQ(box->getListItem(0), L"Prismora Debug Console");
	console.print(L"line 31");
	EXPECT_EQ(box->getItemCount(), 31u);
	EXPECT_STREQ(box->getListItem(0), L"line 1");
	for (int i = 32; i <= 40; ++i)
		console.print((core::stringw(L"line ") + core::stringw(i)).c_str());
	EXPECT_EQ(box->getItemCount(), 31u);
	EXPECT_STREQ(box->getListItem(0), L"line 10");
	EXPECT_STREQ(box->getListItem(30), L"line 40");
	// The selection follows the newest item.
	EXPECT_EQ(box->getSelected(), 30);
	device->drop();
}

TEST(DebugConsoleTest, LinesBeforeTheListBoxAreShownWhenItIsCreated)
{
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	CDebugConsole console;
	for (int i = 1; i <= 40; ++i)
		console.print((core::stringw(L"early ") + core::stringw(i)).c_str());
	// The 40 lines printed so far were kept without a box. They count against the same limit of
	// 31, so neither the title nor the first nine lines appear here.
	console.createListBox(device->getGUIEnvironment(), 640, 480);
	gui::IGUIListBox* box = console.getListBox();
	ASSERT_TRUE(box);
	EXPECT_TRUE(box->isVisible());
	// The latest 31 of them, in order, as if printed after.
	ASSERT_EQ(box->getItemCount(), 31u);
	EXPECT_STREQ(box->getListItem(0), L"early 10");
	EXPECT_STREQ(box->getListItem(30), L"early 40");
	console.print(L"late");
	EXPECT_STREQ(box->getListItem(30), L"late");
	EXPECT_STREQ(box->getListItem(0), L"early 11");
	device->drop();
}

TEST(DebugConsoleTest, FrameRateIsTheLastLineReplacedEachSecondAndNeverLogged)
{
	char path[] = "/tmp/prismora-console-XXXXXX";
	// mkstemp is needed only for an unused name; the descriptor is closed because the console
	// opens the path itself.
	const int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	{
		// The console ends with this block, before the log is read back and before the device that
		// owns the list box is dropped.
		CDebugConsole console;
		ASSERT_TRUE(console.openLogFile(path));
		// Frames counted before there is a list box are not kept.
		for (u32 t = 0; t <= 2000; t += 10)
			console.countFrame(t);
		console.createListBox(device->getGUIEnvironment(), 640, 480);
		gui::IGUIListBox* box = console.getListBox();
		ASSERT_TRUE(box);
		console.print(L"start-up line");
		// Just the title and the printed line: the two seconds of frames counted before the box
		// existed left no rate behind.
		ASSERT_EQ(box->getItemCount(), 2u);

		// 61 frames 16 ms apart: the last comes 960 ms after the first, short of a second.
		const u32 start = 0xFFFFFC00u; // the real-time counter wraps during this second
		for (u32 i = 0; i <= 60; ++i)
			console.countFrame(start + i * 16);
		EXPECT_EQ(box->getItemCount(), 2u);
		// 63 frames after the first, at 1008 ms: 62.5 a second, shown rounded.
		console.countFrame(start + 61 * 16);
		console.countFrame(start + 62 * 16);
		// The 63rd frame after the first completes the second: 63 * 1000 / 1008 = 62.5, shown as
		// 63.
		console.countFrame(start + 1008);
		ASSERT_EQ(box->getItemCount(), 3u);
		EXPECT_STREQ(box->getListItem(2), L"fps: 63");
		EXPECT_EQ(box->getSelected(), 2);

		// A printed line goes above the rate; a stalled second (30 frames in 1500 ms) replaces the rate.
		console.print(L"later line");
		ASSERT_EQ(box->getItemCount(), 4u);
		EXPECT_STREQ(box->getListItem(2), L"later line");
		EXPECT_STREQ(box->getListItem(3), L"fps: 63");
		EXPECT_EQ(box->getSelected(), 3);
		// This is 0xFFFFFFF0, 16 ms short of the wrap. The next frame, 50 ms on, has the time 34,
		// so the elapsed time comes out right only as an unsigned 32-bit difference. The 30 frames
		// in 1500 ms then give 20 a second.
		const u32 second = start + 1008;
		for (u32 i = 1; i <= 30; ++i)
			console.countFrame(second + i * 50);
		ASSERT_EQ(box->getItemCount(), 4u);
		EXPECT_STREQ(box->getListItem(3), L"fps: 20");

		// The printed lines keep their 31; the rate stays below them.
		for (int i = 1; i <= 40; ++i)
			console.print((core::stringw(L"line ") + core::stringw(i)).c_str());
		// The rate is not counted among the printed lines, so the box holds one item more than
		// MAX_LINES, with the rate at index MAX_LINES.
		ASSERT_EQ(box->getItemCount(), CDebugConsole::MAX_LINES + 1);
		EXPECT_STREQ(box->getListItem(0), L"line 10");
		EXPECT_STREQ(box->getListItem(CDebugConsole::MAX_LINES - 1), L"line 40");
		EXPECT_STREQ(box->getListItem(CDebugConsole::MAX_LINES), L"fps: 20");
	}
	std::ifstream in(path);
	const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// Rates reach the list box only, while the printed lines are in the log as well.
	EXPECT_EQ(log.find("fps"), std::string::npos) << log;
	EXPECT_NE(log.find("line 40"), std::string::npos);
	unlink(path);
	device->drop();
}

TEST(DebugConsoleTest, LogFileGetsEveryLineWithOrWithoutTheListBox)
{
	char path[] = "/tmp/prismora-console-XXXXXX";
	const int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	{
		CDebugConsole console;
		ASSERT_TRUE(console.openLogFile(path));
		// No list box is created here, so the log cannot depend on one. The wide character U+00E9
		// must come out as the two UTF-8 bytes C3 A9.
		console.print(L"caf\u00e9");
		console.print("engine line");
	}
	std::ifstream in(path);
	std::string first, second;
	std::getline(in, first);
	std::getline(in, second);
	EXPECT_EQ(first, "caf\xc3\xa9");
	EXPECT_EQ(second, "engine line");
	unlink(path);
	// A log file that cannot be opened because its folder is missing is reported as a failure,
	// unlike the FIFO without a reader further down.
	CDebugConsole broken;
	EXPECT_FALSE(broken.openLogFile("/nonexistent-folder/x.log"));
}

TEST(DebugConsoleTest, LogDashIsStandardErrorWhichStaysOpen)
{
	char path[] = "/tmp/prismora-console-XXXXXX";
	const int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	// Flushed before the switch, so that text still buffered goes to the real standard error and
	// not into the file compared below.
	fflush(stderr);
	const int saved = dup(2);
	ASSERT_GE(saved, 0);
	dup2(fd, 2);
	// A file of that name may already lie in the working folder; only one that appears during the
	// test counts against the console.
	const bool dashExisted = access("-", F_OK) == 0;
	{
		CDebugConsole console;
		EXPECT_TRUE(console.openLogFile("-"));
		EXPECT_TRUE(console.logsToStandardError());
		console.print("to standard error");
	}
	// The console's end must not close standard error.
	fprintf(stderr, "still open\n");
	// Flushed before descriptor 2 is restored, or buffered text could miss the temporary file.
	fflush(stderr);
	dup2(saved, 2);
	close(saved);
	close(fd);
	std::ifstream in(path);
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	unlink(path);
	EXPECT_EQ(text, "to standard error\nstill open\n");
	if (!dashExisted)
		EXPECT_NE(access("-", F_OK), 0) << "a file named '-' was made";
	// A console that has opened no log does not claim to write to standard error.
	CDebugConsole file;
	EXPECT_FALSE(file.logsToStandardError());
}

TEST(DebugConsoleTest, EightBitLinesShowAsUtf8WhereWellFormedElseLatin1)
{
	char path[] = "/tmp/prismora-console-XXXXXX";
	const int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	IrrlichtDevice* device = test::createNullDevice();
	ASSERT_TRUE(device);
	struct Case
	{
		std::string Line;
		std::wstring Shown;
		//! The log file's line, always UTF-8.
		std::string Logged;
	};
	// 2^20 bytes: widening one character at a time would take minutes.
	const size_t longLength = size_t(1) << 20;
	// Each byte E9 is one Latin-1 character but two bytes in UTF-8, so the logged line is twice as
	// long, 2^21 bytes.
	std::string longLatin1(longLength, '\xE9');
	std::string longLogged;
	for (size_t i = 0; i < longLength; ++i)
		longLogged += "\xC3\xA9";
	// Well-formed UTF-8 sequences are decoded; any other byte from 80 up stands for the character
	// of the same number. The choice is made within a line, not for the whole of it: in the third
	// case a lone E9 and a proper three-byte sequence are both shown correctly.
	const Case cases[] = {
		{ "Property does not exist: caf\xC3\xA9", L"Property does not exist: caf\u00e9",
			"Property does not exist: caf\xC3\xA9" },
		{ "Property does not exist: caf\xE9", L"Property does not exist: caf\u00e9",
			"Property does not exist: caf\xC3\xA9" },
		{ "\xE9 and \xE2\x82\xAC", L"\u00e9 and \u20ac", "\xC3\xA9 and \xE2\x82\xAC" },
		{ "\xF0\x9F\x98\x80", L"\U0001F600", "\xF0\x9F\x98\x80" },
		// Past U+10FFFF.
		{ "\xF4\x90\x80\x80", L"\u00f4\u0090\u0080\u0080", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80" },
		// Cut short, overlong, a surrogate: no UTF-8, so byte by byte.
		{ "\xE2\x82", L"\u00e2\u0082", "\xC3\xA2\xC2\x82" },
		{ "\xC0\xAF", L"\u00c0\u00af", "\xC3\x80\xC2\xAF" },
		{ "\xED\xA0\x80", L"\u00ed\u00a0\u0080", "\xC3\xAD\xC2\xA0\xC2\x80" },
		{ std::string(longLength, 'x'), std::wstring(longLength, L'x'), std::string(longLength, 'x') },
		{ longLatin1, std::wstring(longLength, L'\u00e9'), longLogged },
	};
	{
		CDebugConsole console;
		ASSERT_TRUE(console.openLogFile(path));
		console.createListBox(device->getGUIEnvironment(), 640, 480);
		gui::IGUIListBox* box = console.getListBox();
		ASSERT_TRUE(box);
		for (const Case& c : cases)
		{
			console.print(c.Line.c_str());
			// Compared inside EXPECT_TRUE, with only 40 bytes of the line added, so that a failure
			// does not print a million characters.
			EXPECT_TRUE(box->getListItem(box->getItemCount() - 1) == c.Shown) << c.Line.substr(0, 40);
		}
	}
	std::ifstream in(path, std::ios::binary);
	// The log holds one line for each case, in the order printed, so both are walked in step.
	for (const Case& c : cases)
	{
		std::string line;
		ASSERT_TRUE(std::getline(in, line));
		EXPECT_TRUE(line == c.Logged) << c.Line.substr(0, 40) << ": " << line.size() << " bytes";
	}
	unlink(path);
	device->drop();
}

TEST(DebugConsoleTest, LogFifoWithoutReaderIsLeftOutAndAReaderThatLeavesEndsTheLog)
{
	test::CFileKindFolder folder;
	ASSERT_TRUE(folder.isReady());
	const std::string fifo = folder.path("fifo.tst");
	{
		// Nobody reads: the player goes on without a log instead of waiting, or failing to start.
		CDebugConsole console;
		EXPECT_TRUE(console.openLogFile(fifo.c_str()));
		console.print("dropped");
	}

	// The player ignores SIGPIPE, so a reader that goes away makes the write fail instead of ending it.
	void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
	// The read end has to be open before the console opens the FIFO, or the log would be left out
	// as above. O_NONBLOCK lets this open return although there is no writer yet; without it the
	// test would wait for itself.
	const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
	ASSERT_GE(reader, 0);
	CDebugConsole console;
	ASSERT_TRUE(console.openLogFile(fifo.c_str()));
	console.print("first");
	char got[32] = {};
	// Five letters and the newline are readable straight after the print, so a line does not wait
	// in a buffer. Reading one byte less than the array holds keeps the final zero for the string
	// comparison.
	EXPECT_EQ(read(reader, got, sizeof(got) - 1), 6);
	EXPECT_STREQ(got, "first\n");
	close(reader);
	// Said once on stderr, then the lines go to the list box only.
	const std::string errors = folder.path("stderr.txt");
	fflush(stderr);
	const int savedStderr = dup(2);
	const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
	ASSERT_GE(errorFile, 0);
	dup2(errorFile, 2);
	// The first print after the reader has left meets the broken pipe and reports it; the second
	// must add nothing to the message.
	console.print("nobody hears this");
	console.print("nor this");
	fflush(stderr);
	dup2(savedStderr, 2);
	close(savedStderr);
	close(errorFile);
	signal(SIGPIPE, previous);
	std::ifstream in(errors);
	const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ(said, "prismora-player: cannot write log file " + fifo + ": Broken pipe; it ends here\n");

	bool failed = false;
	// A null result alone does not mean an error. For a FIFO without a reader the flag stays false
	// and the caller can go on without the file; for a missing folder it becomes true.
	FILE* file = CDebugConsole::openOutputFile(fifo.c_str(), false, "trace file", failed);
	EXPECT_EQ(file, nullptr);
	EXPECT_FALSE(failed);
	file = CDebugConsole::openOutputFile(folder.path("none/t.txt").c_str(), false, "trace file", failed);
	EXPECT_EQ(file, nullptr);
	EXPECT_TRUE(failed);
}

} // namespace
