#ifndef PRISMORA_SCENE_TOOL_SUPPORT_H
#define PRISMORA_SCENE_TOOL_SUPPORT_H

#include <irrlicht.h>

#include <string>

namespace prismora
{

//! A device without a window for the commands: images and meshes load, nothing is drawn, nothing is
//! logged. The caller drops it; 0 if Irrlicht cannot make one.
irr::IrrlichtDevice* createSceneToolDevice();

//! True when the commands can write output of that name (a document, .vxl, or a JSON part, .json); otherwise prints why to stderr, prefixed with
//! the command's name.
bool checkSceneToolOutput(const char* command, const std::string& output);

} // namespace prismora

#endif
