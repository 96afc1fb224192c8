/*
 * Gives the scene subcommands their shared file work and argument messages. Reading checks the
 * kind of file before opening it. Writing goes through writeAll(), which completes temporary files
 * for all outputs before renaming the first, and writeJson() builds its list of files for it.
 * Failures come back as false with a reason, which the caller prints.
 */
#include "tools/scene/CSceneToolFiles.h"

#include "authoring/CSceneJsonDocument.h"

#include "platform/CFileKind.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace irr;

namespace prismora
{

IrrlichtDevice* CSceneToolFiles::createDevice()
{
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	return createDeviceEx(parameters);
}

// "scenes/a.json" gives "scenes/" and "a.json" gives "", so a file name can be appended to the
// result directly.
std::string CSceneToolFiles::folderOf(const std::string& path)
{
	const size_t slash = path.rfind('/');
	return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool CSceneToolFiles::readFile(const std::string& path, std::vector<u8>& bytes, std::string& reason)
{
	// Looking at the kind first matters for a named pipe, where fopen would wait for a writer.
	const CFileKind::E_FILE_KIND kind = CFileKind::getKind(path.c_str());
	if (kind == CFileKind::EFK_NONE)
	{
		reason = strerror(ENOENT);
		return false;
	}
	// An empty file is accepted and gives empty bytes.
	if (kind != CFileKind::EFK_REGULAR && kind != CFileKind::EFK_EMPTY)
	{
		reason = std::string("not a regular file (") + CFileKind::describe(kind) + ")";
		return false;
	}
	FILE* in = fopen(path.c_str(), "rb");
	if (!in)
	{
		reason = strerror(errno);
		return false;
	}
	bytes.clear();
	u8 buffer[65536];
	for (size_t n; (n = fread(buffer, 1, sizeof(buffer), in)) > 0;)
		bytes.insert(bytes.end(), buffer, buffer + n);
	// fread returns 0 both at the end and on an error; ferror tells the two apart.
	const bool good = !ferror(in);
	fclose(in);
	if (!good)
		reason = "read error";
	return good;
}

namespace
{
//! Makes every folder on the way to path's folder.
bool makeFolders(const std::string& path)
{
	// Starting at 1 skips the slash of an absolute path. "a/b/c.json" makes "a" and then "a/b";
	// the last part has no slash after it and is left to the caller. A name that already exists is
	// no failure.
	for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
	{
		const std::string folder = path.substr(0, slash);
		if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
			return false;
	}
	return true;
}
} // namespace

bool CSceneToolFiles::writeAll(const std::vector<SOutput>& files, std::string& reason)
{
	std::vector<std::string> temporaries;
	bool good = true;
	for (const SOutput& file : files)
	{
		// The process id keeps two runs that write the same output from sharing a temporary file.
		const std::string temporary = file.Path + ".part" + std::to_string(getpid());
		FILE* out = makeFolders(file.Path) ? fopen(temporary.c_str(), "wb") : 0;
		if (!out)
		{
			reason = "cannot write " + file.Path + ": " + strerror(errno);
			good = false;
			break;
		}
		// Listed only once it is open, so the cleanup below touches just the files made by this
		// call.
		temporaries.push_back(temporary);
		const bool written = fwrite(file.Bytes.data(), 1, file.Bytes.size(), out) == file.Bytes.size();
		// fclose comes first so the stream is closed even after a short write. It can also be the
		// first to report a full disk, when buffered bytes are written out.
		if (fclose(out) != 0 || !written)
		{
			reason = "cannot write " + file.Path + ": " + strerror(errno);
			good = false;
			break;
		}
	}
	// Reached with good still true only if every temporary file is complete, so a failed write
	// leaves the existing targets as they were.
	for (size_t i = 0; good && i < files.size(); ++i)
		if (rename(temporaries[i].c_str(), files[i].Path.c_str()) != 0)
		{
			reason = "cannot write " + files[i].Path + ": " + strerror(errno);
			good = false;
		}
	if (!good)
		for (const std::string& temporary : temporaries)
			remove(temporary.c_str());
	return good;
}

bool CSceneToolFiles::writeJson(const SceneJson& json, const CSceneJsonContext& context, const std::string& path,
	std::string& reason)
{
	const std::string folder = folderOf(path);
	std::vector<SOutput> files;
	for (const CSceneJsonContext::SSideFile& side : context.getSideFiles())
	{
		SOutput file = { folder + side.Name, side.Bytes };
		files.push_back(file);
	}
	unsigned replaced = 0;
	const std::string text = CSceneJsonDocument::toText(json, &replaced);
	if (replaced)
		fprintf(stderr, "prismora-scene: warning: %u texts of %s are not UTF-8; the JSON holds them with U+FFFD for "
			"their other bytes, so compiling it gives other bytes there\n", replaced, path.c_str());
	// The JSON goes last in the list, so its side files are renamed into place before it appears.
	SOutput main = { path, std::vector<irr::u8>(text.begin(), text.end()) };
	files.push_back(main);
	return writeAll(files, reason);
}

bool CSceneToolFiles::checkOutputName(const char* command, const std::string& output)
{
	for (const char* extension : { ".vxl", ".json" })
	{
		// The name must be longer than the extension, so ".vxl" alone is refused. Case counts:
		// "A.VXL" is refused too.
		const size_t length = strlen(extension);
		if (output.size() > length && output.compare(output.size() - length, length, extension) == 0)
			return true;
	}
	fprintf(stderr, "prismora-scene %s: cannot write \"%s\": the output must be a document (.vxl) or a JSON part (.json)\n",
		command, output.c_str());
	return false;
}

void CSceneToolFiles::printUsageError(const char* command, const std::string& problem, const char* usage)
{
	fprintf(stderr, "prismora-scene %s: %s\nUsage: prismora-scene %s\n", command, problem.c_str(), usage);
}

std::string CSceneToolFiles::describeUnexpected(int argc, char** argv, int i)
{
	const std::string arg = argv[i];
	// An option can lack its value only as the last argument, hence the test on i. Anywhere else
	// the argument is reported as unexpected.
	if (i + 1 == argc && arg == "-o")
		return "-o needs the name of the file to write";
	if (i + 1 == argc && arg.size() > 2 && arg.compare(0, 2, "--") == 0)
		return arg + " needs a value";
	return "unexpected argument \"" + arg + "\"";
}

bool CSceneToolFiles::isJsonPath(const std::string& path)
{
	const std::string extension = ".json";
	return path.size() > extension.size() && path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

} // namespace prismora
