/*
 * Checks how paths are sorted by file kind and what opening them for reading or writing then
 * gives. One table of paths goes through CFileKind::getKind, CFileKind::mayOpen and
 * CPosixReadFile::open, so the three answers for a path stand side by side. The other tests read a
 * file past its end and take COutputFile::open through FIFOs, a device and regular files. Each
 * test has a CFileKindFolder of its own, which must report isReady() before its paths are used.
 */
#include "CRecordingLogger.h"
#include "CFileKindFolder.h"
#include "platform/CFileKind.h"
#include "platform/COutputFile.h"
#include "platform/CPosixReadFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace irr;
using namespace prismora;

namespace
{

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// rather than the helper.
std::string readText(const std::string& path)
{
	std::ifstream in(path);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

TEST(FileKindTest, OnlyRegularFilesAreOpenedAndTheRestIsReported)
{
	test::CFileKindFolder folder;
	ASSERT_TRUE(folder.isReady());
	struct Case
	{
		std::string Path;
		CFileKind::E_FILE_KIND Kind;
		//! What a document may hand to a loader by name.
		bool MayOpen;
		//! What the player reads itself (its FILE, -script:, the publish tool's inputs).
		bool ReadFileOpens;
		// Compared only when CPosixReadFile::open fails; rows that open never look at it.
		const char* Reason;
	};
	// The two flags part in both directions: empty.tst is refused by mayOpen but opened by the
	// read file, and missing.tst the other way round.
	const Case cases[] = {
		{ folder.path("picture.tst"), CFileKind::EFK_REGULAR, true, true, "" },
		{ folder.path("empty.tst"), CFileKind::EFK_EMPTY, false, true, "" },
		{ folder.path("folder"), CFileKind::EFK_FOLDER, false, false, "a folder, not a regular file" },
		{ folder.path("fifo.tst"), CFileKind::EFK_FIFO, false, false, "a FIFO, not a regular file" },
		{ folder.path("link.tst"), CFileKind::EFK_FIFO, false, false, "a FIFO, not a regular file" },
		{ "/dev/zero", CFileKind::EFK_DEVICE, false, false, "a device, not a regular file" },
		{ "/dev/null", CFileKind::EFK_DEVICE, false, false, "a device, not a regular file" },
		// Left to the loader, which also looks in its archives and reports a missing file itself.
		{ folder.path("missing.tst"), CFileKind::EFK_NONE, true, false, "No such file or directory" },
		{ "", CFileKind::EFK_NONE, true, false, "No such file or directory" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.Path);
		EXPECT_EQ(CFileKind::getKind(c.Path.c_str()), c.Kind);

		// A new logger for each row, so the count of one line below cannot include a line from an
		// earlier path.
		test::CRecordingLogger logger;
		EXPECT_EQ(CFileKind::mayOpen(c.Path.c_str(), &logger), c.MayOpen);
		if (c.MayOpen)
			EXPECT_TRUE(logger.Lines.empty());
		else
		{
			// Fatal, because Lines[0] is read next and must exist.
			ASSERT_EQ(logger.Lines.size(), 1u);
			// A find result of 0 means the line starts with this text; what follows it is left
			// open.
			EXPECT_EQ(logger.Lines[0].find("Skipped " + c.Path + ": " + CFileKind::describe(c.Kind)), 0u)
				<< logger.Lines[0];
		}

		core::stringc reason;
		CPosixReadFile* file = CPosixReadFile::open(c.Path.c_str(), &reason);
		EXPECT_EQ(file != 0, c.ReadFileOpens) << reason.c_str();
		if (file)
			file->drop();
		else
			EXPECT_STREQ(reason.c_str(), c.Reason);
	}
	// Without a logger the answer is the same.
	EXPECT_FALSE(CFileKind::mayOpen(folder.path("fifo.tst").c_str(), 0));
}

TEST(FileKindTest, ReadsStopAtTheSizeTheFileHadWhenOpened)
{
	test::CFileKindFolder folder;
	ASSERT_TRUE(folder.isReady());
	u8 buffer[64];
	CPosixReadFile* picture = CPosixReadFile::open(folder.path("picture.tst").c_str());
	ASSERT_TRUE(picture);
	const std::vector<u8> image = test::bmpBytes(1, 1, 9);
	// The buffer must hold the whole picture, because the comparison below reads image.size()
	// bytes from it.
	ASSERT_LE(image.size(), sizeof(buffer));
	EXPECT_EQ(picture->getSize(), static_cast<long>(image.size()));
	EXPECT_EQ(picture->read(buffer, sizeof(buffer)), static_cast<s32>(image.size()));
	EXPECT_EQ(std::vector<u8>(buffer, buffer + image.size()), image);
	// At the end a further read gives 0, not an error.
	EXPECT_EQ(picture->read(buffer, sizeof(buffer)), 0);
	picture->drop();

	// A pseudo-file reports 0 bytes and streams text (some, like /proc/kmsg, block): nothing is read.
	CPosixReadFile* status = CPosixReadFile::open("/proc/self/status");
	ASSERT_TRUE(status);
	EXPECT_EQ(status->getSize(), 0);
	EXPECT_EQ(status->read(buffer, sizeof(buffer)), 0);
	status->drop();
}

TEST(FileKindTest, OutputFilesNeverWaitForAReader)
{
	test::CFileKindFolder folder;
	ASSERT_TRUE(folder.isReady());
	const std::string fifo = folder.path("fifo.tst");
	COutputFile::E_OPEN_FAILURE failure = COutputFile::EOPF_NONE;
	core::stringc reason;

	// A blocking open for writing would wait here until some process opened the FIFO for reading,
	// so the test would hang instead of failing.
	EXPECT_EQ(COutputFile::open(fifo.c_str(), true, failure, reason), nullptr);
	EXPECT_EQ(failure, COutputFile::EOPF_NO_READER);
	EXPECT_STREQ(reason.c_str(), "a FIFO that no process reads");

	// The variable failure still holds EOPF_NO_READER from the call before, so EOPF_OTHER shows
	// that this open set it.
	EXPECT_EQ(COutputFile::open(folder.path("none/x.log").c_str(), true, failure, reason), nullptr);
	EXPECT_EQ(failure, COutputFile::EOPF_OTHER);
	EXPECT_STREQ(reason.c_str(), "No such file or directory");
	EXPECT_EQ(COutputFile::open(folder.path("folder").c_str(), true, failure, reason), nullptr);
	EXPECT_EQ(failure, COutputFile::EOPF_OTHER);

	// With a reader the FIFO is written like a file, and writes wait for it rather than drop lines.
	const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
	// O_NONBLOCK lets the reading end open before there is a writer, and makes the read below
	// return an error instead of hanging if nothing has arrived.
	ASSERT_GE(reader, 0);
	FILE* out = COutputFile::open(fifo.c_str(), true, failure, reason);
	ASSERT_TRUE(out) << reason.c_str();
	EXPECT_EQ(failure, COutputFile::EOPF_NONE);
	// The flag must be off in the returned stream: with it on, a write to a full pipe fails at
	// once and the line is lost.
	EXPECT_EQ(fcntl(fileno(out), F_GETFL) & O_NONBLOCK, 0);
	fputs("through the pipe\n", out);
	char got[64] = {};
	// Nothing flushes the stream first, so the line must reach the pipe by itself at its newline:
	// 16 characters and the newline make 17. Reading one byte less than the array holds keeps the
	// closing zero.
	EXPECT_EQ(read(reader, got, sizeof(got) - 1), 17);
	EXPECT_STREQ(got, "through the pipe\n");
	fclose(out);
	close(reader);

	FILE* null = COutputFile::open("/dev/null", false, failure, reason);
	EXPECT_TRUE(null);
	if (null)
		fclose(null);

	// A regular file is created, appended to, or truncated.
	const std::string log = folder.path("x.log");
	// The first pass creates the file; the second opens it again and must add to it.
	for (const char* line : { "first", "second" })
	{
		FILE* f = COutputFile::open(log.c_str(), true, failure, reason);
		ASSERT_TRUE(f);
		fprintf(f, "%s\n", line);
		fclose(f);
	}
	EXPECT_EQ(readText(log), "first\nsecond\n");
	FILE* truncated = COutputFile::open(log.c_str(), false, failure, reason);
	ASSERT_TRUE(truncated);
	fputs("third\n", truncated);
	fclose(truncated);
	EXPECT_EQ(readText(log), "third\n");
}

} // namespace
