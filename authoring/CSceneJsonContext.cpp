/*
 * Keeps the state that one conversion between documents and JSON shares: the folder names resolve
 * against, the errors met, the files read and the side files queued for writing. Failures are
 * collected through fail rather than thrown, so a caller can go on and report several at once with
 * getReport. Side files are read at once but never written here; addSideFile only queues them, and
 * makeSideFileName looks at that queue to keep names apart.
 */
#include "authoring/CSceneJsonContext.h"

#include "engine/CTextureLoader.h"
#include "platform/CFileKind.h"

#include <cstdio>

using namespace irr;

namespace prismora
{

CSceneJsonContext::CSceneJsonContext(IrrlichtDevice* device, const std::string& folder)
	: Device(device), Fault(FAULT_NONE), InlineMeshLimit(4096), Importer(0), NodeNesting(0), ListNesting(0),
	  PendingBehaviors(0), SceneManager(0), MaterialRecords(0)
{
	setFolder(folder);
}

// Keeps the trailing slash that lets readSideFile simply join Folder and name: "parts" becomes
// "parts/", while an empty folder stays empty.
void CSceneJsonContext::setFolder(const std::string& folder)
{
	Folder = folder;
	if (!Folder.empty() && Folder[Folder.size() - 1] != '/')
		Folder += '/';
}

void CSceneJsonContext::fail(E_FAULT kind, const std::string& path, const std::string& message)
{
	// Must run before the push below: only while the list is empty does an error set the fault.
	if (Errors.empty())
		Fault = kind;
	// Errors of the whole file (syntax, not a document) have no path.
	Errors.push_back(path.empty() ? message : path + ": " + message);
}

std::string CSceneJsonContext::getReport() const
{
	std::string report;
	for (const std::string& error : Errors)
		report += error + "\n";
	return report;
}

bool CSceneJsonContext::readSideFile(const std::string& name, const std::string& path, std::vector<u8>& bytes)
{
	const std::string file = name.size() > 0 && name[0] == '/' ? name : Folder + name;
	// Noted before the file is opened, so a missing file is listed too.
	if (!name.empty())
		noteFileRead(file);
	bytes.clear();
	// Only regular files: a FIFO named by a scene would block the tool.
	const CFileKind::E_FILE_KIND kind = CFileKind::getKind(file.c_str());
	const bool regular = kind == CFileKind::EFK_REGULAR || kind == CFileKind::EFK_EMPTY;
	FILE* in = !name.empty() && regular ? fopen(file.c_str(), "rb") : 0;
	if (!in)
	{
		fail(FAULT_UNREADABLE, path, "cannot read the file \"" + file + "\"" +
			(!regular && kind != CFileKind::EFK_NONE ? std::string(" (") + CFileKind::describe(kind) + ")"
																	  : std::string(" (no such file)")));
		return false;
	}
	u8 buffer[65536];
	for (size_t n; (n = fread(buffer, 1, sizeof(buffer), in)) > 0;)
		bytes.insert(bytes.end(), buffer, buffer + n);
	const bool good = !ferror(in);
	fclose(in);
	if (!good)
		fail(FAULT_UNREADABLE, path, "cannot read the file \"" + file + "\"");
	return good;
}

void CSceneJsonContext::noteFileRead(const std::string& path)
{
	for (const std::string& known : FilesRead)
		if (known == path)
			return;
	FilesRead.push_back(path);
}

void CSceneJsonContext::addSideFile(const std::string& name, const std::vector<u8>& bytes)
{
	SSideFile file = { name, bytes };
	SideFiles.push_back(file);
}

// Knows only names already queued, so queue each result before asking for the next: "script.js",
// then "script-2.js".
std::string CSceneJsonContext::makeSideFileName(const std::string& stem, const std::string& extension) const
{
	for (u32 n = 1;; ++n)
	{
		const std::string name = stem + (n > 1 ? "-" + std::to_string(n) : std::string()) +
			(extension.empty() ? std::string() : "." + extension);
		bool used = false;
		for (const SSideFile& file : SideFiles)
			used = used || file.Name == name;
		if (!used)
			return name;
	}
}

video::ITexture* CSceneJsonContext::getTexture(const std::string& name) const
{
	return CTextureLoader::getStandIn(Device, name.c_str());
}

} // namespace prismora
