#ifndef PRISMORA_C_VEXEL_DOCUMENT_H
#define PRISMORA_C_VEXEL_DOCUMENT_H

#include "document/SDocumentSettings.h"

#include <irrlicht.h>

#include <vector>

namespace prismora
{

class CVexelDeserializer;
class CVexelScene;
class CVexelSerializer;
class ISoundEngine;
struct SVexelMaterialRecords;

//! Results of loading or reloading.
enum E_VEXEL_LOAD_RESULT
{
	VEXEL_LOAD_OK = 0,
	VEXEL_LOAD_TOO_NEW = 1,
	VEXEL_LOAD_NOT_A_DOCUMENT = 2,
	VEXEL_LOAD_NO_FILE = 3,
	VEXEL_LOAD_NOT_RELOADABLE = 4
};

//! One file carried inside a document (textures, sounds, skinned meshes), for writing.
struct SVexelEmbeddedFile
{
	irr::s32 Kind;
	irr::core::stringc Name;
	std::vector<irr::u8> Bytes;
};

//! A scene document in memory: settings, script and scenes, one of which is the start scene.
class CVexelDocument : public virtual irr::IReferenceCounted
{
public:
	//! Grabs both; either may be 0.
	CVexelDocument(irr::IrrlichtDevice* device, ISoundEngine* soundEngine);
	~CVexelDocument() override;

	//! Reads the whole document. Scenes read before a failure stay.
	E_VEXEL_LOAD_RESULT load(irr::io::IReadFile* file);
	//! Whether load() would give the document a script, read from its chunk headers alone (nothing is
	//! loaded or reported). A damaged file answers for what can be read.
	static bool holdsScript(irr::io::IReadFile* file);
	//! What the last load() could not read, and where ("chunk 2 at byte 40 runs past the end of the file;
	//! loaded 1 of 2 scenes"); empty after a clean load.
	const irr::core::stringc& getLoadReport() const { return LoadReport; }
	//! Reads one 3D scene's node tree again into a fresh scene manager, installed only on success.
	E_VEXEL_LOAD_RESULT reloadSceneFromFile(irr::io::IReadFile* file, CVexelScene* scene);

	//! Writes header, document chunk and (when given) the embedded files chunk.
	bool save(irr::io::IWriteFile* file, const std::vector<SVexelEmbeddedFile>& embeddedFiles =
		std::vector<SVexelEmbeddedFile>()) const;
	//! Whether load() replaces embedded textures and skinned meshes of names the device holds already
	//! (a document read again in a running player shows its new files). The files replaced stay, renamed,
	//! until commitReplacedFiles() or restoreReplacedFiles(). Off by default: the first file of a name wins.
	void setReplacesEmbeddedFiles(bool replaces) { ReplacesEmbeddedFiles = replaces; }
	//! Once nothing shows the files that load() replaced (the document they belonged to is gone): frees them.
	void commitReplacedFiles();
	//! When this document will not be played: gives the replaced files their names back, and frees what
	//! load() put in their place.
	void restoreReplacedFiles();

	//! Writes the document chunk.
	void writeDocument(CVexelSerializer* writer) const;
	//! The table load() notes nodes with fewer material chunks than materials in, and save() writes that
	//! many from (0, the default: none noted, every material written). Not owned; set it before load().
	void setMaterialRecords(SVexelMaterialRecords* records) { MaterialRecords = records; }
	//! Writes an embedded files chunk.
	static void writeEmbeddedFiles(CVexelSerializer* writer, const std::vector<SVexelEmbeddedFile>& files);

	irr::u32 getSceneCount() const { return static_cast<irr::u32>(Scenes.size()); }
	//! The scene at an index, 0 outside 0 … count − 1.
	CVexelScene* getScene(irr::s32 index) const;
	//! The start scene, or 0.
	CVexelScene* getCurrentScene() const { return getScene(StartSceneIndex); }
	//! Appends a scene (grabbed).
	void addScene(CVexelScene* scene);
	//! Position of a scene in the list, −1 if absent.
	irr::s32 getSceneIndex(const CVexelScene* scene) const;
	//! The first scene of that name, or 0.
	CVexelScene* getSceneByName(const irr::core::stringc& name) const;

	irr::s32 getStartSceneIndex() const { return StartSceneIndex; }
	void setStartSceneIndex(irr::s32 index) { StartSceneIndex = index; }

	SDocumentSettings& getSettings() { return Settings; }
	const SDocumentSettings& getSettings() const { return Settings; }
	const irr::core::stringc& getScript() const { return Script; }
	void setScript(const irr::core::stringc& script) { Script = script; }
	const irr::io::path& getFileName() const { return FileName; }

	irr::IrrlichtDevice* getDevice() const { return Device; }
	ISoundEngine* getSoundEngine() const { return SoundEngine; }

private:
	//! Checks magic and version. VEXEL_LOAD_OK when the document may be read.
	static E_VEXEL_LOAD_RESULT readAndCheckHeader(CVexelDeserializer* reader);
	void readEmbeddedFiles(CVexelDeserializer* reader);
	void readEmbeddedFile(CVexelDeserializer* reader);
	//! Reads the document chunk's records; returns the number of scene chunks and counts the clean ones.
	irr::u32 readScenes(CVexelDeserializer* reader, irr::u32& cleanScenes);
	//! A new scene of a kind around a fresh scene manager; 0 for unknown kinds.
	CVexelScene* createScene(irr::s32 kind) const;
	irr::scene::ISceneManager* createSceneManager() const;

	irr::IrrlichtDevice* Device;
	ISoundEngine* SoundEngine;
	std::vector<CVexelScene*> Scenes;
	irr::s32 StartSceneIndex;
	SDocumentSettings Settings;
	irr::core::stringc Script;
	irr::io::path FileName;
	irr::core::stringc LoadReport;
	SVexelMaterialRecords* MaterialRecords;

	//! A texture or skinned mesh of the device that load() put a file of this document in the place of.
	struct SReplacedFile
	{
		irr::core::stringc Name;
		//! Renamed in the driver's cache.
		irr::video::ITexture* Texture;
		//! Out of the mesh cache, one reference.
		irr::scene::IAnimatedMesh* Mesh;
	};
	bool ReplacesEmbeddedFiles;
	std::vector<SReplacedFile> ReplacedFiles;
	//! Whether load() replaced a file of that name already (a second file of one name is skipped).
	bool replacedAlready(const irr::core::stringc& name) const;
};

} // namespace prismora

#endif
