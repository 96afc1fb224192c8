#ifndef PRISMORA_C_MODEL_IMPORTER_H
#define PRISMORA_C_MODEL_IMPORTER_H

#include "authoring/ISceneImporter.h"
#include "document/CVexelSkinnedMesh.h"

#include <string>
#include <vector>

namespace prismora
{

//! What an import does beyond loading the file.
struct SModelImportOptions
{
	//! Named ranges given to an animated model, in order; the first is the one its node plays.
	std::vector<SVexelAnimationRange> Ranges;
	//! Folders searched, after the model's own, its "textures" and its "../textures", for the files the
	//! model refers to.
	std::vector<std::string> SearchFolders;
	//! An image put on layer 0 of every material that has no texture there: for models whose textures
	//! are chosen by the program showing them, as with many game models. Empty for none.
	std::string Texture;
	//! Longest a loader may take on the model, in milliseconds, before it is taken to be stuck.
	unsigned TimeLimitMs = 60000;
};

//! Imports models through the loaders of the Irrlicht the player runs on, so whatever the player's
//! Irrlicht reads (OBJ, 3DS, B3D, X, MS3D, COLLADA, ...) can be brought in.
/** A static model becomes one mesh node that owns a copy of the mesh, written as a mesh record. A model
with skinned animation becomes one animated mesh node over a document skinned mesh carrying the
options' named ranges, registered in the scene manager's mesh cache under the name it is embedded under
(the model's file name). Textures are embedded under their file names and the materials refer to them
by those names. Other animated meshes (morph targets such as MD2) keep their first frame only, with a
warning. The node is named after the model's file name without extension.

The loaders trust their files, so the model is first loaded in a child process (CIsolatedRun): a model
that crashes the loader or keeps it reading past the time limit fails the import with a message instead.
While a loader runs, every file it opens passes the checks of CModelFileSearch. */
class CModelImporter : public ISceneImporter
{
public:
	//! Grabs the device, whose file system, driver and logger the import uses.
	explicit CModelImporter(irr::IrrlichtDevice* device);
	~CModelImporter() override;

	void setOptions(const SModelImportOptions& options) { Options = options; }
	const SModelImportOptions& getOptions() const { return Options; }

	//! See ISceneImporter. Also clears and fills the warnings.
	bool importModel(const irr::io::path& modelFile, irr::scene::ISceneNode* parent,
		std::vector<SVexelEmbeddedFile>& embeddedFiles, irr::core::stringc& error) override;

	//! What the last import carried over only in part (missing textures, ignored ranges), each line
	//! naming the model file.
	const std::vector<std::string>& getWarnings() const { return Warnings; }
	//! Every file the imports so far read besides the models themselves (material libraries, textures),
	//! each once: what `watch` compiles again on.
	const std::vector<std::string>& getFilesRead() const { return FilesRead; }
	//! The node the last successful import added, or 0. Not grabbed.
	irr::scene::ISceneNode* getImportedNode() const { return ImportedNode; }

	//! Reads "NAME:FIRST-LAST" (whole frames, FIRST <= LAST, speed 0); false with a message otherwise.
	static bool parseRange(const std::string& text, SVexelAnimationRange& range, std::string& error);
	//! A static copy of a mesh in the buffer classes the document stores, with the same vertex layouts;
	//! buffers with 32-bit indices or more vertices than 16-bit indices reach are split into several.
	//! Materials are copied (textures shared). The caller drops the result.
	static irr::scene::SMesh* createStaticCopy(const irr::scene::IMesh* mesh);

private:
	//! Loads the model with the search archive mounted, after a trial load in a child process shows that
	//! the loader neither crashes nor hangs on it; 0 with error set.
	irr::scene::IAnimatedMesh* loadMesh(const irr::io::path& modelFile, std::vector<std::string>& missing,
		std::vector<std::string>& refused, irr::core::stringc& error);
	//! Loads on device with a search archive over folders mounted; the mesh is grabbed for the caller and
	//! no longer in the cache (unless it was before). missing and refused may be 0.
	static irr::scene::IAnimatedMesh* loadThroughSearch(irr::IrrlichtDevice* device, const irr::io::path& modelFile,
		const std::vector<std::string>& folders, std::vector<std::string>* missing, std::vector<std::string>* refused,
		std::vector<std::string>* opened = 0);
	//! Puts the options' texture on the materials without one; false with error set when it cannot be read.
	bool applyTexture(irr::scene::IMesh* mesh, const std::string& model, irr::core::stringc& error);
	//! Embeds the textures of every buffer's material; those that cannot be read are taken off.
	void embedTextures(irr::scene::IMesh* mesh, const std::string& model, std::vector<SVexelEmbeddedFile>& files);
	//! A mesh cache name not yet used, from the model's file name.
	irr::io::path makeMeshName(irr::scene::IMeshCache* cache, const std::string& model,
		const std::vector<SVexelEmbeddedFile>& files) const;

	irr::IrrlichtDevice* Device;
	SModelImportOptions Options;
	std::vector<std::string> Warnings;
	std::vector<std::string> FilesRead;
	irr::scene::ISceneNode* ImportedNode;
	void noteFileRead(const std::string& path);
};

} // namespace prismora

#endif
