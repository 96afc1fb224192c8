#ifndef PRISMORA_C_SCENE_JSON_CONTEXT_H
#define PRISMORA_C_SCENE_JSON_CONTEXT_H

#include "document/CVexelDocument.h"

#include <irrlicht.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace prismora
{

class ISceneImporter;
class ISoundEngine;
struct SVexelMaterialRecords;

//! The JSON value type of the text scene format: objects keep their keys in the order written.
typedef nlohmann::ordered_json SceneJson;

//! What a conversion between documents and the text scene format works with: the device that holds
//! the nodes, the folder side files live in, the embedded files, and the errors met on the way.
/** Errors name the JSON path ("/scenes/0/nodes/3/behaviors/1/Speed") and what was expected; the first
error decides the exit status of the tools: unreadable (a file could not be read) or invalid. */
class CSceneJsonContext
{
public:
	//! Kinds of failure, in the order of the tools' exit codes.
	enum E_FAULT
	{
		FAULT_NONE = 0,
		FAULT_UNREADABLE = 1,
		FAULT_INVALID = 2
	};

	//! device must outlive the context; importer may be 0 (an "import" entry is then an error).
	CSceneJsonContext(irr::IrrlichtDevice* device, const std::string& folder);

	irr::IrrlichtDevice* getDevice() const { return Device; }
	//! The tools convert without a sound engine: sounds are carried by name and as embedded bytes.
	ISoundEngine* getSoundEngine() const { return 0; }
	//! Folder of the JSON file, with a trailing '/' (or empty for the working folder).
	const std::string& getFolder() const { return Folder; }
	void setFolder(const std::string& folder);

	//! Records an error at a JSON path. The first one is what the tools report.
	void fail(E_FAULT kind, const std::string& path, const std::string& message);
	bool failed() const { return !Errors.empty(); }
	E_FAULT getFault() const { return Fault; }
	//! "PATH: MESSAGE" of every error, one a line.
	std::string getReport() const;
	const std::vector<std::string>& getErrors() const { return Errors; }

	//! Reads a side file named relative to the folder; false (with an error at path naming the file) when
	//! it cannot be read.
	bool readSideFile(const std::string& name, const std::string& path, std::vector<irr::u8>& bytes);
	//! Every file the conversion read or tried to read (side files, parts, the script file, imported
	//! models), each once, in the order first met: what `watch` recompiles on.
	const std::vector<std::string>& getFilesRead() const { return FilesRead; }
	void noteFileRead(const std::string& path);
	//! Queues a side file to write next to the JSON (decompile); written by the caller.
	void addSideFile(const std::string& name, const std::vector<irr::u8>& bytes);
	struct SSideFile
	{
		std::string Name;
		std::vector<irr::u8> Bytes;
	};
	const std::vector<SSideFile>& getSideFiles() const { return SideFiles; }
	//! A side file name not used yet: stem + "." + extension, or stem-2 and so on.
	std::string makeSideFileName(const std::string& stem, const std::string& extension) const;

	//! Mesh records of more bytes than this go to side files on decompile.
	irr::u32 getInlineMeshLimit() const { return InlineMeshLimit; }
	void setInlineMeshLimit(irr::u32 bytes) { InlineMeshLimit = bytes; }

	//! Files the document embeds, in document order (decompile fills it from the document, compile from
	//! the JSON and from imports).
	std::vector<SVexelEmbeddedFile>& getEmbeddedFiles() { return EmbeddedFiles; }

	ISceneImporter* getImporter() const { return Importer; }
	//! Not grabbed: the caller keeps it alive for the conversion.
	void setImporter(ISceneImporter* importer) { Importer = importer; }

	//! A texture of that name in the device's driver, made as a 1×1 stand-in when no such texture or
	//! file exists: the format carries texture names, the pixels travel as embedded files or beside it.
	irr::video::ITexture* getTexture(const std::string& name) const;

	//! A node's behaviors read after every node of its scene exists, so the node names their actions use
	//! find nodes that come later in the file too.
	struct SPendingBehaviors
	{
		SceneJson Value;
		irr::scene::ISceneNode* Node; //!< grabbed while pending
		std::string Path;
		std::string Folder;
	};
	//! The list a scene being read collects them in, or 0 when behaviors are read at once.
	std::vector<SPendingBehaviors>* getPendingBehaviors() const { return PendingBehaviors; }
	void setPendingBehaviors(std::vector<SPendingBehaviors>* pending) { PendingBehaviors = pending; }

	//! The scene whose behaviors are being read: actions find the nodes they name in it. Not grabbed.
	irr::scene::ISceneManager* getSceneManager() const { return SceneManager; }
	void setSceneManager(irr::scene::ISceneManager* sceneManager) { SceneManager = sceneManager; }

	//! The nodes whose records hold fewer material chunks than they have materials: filled by the reader
	//! and read by nodeToJson while decompiling, filled by nodeFromJson and read by the writer while
	//! compiling. 0 outside those (every material is written). Not owned.
	SVexelMaterialRecords* getMaterialRecords() const { return MaterialRecords; }
	void setMaterialRecords(SVexelMaterialRecords* records) { MaterialRecords = records; }

	//! Nesting of includes, to refuse cycles.
	std::vector<std::string>& getIncludeStack() { return IncludeStack; }
	//! Nesting of nodes being read, and of action lists, to refuse JSON deeper than the document reader
	//! reads (CVexelDeserializer::MAX_NODE_DEPTH, CPMActionHandler::MAX_LIST_DEPTH).
	irr::u32& getNodeNesting() { return NodeNesting; }
	irr::u32& getListNesting() { return ListNesting; }

private:
	irr::IrrlichtDevice* Device;
	std::string Folder;
	std::vector<std::string> Errors;
	E_FAULT Fault;
	std::vector<SSideFile> SideFiles;
	std::vector<std::string> FilesRead;
	std::vector<SVexelEmbeddedFile> EmbeddedFiles;
	irr::u32 InlineMeshLimit;
	ISceneImporter* Importer;
	std::vector<std::string> IncludeStack;
	irr::u32 NodeNesting;
	irr::u32 ListNesting;
	std::vector<SPendingBehaviors>* PendingBehaviors;
	irr::scene::ISceneManager* SceneManager;
	SVexelMaterialRecords* MaterialRecords;
};

} // namespace prismora

#endif
