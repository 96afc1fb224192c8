#ifndef PRISMORA_C_WHOLE_FILE_H
#define PRISMORA_C_WHOLE_FILE_H

#include <string>

namespace prismora
{

//! Reads a whole file of text the player was named (a replay, a hash file, a gamepad map), up to a size
//! that no such file reaches, so a wrong name (a device, a huge file) is refused instead of read.
class CWholeFile
{
public:
	//! False with error "cannot read FILE: WHY" ("longer than N bytes" past maxBytes).
	static bool read(const std::string& fileName, size_t maxBytes, std::string& text, std::string& error);
};

} // namespace prismora

#endif
