#ifndef PRISMORA_TEST_FONT_TEST_SUPPORT_H
#define PRISMORA_TEST_FONT_TEST_SUPPORT_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace prismora
{
namespace test
{

//! Points fontconfig at the DejaVu and Liberation folders only, so family answers do not depend on
//! which other font packages the machine has. Every resolver reads FONTCONFIG_FILE afresh.
inline void pinFonts()
{
	const std::string folder = std::string(PRISMORA_BUILD_DIR) + "/test-fonts";
	mkdir(folder.c_str(), 0700);
	const std::string file = folder + "/fonts.conf";
	// Tests run in parallel processes: each writes its own copy and renames it into place, so no reader
	// ever sees a half-written file.
	const std::string part = file + "." + std::to_string(getpid());
	FILE* out = fopen(part.c_str(), "w");
	if (out)
	{
		fprintf(out,
			"<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
			"  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
			"  <dir>/usr/share/fonts/truetype/liberation</dir>\n"
			"  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
			"  <cachedir>%s/cache</cachedir>\n</fontconfig>\n",
			folder.c_str());
		fclose(out);
		rename(part.c_str(), file.c_str());
	}
	setenv("FONTCONFIG_FILE", file.c_str(), 1);
}

} // namespace test
} // namespace prismora

#endif
