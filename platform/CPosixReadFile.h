#ifndef PRISMORA_C_POSIX_READ_FILE_H
#define PRISMORA_C_POSIX_READ_FILE_H

#include <irrlicht.h>

#include <cstdio>

namespace prismora
{

//! A read file over the C library, usable before any Irrlicht device exists (the settings record
//! decides how the device is made).
class CPosixReadFile : public irr::io::IReadFile
{
public:
	//! Opens a file; 0 when it cannot be opened for reading or is not a regular file. The caller drops it.
	static CPosixReadFile* open(const irr::io::path& fileName);
	~CPosixReadFile() override;

	irr::s32 read(void* buffer, irr::u32 sizeToRead) override;
	bool seek(long finalPos, bool relativeMovement = false) override;
	long getSize() const override { return Size; }
	long getPos() const override { return Pos; }
	const irr::io::path& getFileName() const override { return Name; }

private:
	CPosixReadFile(FILE* file, const irr::io::path& name, long size);

	FILE* File;
	irr::io::path Name;
	long Size;
	long Pos;
};

} // namespace prismora

#endif
