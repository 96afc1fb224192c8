#ifndef PRISMORA_C_PM_MEMORY_READ_FILE_H
#define PRISMORA_C_PM_MEMORY_READ_FILE_H

#include <irrlicht.h>

#include <vector>

namespace prismora
{

//! A read file over its own copy of some bytes; lets a list be read from an attribute without a file
//! system (actions get no device when their attributes are read).
class CPMMemoryReadFile : public irr::io::IReadFile
{
public:
	CPMMemoryReadFile(std::vector<irr::u8> bytes, const irr::io::path& name);

	irr::s32 read(void* buffer, irr::u32 sizeToRead) override;
	bool seek(long finalPos, bool relativeMovement = false) override;
	long getSize() const override { return static_cast<long>(Bytes.size()); }
	long getPos() const override { return Pos; }
	const irr::io::path& getFileName() const override { return Name; }

private:
	std::vector<irr::u8> Bytes;
	irr::io::path Name;
	long Pos;
};

} // namespace prismora

#endif
