/*
 * Imports one model file into an Irrlicht scene and adds the files it needs to the caller's list
 * of embedded files. importModel runs the steps in order: cheap checks on the path, loadMesh with
 * its trial run in a child process, checks on geometry and frame ranges, textures, and then either
 * an animated node over a serialized skinned mesh or a static node over a copy. Failing steps
 * return false with a message, and the caller's list is swapped in only at the end. The reference
 * that loadThroughSearch takes on the mesh is released on each way out of importModel.
 */
#include "authoring/CModelImporter.h"

#include "authoring/CModelFileSearch.h"
#include "authoring/CTextureEmbedder.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"
#include "engine/CImageHeaderCheck.h"
#include "engine/CTextureLoader.h"
#include "nodes/CVexelAnimatedMeshSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "platform/CFileKind.h"
#include "platform/CIsolatedRun.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

using namespace irr;

namespace prismora
{

namespace
{

// A bare file name such as "car.obj" has an empty parent path; "." keeps the folders built from it
// relative to the working directory, where "" + "/textures" would point at the filesystem root.
std::string folderOf(const std::string& path)
{
	const std::string folder = std::filesystem::path(path).parent_path().string();
	return folder.empty() ? "." : folder;
}

// Cuts only the last extension: for "car.v2.obj" the stem is "car.v2". makeMeshName relies on the
// stem being the start of the base name.
std::string stemOf(const std::string& path)
{
	return std::filesystem::path(CTextureEmbedder::baseName(path)).stem().string();
}

// Counts only buffers with at least one triangle (three indices), so a mesh with vertices but no
// triangles counts as zero and importModel refuses it as having no geometry.
u32 countVertices(const scene::IMesh* mesh)
{
	u32 count = 0;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		if (const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b))
			if (buffer->getIndexCount() >= 3)
				count += buffer->getVertexCount();
	return count;
}

std::string seconds(unsigned milliseconds)
{
	char text[32];
	snprintf(text, sizeof(text), "%g", milliseconds / 1000.0);
	return text;
}

//! A whole non-negative number of frames, all of text.
bool parseFrame(const std::string& text, f32& frame)
{
	// Nine digits at most keep atol in range even where long has 32 bits: 999999999 is below
	// 2147483647. Signs, spaces and decimal points are refused because atol would accept them or
	// silently cut the text there.
	if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
		return false;
	frame = static_cast<f32>(std::atol(text.c_str()));
	return true;
}

} // namespace

CModelImporter::CModelImporter(IrrlichtDevice* device) : Device(device), ImportedNode(0)
{
	if (Device)
		Device->grab();
}

CModelImporter::~CModelImporter()
{
	if (Device)
		Device->drop();
}

bool CModelImporter::parseRange(const std::string& text, SVexelAnimationRange& range, std::string& error)
{
	// The last colon splits name and frames, so a name may itself hold colons and dashes:
	// "door:left-a:10-25" gives the name "door:left-a", first frame 10 and last frame 25.
	const size_t colon = text.find_last_of(':');
	const size_t dash = colon == std::string::npos ? std::string::npos : text.find('-', colon);
	f32 first = 0, last = 0;
	// colon == 0 refuses an empty name. A second dash, as in "run:1-2-3", ends up in the text of
	// the last frame, which parseFrame refuses.
	if (colon == std::string::npos || colon == 0 || dash == std::string::npos ||
		!parseFrame(text.substr(colon + 1, dash - colon - 1), first) || !parseFrame(text.substr(dash + 1), last))
	{
		error = "range \"" + text + "\" is not NAME:FIRST-LAST with whole frame numbers";
		return false;
	}
	if (last < first)
	{
		error = "range \"" + text + "\" ends before it starts";
		return false;
	}
	range.Name = text.substr(0, colon).c_str();
	range.FirstFrame = first;
	range.LastFrame = last;
	range.Speed = 0.0f;
	return true;
}

