#ifndef PRISMORA_C_FUZZ_SCENE_H
#define PRISMORA_C_FUZZ_SCENE_H

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{

//! The small document the playing fuzz targets start from, built in code.
/** Two 3d scenes, "first" (the start scene) and "second", each holding a node of every type the node
factory makes, named by its type code ("fmsh", "fcam", ...) and with the id 100 + its row in the factory's
table, under the root; a cube mesh "cube" (id 2) with a
child "cubeChild"; a mesh "layers" with a buffer of each other vertex type; a path "track" that the dummy
"rider" follows; an active camera "camera" (id 1). On the root
of each, a first-frame trigger runs the script text "fzOnAction(0)" and a 20 ms timer on the cube runs
"fzOnAction(1)", so a script's function is called from inside the scene's animation as well. */
class CFuzzScene
{
public:
	//! The scenes' names.
	static const char* const SCENE_NAMES[2];
	//! File name the targets write the document under in the sandbox.
	static const char* const FILE_NAME;

	//! The document's bytes (empty when it could not be written). device is a null device.
	static std::vector<irr::u8> createDocument(irr::IrrlichtDevice* device);
	//! Names of the nodes every scene of the document has.
	static std::vector<std::string> getNodeNames();
	//! Names the attribute sets of every node type and of a material use: what property natives and
	//! attribute readers look up.
	static std::vector<std::string> getPropertyNames(irr::IrrlichtDevice* device);
	//! Variable names scripts and actions use: plain ones and names of node variables.
	static std::vector<std::string> getVariableNames();
	//! Small images and a sound in the formats the player reads, written beside the document so that
	//! file names in inputs find something: name and bytes.
	static std::vector<std::pair<std::string, std::vector<irr::u8>>> createSideFiles(irr::IrrlichtDevice* device);
};

} // namespace prismora

#endif
