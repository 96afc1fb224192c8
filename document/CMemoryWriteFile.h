#ifndef PRISMORA_C_MEMORY_WRITE_FILE_H
#define PRISMORA_C_MEMORY_WRITE_FILE_H

#include <irrlicht.h>

#include <vector>

namespace prismora
{

//! A write file that grows in memory; Irrlicht's own memory write file has a fixed size.
class CMemoryWriteFile : public irr::io::IWriteFile
{
public:
	explicit CMemoryWriteFile(const irr::io::path& name = "memory") : Name(name), Pos(0) {}

	irr::s32 write(const void* buffer, irr::u32 sizeToWrite) override;
	bool seek(long finalPos, bool relativeMovement = false) override;
	long getPos() const override { return Pos; }
	const irr::io::path& getFileName() const override { return Name; }

	const std::vector<irr::u8>& getData() const { return Data; }
	//! A read file over a copy of the bytes written so far, named name. The caller drops it.
	irr::io::IReadFile* createReadFile(irr::io::IFileSystem* fileSystem, const irr::io::path& name) const;

private:
	irr::io::path Name;
	std::vector<irr::u8> Data;
	long Pos;
};

} // namespace prismora

#endif
