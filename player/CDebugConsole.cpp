#include "player/CDebugConsole.h"

#include "engine/CTextConversion.h"

using namespace irr;

namespace prismora
{

CDebugConsole::CDebugConsole() : ListBox(0), LogFile(0)
{
}

CDebugConsole::~CDebugConsole()
{
	if (LogFile)
		fclose(LogFile);
}

bool CDebugConsole::openLogFile(const c8* fileName)
{
	LogFile = fopen(fileName, "a");
	if (!LogFile)
	{
		fprintf(stderr, "prismora-player: cannot open log file %s\n", fileName);
		return false;
	}
	setvbuf(LogFile, 0, _IOLBF, 0);
	return true;
}

core::rect<s32> CDebugConsole::getRectangle(s32 width, s32 height)
{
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
}

void CDebugConsole::print(const wchar_t* text)
{
	if (!text)
		return;
	if (LogFile)
	{
		fputs(CTextConversion::wideToUtf8(core::stringw(text)).c_str(), LogFile);
		fputc('\n', LogFile);
	}
	if (!ListBox)
		return;
	if (ListBox->getItemCount() > MAX_LINES - 1)
		ListBox->removeItem(0);
	ListBox->addItem(text);
	ListBox->setSelected(static_cast<s32>(ListBox->getItemCount()) - 1);
	ListBox->setVisible(true);
}

void CDebugConsole::print(const c8* text)
{
	print(CTextConversion::widenBytes(text).c_str());
}

} // namespace prismora
