// What a portable game carries: ldd's report read line by line, which libraries stay the system's, and
// the libraries the player opens only when needed, which ldd does not report.
#include "tools/publish/CPortableGame.h"

#include <gtest/gtest.h>

using namespace prismora;

// One report holds every line form, and the result keeps the order of its lines.
TEST(PortableGameTest, ReadsLddReport)
{
	// A line with an arrow gives the name before it and the path after it, and "not found" gives
	// an empty path. Without an arrow the name is the last path component. The blank line and
	// "statically linked" give no entry. The last line has a space in its path and no line break
	// at its end.
	const std::string report = "\tlinux-vdso.so.1 (0x00007ffd)\n"
							   "\tlibIrrlicht.so.1.8 => /lib/x86_64-linux-gnu/libIrrlicht.so.1.8 (0x00007f5a)\n"
							   "\tlibmissing.so.2 => not found\n"
							   "\n"
							   "\t/lib64/ld-linux-x86-64.so.2 (0x00007f5a)\n"
							   "\tstatically linked\n"
							   "\tlibodd.so => /opt/with space/libodd.so (0x1)";
	const std::vector<std::pair<std::string, std::string>> expected = {
		{ "linux-vdso.so.1", "linux-vdso.so.1" },
		{ "libIrrlicht.so.1.8", "/lib/x86_64-linux-gnu/libIrrlicht.so.1.8" },
		{ "libmissing.so.2", "" },
		{ "ld-linux-x86-64.so.2", "/lib64/ld-linux-x86-64.so.2" },
		{ "libodd.so", "/opt/with space/libodd.so" },
	};
	EXPECT_EQ(expected, CPortableGame::parseLddReport(report));
}

TEST(PortableGameTest, SystemLibrariesStayOut)
{
	const struct
	{
		const char* Soname;
		// True for libraries taken from the player's system: the C library and loader, OpenGL, X11
		// and PulseAudio. The false rows matter as much: libstdc++, libcrypt and libasound count
		// as carried.
		bool System;
	} cases[] = {
		{ "libc.so.6", true }, { "libm.so.6", true }, { "ld-linux-x86-64.so.2", true }, { "linux-vdso.so.1", true },
		{ "libGL.so.1", true }, { "libGLX.so.0", true }, { "libGLdispatch.so.0", true }, { "libOpenGL.so.0", true },
		{ "libX11.so.6", true }, { "libxcb.so.1", true }, { "libxcb-glx.so.0", true }, { "libXxf86vm.so.1", true },
		{ "libpulse.so.0", true }, { "libpulse-simple.so.0", true },
		{ "libIrrlicht.so.1.8", false }, { "libmozjs-102.so.0", false }, { "libstdc++.so.6", false },
		{ "libcrypt.so.1", false }, { "libmpg123.so.0", false }, { "libmd4c.so.0", false }, { "libasound.so.2", false },
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.System, CPortableGame::isSystemLibrary(c.Soname)) << c.Soname;
}

TEST(PortableGameTest, CarriesTheLibrariesOpenedWhenNeeded)
{
	std::vector<std::string> names;
	for (const std::pair<std::string, std::string>& library : CPortableGame::getLazyLibraries())
	{
		names.push_back(library.first);
		// A library cannot be both carried and left to the system, so the two lists must not
		// overlap.
		EXPECT_FALSE(CPortableGame::isSystemLibrary(library.first)) << library.first;
		EXPECT_FALSE(library.second.empty()) << library.first;
	}
	// Compares order as well as names, so a change to the list has to be repeated here.
	EXPECT_EQ((std::vector<std::string>{ "libsndfile.so.1", "libopenmpt.so.0", "libsqlite3.so.0" }), names);
}
