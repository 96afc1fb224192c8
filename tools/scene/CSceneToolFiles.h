#ifndef PRISMORA_C_SCENE_TOOL_FILES_H
#define PRISMORA_C_SCENE_TOOL_FILES_H

#include "authoring/CSceneJsonContext.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! File handling the subcommands share: a device without a window, whole-file reads, and writes that
//! leave nothing behind on failure.
class CSceneToolFiles
{
public:
	//! A null-driver device that logs nothing; 0 when Irrlicht cannot make one. The caller drops it.
	static irr::IrrlichtDevice* createDevice();
	//! The folder part of a path with its trailing '/', or "" for a bare name.
	static std::string folderOf(const std::string& path);
	//! Reads a whole regular file; false with a reason otherwise.
	static bool readFile(const std::string& path, std::vector<irr::u8>& bytes, std::string& reason);

	//! One file to write.
	struct SOutput
	{
		std::string Path;
		std::vector<irr::u8> Bytes;
	};
	//! Writes every file to a temporary name beside it (making folders as needed), then renames them all
	//! into place; on any failure removes what it wrote and returns false with a reason.
	static bool writeAll(const std::vector<SOutput>& files, std::string& reason);
	//! Writes JSON text to path with the context's side files in its folder, as writeAll does.
	static bool writeJson(const SceneJson& json, const CSceneJsonContext& context, const std::string& path,
		std::string& reason);
	//! True when a command can write output of that name (a document, .vxl, or a JSON part, .json);
	//! otherwise prints why to stderr, prefixed with the command's name.
	static bool checkOutputName(const char* command, const std::string& output);
	//! Prints "prismora-scene COMMAND: PROBLEM" and the command's usage to stderr.
	static void printUsageError(const char* command, const std::string& problem, const char* usage);
	//! The problem with an argument that is not taken: an option without its value ("-o needs a file
	//! name") or an argument out of place.
	static std::string describeUnexpected(int argc, char** argv, int i);
	//! True when a path names JSON output (ends in ".json").
	static bool isJsonPath(const std::string& path);
};

} // namespace prismora

#endif
