// prismora-manual-pages: writes the manual pages of the three commands into a folder, from the same
// tables their --help is printed from.
#include "player/SPlayerOptions.h"
#include "tools/common/CManualPage.h"
#include "tools/publish/PublishManual.h"
#include "tools/scene/SceneCommands.h"

#include <cstdio>
#include <string>

using namespace prismora;

namespace
{

// Fills the page from the tables and texts of SPlayerOptions; only the summary, the manual's own
// sections and the cross references are written here.
SManualPage makePlayerManual()
{
	SManualPage page;
	page.Name = "prismora-player";
	page.Summary = "play interactive 3D scene documents and published games";
	page.Synopsis = { SPlayerOptions::getSynopsis() };
	page.Description = SPlayerOptions::getDescription();
	// The formatters add their own line end. A '\n' kept here would print an extra blank line in
	// --help and a trailing .PP in the manual.
	if (!page.Description.empty() && page.Description.back() == '\n')
		page.Description.pop_back();
	page.TableTitle = "OPTIONS";
	irr::u32 count = 0;
	const SPlayerOptionDescription* table = SPlayerOptions::getOptionTable(count);
	for (irr::u32 i = 0; i < count; ++i)
	{
		// A null Value means the option takes none and becomes an empty string, as std::string
		// cannot be built from null. The name must not be empty, since back() reads its last
		// character: "-script:" gets no joiner, "--frames" gets "=".
		const std::string name = table[i].Name;
		page.Table.push_back({ name, table[i].Value ? table[i].Value : "", table[i].Help, name.back() == ':' ? "" : "=" });
	}
	page.Notes = SPlayerOptions::getArgumentNotes();
	if (!page.Notes.empty() && page.Notes.back() == '\n')
		page.Notes.pop_back();
	page.ManualSections = {
		"EXIT STATUS\n"
		"0 when the game ran (also without a device, with a document that loaded only partly, or with ignored\n"
		"arguments); 1 when FILE cannot be read or is no document, a --log, --trace or --memory-trace file\n"
		"cannot be opened, or the screenshot cannot be written; 2 for a malformed value of one of its options.",
		"ENVIRONMENT\n"
		"PRISMORA_STORE names the folder of saved variables; else $XDG_DATA_HOME/prismora, else\n"
		"~/.local/share/prismora. ALSOFT_LOGLEVEL turns the sound library's own log back on.",
		"FILES\n"
		"FOLDER/user-store.sqlite3 holds the saved variables (a folder of mode 0700).\n"
		"playing-and-publishing.md and scripting.md in the documentation (/usr/share/doc/prismora-player)\n"
		"tell more; /usr/share/prismora/demo.vxl is a demo document to play.",
	};
	page.SeeAlso = { "prismora-publish(1)", "prismora-scene(1)" };
	return page;
}

// Replaces FOLDER/NAME.1; the folder must exist, as fopen does not create it.
bool writePage(const std::string& folder, const SManualPage& page)
{
	const std::string path = folder + "/" + page.Name + ".1";
	const std::string text = CManualPage::formatRoff(page, PRISMORA_VERSION);
	FILE* file = fopen(path.c_str(), "w");
	bool good = file && fwrite(text.data(), 1, text.size(), file) == text.size();
	// fclose comes before the test of good so that the file is closed after a short write too. Its
	// own result counts because buffered data may fail to reach the disk only then.
	good = file && fclose(file) == 0 && good;
	if (!good)
		fprintf(stderr, "prismora-manual-pages: cannot write %s\n", path.c_str());
	return good;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 2)
	{
		fprintf(stderr, "Usage: prismora-manual-pages FOLDER\n");
		return 2;
	}
	// The && chain stops at the first page that fails: later pages are not written, and earlier
	// ones stay in the folder.
	const bool good = writePage(argv[1], makePlayerManual()) && writePage(argv[1], getPublishManual()) &&
		writePage(argv[1], getSceneManual());
	return good ? 0 : 1;
}
