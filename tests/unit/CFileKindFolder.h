#ifndef PRISMORA_TEST_C_FILE_KIND_FOLDER_H
#define PRISMORA_TEST_C_FILE_KIND_FOLDER_H

#include "TestSupport.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace prismora
{
namespace test
{

//! A temporary folder holding one of each kind of file a path can name, removed afterwards.
/** "picture.tst" (a 1 × 1 BMP whose blue is 9), "empty.tst", "folder/", "fifo.tst", "link.tst" (a symbolic link to the FIFO).
Opening the FIFO for reading without O_NONBLOCK blocks until a writer comes, so a test that hangs on it has
found the fault; the watchdog ends such a test instead of letting it wait forever. */
class CFileKindFolder
{
public:
	CFileKindFolder()
	{
		alarm(60);
		std::string pattern = (std::filesystem::temp_directory_path() / "prismora-kinds-XXXXXX").string();
		if (!mkdtemp(&pattern[0]))
			return;
		Root = pattern;
		FILE* picture = fopen(path("picture.tst").c_str(), "wb");
		FILE* empty = fopen(path("empty.tst").c_str(), "wb");
		// A real image, so it also passes the image check in front of the loaders; its first pixel's blue is 9.
		const std::vector<irr::u8> image = bmpBytes(1, 1, 9);
		Ready = picture && empty && fwrite(image.data(), 1, image.size(), picture) == image.size() && mkdir(path("folder").c_str(), 0700) == 0 &&
			mkfifo(path("fifo.tst").c_str(), 0600) == 0 && symlink("fifo.tst", path("link.tst").c_str()) == 0;
		if (picture)
			fclose(picture);
		if (empty)
			fclose(empty);
	}
	~CFileKindFolder()
	{
		alarm(0);
		std::error_code ignored;
		if (!Root.empty())
			std::filesystem::remove_all(Root, ignored);
	}
	CFileKindFolder(const CFileKindFolder&) = delete;
	CFileKindFolder& operator=(const CFileKindFolder&) = delete;

	//! True when every entry was made.
	bool isReady() const { return Ready; }
	const std::string& getRoot() const { return Root; }
	std::string path(const std::string& name) const { return Root + "/" + name; }

private:
	std::string Root;
	bool Ready = false;
};

} // namespace test
} // namespace prismora

#endif
