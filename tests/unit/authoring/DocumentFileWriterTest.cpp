// Documents reach the disk whole or not at all.
#include "TestSupport.h"

#include "authoring/CDocumentFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace irr;
using namespace prismora;

namespace
{

// Binary mode returns the bytes unchanged. A file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DocumentFileWriterTest, ReplacesTheTargetWholeOrLeavesItAlone)
{
	// mkdtemp writes the real name over the X's, so this must be a writable array and not a
	// pointer to a literal.
	char folder[] = "/tmp/prismora-writer-XXXXXX";
	ASSERT_NE(mkdtemp(folder), nullptr);
	const std::string target = std::string(folder) + "/doc.vxl";
	// The unnamed stream closes at the end of the statement, so the text is on disk before the
	// writer replaces it.
	std::ofstream(target) << "earlier";
	std::string error;

	ASSERT_TRUE(CDocumentFileWriter::writeBytes({ 'n', 'e', 'w' }, target, error)) << error;
	EXPECT_EQ(readAll(target), "new");
	EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::others_read,
		std::filesystem::perms::others_read);

	// A folder stands where the file would go: the rename fails and nothing is left behind.
	const std::string blocked = std::string(folder) + "/taken";
	std::filesystem::create_directory(blocked);
	std::ofstream(blocked + "/inside") << "kept";
	EXPECT_FALSE(CDocumentFileWriter::writeBytes({ 'x' }, blocked, error));
	// Position 0 means that the message starts with the path.
	EXPECT_EQ(error.find(blocked + ": cannot write"), 0u) << error;
	EXPECT_EQ(readAll(blocked + "/inside"), "kept");

	const std::string nowhere = std::string(folder) + "/missing/doc.vxl";
	EXPECT_FALSE(CDocumentFileWriter::writeBytes({ 'x' }, nowhere, error));
	EXPECT_EQ(error.find(nowhere + ": cannot create a file there"), 0u) << error;

	// Only the target and the blocking folder: no temporary file stayed.
	size_t entries = 0;
	// Counts doc.vxl and "taken" only. The iterator does not enter folders, so "inside" is not
	// counted, and a "missing" folder made by the failed write would raise the count.
	for (const auto& entry : std::filesystem::directory_iterator(folder))
	{
		(void)entry;
		++entries;
	}
	EXPECT_EQ(entries, 2u);

	// Now a whole document with an embedded file goes over the same target and must load again.
	// The objects made with the device are dropped before it.
	IrrlichtDevice* device = test::createNullDevice();
	CVexelDocument* document = new CVexelDocument(device, 0);
	ASSERT_TRUE(CDocumentFileWriter::write(document, { { 1, "a.png", { 1, 2 } } }, target, error)) << error;
	document->drop();
	io::IReadFile* file = device->getFileSystem()->createAndOpenFile(target.c_str());
	ASSERT_NE(file, nullptr);
	CVexelDocument* loaded = new CVexelDocument(device, 0);
	EXPECT_EQ(loaded->load(file), VEXEL_LOAD_OK);
	file->drop();
	loaded->drop();
	device->drop();
	std::filesystem::remove_all(folder);
}

} // namespace