scene::IAnimatedMesh* CModelImporter::loadThroughSearch(IrrlichtDevice* device, const io::path& modelFile,
	const std::vector<std::string>& folders, std::vector<std::string>* missing, std::vector<std::string>* refused,
	std::vector<std::string>* opened)
{
	scene::ISceneManager* manager = device->getSceneManager();
	io::IFileSystem* fileSystem = device->getFileSystem();
	io::IReadFile* file = fileSystem->createAndOpenFile(modelFile);
	if (!file)
		return 0;
	CModelFileSearch* search = new CModelFileSearch(fileSystem, device->getVideoDriver(), folders);
	// The count taken before mounting shows whether addFileArchive grabbed the archive. Either way
	// this function ends up holding one reference of its own, which the last drop releases;
	// without it, removeFileArchive could destroy search before its lists are read.
	const s32 references = search->getReferenceCount();
	fileSystem->addFileArchive(search);
	// Irrlicht 1.8 keeps an added archive without grabbing it but drops it on removal.
	if (search->getReferenceCount() == references)
		search->grab();

	scene::IMeshCache* cache = manager->getMeshCache();
	// Remembered before loading, since getMesh adds the mesh to the cache itself and the two cases
	// look alike afterwards.
	const bool cachedBefore = cache->getMeshByName(file->getFileName()) != 0;
	// Irrlicht's loaders log what they cannot read; the import reports its own messages instead.
	ILogger* logger = device->getLogger();
	const ELOG_LEVEL level = logger->getLogLevel();
	logger->setLogLevel(ELL_NONE);
	scene::IAnimatedMesh* mesh = manager->getMesh(file);
	logger->setLogLevel(level);
	file->drop();
	if (mesh)
	{
		// getMesh returns a mesh that the cache owns, so the grab has to come before removeMesh,
		// which would otherwise delete it.
		mesh->grab();
		// The import owns what it loaded; a later import of the same file loads it afresh.
		if (!cachedBefore)
			cache->removeMesh(mesh);
	}
	fileSystem->removeFileArchive(search);
	// A missing entry under the model's own key is dropped: the warnings are about files the model
	// refers to.
	const std::string own = CModelFileSearch::keyOf(modelFile);
	if (missing)
		for (const std::string& name : search->getMissingFiles())
			if (name != own)
				missing->push_back(name);
	if (refused)
		*refused = search->getRefusedFiles();
	if (opened)
		*opened = search->getOpenedFiles();
	search->drop();
	return mesh;
}

scene::IAnimatedMesh* CModelImporter::loadMesh(const io::path& modelFile, std::vector<std::string>& missing,
	std::vector<std::string>& refused, core::stringc& error)
{
	const std::string model = modelFile.c_str();
	const std::string folder = folderOf(model);
	std::vector<std::string> folders = { folder, folder + "/textures", folder + "/../textures" };
	folders.insert(folders.end(), Options.SearchFolders.begin(), Options.SearchFolders.end());

	// Irrlicht's loaders trust their files: a damaged one can crash them or keep them reading forever.
	// A trial load in a copy of this process, on a device of its own, finds out before this one loads it.
	int signal = 0;
	// The trial passes 0 for missing and refused: what the child collects stays in the child's
	// memory, so the lists come from the second load. Only a crash, a timeout or a failed start
	// stops here; with other outcomes the load in this process decides and sets its own message.
	const CIsolatedRun::E_OUTCOME trial = CIsolatedRun::run(
		[&]() {
			SIrrlichtCreationParameters parameters;
			parameters.DriverType = video::EDT_NULL;
			parameters.LoggingLevel = ELL_NONE;
			IrrlichtDevice* device = createDeviceEx(parameters);
			return device && loadThroughSearch(device, modelFile, folders, 0, 0) != 0;
		},
		Options.TimeLimitMs, &signal);
	if (trial == CIsolatedRun::EIO_CRASHED)
	{
		error = (model + ": Irrlicht's loader crashed on the model" +
			(signal ? " (signal " + std::to_string(signal) + ")" : std::string()) + "; it is damaged or not what its name says").c_str();
		return 0;
	}
	if (trial == CIsolatedRun::EIO_TIMED_OUT)
	{
		error = (model + ": Irrlicht's loader did not finish within " + seconds(Options.TimeLimitMs) +
			" s; the model may be damaged").c_str();
		return 0;
	}
	if (trial == CIsolatedRun::EIO_NOT_STARTED)
	{
		error = (model + ": cannot start the trial load (no process could be made)").c_str();
		return 0;
	}
	std::vector<std::string> opened;
	scene::IAnimatedMesh* mesh = loadThroughSearch(Device, modelFile, folders, &missing, &refused, &opened);
	for (const std::string& path : opened)
		noteFileRead(path);
	if (!mesh)
		error = (model + ": the loader could not read the model").c_str();
	return mesh;
}

