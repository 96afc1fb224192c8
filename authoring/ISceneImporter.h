#ifndef PRISMORA_I_SCENE_IMPORTER_H
#define PRISMORA_I_SCENE_IMPORTER_H

#include "document/CVexelDocument.h"

#include <irrlicht.h>

#include <vector>

namespace prismora
{

//! Brings a model made elsewhere (OBJ, 3DS, B3D, X, MS3D, COLLADA, ...) into a document being built:
//! the text scene format calls it for an "import" directive, the import command for a whole file.
class ISceneImporter : public virtual irr::IReferenceCounted
{
public:
	//! Adds the model's nodes under parent (static meshes as mesh records, animated ones as embedded skinned
	//! meshes); the files it needs (textures, the skinned mesh) are appended to embeddedFiles under the names
	//! the nodes refer to. False with a message naming the file and what failed; parent is then unchanged.
	virtual bool importModel(const irr::io::path& modelFile, irr::scene::ISceneNode* parent,
		std::vector<SVexelEmbeddedFile>& embeddedFiles, irr::core::stringc& error) = 0;
};

} // namespace prismora

#endif
