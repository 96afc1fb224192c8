/*
 * Finds joystick device files by their names in a folder, without opening them; an unreadable
 * folder gives an empty list.
 */
#include "platform/CJoystickNodes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace irr;

namespace prismora
{

void CJoystickNodes::list(core::array<core::stringc>& paths, const c8* folder)
{
	paths.clear();
	DIR* dir = opendir(folder);
	if (!dir)
		return;
	std::vector<int> numbers;
	while (const dirent* entry = readdir(dir))
	{
		const c8* name = entry->d_name;
		// One to three digits must follow "js": "js12" passes, "js0x" and "js1234" do not.
		if (strncmp(name, "js", 2) != 0 || !name[2] || strspn(name + 2, "0123456789") != strlen(name + 2) ||
			strlen(name + 2) > 3)
			continue;
		numbers.push_back(atoi(name + 2));
	}
	closedir(dir);
	// readdir has no set order; sorting as numbers puts js2 before js10.
	std::sort(numbers.begin(), numbers.end());
	for (int n : numbers)
		paths.push_back(core::stringc(folder) + "/js" + core::stringc(n));
}

bool CJoystickNodes::exists(const core::stringc& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0;
}

} // namespace prismora