void CModelImporter::noteFileRead(const std::string& path)
{
	// A linear search keeps the list in the order of first use; importModel does not clear it, so
	// it grows over the imports of this object.
	if (!path.empty() && std::find(FilesRead.begin(), FilesRead.end(), path) == FilesRead.end())
		FilesRead.push_back(path);
}

bool CModelImporter::applyTexture(scene::IMesh* mesh, const std::string& model, core::stringc& error)
{
	const std::string& image = Options.Texture;
	noteFileRead(image);
	if (!Device->getFileSystem()->existFile(image.c_str()))
	{
		error = (model + ": texture " + image + ": no such file").c_str();
		return false;
	}
	std::vector<u8> bytes;
	core::stringc reason;
	// The kind is tested first so that readFile is not called on a FIFO or device, and the header
	// check runs on the bytes before any Irrlicht image loader sees them.
	const bool readable = CFileKind::getKind(image.c_str()) == CFileKind::EFK_REGULAR &&
		CTextureEmbedder::readFile(image, bytes);
	if (!readable || !CImageHeaderCheck::check(bytes.data(), static_cast<u32>(bytes.size()), image.c_str(), reason))
	{
		if (!readable)
			reason = "";
		error = (model + ": texture " + image + ": not an image the player can read" +
			(reason.size() ? std::string(" (") + reason.c_str() + ")" : std::string())).c_str();
		return false;
	}
	ILogger* logger = Device->getLogger();
	const ELOG_LEVEL level = logger->getLogLevel();
	logger->setLogLevel(ELL_NONE);
	// The loader checks the bytes it hands over again: the file may have changed since.
	video::ITexture* texture = CTextureLoader::getTexture(Device, image.c_str());
	logger->setLogLevel(level);
	if (!texture)
	{
		error = (model + ": texture " + image + ": not an image the player can read").c_str();
		return false;
	}
	// Only layer 0 slots still empty are filled; textures that the model brought itself stay. This
	// has to happen before embedTextures, which then embeds the image like the model's own
	// textures.
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		if (scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b))
			if (!buffer->getMaterial().getTexture(0))
				buffer->getMaterial().setTexture(0, texture);
	return true;
}

void CModelImporter::embedTextures(scene::IMesh* mesh, const std::string& model, std::vector<SVexelEmbeddedFile>& files)
{
	CTextureEmbedder embedder(Device->getVideoDriver(), files);
	// Buffers may share a texture. These sets make each one be embedded or warned about once,
	// while a failed texture is still taken off every layer that uses it.
	std::set<video::ITexture*> done, failed;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		if (!buffer)
			continue;
		video::SMaterial& material = buffer->getMaterial();
		for (u32 layer = 0; layer < video::MATERIAL_MAX_TEXTURES; ++layer)
		{
			video::ITexture* texture = material.getTexture(layer);
			if (!texture || done.count(texture))
				continue;
			if (failed.count(texture))
			{
				material.setTexture(layer, 0);
				continue;
			}
			const core::stringc name = texture->getName().getPath();
			noteFileRead(name.c_str());
			// Textures the driver kept from an earlier import are known by their embedded names already.
			const bool embedded = std::any_of(files.begin(), files.end(),
				[&](const SVexelEmbeddedFile& file) { return file.Kind == VEXEL_EMBEDDED_TEXTURE && file.Name == name; });
			core::stringc error;
			if (embedded || embedder.embed(texture, name.c_str(), error))
			{
				done.insert(texture);
				continue;
			}
			Warnings.push_back(model + ": texture left out: " + error.c_str());
			failed.insert(texture);
			material.setTexture(layer, 0);
		}
	}
}

