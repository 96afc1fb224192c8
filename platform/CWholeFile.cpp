/*
 * Reads a file in blocks into text, then separates a read error from an oversized file. A file of
 * exactly maxBytes is accepted.
 */
#include "platform/CWholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace prismora
{

bool CWholeFile::read(const std::string& fileName, size_t maxBytes, std::string& text, std::string& error)
{
	text.clear();
	FILE* file = fopen(fileName.c_str(), "rb");
	if (!file)
	{
		error = "cannot read " + fileName + ": " + strerror(errno);
		return false;
	}
	char buffer[65536];
	size_t n = 0;
	// Checking the size after each block ends even an endless device: with maxBytes 100000 and
	// full blocks, text stops at 131072 bytes.
	while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0 && text.size() <= maxBytes)
		text.append(buffer, n);
	const bool failed = ferror(file) != 0;
	fclose(file);
	if (failed)
	{
		error = "cannot read " + fileName + ": a read error";
		return false;
	}
	if (text.size() > maxBytes)
	{
		error = "cannot read " + fileName + ": longer than " + std::to_string(maxBytes) + " bytes";
		text.clear();
		return false;
	}
	return true;
}

} // namespace prismora
