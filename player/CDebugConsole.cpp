/*
 * Collects text lines and shows them in a list box, writes them to a log stream, or both. Lines
 * printed before createListBox wait in a bounded queue, which that call empties into the box.
 * Frame rates take another path: countFrame turns the frames of about a second into a status row
 * that stays last in the box, so adding a line depends on HasFrameRateLine. The static stream
 * helpers leave the stream with their caller.
 */
#include "player/CDebugConsole.h"

#include "engine/CTextConversion.h"
#include "platform/COutputFile.h"

#include <cerrno>
#include <cstring>

using namespace irr;

namespace prismora
{

CDebugConsole::CDebugConsole()
	: ListBox(0), HasFrameRateLine(false), Counting(false), CountStart(0), FramesCounted(0), LogFile(0)
{
}

CDebugConsole::~CDebugConsole()
{
	// Standard error belongs to the process, so only a stream opened here is closed.
	if (LogFile && LogFile != stderr)
		fclose(LogFile);
}

bool CDebugConsole::openLogFile(const c8* fileName)
{
	// "-" is the convention for standard error here: nobody means a file of that name.
	if (fileName && strcmp(fileName, "-") == 0)
	{
		LogFile = stderr;
		LogFileName = "(standard error)";
		return true;
	}
	bool failed = false;
	// A FIFO without a reader leaves LogFile at 0 and failed at false, so print skips the log and
	// the call still succeeds.
	LogFile = openOutputFile(fileName, true, "log file", failed);
	LogFileName = fileName;
	return !failed;
}

FILE* CDebugConsole::openOutputFile(const c8* fileName, bool append, const c8* what, bool& failed)
{
	COutputFile::E_OPEN_FAILURE failure = COutputFile::EOPF_NONE;
	core::stringc reason;
	FILE* file = COutputFile::open(fileName, append, failure, reason);
	failed = !file && failure != COutputFile::EOPF_NO_READER;
	if (file)
		return file;
	if (failed)
		fprintf(stderr, "prismora-player: cannot open %s %s: %s\n", what, fileName, reason.c_str());
	else
		fprintf(stderr, "prismora-player: no process reads the FIFO %s; playing without the %s\n", fileName, what);
	return 0;
}

// The stream is taken by reference so that a failure can set the caller's pointer to 0; later
// calls then return at the first test, which keeps the message from repeating.
bool CDebugConsole::writeLine(FILE*& file, const c8* text, const c8* what, const c8* fileName)
{
	if (!file)
		return false;
	if (fputs(text, file) != EOF && fputc('\n', file) != EOF)
		return true;
	// With SIGPIPE ignored, a FIFO whose reader has gone fails here with EPIPE.
	fprintf(stderr, "prismora-player: cannot write %s %s: %s; it ends here\n", what, fileName, strerror(errno));
	if (file != stderr)
		fclose(file);
	file = 0;
	return false;
}

core::rect<s32> CDebugConsole::getRectangle(s32 width, s32 height)
{
	// A 640 x 480 window gives the rectangle from (240, 0) to (640, 100).
	const s32 w = core::min_(width, 400);
	const s32 h = core::min_(height, 100);
	return core::rect<s32>(width - w, 0, width, h);
}

void CDebugConsole::createListBox(gui::IGUIEnvironment* environment, s32 width, s32 height)
{
	if (!environment || ListBox)
		return;
	ListBox = environment->addListBox(getRectangle(width, height), 0, -1, true);
	ListBox->addItem(L"Prismora Debug Console");
	ListBox->setVisible(false);
	ListBox->setAutoScrollEnabled(true);
	for (u32 i = 0; i < EarlyLines.size(); ++i)
		addToListBox(EarlyLines[i].c_str());
	EarlyLines.clear();
}

void CDebugConsole::print(const wchar_t* text)
{
	if (!text)
		return;
	if (LogFile)
		writeLine(LogFile, CTextConversion::wideToUtf8(core::stringw(text)).c_str(), "log file", LogFileName.c_str());
	if (!ListBox)
	{
		if (EarlyLines.size() >= MAX_LINES)
			EarlyLines.erase(0);
		EarlyLines.push_back(text);
		return;
	}
	addToListBox(text);
}

void CDebugConsole::addToListBox(const wchar_t* text)
{
	// The heading row from createListBox counts as a line: with 30 lines after it the box holds
	// 31, so the next line pushes the heading out. The rate row is left out of the count.
	const u32 rateLines = HasFrameRateLine ? 1 : 0;
	if (ListBox->getItemCount() - rateLines > MAX_LINES - 1)
		ListBox->removeItem(0);
	if (HasFrameRateLine)
		ListBox->insertItem(ListBox->getItemCount() - 1, text, -1);
	else
		ListBox->addItem(text);
	// The last row is selected, so that automatic scrolling keeps it in view.
	ListBox->setSelected(static_cast<s32>(ListBox->getItemCount()) - 1);
	ListBox->setVisible(true);
}

void CDebugConsole::countFrame(u32 realTimeMs)
{
	if (!ListBox)
		return;
	if (!Counting)
	{
		Counting = true;
		CountStart = realTimeMs;
		FramesCounted = 0;
		return;
	}
	++FramesCounted;
	// Unsigned subtraction stays right when the millisecond counter wraps.
	const u32 elapsed = realTimeMs - CountStart;
	if (elapsed < 1000)
		return;
	// Adding half the divisor rounds to nearest: 60 frames in 1008 ms give 60504 / 1008 = 60,
	// where plain division would give 59.
	showFrameRate((FramesCounted * 1000 + elapsed / 2) / elapsed);
	CountStart = realTimeMs;
	FramesCounted = 0;
}

void CDebugConsole::showFrameRate(u32 framesPerSecond)
{
	if (!ListBox)
		return;
	const core::stringw line = core::stringw(L"fps: ") + core::stringw(framesPerSecond);
	if (HasFrameRateLine)
		ListBox->setItem(ListBox->getItemCount() - 1, line.c_str(), -1);
	else
		ListBox->addItem(line.c_str());
	HasFrameRateLine = true;
	ListBox->setSelected(static_cast<s32>(ListBox->getItemCount()) - 1);
	ListBox->setVisible(true);
}

void CDebugConsole::print(const c8* text)
{
	print(CTextConversion::utf8ToWide(text).c_str());
}

} // namespace prismora
