#ifndef PRISMORA_C_FUZZ_SEEDS_H
#define PRISMORA_C_FUZZ_SEEDS_H

#include "authoring/CSceneJsonContext.h"

#include <irrlicht.h>

#include <string>

namespace prismora
{

//! Seed inputs of the record targets (fuzz_action_list, fuzz_behavior, fuzz_settings, fuzz_script), made
//! from the same tables the targets read through, so a new action, behavior or native gets its seed.
class CFuzzSeeds
{
public:
	//! Writes FOLDER/action_list, FOLDER/behavior, FOLDER/settings and FOLDER/script; false when a file
	//! could not be written. device is a null device.
	static bool writeRecordSeeds(irr::IrrlichtDevice* device, const std::string& folder);
	//! The JSON with every side file it names ("file", "include", "import" members) moved below prefix,
	//! so that the side files of many decompiled documents can share one folder.
	static void prefixSideFiles(SceneJson& json, const std::string& prefix);
};

} // namespace prismora

#endif
