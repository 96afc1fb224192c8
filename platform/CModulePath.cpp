/*
 * Reads the /proc/self/exe link, building the string from the returned length because readlink()
 * adds no null.
 */
#include "platform/CModulePath.h"

#include <limits.h>
#include <unistd.h>

namespace prismora
{

std::string CModulePath::getExecutablePath()
{
	char buffer[PATH_MAX + 1];
	const ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
	if (n <= 0)
		return std::string();
	return std::string(buffer, static_cast<size_t>(n));
}

} // namespace prismora
