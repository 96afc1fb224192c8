/*
 * Builds a self-unpacking game: a shell script with a compressed archive behind it. make gathers
 * library names from ldd and from the list of those opened on demand, leaves out what the system
 * must supply, and copies the rest with the game into a staging folder. External tools then sum
 * and pack that folder, and the sums are written into the script's placeholders. The order
 * matters: the file sums need the finished copies, and the archive's sum and size need the
 * finished archive. The staging folder is cleaned up by its destructor on each way out.
 */
#include "tools/publish/CPortableGame.h"

#include "platform/CPosixReadFile.h"
#include "platform/CSqliteLibrary.h"
#include "sound/CSoundLibraries.h"
#include "tools/common/CCommandRun.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

namespace prismora
{

namespace
{
// What comes from the system, by the start of the soname. The C library's parts, the loader, OpenGL's
// vendor-neutral dispatch, the X11 client libraries (and libbsd and libmd, which libXdmcp needs), and the
// sound servers' clients: these must match the system's drivers and servers, and every desktop has them.
const char* const SYSTEM_LIBRARIES[] = { "linux-vdso.so", "ld-linux", "libc.so", "libm.so", "libmvec.so",
	"libpthread.so", "libdl.so", "librt.so", "libresolv.so", "libutil.so", "libanl.so", "libnsl.so",
	"libGL.so", "libGLX.so", "libGLX_", "libOpenGL.so", "libGLdispatch.so", "libEGL.so", "libGLESv",
	"libX11.so", "libX11-xcb.so", "libXext.so", "libxcb", "libXau.so", "libXdmcp.so", "libXxf86vm.so",
	"libXrandr.so", "libXrender.so", "libXi.so", "libXfixes.so", "libXcursor.so", "libXinerama.so",
	"libbsd.so", "libmd.so", "libpulse", "libjack.so", "libpipewire" };

// The script before the archive. @SUM@, @SIZE@ and @MANIFEST@ are filled in.
const char* const LAUNCHER =
	"#!/bin/sh\n"
	"# A portable game: this script, then a gzip-compressed tar archive of the game and its libraries.\n"
	"# It unpacks the archive once into a private cache folder and runs the game from there.\n"
	"set -u\n"
	"sum=@SUM@\n"
	"size=@SIZE@\n"
	"die() { echo \"${0##*/}: $*\" >&2; exit 127; }\n"
	"case ${XDG_CACHE_HOME:-} in\n"
	"/*) base=$XDG_CACHE_HOME ;;\n"
	"*) [ -n \"${HOME:-}\" ] || die \"neither XDG_CACHE_HOME nor HOME is set\"; base=$HOME/.cache ;;\n"
	"esac\n"
	"mask=$(umask)\n"
	"umask 077\n"
	"mkdir -p \"$base\" || die \"cannot create $base\"\n"
	"root=$base/prismora\n"
	"mkdir -m 700 \"$root\" 2>/dev/null\n"
	"# Only a real folder of this user's, which then nobody else may enter.\n"
	"[ -d \"$root\" ] && [ ! -L \"$root\" ] && [ -O \"$root\" ] || die \"$root is not a folder of this user's\"\n"
	"chmod 700 \"$root\" || die \"cannot make $root private\"\n"
	"dir=$root/$sum\n"
	"# The unpacked files against the sums this script carries.\n"
	"verify() {\n"
	"\t[ -d \"$1\" ] && [ ! -L \"$1\" ] && [ -O \"$1\" ] && (cd \"$1\" && sha256sum --quiet --strict -c - >/dev/null 2>&1) <<'SUMS'\n"
	"@MANIFEST@"
	"SUMS\n"
	"}\n"
	"if ! verify \"$dir\"; then\n"
	"\twork=$(mktemp -d \"$root/.unpack.XXXXXX\") || die \"cannot create a folder in $root\"\n"
	"\ttrap 'rm -rf \"$work\"' EXIT\n"
	"\ttail -c \"$size\" \"$0\" >\"$work/archive\" || die \"cannot read $0\"\n"
	"\tgot=$(sha256sum <\"$work/archive\") || die \"cannot check $0\"\n"
	"\t[ \"${got%% *}\" = \"$sum\" ] || die \"$0 is damaged: its archive does not match its checksum\"\n"
	"\tmkdir \"$work/tree\" && tar -xzf \"$work/archive\" -C \"$work/tree\" --no-same-owner || die \"cannot unpack $0\"\n"
	"\tverify \"$work/tree\" || die \"the unpacked files of $0 do not match their checksums\"\n"
	"\t# Another start of the same game may have unpacked it meanwhile; a damaged copy is replaced.\n"
	"\tif ! mv -T \"$work/tree\" \"$dir\" 2>/dev/null && ! verify \"$dir\"; then\n"
	"\t\trm -rf \"$dir\" && mv -T \"$work/tree\" \"$dir\" || die \"cannot unpack into $dir\"\n"
	"\tfi\n"
	"\trm -rf \"$work\"\n"
	"\ttrap - EXIT\n"
	"fi\n"
	"umask \"$mask\"\n"
	"LD_LIBRARY_PATH=$dir/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}\n"
	"export LD_LIBRARY_PATH\n"
	"exec \"$dir/game\" \"$@\"\n"
	"exit 127\n";

bool writeBytes(const std::string& path, const std::vector<u8>& bytes, mode_t mode, std::string& error)
{
	// The 'x' makes fopen fail when the file exists, so nothing already there is overwritten.
	FILE* file = fopen(path.c_str(), "wbx");
	bool good = file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
	good = file && fclose(file) == 0 && good;
	// chmod sets the mode exactly, whatever the umask. tar records it, so this is also the mode
	// the player's machine unpacks.
	good = good && chmod(path.c_str(), mode) == 0;
	if (!good)
		error = "cannot write " + path + ": " + strerror(errno);
	return good;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
	// The search goes on behind the inserted text, so a replacement that contains what cannot loop
	// forever. what must not be empty.
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
		text.replace(at, what.size(), with);
}

//! A staging folder of our own, removed with what was put into it when this ends.
class CStaging
{
public:
	// Path stays empty when the folder cannot be made; the user of this class must check it.
	CStaging()
	{
		const char* tmp = getenv("TMPDIR");
		std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/prismora-portable.XXXXXX";
		// mkdtemp overwrites the X's in place, so it needs a writable buffer with a terminating
		// zero.
		std::vector<char> name(pattern.begin(), pattern.end());
		name.push_back(0);
		if (mkdtemp(name.data()))
			Path = name.data();
	}
	~CStaging()
	{
		// rmdir removes only empty folders: files go first, then lib, then the folder itself. A
		// file must therefore be listed in Files to be cleaned up.
		for (const std::string& file : Files)
			unlink((Path + "/" + file).c_str());
		if (!Path.empty())
		{
			rmdir((Path + "/lib").c_str());
			rmdir(Path.c_str());
		}
	}
	std::string Path;
	std::vector<std::string> Files;
};
} // namespace

bool CPortableGame::isSystemLibrary(const std::string& soname)
{
	// The ".so" in most prefixes keeps them from matching too much: "libc.so" matches "libc.so.6"
	// but not "libcrypto.so.3". Those without it cover a family, as "libxcb" does
	// "libxcb-shm.so.0".
	for (const char* prefix : SYSTEM_LIBRARIES)
		if (soname.compare(0, strlen(prefix), prefix) == 0)
			return true;
	return false;
}

std::vector<std::pair<std::string, std::string>> CPortableGame::parseLddReport(const std::string& report)
{
	std::vector<std::pair<std::string, std::string>> libraries;
	size_t start = 0;
	while (start < report.size())
	{
		size_t end = report.find('\n', start);
		if (end == std::string::npos)
			end = report.size();
		std::string line = report.substr(start, end - start);
		start = end + 1;
		const size_t first = line.find_first_not_of(" \t");
		if (first == std::string::npos)
			continue;
		line = line.substr(first);
		const size_t arrow = line.find(" => ");
		if (arrow == std::string::npos)
		{
			// "/lib64/ld-linux-x86-64.so.2 (0x...)" or "linux-vdso.so.1 (0x...)": the loader and the kernel's;
			// "statically linked" and the like name no library.
			const std::string path = line.substr(0, line.find(' '));
			if (path.find(".so") == std::string::npos)
				continue;
			// Without a slash find_last_of gives npos, and adding 1 wraps to 0, so
			// "linux-vdso.so.1" is kept whole, while "/lib64/ld-linux-x86-64.so.2" loses its
			// folder.
			libraries.push_back(std::make_pair(path.substr(path.find_last_of('/') + 1), path));
			continue;
		}
		const std::string soname = line.substr(0, arrow);
		std::string path = line.substr(arrow + 4);
		// "libz.so.1 => /lib/libz.so.1 (0x7f00)" gives the path up to " (". "not found" gives an
		// empty path, which make reports as an error unless the system is to supply the library.
		path = path.compare(0, 9, "not found") == 0 ? std::string() : path.substr(0, path.find(" ("));
		libraries.push_back(std::make_pair(soname, path));
	}
	return libraries;
}

std::vector<std::pair<std::string, std::string>> CPortableGame::getLazyLibraries()
{
	return { { CSoundLibraries::getSndfileFileName(), "sounds other than tracker modules will not play" },
		{ CSoundLibraries::getOpenmptFileName(), "tracker modules will not play" },
		{ CSqliteLibrary::getFileName(), "saved variables will not be stored" } };
}

namespace
{
//! Where the loader finds soname, as the player's dlopen would; empty when it does not.
std::string locateLibrary(const std::string& soname)
{
	// This really loads the library into the running process, initialisers included, so the answer
	// follows this machine's own search path.
	void* handle = dlopen(soname.c_str(), RTLD_LAZY | RTLD_LOCAL);
	if (!handle)
		return std::string();
	struct link_map* map = 0;
	std::string path;
	// The name belongs to the loader's link map, so it is copied before dlclose may free it.
	if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
		path = map->l_name;
	dlclose(handle);
	return path;
}
} // namespace

// out is assigned only at the very end, so a failure leaves it as it was. warnings is appended to,
// not cleared.
bool CPortableGame::make(const std::string& playerPath, const std::vector<u8>& game, std::vector<u8>& out,
	u32& libraryCount, std::vector<std::string>& warnings, std::string& error)
{
	std::string report;
	if (CCommandRun::run({ "ldd", playerPath }, "", report, error) != 0)
	{
		error = "cannot list the libraries of " + playerPath + ": " + error;
		return false;
	}
	// What the player opens only when a document needs it is not in ldd's report: each comes along
	// with what it loads in turn.
	std::vector<std::pair<std::string, std::string>> libraries = parseLddReport(report);
	for (const std::pair<std::string, std::string>& lazy : getLazyLibraries())
	{
		const std::string path = locateLibrary(lazy.first);
		if (path.empty())
		{
			// A library opened on demand is optional: the game still starts without it, so its
			// absence is a warning, while a missing one from ldd's report ends the run.
			warnings.push_back(lazy.first + " is not installed here, so the game cannot carry it: " + lazy.second);
			continue;
		}
		// The same library may now be listed several times, from the player and from several of
		// these; the copying loop below sorts that out.
		libraries.push_back(std::make_pair(lazy.first, path));
		std::string dependencies;
		if (CCommandRun::run({ "ldd", path }, "", dependencies, error) != 0)
		{
			error = "cannot list the libraries of " + path + ": " + error;
			return false;
		}
		for (const std::pair<std::string, std::string>& library : parseLddReport(dependencies))
			libraries.push_back(library);
	}
	CStaging staging;
	if (staging.Path.empty() || mkdir((staging.Path + "/lib").c_str(), 0700) != 0)
	{
		error = std::string("cannot create a temporary folder: ") + strerror(errno);
		return false;
	}
	if (!writeBytes(staging.Path + "/game", game, 0755, error))
		return false;
	staging.Files.push_back("game");
	// Names are relative to the staging folder, because the script checks the sums from inside the
	// unpacked folder.
	std::vector<std::string> members = { "game" };
	libraryCount = 0;
	std::set<std::string> carried;
	for (const std::pair<std::string, std::string>& library : libraries)
	{
		// The system test comes first, so a system library missing here is no error. insert
		// reports false for a soname already taken: the first path found wins, and no file is
		// written twice.
		if (isSystemLibrary(library.first) || !carried.insert(library.first).second)
			continue;
		if (library.second.empty())
		{
			error = playerPath + " needs " + library.first + ", which is not installed";
			return false;
		}
		// The soname becomes a file name under lib, so a slash or a leading dot could place the
		// copy elsewhere or hide it.
		if (library.first.find('/') != std::string::npos || library.first[0] == '.')
		{
			error = "unexpected library name '" + library.first + "' in what ldd says of " + playerPath;
			return false;
		}
		std::vector<u8> bytes;
		if (!CPosixReadFile::readAll(library.second, bytes, error))
			return false;
		const std::string member = "lib/" + library.first;
		if (!writeBytes(staging.Path + "/" + member, bytes, 0644, error))
			return false;
		staging.Files.push_back(member);
		members.push_back(member);
		++libraryCount;
	}
	// The output, one "SUM  NAME" line for each member, goes unchanged into the script, where
	// sha256sum -c reads it back.
	std::vector<std::string> sumCommand = { "sha256sum", "--" };
	sumCommand.insert(sumCommand.end(), members.begin(), members.end());
	std::string manifest;
	if (CCommandRun::run(sumCommand, staging.Path, manifest, error) != 0)
		return false;
	// The same bytes give the same archive: names sorted, no owners, no times.
	std::vector<std::string> tarCommand = { "tar", "--sort=name", "--owner=0", "--group=0", "--numeric-owner",
		"--mtime=@0", "--use-compress-program=gzip -n", "-cf", "archive.tar.gz", "--" };
	// gzip -n leaves name and time out of its header. The archive's sum names the cache folder, so
	// an identical rebuild finds the copy that is already unpacked.
	tarCommand.insert(tarCommand.end(), members.begin(), members.end());
	std::string ignored;
	if (CCommandRun::run(tarCommand, staging.Path, ignored, error) != 0)
		return false;
	staging.Files.push_back("archive.tar.gz");
	std::vector<u8> archive;
	if (!CPosixReadFile::readAll(staging.Path + "/archive.tar.gz", archive, error))
		return false;
	std::string sum;
	if (CCommandRun::run({ "sha256sum", "archive.tar.gz" }, staging.Path, sum, error) != 0)
		return false;
	// sha256sum prints the sum, then blanks and the file name; only the part before the first
	// space is kept.
	sum = sum.substr(0, sum.find(' '));
	// SHA-256 is 64 hexadecimal digits. The sum is put unquoted into the script and used as a
	// folder name, so nothing else may get through.
	if (sum.size() != 64 || sum.find_first_not_of("0123456789abcdef") != std::string::npos)
	{
		error = "sha256sum gave no sum";
		return false;
	}
	// At each start the script checks the cached files and unpacks only when that check fails. It
	// unpacks into a work folder and renames the result into place, so two starts at once do not
	// mix their files. The caller's umask is restored before the game runs.
	std::string launcher = LAUNCHER;
	replaceAll(launcher, "@SUM@", sum);
	replaceAll(launcher, "@SIZE@", std::to_string(archive.size()));
	// The manifest goes in last, so a library name that happened to contain another placeholder
	// would not be expanded.
	replaceAll(launcher, "@MANIFEST@", manifest);
	out.assign(launcher.begin(), launcher.end());
	// The script takes the last @SIZE@ bytes of its own file as the archive, so nothing may be
	// appended after it. It ends in exec and exit, which keeps the shell from reading on into the
	// binary data.
	out.insert(out.end(), archive.begin(), archive.end());
	return true;
}

} // namespace prismora
