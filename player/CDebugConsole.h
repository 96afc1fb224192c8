#ifndef PRISMORA_C_DEBUG_CONSOLE_H
#define PRISMORA_C_DEBUG_CONSOLE_H

#include <irrlicht.h>

#include <cstdio>

namespace prismora
{

//! The player's log: a list box in the window's top-right corner with "-debug", a log file with --log.
/** Without either, lines are dropped; they never go to standard output. */
class CDebugConsole
{
public:
	//! Most lines the list box holds.
	static const irr::u32 MAX_LINES = 31;

	CDebugConsole();
	~CDebugConsole();
	CDebugConsole(const CDebugConsole&) = delete;
	CDebugConsole& operator=(const CDebugConsole&) = delete;

	//! Opens the log file for appending; false (and a message on stderr) when it cannot be opened.
	/** Also true when fileName is a FIFO that no process reads: the player then says so on stderr and goes on
	without a log, since waiting for a reader could mean never starting. "-" is standard error. */
	bool openLogFile(const irr::c8* fileName);
	//! Whether the log goes to standard error ("-").
	bool logsToStandardError() const { return LogFile == stderr; }
	//! Opens a file the player writes as it runs (log, trace), with the messages of openLogFile.
	/** \param what names the file in messages ("log file"). \param failed set when it could not be opened for
	a reason other than a FIFO without a reader. 
eturn the stream, or 0. */
	static FILE* openOutputFile(const irr::c8* fileName, bool append, const irr::c8* what, bool& failed);
	//! Writes text and a line end; on a failed write (a reader gone) says so once and closes the file.
	/** 
eturn false once the file is closed. */
	static bool writeLine(FILE*& file, const irr::c8* text, const irr::c8* what, const irr::c8* fileName);
	//! Creates the hidden list box for a window of the given size, then shows the lines printed before it
	//! (the engine's start-up lines, a failed load), the latest MAX_LINES of them.
	void createListBox(irr::gui::IGUIEnvironment* environment, irr::s32 width, irr::s32 height);
	//! The list box's place in a window of the given size.
	static irr::core::rect<irr::s32> getRectangle(irr::s32 width, irr::s32 height);

	//! Appends a line: to the list box (shown from the first line on) and to the log file.
	void print(const wchar_t* text);
	//! Appends an 8-bit line (the engine's log, script text), shown as UTF-8 where it is well-formed, else as
	//! Latin-1.
	void print(const irr::c8* text);
	//! Counts a drawn frame at a real time in ms; once a second the list box's last line shows the frame rate
	//! ("fps: 60") over that second.
	/** The rate line is a status, not a message: it is replaced in place, stays below the printed lines and does
	not reach the log file. Without a list box nothing is counted. */
	void countFrame(irr::u32 realTimeMs);
	//! Shows a rate on the list box's last line, below the printed lines.
	void showFrameRate(irr::u32 framesPerSecond);

	irr::gui::IGUIListBox* getListBox() const { return ListBox; }

private:
	//! Adds a line to the list box, dropping the oldest beyond MAX_LINES.
	void addToListBox(const wchar_t* text);

	irr::gui::IGUIListBox* ListBox;
	//! Whether the list box's last item is the frame-rate line.
	bool HasFrameRateLine;
	//! Start of the second being counted, and the frames drawn in it.
	bool Counting;
	irr::u32 CountStart;
	irr::u32 FramesCounted;
	//! Lines printed while there was no list box yet, at most MAX_LINES.
	irr::core::array<irr::core::stringw> EarlyLines;
	FILE* LogFile;
	irr::core::stringc LogFileName;
};

} // namespace prismora

#endif