io::path CModelImporter::makeMeshName(scene::IMeshCache* cache, const std::string& model,
	const std::vector<SVexelEmbeddedFile>& files) const
{
	const std::string base = CTextureEmbedder::baseName(model);
	const std::string stem = stemOf(model);
	const std::string extension = base.substr(stem.size());
	std::string name = base;
	for (u32 number = 2;; ++number)
	{
		// The name has to be free both in the mesh cache, where the document mesh is registered,
		// and among the embedded files of any kind, where its record is stored.
		const bool taken = cache->getMeshByName(name.c_str()) ||
			std::any_of(files.begin(), files.end(), [&](const SVexelEmbeddedFile& file) { return file.Name == name.c_str(); });
		if (!taken)
			return name.c_str();
		// "car.b3d" already taken gives "car-2.b3d", then "car-3.b3d"; the extension keeps its
		// dot, being the rest of the base name after the stem.
		name = stem + "-" + std::to_string(number) + extension;
	}
}

bool CModelImporter::importModel(const io::path& modelFile, scene::ISceneNode* parent,
	std::vector<SVexelEmbeddedFile>& embeddedFiles, core::stringc& error)
{
	Warnings.clear();
	ImportedNode = 0;
	const std::string model = modelFile.c_str();
	scene::ISceneManager* manager = parent ? parent->getSceneManager() : 0;
	if (!Device || !manager)
	{
		error = (model + ": no scene to import into").c_str();
		return false;
	}
	if (!Device->getFileSystem()->existFile(modelFile))
	{
		error = (model + ": no such file").c_str();
		return false;
	}
	// Opening a FIFO would wait for a writer; a device may never end.
	const CFileKind::E_FILE_KIND kind = CFileKind::getKind(model.c_str());
	// EFK_NONE passes: existFile has found the name already, and Irrlicht also finds files inside
	// mounted archives, which the disk does not show.
	if (kind != CFileKind::EFK_REGULAR && kind != CFileKind::EFK_NONE)
	{
		error = (model + ": not a regular file but " + CFileKind::describe(kind)).c_str();
		return false;
	}
	bool loadable = false;
	for (u32 i = 0; i < manager->getMeshLoaderCount() && !loadable; ++i)
		loadable = manager->getMeshLoader(i)->isALoadableFileExtension(modelFile);
	if (!loadable)
	{
		error = (model + ": no model loader reads files of this kind").c_str();
		return false;
	}
	std::vector<std::string> missing, refused;
	scene::IAnimatedMesh* mesh = loadMesh(modelFile, missing, refused, error);
	if (!mesh)
		return false;

	scene::ISkinnedMesh* skinned =
		mesh->getMeshType() == scene::EAMT_SKINNED ? static_cast<scene::ISkinnedMesh*>(mesh) : 0;
	const bool animated = skinned && !skinned->isStatic() && mesh->getFrameCount() > 1;
	// A skinned mesh is its own frame; asking it for one would pose it.
	scene::IMesh* geometry = skinned ? mesh : mesh->getMesh(0);
	if (!geometry || countVertices(geometry) == 0)
	{
		error = (model + ": the model holds no geometry").c_str();
		mesh->drop();
		return false;
	}
	// Frames count from 0: a model with 100 frames has last frame 99, so a range ending at 99
	// passes and one ending at 100 fails the import.
	const s32 lastFrame = static_cast<s32>(mesh->getFrameCount()) - 1;
	if (animated)
		for (const SVexelAnimationRange& range : Options.Ranges)
			if (range.LastFrame > lastFrame)
			{
				error = (model + ": range " + range.Name.c_str() + " ends at frame " +
					std::to_string(static_cast<s32>(range.LastFrame)) + ", after the model's last frame " +
					std::to_string(lastFrame)).c_str();
				mesh->drop();
				return false;
			}

	for (const std::string& name : missing)
		Warnings.push_back(model + ": refers to " + name +
			", found neither beside it nor in a textures folder beside or above it");
	for (const std::string& refusal : refused)
		Warnings.push_back(model + ": refers to " + refusal + "; left out");
	if (!animated && !Options.Ranges.empty())
		Warnings.push_back(model + ": has no skinned animation; the ranges are left out");
	if (!skinned && mesh->getFrameCount() > 1)
		Warnings.push_back(model + ": only skinned animation is kept; the model is imported at its first frame");

	if (!Options.Texture.empty() && !applyTexture(geometry, model, error))
	{
		mesh->drop();
		return false;
	}
	std::vector<SVexelEmbeddedFile> files = embeddedFiles;
	// Runs before either branch below because createStaticCopy copies the materials: a texture
	// taken off the source later would stay on the copy.
	embedTextures(geometry, model, files);

	scene::ISceneNode* node = 0;
	if (animated)
	{
		// Irrlicht's loaders give frames per second; documents store frames per millisecond.
		skinned->setAnimationSpeed(skinned->getAnimationSpeed() / 1000.0f);
		CVexelSkinnedMesh* documentMesh = new CVexelSkinnedMesh(skinned);
		for (const SVexelAnimationRange& range : Options.Ranges)
		{
			const u32 index = documentMesh->addAnimationRange(range.Name, range.FirstFrame, range.LastFrame);
			documentMesh->getAnimationRange(index)->Speed = range.Speed;
		}
		const io::path meshName = makeMeshName(manager->getMeshCache(), model, files);
		// Written before a node poses the mesh: the record keeps the vertices as loaded.
		CMemoryWriteFile* meshFile = new CMemoryWriteFile(meshName);
		CVexelSerializer* writer = new CVexelSerializer(meshFile);
		writer->writeSkinnedMesh(documentMesh);
		// The result is read before writer is dropped. On failure meshFile, documentMesh and mesh
		// are released here, since no node or cache holds them yet.
		const bool written = writer->isGood();
		writer->drop();
		if (!written)
		{
			meshFile->drop();
			documentMesh->drop();
			mesh->drop();
			error = (model + ": the skinned mesh could not be written").c_str();
			return false;
		}
		files.push_back({ VEXEL_EMBEDDED_SKINNED_MESH, core::stringc(meshName.c_str()), meshFile->getData() });
		meshFile->drop();
		// The cache takes its own reference, so the drop after the node is built gives up only the
		// one from new.
		manager->getMeshCache()->addMesh(meshName, documentMesh);
		CVexelAnimatedMeshSceneNode* animatedNode = new CVexelAnimatedMeshSceneNode(documentMesh, parent, manager, -1);
		animatedNode->setLoopMode(true);
		if (!Options.Ranges.empty())
			animatedNode->setAnimationRange(Options.Ranges.front().Name);
		documentMesh->drop();
		node = animatedNode;
	}
	else
	{
		scene::SMesh* copy = createStaticCopy(geometry);
		CVexelMeshSceneNode* meshNode = new CVexelMeshSceneNode(0, parent, manager, -1);
		meshNode->setOwnMesh(copy);
		copy->drop();
		node = meshNode;
	}
	mesh->drop();
	node->setName(stemOf(model).c_str());
	// The parent keeps the node alive after the drop below; ImportedNode is a plain pointer and
	// goes stale when the node is removed from the scene.
	ImportedNode = node;
	node->drop();
	embeddedFiles.swap(files);
	return true;
}

} // namespace prismora
