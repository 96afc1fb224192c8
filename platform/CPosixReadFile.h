#ifndef PRISMORA_C_POSIX_READ_FILE_H
#define PRISMORA_C_POSIX_READ_FILE_H

#include <irrlicht.h>

#include <cstdio>
#include <string>
#include <vector>

namespace prismora
{

//! A read file over the C library, usable before any Irrlicht device exists (the settings record
//! decides how the device is made).
class CPosixReadFile : public irr::io::IReadFile
{
public:
	//! Opens a regular file without ever waiting: FIFOs, devices, sockets and folders are refused unopened.
	/** \return 0 when the file cannot be opened or is not a regular file, with the reason in reason when given
	(e.g. "a FIFO, not a regular file"). The caller drops the file. */
	static CPosixReadFile* open(const irr::io::path& fileName, irr::core::stringc* reason = 0);
	//! The whole file (what open refuses, it refuses); false with error "cannot read PATH[: WHY]".
	static bool readAll(const std::string& path, std::vector<irr::u8>& out, std::string& error);
	~CPosixReadFile() override;

	//! Reads at most up to the size the file had when it was opened.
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
