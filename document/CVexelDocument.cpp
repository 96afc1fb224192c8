/*
 * Loads a scene document into settings, script and scenes, writes it back, and can read a single
 * 3D scene again in place. A load passes over the file twice: first beyond the document chunk to
 * register embedded textures, sounds and skinned meshes with the device and sound engine, then
 * from the start for the scenes that use them. Device files displaced on the way wait in
 * ReplacedFiles until the caller commits or restores them. The replacement switch and the material
 * table therefore have to be set before load(). Saving writes the chunks in the layout the reading
 * side expects.
 */
#include "document/CVexelDocument.h"

#include "document/CVexel3DScene.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelPanoramaScene.h"
#include "document/CVexelSerializer.h"
#include "document/CVexelSkinnedMesh.h"
#include "document/VexelTags.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CTextureLoader.h"
#include "platform/CFileKind.h"
#include "sound/ISoundEngine.h"

#include <cstdio>
#include <vector>

using namespace irr;

namespace prismora
{

// A start index of -1 means no start scene: getCurrentScene() then gives 0 and writeDocument()
// leaves the chunk out.
CVexelDocument::CVexelDocument(IrrlichtDevice* device, ISoundEngine* soundEngine)
	: Device(device), SoundEngine(soundEngine), StartSceneIndex(-1), MaterialRecords(0),
	  ReplacesEmbeddedFiles(false)
{
	if (Device)
		Device->grab();
	if (SoundEngine)
		SoundEngine->grab();
}

CVexelDocument::~CVexelDocument()
{
	// Scenes go while the device is still held, since createScene() builds their scene managers
	// from the device's own.
	for (CVexelScene* scene : Scenes)
		scene->drop();
	// Neither committed nor restored: the old files keep their new names, still in the caches.
	for (const SReplacedFile& file : ReplacedFiles)
		if (file.Mesh)
			file.Mesh->drop();
	if (SoundEngine)
		SoundEngine->drop();
	if (Device)
		Device->drop();
}

CVexelScene* CVexelDocument::getScene(s32 index) const
{
	if (index < 0 || static_cast<size_t>(index) >= Scenes.size())
		return 0;
	return Scenes[index];
}

void CVexelDocument::addScene(CVexelScene* scene)
{
	if (!scene)
		return;
	// A scene added twice is listed twice with two references, matching the destructor's one drop
	// per entry.
	scene->grab();
	Scenes.push_back(scene);
}

s32 CVexelDocument::getSceneIndex(const CVexelScene* scene) const
{
	for (size_t i = 0; i < Scenes.size(); ++i)
		if (Scenes[i] == scene)
			return static_cast<s32>(i);
	return -1;
}

CVexelScene* CVexelDocument::getSceneByName(const core::stringc& name) const
{
	for (CVexelScene* scene : Scenes)
		if (scene->getName() == name)
			return scene;
	return 0;
}

scene::ISceneManager* CVexelDocument::createSceneManager() const
{
	if (!Device || !Device->getSceneManager())
		return 0;
	// Passing false leaves the device scene's nodes out. The new manager shares the device's mesh
	// cache, so skinned meshes registered by readEmbeddedFile() can be found from it. The caller
	// owns the returned reference.
	scene::ISceneManager* sceneManager = Device->getSceneManager()->createNewSceneManager(false);
	// What the scene's nodes refuse to draw or load reaches the player's console.
	if (CSceneManagerExtension* extension = CSceneManagerExtension::get(sceneManager))
		extension->setLogger(Device->getLogger());
	return sceneManager;
}

CVexelScene* CVexelDocument::createScene(s32 kind) const
{
	if (kind != VEXEL_SCENE_3D && kind != VEXEL_SCENE_PANORAMA)
		return 0;
	// Without a device this is 0, and the scene is built around no scene manager.
	scene::ISceneManager* sceneManager = createSceneManager();
	CVexelScene* scene = kind == VEXEL_SCENE_3D ? static_cast<CVexelScene*>(new CVexel3DScene(sceneManager))
		: static_cast<CVexelScene*>(new CVexelPanoramaScene(sceneManager));
	if (sceneManager)
		sceneManager->drop();
	return scene;
}

// On VEXEL_LOAD_OK the reader stands just behind the document chunk's header, the point from which
// load() skips the chunk or a chunk loop walks it.
E_VEXEL_LOAD_RESULT CVexelDocument::readAndCheckHeader(CVexelDeserializer* reader)
{
	c8 version[4];
	if (!reader->readHeader(version))
		return VEXEL_LOAD_NOT_A_DOCUMENT;
	if (CVexelDeserializer::isVersionTooNew(version))
		return VEXEL_LOAD_TOO_NEW;
	// A chunk header takes 6 bytes, so with fewer left there is none to read.
	if (reader->getBytesLeft() < 6 || reader->readChunkHeader() != VEXEL_TAG_DOCUMENT)
		return VEXEL_LOAD_NOT_A_DOCUMENT;
	return VEXEL_LOAD_OK;
}

E_VEXEL_LOAD_RESULT CVexelDocument::load(io::IReadFile* file)
{
	LoadReport = "";
	if (!file)
	{
		LoadReport = "no document to read";
		return VEXEL_LOAD_NO_FILE;
	}
	// A document starts at the file's first byte, wherever an earlier reader left the file.
	file->seek(0);
	CVexelDeserializer* reader = new CVexelDeserializer(file, Device, SoundEngine);
	reader->setMaterialRecords(MaterialRecords);
	E_VEXEL_LOAD_RESULT result = readAndCheckHeader(reader);
	u32 sceneCount = 0;
	u32 cleanScenes = 0;
	if (result == VEXEL_LOAD_OK)
	{
		// Embedded files first, so that scenes find their textures and meshes registered.
		reader->skipChunk();
		if (reader->getBytesLeft() >= 6 && reader->readChunkHeader() == VEXEL_TAG_EMBEDDED_FILES)
			readEmbeddedFiles(reader);
		// The first pass went beyond the document chunk; checking the header again puts the reader
		// back inside it.
		reader->rewind();
		result = readAndCheckHeader(reader);
		if (result == VEXEL_LOAD_OK)
			sceneCount = readScenes(reader, cleanScenes);
		FileName = file->getFileName();
	}
	c8 text[256];
	if (result == VEXEL_LOAD_TOO_NEW)
	{
		c8 version[4];
		// readAndCheckHeader() kept the version to itself, so it is read again for the message.
		// The four characters have no terminator, hence %.4s.
		reader->rewind();
		reader->readHeader(version);
		snprintf(text, sizeof(text), "format version %.4s is newer than this player reads (%.4s); nothing loaded",
			version, VEXEL_VERSION);
		LoadReport = text;
	}
	else if (result == VEXEL_LOAD_NOT_A_DOCUMENT)
	{
		// Two failures share this result: if the header reads well now, it was the document chunk
		// that was missing.
		c8 version[4];
		reader->rewind();
		LoadReport = reader->readHeader(version) ? "no document chunk at byte 12; nothing loaded"
												 : "no scene document header at byte 0 (bad magic); nothing loaded";
	}
	else if (reader->getFault().size())
	{
		// A fault inside a readable document changes only the report; the result stays
		// VEXEL_LOAD_OK. Text beyond 255 characters is cut.
		snprintf(text, sizeof(text), "%s; loaded %u of %u scenes", reader->getFault().c_str(), cleanScenes,
			sceneCount);
		LoadReport = text;
	}
	reader->drop();
	return result;
}

bool CVexelDocument::holdsScript(io::IReadFile* file)
{
	if (!file)
		return false;
	file->seek(0);
	CVexelDeserializer* reader = new CVexelDeserializer(file, 0, 0);
	// As in readScenes: the last script chunk is the document's script.
	bool script = false;
	if (readAndCheckHeader(reader) == VEXEL_LOAD_OK)
	{
		CVexelChunkLoop loop(reader);
		while (loop.next())
			if (loop.getTag() == VEXEL_TAG_SCRIPT)
			{
				core::stringc text;
				// Steps over the word ahead of the text, which writeDocument() writes as 0.
				reader->readInt();
				reader->readString(text);
				// Assigned, not accumulated: a script followed by an empty script chunk answers
				// false, just as load() would end with an empty script.
				script = text.size() > 0;
			}
	}
	reader->drop();
	return script;
}

void CVexelDocument::readEmbeddedFiles(CVexelDeserializer* reader)
{
	CVexelChunkLoop loop(reader);
	while (loop.next())
		if (loop.getTag() == VEXEL_TAG_EMBEDDED_FILE)
			readEmbeddedFile(reader);
}

void CVexelDocument::readEmbeddedFile(CVexelDeserializer* reader)
{
	// The kind is tested as bits, texture first, then sound, then skinned mesh; a record with
	// several bits set is handled as the first that matches.
	const s32 kind = reader->readInt();
	core::stringc name;
	reader->readString(name);
	const s32 size = reader->readInt();
	// A size the chunk cannot hold is a cut-off file: nothing of it is registered.
	if (size <= 0 || static_cast<s64>(size) > reader->getBytesLeft())
		return;
	const s64 dataStart = reader->getPosition();

	video::IVideoDriver* driver = Device ? Device->getVideoDriver() : 0;
	if (kind & VEXEL_EMBEDDED_TEXTURE)
	{
		video::ITexture* existing = driver ? driver->findTexture(name) : 0;
		// The second test keeps a repeated name in the same document from displacing the file this
		// load has just put in place.
		if (existing && (!ReplacesEmbeddedFiles || replacedAlready(name)))
			return;
		if (existing)
		{
			// Out of the way under a name no document uses, until the caller knows which document plays.
			c8 suffix[64];
			// The document's address and the list position keep these names apart: the first file
			// replaced ends in -0, the next in -1.
			snprintf(suffix, sizeof(suffix), "#replaced-%p-%u", static_cast<const void*>(this),
				static_cast<u32>(ReplacedFiles.size()));
			driver->renameTexture(existing, name + suffix);
			ReplacedFiles.push_back(SReplacedFile{ name, existing, 0 });
		}
		if (!driver)
			return;
		io::IFileSystem* fileSystem = Device->getFileSystem();
		// A file on disk that loads under this name takes precedence over the embedded bytes.
		// Names containing '#' are never looked up on disk.
		if (name.findFirst('#') < 0 && fileSystem->existFile(name) &&
			CFileKind::mayOpen(name.c_str(), Device->getLogger()) && CTextureLoader::getTexture(Device, name))
			return;
		// A window onto the document file itself, not a copy, carrying the embedded name so that
		// the texture is loaded under it.
		io::IReadFile* part = fileSystem->createLimitReadFile(name, reader->getFile(), static_cast<long>(dataStart),
			size);
		if (part)
		{
			CTextureLoader::loadTexture(Device, part);
			part->drop();
		}
		// Loading through the window moved the shared file's position, so the reader is set to the
		// end of the data.
		reader->seek(dataStart + size);
		return;
	}
	if (kind & VEXEL_EMBEDDED_SOUND)
	{
		if (!SoundEngine || SoundEngine->hasSoundSource(name.c_str()))
			return;
		// The sound is registered only after all its bytes were read; a failed read adds nothing.
		std::vector<u8> bytes(static_cast<size_t>(size));
		if (reader->readBytes(bytes.data(), static_cast<u32>(size)))
			SoundEngine->addSoundSourceFromMemory(name.c_str(), bytes.data(), static_cast<u32>(size));
		return;
	}
	if (kind & VEXEL_EMBEDDED_SKINNED_MESH)
	{
		scene::ISceneManager* sceneManager = Device ? Device->getSceneManager() : 0;
		scene::IAnimatedMesh* existing = sceneManager ? sceneManager->getMeshCache()->getMeshByName(name) : 0;
		if (!sceneManager || (existing && (!ReplacesEmbeddedFiles || replacedAlready(name))))
			return;
		if (existing)
		{
			// The cache drops its reference on removal, which could free the mesh; this one keeps
			// it alive and passes to ReplacedFiles.
			existing->grab();
			sceneManager->getMeshCache()->removeMesh(existing);
			ReplacedFiles.push_back(SReplacedFile{ name, 0, existing });
		}
		CVexelSkinnedMesh* mesh = reader->readSkinnedMesh(static_cast<u32>(size));
		if (mesh)
		{
			sceneManager->getMeshCache()->addMesh(name, mesh);
			// The cache holds its own reference now.
			mesh->drop();
		}
	}
}

bool CVexelDocument::replacedAlready(const core::stringc& name) const
{
	for (const SReplacedFile& file : ReplacedFiles)
		if (file.Name == name)
			return true;
	return false;
}

// Textures and meshes are released differently: a replaced texture is still owned by the driver's
// cache under its changed name, while a mesh is held only by the list's own reference.
void CVexelDocument::commitReplacedFiles()
{
	video::IVideoDriver* driver = Device ? Device->getVideoDriver() : 0;
	for (const SReplacedFile& file : ReplacedFiles)
	{
		if (file.Texture && driver)
			driver->removeTexture(file.Texture);
		if (file.Mesh)
			file.Mesh->drop();
	}
	ReplacedFiles.clear();
}

void CVexelDocument::restoreReplacedFiles()
{
	video::IVideoDriver* driver = Device ? Device->getVideoDriver() : 0;
	scene::IMeshCache* cache = Device && Device->getSceneManager() ? Device->getSceneManager()->getMeshCache() : 0;
	for (const SReplacedFile& file : ReplacedFiles)
	{
		if (file.Texture && driver)
		{
			// The newcomer has to leave first, so that the old texture does not share its name
			// with it.
			if (video::ITexture* fresh = driver->findTexture(file.Name))
				driver->removeTexture(fresh);
			driver->renameTexture(file.Texture, file.Name);
		}
		if (file.Mesh && cache)
		{
			if (scene::IAnimatedMesh* fresh = cache->getMeshByName(file.Name))
				cache->removeMesh(fresh);
			cache->addMesh(file.Name, file.Mesh);
		}
		// addMesh() took a reference of its own, so the list's is released whether or not there
		// was a cache to return the mesh to.
		if (file.Mesh)
			file.Mesh->drop();
	}
	ReplacedFiles.clear();
}

u32 CVexelDocument::readScenes(CVexelDeserializer* reader, u32& cleanScenes)
{
	u32 sceneCount = 0;
	cleanScenes = 0;
	CVexelChunkLoop loop(reader);
	while (loop.next())
	{
		switch (loop.getTag())
		{
		case VEXEL_TAG_SCENE:
		{
			++sceneCount;
			// The loop has already read the 6-byte chunk header, so this is the header's first
			// byte, as fault reports give it.
			const s64 start = reader->getPosition() - 6;
			// A scene cut off by its end is read as far as it goes, but not counted as loaded.
			const bool whole = static_cast<s64>(reader->getChunkLength()) == loop.getChunkEnd() - start - 6;
			const s32 kind = reader->readInt();
			CVexelScene* scene = createScene(kind);
			if (!scene)
			{
				c8 text[128];
				snprintf(text, sizeof(text), "scene chunk at byte %lld is of unknown kind %d",
					static_cast<long long>(start), kind);
				// Such a scene counts towards the total but not as clean, and gets no place in the
				// list; later scenes move up.
				reader->reportFault(text);
				break;
			}
			// A fault from an earlier chunk stays in the reader, so only a change of its text
			// during this read is held against this scene.
			const core::stringc faultBefore = reader->getFault();
			scene->readScene(reader, false);
			if (whole && reader->getFault() == faultBefore)
				++cleanScenes;
			addScene(scene);
			scene->drop();
			break;
		}
		case VEXEL_TAG_SETTINGS:
		{
			// Read into a new value, so nothing from an earlier settings chunk carries over.
			SDocumentSettings settings;
			settings.read(reader);
			Settings = settings;
			break;
		}
		case VEXEL_TAG_SCRIPT:
			reader->readInt();
			reader->readString(Script);
			break;
		case VEXEL_TAG_START_SCENE:
			StartSceneIndex = reader->readInt();
			break;
		default:
			break;
		}
	}
	// With 2 scenes, a start index of 5 becomes 0. Negative values pass through and still mean no
	// start scene.
	if (StartSceneIndex >= static_cast<s32>(Scenes.size()))
		StartSceneIndex = 0;
	return sceneCount;
}

E_VEXEL_LOAD_RESULT CVexelDocument::reloadSceneFromFile(io::IReadFile* file, CVexelScene* scene)
{
	if (!file)
		return VEXEL_LOAD_NO_FILE;
	if (!scene || scene->getSceneType() != VEXEL_SCENE_3D)
		return VEXEL_LOAD_NOT_RELOADABLE;
	// The list position is what finds the scene in the file, so the list must still be in file
	// order; names are not compared.
	const s32 position = getSceneIndex(scene);
	if (position < 0)
		return VEXEL_LOAD_NOT_RELOADABLE;

	file->seek(0);
	CVexelDeserializer* reader = new CVexelDeserializer(file, Device, SoundEngine);
	E_VEXEL_LOAD_RESULT result = readAndCheckHeader(reader);
	if (result == VEXEL_LOAD_OK)
	{
		// Assumed until the scene has been read, so that running out of chunks or leaving the loop
		// early reports failure.
		result = VEXEL_LOAD_NOT_RELOADABLE;
		s32 count = 0;
		CVexelChunkLoop loop(reader);
		while (loop.next())
		{
			if (loop.getTag() != VEXEL_TAG_SCENE)
				continue;
			// Reading the kind also puts the reader where readScene() has to start.
			const s32 kind = reader->readInt();
			// The document list holds only scenes of the known kinds, so only those are counted.
			if (kind != VEXEL_SCENE_3D && kind != VEXEL_SCENE_PANORAMA)
				continue;
			// For position 1, the first known scene compares 0 and is passed over, the second
			// compares 1 and is taken.
			if (count++ != position)
				continue;
			if (kind != scene->getSceneType())
				break;
			scene::ISceneManager* old = scene->getSceneManager();
			scene::ISceneManager* fresh = createSceneManager();
			if (!fresh)
				break;
			// The colour belongs to the scene manager, so it is carried over before
			// setSceneManager() drops the old one; old must not be used after that.
			setBackgroundColor(fresh, getBackgroundColor(old));
			scene->setSceneManager(fresh);
			fresh->drop();
			scene->readScene(reader, true);
			result = VEXEL_LOAD_OK;
			break;
		}
	}
	reader->drop();
	return result;
}

void CVexelDocument::writeDocument(CVexelSerializer* writer) const
{
	writer->beginChunk(VEXEL_TAG_DOCUMENT);
	Settings.write(writer);
	writer->beginChunk(VEXEL_TAG_SCRIPT);
	writer->writeInt(0);
	writer->writeString(Script);
	writer->endChunk();
	for (const CVexelScene* scene : Scenes)
	{
		writer->beginChunk(VEXEL_TAG_SCENE);
		// The kind word is written here because readScenes() needs it to choose the class before
		// readScene() runs.
		writer->writeInt(scene->getSceneType());
		scene->writeScene(writer);
		writer->endChunk();
	}
	if (StartSceneIndex >= 0)
	{
		writer->beginChunk(VEXEL_TAG_START_SCENE);
		writer->writeInt(StartSceneIndex);
		writer->endChunk();
	}
	writer->endChunk();
}

// Field order matches readEmbeddedFile(). A file without bytes is written too, but is passed over
// on loading because its size is 0.
void CVexelDocument::writeEmbeddedFiles(CVexelSerializer* writer, const std::vector<SVexelEmbeddedFile>& files)
{
	writer->beginChunk(VEXEL_TAG_EMBEDDED_FILES);
	for (const SVexelEmbeddedFile& file : files)
	{
		writer->beginChunk(VEXEL_TAG_EMBEDDED_FILE);
		writer->writeInt(file.Kind);
		writer->writeString(file.Name);
		writer->writeInt(static_cast<s32>(file.Bytes.size()));
		writer->writeBytes(file.Bytes.data(), static_cast<u32>(file.Bytes.size()));
		writer->endChunk();
	}
	writer->endChunk();
}

bool CVexelDocument::save(io::IWriteFile* file, const std::vector<SVexelEmbeddedFile>& embeddedFiles) const
{
	if (!file)
		return false;
	CVexelSerializer* writer = new CVexelSerializer(file);
	writer->setMaterialRecords(MaterialRecords);
	writer->writeHeader();
	// The document chunk goes first: load() skips exactly one chunk before it looks for the
	// embedded files.
	writeDocument(writer);
	if (!embeddedFiles.empty())
		writeEmbeddedFiles(writer, embeddedFiles);
	// Asked after the last write and before the drop, which may free the writer. On false,
	// whatever was already written stays in the file.
	const bool good = writer->isGood();
	writer->drop();
	return good;
}

} // namespace prismora
