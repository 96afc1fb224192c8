#include "platform/CPosixReadFile.h"

#include <sys/stat.h>

using namespace irr;

namespace prismora
{

CPosixReadFile* CPosixReadFile::open(const io::path& fileName)
{
	FILE* file = fopen(fileName.c_str(), "rb");
	if (!file)
		return 0;
	struct stat info;
	if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
	{
		fclose(file);
		return 0;
	}
	return new CPosixReadFile(file, fileName, static_cast<long>(info.st_size));
}

CPosixReadFile::CPosixReadFile(FILE* file, const io::path& name, long size)
	: File(file), Name(name), Size(size), Pos(0)
{
}

CPosixReadFile::~CPosixReadFile()
{
	fclose(File);
}

s32 CPosixReadFile::read(void* buffer, u32 sizeToRead)
{
	const size_t got = fread(buffer, 1, sizeToRead, File);
	Pos += static_cast<long>(got);
	return static_cast<s32>(got);
}

bool CPosixReadFile::seek(long finalPos, bool relativeMovement)
{
	const long target = relativeMovement ? Pos + finalPos : finalPos;
	if (target < 0 || target > Size || fseek(File, target, SEEK_SET) != 0)
		return false;
	Pos = target;
	return true;
}

} // namespace prismora
