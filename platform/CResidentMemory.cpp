/*
 * Reads the resident page count, the second number in /proc/self/statm, and converts it to KB.
 */
#include "platform/CResidentMemory.h"

#include <cstdio>
#include <unistd.h>

namespace prismora
{

bool CResidentMemory::query(irr::u64& kilobytes)
{
	FILE* statm = fopen("/proc/self/statm", "r");
	if (!statm)
		return false;
	unsigned long long size = 0;
	unsigned long long resident = 0;
	const bool read = fscanf(statm, "%llu %llu", &size, &resident) == 2;
	fclose(statm);
	const long pageSize = sysconf(_SC_PAGESIZE);
	if (!read || pageSize <= 0)
		return false;
	// With 4096-byte pages, 2560 resident pages give 10240 KB.
	kilobytes = resident * static_cast<unsigned long long>(pageSize) / 1024;
	return true;
}

} // namespace prismora
